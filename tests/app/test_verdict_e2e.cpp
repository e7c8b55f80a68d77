// End to end against the FUSE-served enclosure: the verdict on a RAID creation or deletion
// that the chip carried out while no controller event could tell the window so. The test
// steps the state monitor pass by pass and hands out the progress window's beats itself,
// so the unplug, the re-discovery and the 60-second time-out come exactly where it puts
// them: after the worker has sent the request and before the monitor saw its events.
#include "tests/app/test_mainwindow_peer.h"
#include "tests/config/ConfigPagePeer.h"
#include "tests/config/ConfigScenarios.h"
#include "tests/service/test_statemonitor_support.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ProgressBeats.h"
#include "tests/support/ServiceDiscovery.h"

#include "controller/kv900_protocol.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {

// Safety net for the waits on the code's own signals; never a measure of speed.
constexpr int kWaitMs = 60000;
const QString kFailText = QStringLiteral("RAID Configuration fail! Please retry it.");

// The window over the daemon's enclosure, its monitor replaced by one that passes only
// when the test steps it, and the progress window's beats handed out by the test.
struct GatedRun {
    emutest::EmulatorDaemon daemon;
    std::unique_ptr<KirsaRaidMgrDlg> window;
    std::unique_ptr<KirsaRaidMgrDlgTestPeer> peer;
    std::unique_ptr<ConfigurationPageTestPeer> page;
    std::unique_ptr<progresstest::BeatDriver> beats;
    PromptLog prompts;
    monitortest::PassGate gate;
    StateMonitorThread monitor;
    QList<bool> finishes;
    QObject context;

    bool open(const char *szScenario)
    {
        if (!daemon.startWithJson(QByteArray(szScenario)) || !emutest::DiscoverControllers(daemon))
            return false;
        window = std::make_unique<KirsaRaidMgrDlg>();
        window->setVisible(true);
        peer = std::make_unique<KirsaRaidMgrDlgTestPeer>(*window);
        peer->stopMonitor();
        page = std::make_unique<ConfigurationPageTestPeer>(*peer->configPage());
        beats = std::make_unique<progresstest::BeatDriver>(*peer->progress());
        QObject::connect(&page->worker(), &ConfigureRaidThread::UpdateFinishForBasicConfigure, &context,
                         [this](bool bSuccess) { finishes << bSuccess; }, Qt::QueuedConnection);
        monitor.setSleeper(gate.sleeper());
        QObject::connect(&monitor, &StateMonitorThread::controllerStateChanged, window.get(),
                         &KirsaRaidMgrDlg::slotUpdateControllerState);
        monitor.start();
        return gate.waitFirstStop();
    }
    ~GatedRun()
    {
        gate.open();
        monitor.requestStop();
        monitor.wait();
        beats.reset();
        page.reset();
        peer.reset();
        window.reset();
        g_KirsaRaidAPI.SetInitState(false);
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
    }

    // One monitor pass after an arrival or removal, as the notification thread reports it.
    void rediscover()
    {
        g_KirsaRaidAPI.SetNotificationFlag(true);
        QVERIFY(gate.step());
    }
    void control(const QString &szCommand)
    {
        const QString szReply = daemon.control(szCommand);
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szCommand + QStringLiteral(": ") + szReply));
    }
    QList<userprompt::Prompt> critical() const
    {
        QList<userprompt::Prompt> boxes;
        for (const userprompt::Prompt &prompt : prompts.prompts)
            if (prompt.icon == QMessageBox::Critical)
                boxes << prompt;
        return boxes;
    }
};

} // namespace

class TestVerdictEndToEnd : public QObject {
    Q_OBJECT

    QTemporaryDir appDir;

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        QVERIFY(appDir.isValid());
        g_KirsaRaidAPI.SetCurrentAPPath(appDir.path());
    }

    void verdictFollowsTheController_data()
    {
        QTest::addColumn<bool>("bCreate");
        QTest::addColumn<bool>("bUnplug");
        QTest::addColumn<bool>("bReplugged");
        QTest::addColumn<bool>("bDone");
        // Unplugged and plugged again, each seen by a re-discovery: the controller comes
        // back without a record of its own, so its present state is the baseline and no
        // event will tell of the change. The re-discovery finds it carried out and says so.
        QTest::newRow("creation, re-plugged") << true << true << true << true;
        QTest::newRow("deletion, re-plugged") << false << true << true << true;
        // Still unplugged when the wait runs out: the failure text, no restart question.
        QTest::newRow("deletion, gone at the time-out") << false << true << false << false;
        // No event ever came and nothing was unplugged: the time-out reads the controller.
        QTest::newRow("creation, no event before the time-out") << true << false << false << true;
    }

    void verdictFollowsTheController()
    {
        EMUTEST_REQUIRE_FUSE();
        QFETCH(bool, bCreate);
        QFETCH(bool, bUnplug);
        QFETCH(bool, bReplugged);
        QFETCH(bool, bDone);
        GatedRun run;
        QVERIFY2(run.open(bCreate ? configtest::kFreeDisksScenario : configtest::kMirrorScenario),
                 qPrintable(run.daemon.errorString()));
        QSignalSpy verdicts(run.window.get(), &KirsaRaidMgrDlg::closeProgressMessage);
        QSignalSpy changed(run.window.get(), &KirsaRaidMgrDlg::CurrentControllerUnplugged);
        ConfigurationPageTestPeer &page = *run.page;

        if (bCreate) {
            page.radio(KV900_LEVEL_RAID0)->setChecked(true);
        } else {
            page.radio(ConfigurationPage::kDeleteAllRadio)->setChecked(true);
            QTest::keyClicks(page.passwordEdit(), QStringLiteral("pw"));
        }
        QTest::mouseClick(page.apply(), Qt::LeftButton);
        // The chip took the request; the monitor, held between passes, saw nothing of it.
        QTRY_COMPARE_WITH_TIMEOUT(run.finishes, QList<bool>{true}, kWaitMs);
        QCOMPARE(int(run.peer->pendingRequest()), bCreate ? 1 : 2);
        // A restart question, should one come, is declined.
        run.prompts.answer = QMessageBox::No;

        if (bUnplug) {
            run.control(QStringLiteral("unplug desk"));
            RUN(run.rediscover());
            QTRY_VERIFY_WITH_TIMEOUT(!g_KirsaRaidAPI.GetInitState(), kWaitMs);
            QCOMPARE(verdicts.size(), 0);
            if (bReplugged) {
                run.control(QStringLiteral("plug desk"));
                RUN(run.rediscover());
                QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWaitMs);
            }
        }
        if (bReplugged) {
            // The window heard the re-discovery and judged it in the same step.
            QCOMPARE(verdicts.size(), 1);
        } else {
            QVERIFY(run.beats->beat(ProgressMessageTimerThread::kBeatsPerTimeOut));
            QCOMPARE(run.beats->nTimeOuts, 1);
            QTRY_COMPARE_WITH_TIMEOUT(verdicts.size(), 1, kWaitMs);
        }
        QCOMPARE(verdicts.at(0).at(0).toBool(), bDone);
        QVERIFY(run.beats->beatUntil([&] { return !run.peer->progress()->isVisible(); }));
        QCOMPARE(int(run.peer->pendingRequest()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!g_KirsaRaidAPI.IsRaidConfigure(), kWaitMs);
        // A restart question would be a critical box with Yes.
        const QList<userprompt::Prompt> boxes = run.critical();
        QCOMPARE(boxes.size(), bDone ? 0 : 1);
        if (!bDone) {
            QVERIFY2(boxes.first().szText.contains(kFailText), qPrintable(boxes.first().szText));
            QCOMPARE(boxes.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            // Back again, the enclosure shows the change the chip made meanwhile.
            run.control(QStringLiteral("plug desk"));
            RUN(run.rediscover());
        } else if (!bUnplug) {
            // The monitor's next pass brings the events and the new records to the pages.
            QVERIFY(run.gate.step());
        }
        // The page is idle with the controller's fresh data.
        const QString szFirst = bCreate ? QStringLiteral("RAID 0") : QStringLiteral("No RAID!");
        QTRY_COMPARE_WITH_TIMEOUT(page.row(0).at(bCreate ? 2 : 1), szFirst, kWaitMs);
        QVERIFY(!page.apply()->isEnabled());
    }
};

QTEST_MAIN(TestVerdictEndToEnd)
#include "test_verdict_e2e.moc"
