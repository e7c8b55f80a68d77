// The GUI thread's device requests: the worker that waits for the device-access flag in
// its own thread, and the main window's buzzer button against the FUSE-served emulated
// enclosure while another party holds the flag.
#include "tests/app/test_mainwindow_peer.h"

#include "controller/kv900_protocol.h"
#include "shell/UserPrompt.h"
#include "tests/support/EmulatorDaemon.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {
// Bounded waits for the daemon and the monitor; never a measure of speed.
constexpr int kDeviceWaitMs = 60000;
} // namespace

class TestMainWindowDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        userprompt::setResponder([](const userprompt::Prompt &) { return QMessageBox::Ok; });
    }
    void cleanupTestCase() { userprompt::setResponder({}); }

    // Requests run one at a time in queue order, each while holding the flag, and their
    // results come back in the GUI thread; the flag is free again afterwards.
    void requestsRunInOrderHoldingTheFlag()
    {
        CKirsaRaidAPI api;
        DeviceRequestWorker worker(api);
        worker.setRetryPause(std::chrono::milliseconds(1));
        QList<int> ran;
        QList<int> results;
        std::atomic<bool> bFlagHeldThroughout{true};
        for (int i = 0; i < 3; ++i) {
            worker.submit(
                [&, i] {
                    if (!api.IsHandleLocked())
                        bFlagHeldThroughout = false;
                    ran.append(i); // only this job touches it now
                    return 10 + i;
                },
                [&](int nResult) {
                    QCOMPARE(QThread::currentThread(), qApp->thread());
                    results.append(nResult);
                });
        }
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 3, kDeviceWaitMs);
        QCOMPARE(ran, (QList<int>{0, 1, 2}));
        QCOMPARE(results, (QList<int>{10, 11, 12}));
        QVERIFY(bFlagHeldThroughout);
        QCOMPARE(worker.pendingCount(), 0);
        QVERIFY(api.LockHandle(true));
        api.LockHandle(false);
    }

    // While someone else holds the flag, submitting returns at once and nothing runs;
    // the request runs as soon as the flag is free.
    void waitsForTheFlagOffTheCallersThread()
    {
        CKirsaRaidAPI api;
        QVERIFY(api.LockHandle(true));
        DeviceRequestWorker worker(api);
        worker.setRetryPause(std::chrono::milliseconds(1));
        std::atomic<int> nRuns{0};
        int nDone = 0;
        worker.submit([&] { return ++nRuns; }, [&](int) { ++nDone; });
        QCOMPARE(worker.pendingCount(), 1);
        QTest::qWait(20);
        QCOMPARE(nRuns.load(), 0);
        QCOMPARE(nDone, 0);

        api.LockHandle(false);
        QTRY_COMPARE_WITH_TIMEOUT(nDone, 1, kDeviceWaitMs);
        QCOMPARE(nRuns.load(), 1);
    }

    // Stopping while a request waits for the flag drops it without running it, and the
    // stop does not wait for the flag.
    void stopDropsAWaitingRequest()
    {
        CKirsaRaidAPI api;
        QVERIFY(api.LockHandle(true));
        std::atomic<int> nRuns{0};
        {
            DeviceRequestWorker worker(api);
            worker.submit([&] { return ++nRuns; });
            worker.submit([&] { return ++nRuns; });
            worker.stop();
            QCOMPARE(worker.pendingCount(), 0);
            worker.submit([&] { return ++nRuns; });
            QCOMPARE(worker.pendingCount(), 0);
        }
        QCOMPARE(nRuns.load(), 0);
        // The worker never took the flag: it is still ours.
        QVERIFY(api.IsHandleLocked());
        api.LockHandle(false);
    }

    // The buzzer button with the real window and two emulated enclosures: while the flag
    // is held elsewhere the click returns at once and the buzzers keep sounding; once
    // the flag is free every controller is told and both buzzers stop.
    void buzzerButtonNeverBlocksTheWindow()
    {
        EMUTEST_REQUIRE_FUSE();
#if defined(__SANITIZE_THREAD__)
        QSKIP("the emulator daemon dies under ThreadSanitizer (threads started after a fork)");
#endif
        emutest::EmulatorDaemon daemon;
        QVERIFY2(daemon.start(emutest::scenarioPath(QStringLiteral("two-enclosures.json"))), qPrintable(daemon.errorString()));
        qputenv("KIRSA_RAW_DEVICE_PATTERN", daemon.nodePattern().toLocal8Bit());
        g_KirsaRaidAPI.SetCurrentAPPath(QCoreApplication::applicationDirPath());
        g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
        {
            DeviceAccessGuard guard;
            QVERIFY(guard.owns());
            QCOMPARE(g_KirsaRaidAPI.InitializeAllControllerInfo(), uchar(2));
        }
        g_KirsaRaidAPI.SetInitState(true);
        auto sounding = [&daemon](const char *szEnclosure) {
            const QString szReply = daemon.control(QStringLiteral("status %1").arg(QLatin1String(szEnclosure)));
            return QJsonDocument::fromJson(szReply.mid(3).toUtf8()).object().value("buzzerSounding").toBool();
        };
        for (const char *szEnclosure : {"left", "right"}) {
            QVERIFY(daemon.control(QStringLiteral("buzzer %1 on").arg(QLatin1String(szEnclosure)))
                        .startsWith(QStringLiteral("ok")));
            QVERIFY(sounding(szEnclosure));
        }

        auto window = std::make_unique<KirsaRaidMgrDlg>();
        window->setVisible(true);
        KirsaRaidMgrDlgTestPeer peer(*window);
        QVERIFY(peer.muteButton()->isVisible());
        // Let the first sensor read finish, then hold the flag as a long device job would
        // (the monitor may hold it for a pass first).
        QTRY_COMPARE_WITH_TIMEOUT(peer.worker().pendingCount(), 0, kDeviceWaitMs);
        auto guard = std::make_unique<DeviceAccessGuard>();
        QTRY_VERIFY_WITH_TIMEOUT(guard->tryTake(), kDeviceWaitMs);

        QTest::mouseClick(peer.muteButton(), Qt::LeftButton);
        QCOMPARE(peer.worker().pendingCount(), 1);
        QVERIFY(sounding("left"));
        QVERIFY(sounding("right"));

        guard.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!sounding("left") && !sounding("right"), kDeviceWaitMs);
        window.reset();
        g_KirsaRaidAPI.SetInitState(false);
    }
};

QTEST_MAIN(TestMainWindowDevice)
#include "test_mainwindow_device.moc"
