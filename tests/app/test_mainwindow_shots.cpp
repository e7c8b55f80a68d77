// Writes pictures of the real main window for review, in basic and in advanced mode,
// cut to the window's shape: mainwindow-basic.png and mainwindow-advanced.png in the
// folder given as the first argument. It discovers the enclosures behind
// KIRSA_RAW_DEVICE_PATTERN as the program does; scripts/screenshots runs it against the
// emulated enclosures.
#include "tests/app/test_mainwindow_peer.h"
#include "tests/support/ShotHelpers.h"

#include "controller/kv900_protocol.h"

#include <QApplication>
#include <QElapsedTimer>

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
    return 0;
}
