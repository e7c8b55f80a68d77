// End to end: the basic page in the real main window against the FUSE-served emulated
// enclosure: a RAID 5 created and a password-protected mirror with a spare deleted, each
// closing the progress window as a success, and a request that never reached the chip
// closing it as a failure.
#include "tests/config/ConfigWindowFlows.h"
#include "tests/support/EmulatorDaemon.h"

#include <QTemporaryDir>
#include <QtTest>

int qInitResources_KirsaRaidMgr();


class TestConfigPageEndToEnd : public QObject {
    Q_OBJECT

    QTemporaryDir appDir;

    void startDaemon(emutest::EmulatorDaemon &daemon, const char *szScenario)
    {
        QVERIFY2(daemon.startWithJson(QByteArray(szScenario)), qPrintable(daemon.errorString()));
        QVERIFY(emutest::DiscoverControllers(daemon));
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
            startDaemon(daemon, configtest::kFreeDisksScenario);
            configflow::WindowRun run;
            QVERIFY(run.open());
            configflow::CreateRaid5(run);
        }
        emutest::EmulatorDaemon daemon;
        startDaemon(daemon, configtest::kMirrorScenario);
        configflow::WindowRun run;
        QVERIFY(run.open());
        configflow::DeleteAllWithPassword(run);
    }

    void unsentRequestGivesTheFailureBox()
    {
        EMUTEST_REQUIRE_FUSE();
        emutest::EmulatorDaemon daemon;
        startDaemon(daemon, configtest::kFreeDisksScenario);
        configflow::WindowRun run;
        QVERIFY(run.open());
        configflow::UnsentRequest(run, [&daemon] {
            const QString szReply = daemon.control(QStringLiteral("reply-fault desk error-status on"));
            QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szReply));
        });
    }
};

QTEST_MAIN(TestConfigPageEndToEnd)
#include "test_configpage_e2e.moc"
