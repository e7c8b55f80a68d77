// End to end against the FUSE-served enclosures: the verdict on a RAID creation or
// deletion that the chip carried out (or did not) while no controller event could tell
// the window so, and the one log line and mail that a change found so is owed. The test
// steps the state monitor pass by pass and hands out the progress window's beats itself,
// so the unplug, the pulled disk, the re-discovery and the 60-second time-out come
// exactly where it puts them: after the worker has sent the request and before the
// monitor saw its events. The configuration block is sent without reading the chip's
// answer, so a chip that refuses it looks to the worker like one that took it.
#include "tests/app/test_events_mail.h"
#include "tests/app/test_mainwindow_peer.h"
#include "tests/config/ConfigPagePeer.h"
#include "tests/config/ConfigScenarios.h"
#include "tests/service/test_statemonitor_support.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ProgressBeats.h"
#include "tests/support/ServiceDiscovery.h"

#include "controller/kv900_protocol.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {

// Safety net for the waits on the code's own signals; never a measure of speed.
constexpr int kWaitMs = 60000;
const QString kFailText = QStringLiteral("RAID Configuration fail! Please retry it.");
const QString kRestartText = QStringLiteral("Do you want to reboot the system now?");
const QString kShelfKey = QStringLiteral("shelf");

// Two enclosures of one serial word, told apart only by their disks: "desk" with three
// free disks and a small one (as in kFreeDisksScenario), "shelf" behind it either the
// same with other disks (or, bAlike, with disks of the same models and serials) or
// (bMirror) the RAID 1 "Mirror" of kMirrorScenario.
QByteArray TwinScenario(bool bMirror, bool bAlike = false)
{
    const QByteArray desk = R"({
    "name": "desk", "serial": "0x4B560100",
    "disks": [
      { "port": 0, "capacity": 64000, "model": "KD-A", "serial": "SA0" },
      { "port": 1, "capacity": 64000, "model": "KD-A", "serial": "SA1" },
      { "port": 2, "capacity": 64000, "model": "KD-A", "serial": "SA2" },
      { "port": 3, "capacity": 20, "model": "KD-A", "serial": "SA3" }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  })";
    const QByteArray shelfFree = R"({
    "name": "shelf", "serial": "0x4B560100",
    "disks": [
      { "port": 0, "capacity": 64000, "model": "KD-A", "serial": "SC0" },
      { "port": 1, "capacity": 64000, "model": "KD-A", "serial": "SC1" },
      { "port": 2, "capacity": 64000, "model": "KD-A", "serial": "SC2" },
      { "port": 3, "capacity": 20, "model": "KD-A", "serial": "SC3" }
    ],
    "volumes": [{ "node": 1, "sizeMiB": 64, "template": "gpt" }]
  })";
    const QByteArray shelfMirror = R"({
    "name": "shelf", "serial": "0x4B560100",
    "disks": [
      { "port": 0, "capacity": 64000, "model": "KD-A", "serial": "SC0" },
      { "port": 1, "capacity": 64000, "model": "KD-A", "serial": "SC1" },
      { "port": 2, "capacity": 64000, "model": "KD-A", "serial": "SC2" },
      { "port": 3, "capacity": 64000, "model": "KD-B", "serial": "SD3" },
      { "port": 4, "capacity": 64000, "model": "KD-B", "serial": "SD4" }
    ],
    "raids": [
      { "slot": 0, "name": "Mirror", "level": "RAID 1", "password": "pw",
        "members": [ { "port": 0, "size": 30000 }, { "port": 1, "size": 30000 } ],
        "spares": [ { "port": 2, "page": 0, "start": 0, "size": 30000 } ] }
    ],
    "volumes": [{ "node": 1, "sizeMiB": 64, "template": "gpt" }]
  })";
    QByteArray shelf = bMirror ? shelfMirror : shelfFree;
    if (bAlike)
        shelf.replace("\"SC", "\"SA");
    return "{ \"enclosures\": [" + desk + "," + shelf + "] }";
}

QStringList LogLines(const QString &szPath)
{
    QFile file(szPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The window over the daemon's enclosures, its monitor replaced by one that passes only
// when the test steps it, and the progress window's beats handed out by the test. The
// event log goes to a folder of its own; RAID creations and deletions are mailed.
struct GatedRun {
    emutest::EmulatorDaemon daemon;
    mailtest::MailServer mail;
    QTemporaryDir appDir;
    std::unique_ptr<KirsaRaidMgrDlg> window;
    std::unique_ptr<KirsaRaidMgrDlgTestPeer> peer;
    std::unique_ptr<ConfigurationPageTestPeer> page;
    std::unique_ptr<progresstest::BeatDriver> beats;
    PromptLog prompts;
    monitortest::PassGate gate;
    StateMonitorThread monitor;
    QList<bool> finishes;
    QObject context;
    std::atomic<int> nBatchesSent{0};
    int nBatchesHandled = 0;

    bool open(const QByteArray &scenario)
    {
        const QString szExeDir = appDir.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS"));
        if (!appDir.isValid() || !QDir().mkpath(szExeDir) || !mail.start())
            return false;
        g_KirsaRaidAPI.SetCurrentAPPath(szExeDir);
        if (!daemon.startWithJson(scenario) || !emutest::DiscoverControllers(daemon))
            return false;
        MAILINFO settings;
        settings.strServer = QStringLiteral("127.0.0.1");
        settings.nSmtpPort = mail.nPort;
        settings.strSender = QStringLiteral("raid@example.net");
        settings.strRecipients = QStringLiteral("ops@example.net");
        settings.eventFlag[MAIL_RAID_CREATED] = 1;
        settings.eventFlag[MAIL_RAID_DELETED] = 1;
        g_KirsaRaidAPI.SetEventForEMailNotification(&settings);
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
        // Counted in the monitor's thread as sent, and again once the window has handled
        // it: the second count is queued after the window's own connection.
        QObject::connect(&monitor, &StateMonitorThread::controllerStateChanged, &context,
                         [this] { ++nBatchesSent; }, Qt::DirectConnection);
        QObject::connect(&monitor, &StateMonitorThread::controllerStateChanged, &context,
                         [this] { ++nBatchesHandled; }, Qt::QueuedConnection);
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
        MAILINFO none;
        g_KirsaRaidAPI.SetEventForEMailNotification(&none);
    }

    // One monitor pass, and the window's handling of all it sent.
    void pass()
    {
        QVERIFY(gate.step());
        QVERIFY(QTest::qWaitFor([this] { return nBatchesHandled == nBatchesSent; }, kWaitMs));
    }
    // One monitor pass after an arrival or removal, as the notification thread reports it.
    void rediscover()
    {
        g_KirsaRaidAPI.SetNotificationFlag(true);
        RUN(pass());
    }
    void control(const QString &szCommand)
    {
        const QString szReply = daemon.control(szCommand);
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szCommand + QStringLiteral(": ") + szReply));
    }
    // The RAIDs the enclosure's chip holds, by name.
    QStringList chipRaids(const QString &szEnclosure) const
    {
        const QString szReply = daemon.control(QStringLiteral("status ") + szEnclosure);
        const QJsonObject status = QJsonDocument::fromJson(szReply.mid(3).toUtf8()).object();
        QStringList names;
        for (const QJsonValue &raid : status.value(QStringLiteral("raids")).toArray())
            if (raid.toObject().value(QStringLiteral("type")).toInt() == KV900_RAID_TYPE_RAID)
                names << raid.toObject().value(QStringLiteral("name")).toString();
        return names;
    }
    QStringList logLines() const
    {
        return LogLines(appDir.filePath(QStringLiteral("KirsaRaidEvent.log")));
    }
    // The event log's lines of RAIDs created (21) and deleted (22).
    QStringList raidLines() const
    {
        QStringList lines;
        for (const QString &szLine : logLines()) {
            const QString szCode = szLine.section(QLatin1Char(';'), 3, 3);
            if (szCode == QLatin1String("21") || szCode == QLatin1String("22"))
                lines << szLine;
        }
        return lines;
    }
    QList<userprompt::Prompt> critical() const
    {
        QList<userprompt::Prompt> boxes;
        for (const userprompt::Prompt &prompt : prompts.prompts)
            if (prompt.icon == QMessageBox::Critical)
                boxes << prompt;
        return boxes;
    }
    // The basic page works on controller nController, as after a click in the tree.
    void selectController(int nController)
    {
        const char key[6] = {1, char(nController), 0x7F, 0x7F, 0x7F, 0x7F};
        page->p.slotUpdateSelectedInfo(QByteArray(key, sizeof(key)));
    }
    // RAID 0 over the free disks, or DELETE ALL of the mirror ("pw"), confirmed.
    void apply(bool bCreate)
    {
        if (bCreate) {
            page->radio(KV900_LEVEL_RAID0)->setChecked(true);
        } else {
            page->radio(ConfigurationPage::kDeleteAllRadio)->setChecked(true);
            QTest::keyClicks(page->passwordEdit(), QStringLiteral("pw"));
        }
        QVERIFY(page->apply()->isEnabled());
        QTest::mouseClick(page->apply(), Qt::LeftButton);
    }
};

} // namespace

class TestVerdictEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
    }

    void verdictFollowsTheController_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QString>("szTarget"); // the enclosure the request goes to
        QTest::addColumn<bool>("bCreate");
        QTest::addColumn<bool>("bRefused");    // the chip refuses the block; nobody sees it
        // Control commands after the request was sent, each entry followed by a
        // re-discovery; ";" parts one entry's commands.
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<int>("nVerdictAt");   // 0 at the last re-discovery, 1 after the time-out, 2 none
        QTest::addColumn<bool>("bDone");
        QTest::addColumn<int>("nLines");       // lines of RAIDs created or deleted
        QTest::addColumn<QString>("szAfter");  // a command after the verdict, then a re-discovery
        const QByteArray free(configtest::kFreeDisksScenario);
        const QByteArray mirror(configtest::kMirrorScenario);
        const QString desk = QStringLiteral("desk");
        const QStringList replugged{QStringLiteral("unplug desk"), QStringLiteral("plug desk")};
        const QStringList shelfReplugged{QStringLiteral("unplug shelf"), QStringLiteral("plug shelf")};
        // Unplugged and plugged again, each seen by a re-discovery: the controller comes
        // back without a record of its own, so its present state is the baseline and no
        // event will tell of the change. The re-discovery finds it carried out and says so.
        QTest::newRow("creation, re-plugged") << free << desk << true << false << replugged << 0 << true << 1 << "";
        QTest::newRow("deletion, re-plugged") << mirror << desk << false << false << replugged << 0 << true << 1 << "";
        // Still unplugged when the wait runs out: the failure text, no restart question.
        QTest::newRow("deletion, gone at the time-out")
            << mirror << desk << false << false << QStringList{QStringLiteral("unplug desk")} << 1 << false << 0
            << "plug desk";
        // No event ever came and nothing was unplugged: the time-out reads the controller.
        QTest::newRow("creation, no event before the time-out")
            << free << desk << true << false << QStringList() << 1 << true << 1 << "";
        // Back again without the change: no verdict then, the failure text at the time-out.
        QTest::newRow("deletion refused, re-plugged")
            << mirror << desk << false << true << replugged << 1 << false << 0 << "";
        // There all along and showing nothing of the request: it may hang; the restart question.
        QTest::newRow("creation refused, nothing changed")
            << free << desk << true << true << QStringList() << 2 << false << 0 << "";
        // A member taken out right after the chip deleted the RAID, seen first by a
        // re-discovery: the emptied port neither confirms nor rules out the enclosure, so
        // the record's success stands, and the deletion events that follow add nothing.
        QTest::newRow("deletion, a member pulled")
            << mirror << desk << false << false << QStringList{QStringLiteral("pull-disk desk 0")} << 0 << true << 1
            << "";
        // Another disk in the member's place: the record is not the request's enclosure and
        // gives no success; the deletion events, which miss that member, give the failure.
        QTest::newRow("deletion, a member replaced")
            << mirror << desk << false << false
            << QStringList{QStringLiteral("pull-disk desk 0; insert-disk desk 0 KD-X SX0 64000")} << 0 << false << 1
            << "";
        // Enclosures of one serial word, the request on the second: the first, which never
        // held the RAIDs in question, must not be judged in its place.
        QTest::newRow("creation on the second of one serial, re-plugged")
            << TwinScenario(false) << kShelfKey << true << false << shelfReplugged << 0 << true << 1 << "";
        QTest::newRow("deletion on the second of one serial, re-plugged")
            << TwinScenario(true) << kShelfKey << false << false << shelfReplugged << 0 << true << 1 << "";
        QTest::newRow("deletion on the second of one serial refused, re-plugged")
            << TwinScenario(true) << kShelfKey << false << true << shelfReplugged << 1 << false << 0 << "";
        // The time-out reads every enclosure of the serial word afresh, not the first only.
        QTest::newRow("creation on the second of one serial, no event before the time-out")
            << TwinScenario(false) << kShelfKey << true << false << QStringList() << 1 << true << 1 << "";
        // Another enclosure leaving and coming back is no change of the request's own: it
        // stayed and shows nothing of the request, so the restart question.
        QTest::newRow("creation refused, another enclosure re-plugged")
            << TwinScenario(false) << kShelfKey << true << true << replugged << 2 << false << 0 << "";
        // The same disks behind both: the records cannot tell which one the request went
        // to, so they give no verdict; the time-out asks the restart question.
        QTest::newRow("creation on the second of two alike refused, re-plugged")
            << TwinScenario(false, true) << kShelfKey << true << true << shelfReplugged << 2 << false << 0 << "";
    }

    void verdictFollowsTheController()
    {
        EMUTEST_REQUIRE_FUSE();
        QFETCH(QByteArray, scenario);
        QFETCH(QString, szTarget);
        QFETCH(bool, bCreate);
        QFETCH(bool, bRefused);
        QFETCH(QStringList, moves);
        QFETCH(int, nVerdictAt);
        QFETCH(bool, bDone);
        QFETCH(int, nLines);
        QFETCH(QString, szAfter);
        const bool bTwin = szTarget == kShelfKey;
        GatedRun run;
        QVERIFY2(run.open(scenario), qPrintable(run.daemon.errorString() + run.mail.error()));
        QSignalSpy verdicts(run.window.get(), &KirsaRaidMgrDlg::closeProgressMessage);
        QSignalSpy gaveUp(run.peer->progress(), &ProgressMessage::ProgressWindowClosed);
        ConfigurationPageTestPeer &page = *run.page;
        eventmail::MailClientWatch clients;

        if (bTwin)
            run.selectController(1);
        if (bRefused)
            RUN(run.control(QStringLiteral("reply-fault %1 error-status on 3 4").arg(szTarget)));
        RUN(run.apply(bCreate));
        // The chip got the request; the monitor, held between passes, saw nothing of it.
        QTRY_COMPARE_WITH_TIMEOUT(run.finishes, QList<bool>{true}, kWaitMs);
        QCOMPARE(int(run.peer->pendingRequest()), bCreate ? 1 : 2);
        // A restart question, should one come, is declined.
        run.prompts.answer = QMessageBox::No;

        for (const QString &szMove : moves) {
            // Only the last re-discovery may bring the verdict.
            QCOMPARE(verdicts.size(), 0);
            for (const QString &szCommand : szMove.split(QLatin1Char(';')))
                RUN(run.control(szCommand.trimmed()));
            RUN(run.rediscover());
        }
        if (nVerdictAt == 0) {
            // The window heard the re-discovery and judged it in the same step.
            QCOMPARE(verdicts.size(), 1);
        } else {
            QCOMPARE(verdicts.size(), 0);
            QVERIFY(run.beats->beat(ProgressMessageTimerThread::kBeatsPerTimeOut));
            QCOMPARE(run.beats->nTimeOuts, 1);
            if (nVerdictAt == 1)
                QTRY_COMPARE_WITH_TIMEOUT(verdicts.size(), 1, kWaitMs);
            else
                QTRY_COMPARE_WITH_TIMEOUT(gaveUp.size(), 1, kWaitMs);
        }
        if (nVerdictAt != 2)
            QCOMPARE(verdicts.at(0).at(0).toBool(), bDone);
        QVERIFY(run.beats->beatUntil([&] { return !run.peer->progress()->isVisible(); }));
        QCOMPARE(int(run.peer->pendingRequest()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!g_KirsaRaidAPI.IsRaidConfigure(), kWaitMs);
        // One box at most: the failure text with OK only, or the restart question.
        QTRY_COMPARE_WITH_TIMEOUT(run.critical().size(), bDone ? 0 : 1, kWaitMs);
        const QList<userprompt::Prompt> boxes = run.critical();
        if (!bDone) {
            const bool bRestart = nVerdictAt == 2;
            QVERIFY2(boxes.first().szText.contains(bRestart ? kRestartText : kFailText), qPrintable(boxes.first().szText));
            QCOMPARE(boxes.first().buttons,
                     bRestart ? QMessageBox::Yes | QMessageBox::No : QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QCOMPARE(gaveUp.size(), nVerdictAt == 2 ? 1 : 0);

        // The verdict is the target's: its chip holds what the verdict says, the other's
        // chip is as it was.
        const QStringList targetRaids = run.chipRaids(szTarget);
        QCOMPARE(targetRaids.size(), bCreate == !bRefused ? 1 : 0);
        if (!bCreate && bRefused)
            QCOMPARE(targetRaids, QStringList{QStringLiteral("Mirror")});
        if (bTwin)
            QCOMPARE(run.chipRaids(QStringLiteral("desk")), QStringList());

        // A change found in the record or told by its events is logged and mailed once;
        // one neither can show (the controller gone, nothing done) leaves no line.
        QStringList lines = run.raidLines();
        QCOMPARE(lines.size(), nLines);
        // Where no disk came or went, a re-discovery invents none: the RAID lines are all.
        if (!moves.join(QLatin1Char(';')).contains(QLatin1String("disk")))
            QCOMPARE(run.logLines(), lines);
        if (nLines != 0) {
            const QStringList fields = lines.first().split(QLatin1Char(';'));
            QCOMPARE(fields.size(), 9);
            QCOMPARE(fields.at(2), bCreate ? QStringLiteral("0") : QStringLiteral("1"));
            QCOMPARE(fields.at(3), bCreate ? QStringLiteral("21") : QStringLiteral("22"));
            QCOMPARE(fields.at(4), fields.at(0));
            const QString szRaid = bCreate ? targetRaids.value(0) : QStringLiteral("Mirror");
            QVERIFY2(fields.at(0).startsWith(szRaid + QStringLiteral(" (")), qPrintable(lines.first()));
            QCOMPARE(fields.at(7), QString::number(0x4B560100u));
            QTRY_COMPARE_WITH_TIMEOUT(run.mail.deliveredCount(), 1, kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(clients.nEnded, 1, kWaitMs);
            const QByteArray message = run.mail.message(1);
            QVERIFY2(message.contains(bCreate ? "\r\n\r\nInformation:\r\n" : "\r\n\r\nWarning:\r\n"),
                     message.constData());
            QVERIFY2(message.contains(fields.at(0).toUtf8()), message.constData());
        }

        if (!szAfter.isEmpty()) {
            // Back again, the enclosure shows the change the chip made meanwhile.
            RUN(run.control(szAfter));
            RUN(run.rediscover());
        } else if (bDone) {
            // The monitor's next pass brings what events are still owed and the new records
            // to the pages; a change already logged is not logged again.
            RUN(run.pass());
            QCOMPARE(run.raidLines(), lines);
        }
        if (bTwin || bRefused)
            return;
        // The page is idle with the controller's fresh data.
        const QString szFirst = bCreate ? QStringLiteral("RAID 0") : QStringLiteral("No RAID!");
        QTRY_COMPARE_WITH_TIMEOUT(page.row(0).at(bCreate ? 2 : 1), szFirst, kWaitMs);
        QVERIFY(!page.apply()->isEnabled());
    }

    // The time-out's read of the controller waits for the device flag; meanwhile another
    // verdict ends the request and the user starts a new one. The read's late answer is
    // about the old request and must leave the new one alone.
    void lateTimeOutAnswerIsDropped()
    {
        EMUTEST_REQUIRE_FUSE();
        GatedRun run;
        QVERIFY2(run.open(QByteArray(configtest::kFreeDisksScenario)),
                 qPrintable(run.daemon.errorString() + run.mail.error()));
        // Nothing sent to the chip is carried out, whatever comes first.
        RUN(run.control(QStringLiteral("reply-fault desk error-status on 3 4")));
        RUN(run.apply(true));
        QTRY_COMPARE_WITH_TIMEOUT(run.finishes, QList<bool>{true}, kWaitMs);
        QSignalSpy verdicts(run.window.get(), &KirsaRaidMgrDlg::closeProgressMessage);
        QSignalSpy gaveUp(run.peer->progress(), &ProgressMessage::ProgressWindowClosed);
        QSignalSpy answers(&run.peer->worker(), &DeviceRequestWorker::requestFinished);

        DeviceAccessGuard flag;
        QVERIFY(flag.owns());
        QVERIFY(run.beats->beat(ProgressMessageTimerThread::kBeatsPerTimeOut));
        QCOMPARE(run.beats->nTimeOuts, 1);
        // The page reports its worker's command as failed: the failure verdict.
        emit run.page->p.configureFailed();
        QCOMPARE(verdicts.size(), 1);
        QCOMPARE(int(run.peer->pendingRequest()), 0);
        // The page is idle again; a new request's worker waits for the flag too.
        QTRY_VERIFY_WITH_TIMEOUT(!g_KirsaRaidAPI.IsRaidConfigure() && !run.page->worker().isRunning(), kWaitMs);
        RUN(run.apply(true));
        // The confirmation is answered on the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(int(run.peer->pendingRequest()), 1, kWaitMs);
        QVERIFY(run.peer->progress()->isVisible());
        run.prompts.answer = QMessageBox::No;

        flag.release();
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(run.finishes, (QList<bool>{true, true}), kWaitMs);
        QCOMPARE(verdicts.size(), 1);
        QCOMPARE(gaveUp.size(), 0);
        QCOMPARE(int(run.peer->pendingRequest()), 1);
        QVERIFY(run.peer->progress()->isVisible());
        QCOMPARE(run.critical().size(), 1);
        QVERIFY(run.critical().first().szText.contains(kFailText));
    }
};

QTEST_MAIN(TestVerdictEndToEnd)
#include "test_verdict_e2e.moc"
