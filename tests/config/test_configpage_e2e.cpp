// End to end: the basic page in the real main window against the FUSE-served emulated
// enclosure: a RAID 5 created and a password-protected mirror with a spare deleted, each
// closing the progress window as a success, and a chip refusal closing it as a failure.
#include "tests/config/ConfigWindowFlows.h"
#include "tests/support/EmulatorDaemon.h"

#include <QTemporaryDir>
#include <QtTest>

int qInitResources_KirsaRaidMgr();

namespace {
// The mirror of ports 0 and 1 with password "pw" and a spare on port 2.
const char *kMirror = R"({
  "enclosures": [{
    "name": "desk", "serial": "0x4B560100",
    "disks": [
      { "port": 0, "capacity": 64000 }, { "port": 1, "capacity": 64000 },
      { "port": 2, "capacity": 64000 }, { "port": 3, "capacity": 64000 }
    ],
    "raids": [
      { "slot": 0, "name": "Mirror", "level": "RAID 1", "password": "pw",
        "members": [ { "port": 0, "size": 30000 }, { "port": 1, "size": 30000 } ],
        "spares": [ { "port": 2, "page": 0, "start": 0, "size": 30000 } ] }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  }]
})";
} // namespace

class TestConfigPageEndToEnd : public QObject {
    Q_OBJECT

    QTemporaryDir appDir;

    void startDaemon(emutest::EmulatorDaemon &daemon, const char *szScenario)
    {
        QVERIFY2(daemon.startWithJson(QByteArray(szScenario)), qPrintable(daemon.errorString()));
        QVERIFY(configflow::Discover(daemon.nodePattern().toLocal8Bit()));
    }

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        QVERIFY(appDir.isValid());
        g_KirsaRaidAPI.SetCurrentAPPath(appDir.path());
    }

    void createThenDeleteAll()
    {
        EMUTEST_REQUIRE_FUSE();
        {
            emutest::EmulatorDaemon daemon;
            startDaemon(daemon, configflow::kFreeDisksScenario);
            configflow::WindowRun run;
            QVERIFY(run.open());
            configflow::CreateRaid5(run);
        }
        emutest::EmulatorDaemon daemon;
        startDaemon(daemon, kMirror);
        configflow::WindowRun run;
        QVERIFY(run.open());
        configflow::DeleteAllWithPassword(run);
    }

    void chipRefusalGivesTheFailureBox()
    {
        EMUTEST_REQUIRE_FUSE();
        emutest::EmulatorDaemon daemon;
        startDaemon(daemon, configflow::kFreeDisksScenario);
        configflow::WindowRun run;
        QVERIFY(run.open());
        configflow::RefusedByTheChip(run, [&daemon] {
            const QString szReply = daemon.control(QStringLiteral("reply-fault desk error-status on"));
            QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szReply));
        });
    }
};

QTEST_MAIN(TestConfigPageEndToEnd)
#include "test_configpage_e2e.moc"
