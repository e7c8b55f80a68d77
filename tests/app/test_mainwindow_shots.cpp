// Writes pictures of the real main window for review, in basic and in advanced mode,
// cut to the window's shape: mainwindow-basic.png and mainwindow-advanced.png in the
// folder given as the first argument, and the message windows of a degraded and a broken
// RAID (message-event-degraded.png, message-event-broken.png) and of a degraded RAID whose
// names fill their fields, a text that scrolls (message-event-long.png). It discovers the
// enclosures behind KIRSA_RAW_DEVICE_PATTERN as the program does; scripts/screenshots runs
// it against the emulated enclosures.
#include "tests/app/test_mainwindow_peer.h"
#include "tests/support/ShotHelpers.h"

#include "controller/kv900_protocol.h"
#include "shell/MessageWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <tuple>

int qInitResources_KirsaRaidMgr();

namespace {

// Lets queued work (the first sensor read, the animations' first frames) arrive.
void settle(KirsaRaidMgrDlgTestPeer &peer)
{
    QElapsedTimer timer;
    timer.start();
    shots::Settle([&] { return peer.worker().pendingCount() == 0 && timer.elapsed() >= 300; });
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RaidWarden"));
    const QString szOut = shots::OutputFolder(argc, argv);
    if (szOut.isEmpty())
        return 2;
    QTranslator translator;
    shots::InstallLanguage(translator);

    g_KirsaRaidAPI.SetCurrentAPPath(QCoreApplication::applicationDirPath());
    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    {
        DeviceAccessGuard guard;
        g_KirsaRaidAPI.SetInitState(guard.owns() && g_KirsaRaidAPI.InitializeAllControllerInfo() != 0);
    }

    KirsaRaidMgrDlg window;
    window.setVisible(true);
    KirsaRaidMgrDlgTestPeer peer(window);
    settle(peer);
    if (!shots::SaveShaped(window, szOut + QStringLiteral("/mainwindow-basic.png")))
        return 1;
    peer.advancedModeButton()->click();
    settle(peer);
    if (!shots::SaveShaped(window, szOut + QStringLiteral("/mainwindow-advanced.png")))
        return 1;

    // Message windows of two events with the names that real enclosures give, and one with
    // the longest names.
    const QString szShortDisk = QStringLiteral("KIRSA KD2000 SATA (KD2A0003)");
    const QString szShortRaid = QStringLiteral("Archive (4B56-0001)");
    const QString szLongDisk = QStringLiteral("WDC WD221KFGX-68B9KN0 WD Red Pro NAS HDD (WMWD2HXAZ1K9W0Q8M7MW)");
    const QString szLongRaid = QStringLiteral("Photo Archives of the Studio Wide Mirror (WMRA-2024-0000000001)");
    for (const auto &[nCode, nType, szName, szDisk, szRaid] :
         {std::tuple{EV_MEMBER_OUT_DEGRADED, 1, "degraded", szShortDisk, szShortRaid},
          std::tuple{EV_MEMBER_OUT_BROKEN, 2, "broken", szShortDisk, szShortRaid},
          std::tuple{EV_MEMBER_OUT_DEGRADED, 1, "long", szLongDisk, szLongRaid}}) {
        EVENTLOG_DATA record;
        record.nCode = nCode;
        record.nEventType = uint8_t(nType);
        record.strController = QStringLiteral("1263927552");
        record.nDisk = 2;
        record.strDisk = szDisk;
        record.strRaid = szRaid;
        QString szTranslated;
        QString szEnglish;
        g_KirsaRaidAPI.TranslateEventMessage(&record, szTranslated, szEnglish);
        MessageWindow message(szTranslated, nType, nullptr, false);
        message.show();
        if (!shots::SaveShaped(message, szOut + QStringLiteral("/message-event-%1.png").arg(QLatin1String(szName))))
            return 1;
    }
    return 0;
}
