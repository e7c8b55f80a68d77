// A firmware update from the real main window against the emulated enclosure served
// through FUSE: the other tabs and the mode button are locked while it runs, quitting is
// refused, and everything is free again once the result has been answered.
#include "tests/pages/FirmwarePageTestPeer.h"
#include "tests/app/test_mainwindow_peer.h"

#include "controller/kv900_protocol.h"
#include "shell/UserPrompt.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/FirmwareImage.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {
// Bounded waits for the daemon, the monitor and the flash; never a measure of speed.
constexpr int kWaitMs = 120000;
const char kScenario[] = R"({"enclosures":[{"name":"solo","firmware":{"flashBanks":1,"bankSize":131072},
  "disks":[{"port":0}],"volumes":[{"template":"gpt"}]}]})";
} // namespace

class TestMainWindowFirmware : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }

    void updateLocksTheWindowUntilAnswered()
    {
        EMUTEST_REQUIRE_FUSE();
#if defined(__SANITIZE_THREAD__)
        QSKIP("the emulator daemon dies under ThreadSanitizer (threads started after a fork)");
#endif
        // The flash's busy times pass a thousand times faster than real time.
        emutest::EmulatorDaemon daemon;
        QVERIFY2(daemon.startWithJson(kScenario, 1000.0), qPrintable(daemon.errorString()));
        qputenv("KIRSA_RAW_DEVICE_PATTERN", daemon.nodePattern().toLocal8Bit());
        QTemporaryDir dir;
        g_KirsaRaidAPI.SetCurrentAPPath(QCoreApplication::applicationDirPath());
        g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
        {
            DeviceAccessGuard guard;
            QVERIFY(guard.owns());
            QCOMPARE(g_KirsaRaidAPI.InitializeAllControllerInfo(), uchar(1));
        }
        g_KirsaRaidAPI.SetInitState(true);
        const QString szImage = dir.filePath(QStringLiteral("update.bin"));
        QVERIFY(emutest::writeFirmwareFile(szImage, emutest::firmwareImage({2048, 33, 12, "KV900 RAID Controller"})));

        QList<userprompt::Prompt> prompts;
        userprompt::setResponder([&prompts](const userprompt::Prompt &prompt) {
            prompts.append(prompt);
            return QMessageBox::Ok;
        });
        auto window = std::make_unique<KirsaRaidMgrDlg>();
        window->setVisible(true);
        KirsaRaidMgrDlgTestPeer peer(*window);
        peer.watchQuit();
        QTest::mouseClick(peer.advancedModeButton(), Qt::LeftButton);
        QTest::mouseClick(peer.tab(KirsaRaidMgrDlg::kFirmwareTabID), Qt::LeftButton);
        FirmwarePageTestPeer page(*peer.firmwarePage());
        QCOMPARE(page.inputs(), 1);
        QList<QWidget *> locked{peer.basicModeButton(), peer.tab(KirsaRaidMgrDlg::kEmailTabID),
                                peer.tab(KirsaRaidMgrDlg::kConfigAdvTabID)};

        // Held until the checks of the running update are done, so the flash waits.
        auto guard = std::make_unique<DeviceAccessGuard>();
        QTRY_VERIFY_WITH_TIMEOUT(guard->tryTake(), kWaitMs);
        page.fileEdit()->setText(szImage);
        QTest::mouseClick(page.updateButton(), Qt::LeftButton);
        for (QWidget *widget : locked)
            QVERIFY(!widget->isEnabled());
        QVERIFY(peer.tab(KirsaRaidMgrDlg::kFirmwareTabID)->isEnabled());
        QCOMPARE(page.inputs(), 0);
        window->slotRequestQuit();
        QTRY_COMPARE(prompts.size(), 1);
        QCOMPARE(peer.nQuits, 0);
        guard.reset();

        QTRY_COMPARE_WITH_TIMEOUT(prompts.size(), 2, kWaitMs);
        QVERIFY2(prompts[1].szText.startsWith(QStringLiteral("Update the firmware successfully!")),
                 qPrintable(prompts[1].szText));
        QTRY_VERIFY_WITH_TIMEOUT(!g_KirsaRaidAPI.IsFirmwareUpdate(), kWaitMs);
        for (QWidget *widget : locked)
            QVERIFY(widget->isEnabled());
        QCOMPARE(page.inputs(), 1);
        QVERIFY(!page.progressBar()->isVisible());

        window.reset();
        userprompt::setResponder({});
        g_KirsaRaidAPI.SetInitState(false);
    }
};

QTEST_MAIN(TestMainWindowFirmware)
#include "test_mainwindow_firmware.moc"
