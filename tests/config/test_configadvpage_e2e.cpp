// End to end: the advanced page in the real main window against the FUSE-served emulated
// enclosure, with the state monitor running. A RAID 5 over three ticked disks at 50 GB
// set in the spin box, then two RAIDs that share one password deleted: each time the
// progress window closes as a success and the records read back show the change. A
// request that never reaches the chip closes the progress window at once with the
// failure box.
#include "tests/config/AdvPageFixtures.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ProgressBeats.h"
#include "tests/support/ServiceDiscovery.h"

#include <QSignalSpy>

namespace {

// Bounded waits for the daemon and the monitor's passes; never a measure of speed.
constexpr int kWaitMs = 60000;

// Slots 0 and 1: RAID 1 "Alpha" and RAID 0 "Beta", both with the password "pw12";
// ports 2, 3 and 4 free. Every disk has 64000 units.
const char *kScenario = R"({
  "enclosures": [{
    "name": "desk",
    "serial": "0x4B560400",
    "disks": [
      { "port": 0, "capacity": 64000, "model": "KD-A", "serial": "SA0" },
      { "port": 1, "capacity": 64000, "model": "KD-A", "serial": "SA1" },
      { "port": 2, "capacity": 64000, "model": "KD-B", "serial": "SB2" },
      { "port": 3, "capacity": 64000, "model": "KD-B", "serial": "SB3" },
      { "port": 4, "capacity": 64000, "model": "KD-B", "serial": "SB4" }
    ],
    "raids": [
      { "slot": 0, "name": "Alpha", "level": "RAID 1", "password": "pw12",
        "members": [ { "port": 0, "size": 20000 }, { "port": 1, "size": 20000 } ] },
      { "slot": 1, "name": "Beta", "level": "RAID 0", "password": "pw12",
        "members": [ { "port": 0, "page": 1, "start": 20000, "size": 10000 },
                     { "port": 1, "page": 1, "start": 20000, "size": 10000 } ] }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  }]
})";

} // namespace

using advtest::Prompts;

namespace {

// The daemon on the scenario, the service's discovery of it, and the main window once
// its monitor's first pass has re-discovered the enclosure; questions are answered Yes.
struct DaemonWindow {
    emutest::EmulatorDaemon daemon;
    QTemporaryDir appDir;
    Prompts prompts;
    std::unique_ptr<KirsaRaidMgrDlg> window;
    std::unique_ptr<KirsaRaidMgrDlgTestPeer> peer;
    std::unique_ptr<ConfigurationAdvPageTestPeer> page;

    // False when the daemon, the discovery or the first pass failed (daemon.errorString()).
    bool open()
    {
        if (!daemon.startWithJson(kScenario) || !appDir.isValid())
            return false;
        g_KirsaRaidAPI.SetCurrentAPPath(appDir.path());
        if (!emutest::DiscoverControllers(daemon))
            return false;
        prompts.answer = QMessageBox::Yes;
        window = std::make_unique<KirsaRaidMgrDlg>();
        window->setVisible(true);
        peer = std::make_unique<KirsaRaidMgrDlgTestPeer>(*window);
        page = std::make_unique<ConfigurationAdvPageTestPeer>(*peer->page());
        QSignalSpy unplugged(window.get(), &KirsaRaidMgrDlg::CurrentControllerUnplugged);
        return QTest::qWaitFor([&] { return unplugged.size() >= 1; }, kWaitMs);
    }
    ~DaemonWindow()
    {
        page.reset();
        peer.reset();
        window.reset();
    }
};

} // namespace

class TestConfigAdvPageEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }

    void createThenDeleteOverTheDaemon()
    {
        EMUTEST_REQUIRE_FUSE();
        DaemonWindow run;
        QVERIFY2(run.open(), qPrintable(run.daemon.errorString()));
        Prompts &prompts = run.prompts;
        ConfigurationAdvPageTestPeer &page = *run.page;
        QSignalSpy verdicts(run.window.get(), &KirsaRaidMgrDlg::closeProgressMessage);

        page.chooseLevel(KV900_LEVEL_RAID5);
        for (int port : {2, 3, 4})
            page.tick(port);
        page.pressPlannedTile(3);
        page.spinBox()->setValue(50.0);
        const uint32_t nSize = 50 * 32 + 31; // the areas are 63999 units: fraction 31
        QCOMPARE(page.plan().memberSize[0], nSize);
        page.apply()->click();
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.size(), 1, kWaitMs);
        QCOMPARE(verdicts.at(0).at(0).toBool(), true);

        KV900_CONTROLLER_INFO info;
        QTRY_VERIFY_WITH_TIMEOUT(g_KirsaRaidAPI.GetControllerInfoCopy(0, &info)
                                     && info.ctrlRecord.raidPort[2].nType == KV900_RAID_TYPE_RAID,
                                 kWaitMs);
        const RAID_PORT &created = info.ctrlRecord.raidPort[2];
        QCOMPARE(int(created.nLevel), int(KV900_LEVEL_RAID5));
        QCOMPARE(int(created.nMemberCount), 3);
        for (int m = 0; m < 3; ++m) {
            QCOMPARE(int(created.members[m].nPort), 2 + m);
            QCOMPARE(uint32_t(created.members[m].nSize), nSize);
        }
        QCOMPARE(uint32_t(created.nCapacity), 2 * nSize);
        // The refresh after the events brought the page back, the busy flag cleared.
        QTRY_VERIFY_WITH_TIMEOUT(!g_KirsaRaidAPI.IsRaidConfigure(), kWaitMs);

        page.deleteRadio()->setChecked(true);
        page.raid(0)->setChecked(true);
        page.raid(1)->setChecked(true);
        QCOMPARE(prompts.count(QMessageBox::Warning), 0);
        page.passwordEdit()->setText(QStringLiteral("pw12"));
        emit page.passwordEdit()->textEdited(QStringLiteral("pw12"));
        QVERIFY(page.apply()->isEnabled());
        page.apply()->click();
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.size(), 2, kWaitMs);
        QCOMPARE(verdicts.at(1).at(0).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(g_KirsaRaidAPI.GetControllerInfoCopy(0, &info)
                                     && info.ctrlRecord.raidPort[0].nType == 0 && info.ctrlRecord.raidPort[1].nType == 0,
                                 kWaitMs);
        QCOMPARE(int(info.ctrlRecord.raidPort[2].nType), int(KV900_RAID_TYPE_RAID));
        QCOMPARE(int(info.ctrlRecord.sataPort[0].nState), 1);
        QCOMPARE(int(info.ctrlRecord.sataPort[1].nState), 1);
    }

    // The chip refuses every reply, so the worker fails at its first read and sends
    // nothing (the configuration block itself is sent without reading an answer, so a
    // refusal of it could not be seen). The worker's failure alone ends the wait: the
    // progress window gets no beat, so it can neither creep nor time out, and only the
    // page's report of the unsent request can close it.
    void unsentRequestGivesTheFailureBox()
    {
        EMUTEST_REQUIRE_FUSE();
        DaemonWindow run;
        QVERIFY2(run.open(), qPrintable(run.daemon.errorString()));
        Prompts &prompts = run.prompts;
        KirsaRaidMgrDlgTestPeer &peer = *run.peer;
        ConfigurationAdvPageTestPeer &page = *run.page;
        progresstest::BeatDriver beats(*peer.progress());

        const QString szReply = run.daemon.control(QStringLiteral("reply-fault desk error-status on"));
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szReply));
        page.chooseLevel(KV900_LEVEL_RAID0);
        page.tick(2);
        page.tick(3);
        QVERIFY(page.apply()->isEnabled());
        page.apply()->click();
        QTRY_VERIFY_WITH_TIMEOUT(prompts.count(QMessageBox::Critical) == 1, kWaitMs);
        QVERIFY2(prompts.last().contains(QStringLiteral("RAID Configuration fail! Please retry it.")),
                 qPrintable(prompts.last()));
        QCOMPARE(prompts.questions(), 1); // the confirmation; no restart question
        QCOMPARE(beats.nTimeOuts, 0);
        QVERIFY(!peer.progress()->isVisible());
        QCOMPARE(int(peer.pendingRequest()), 0);
        QVERIFY(!g_KirsaRaidAPI.IsRaidConfigure());
        // Idle with fresh data: the level offer is back, no level chosen, no disk ticked.
        QTRY_VERIFY_WITH_TIMEOUT(page.level(KV900_LEVEL_RAID0)->isEnabled() && !page.workerRunning(), kWaitMs);
        QCOMPARE(page.p.GetCheckedRadioIndex(), -1);
        QVERIFY(!page.disk(2)->isChecked() && !page.disk(3)->isChecked());
        QVERIFY(!page.apply()->isEnabled());
        KV900_CONTROLLER_INFO info;
        QVERIFY(g_KirsaRaidAPI.GetControllerInfoCopy(0, &info));
        QCOMPARE(int(info.ctrlRecord.raidPort[2].nType), 0);
        QCOMPARE(page.table()->rowCount() > 0 ? page.table()->item(0, 1)->text() : QString(), QStringLiteral("Alpha"));
    }
};

QTEST_MAIN(TestConfigAdvPageEndToEnd)
#include "test_configadvpage_e2e.moc"
