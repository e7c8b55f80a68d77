// The single-instance rule: the heartbeat stamp read and written against an injected
// clock, the heartbeat thread paced by the test, and two real processes racing to start.
#include "service/KirsaRaidAPI.h"
#include "service/SingleInstance.h"
#include "service/SingleInstanceThread.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>

namespace {

// "Now" of most cases: 14 Dec 2026, 12:00:00.900 local time.
const QDateTime kNow(QDate(2026, 12, 14), QTime(12, 0, 0, 900));

void writeFile(const QString &szFile, const QByteArray &content)
{
    QFile file(szFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString &szFile)
{
    QFile file(szFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points the service at a folder by naming an executable inside an application bundle there.
void useAppDir(const QString &szDir)
{
    g_KirsaRaidAPI.SetCurrentAPPath(szDir + QStringLiteral("/KirsaRaidSetup.app/Contents/MacOS"));
    QCOMPARE(g_KirsaRaidAPI.GetCurrentAPPath(), szDir);
}

// The helper: exits 1 when another instance runs, else prints "RUNNING" and lives until
// its standard input closes.
class Instance {
public:
    Instance(const QString &szDir, const QString &szMode)
    {
        process.start(QStringLiteral(SINGLEINSTANCE_HELPER), {szDir, szMode});
        if (!process.waitForStarted(10000))
            QTest::qFail("the helper did not start", __FILE__, __LINE__);
    }
    ~Instance()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(10000);
    }
    // Waits for the helper either to report that it runs or to exit; true when it runs.
    bool runs()
    {
        const bool bDone = QTest::qWaitFor(
            [this] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 20000);
        return bDone && process.canReadLine() && process.readLine() == "RUNNING\n";
    }
    int exitCode()
    {
        process.closeWriteChannel();
        process.waitForFinished(20000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    void crash()
    {
        ::kill(process.processId(), SIGKILL);
        process.waitForFinished(20000);
    }

    QProcess process;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void freshness_data();
    void freshness();
    void missingFileIsNotFresh();
    void heartbeatWrittenAsStamp();
    void serviceReadsItsOwnStamp();
    void freeLockOutweighsAFreshStamp();
    void heartbeatThreadBeatsAfterEachPause();
    void heartbeatThreadStopsInsideItsPause();
    void secondProcessRefused_data();
    void secondProcessRefused();
    void instanceStartsAfterTheFirstEnds_data();
    void instanceStartsAfterTheFirstEnds();
};

void TestSingleInstance::cleanup()
{
    singleinstance::setClock({});
}

void TestSingleInstance::freshness_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QDateTime>("dtNow");
    QTest::addColumn<bool>("bFresh");

    QTest::newRow("this second") << QByteArray("CurrentDate=14.12.2026\nCurrentTime=12:00:00\n") << kNow << true;
    QTest::newRow("previous second") << QByteArray("CurrentDate=14.12.2026\nCurrentTime=11:59:59\n") << kNow << true;
    QTest::newRow("two seconds old") << QByteArray("CurrentDate=14.12.2026\nCurrentTime=11:59:58\n") << kNow << false;
    QTest::newRow("a day old") << QByteArray("CurrentDate=13.12.2026\nCurrentTime=12:00:00\n") << kNow << false;
    QTest::newRow("under a second ahead") << QByteArray("CurrentDate=14.12.2026\nCurrentTime=12:00:01\n") << kNow << true;
    QTest::newRow("over a second ahead") << QByteArray("CurrentDate=14.12.2026\nCurrentTime=12:00:02\n") << kNow << false;
    QTest::newRow("one whole second ahead")
        << QByteArray("CurrentDate=14.12.2026\nCurrentTime=12:00:01\n")
        << QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0, 0)) << false;
    QTest::newRow("across midnight")
        << QByteArray("CurrentDate=14.12.2026\nCurrentTime=23:59:59\n")
        << QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0, 500)) << true;
    QTest::newRow("only the time") << QByteArray("CurrentTime=12:00:00\n") << kNow << false;
    QTest::newRow("only the date") << QByteArray("CurrentDate=14.12.2026\n") << kNow << false;
    QTest::newRow("ISO date") << QByteArray("CurrentDate=2026-12-14\nCurrentTime=12:00:00\n") << kNow << false;
    QTest::newRow("blanks around = and value")
        << QByteArray("CurrentDate  =  14.12.2026  \nCurrentTime=12:00:00\n") << kNow << true;
    QTest::newRow("CR LF lines")
        << QByteArray("CurrentDate=14.12.2026\r\nCurrentTime=12:00:00\r\n") << kNow << true;
    QTest::newRow("keys in another case are no keys")
        << QByteArray("currentdate=14.12.2026\nCURRENTTIME=12:00:00\n") << kNow << false;
    QTest::newRow("a key in another case does not replace")
        << QByteArray("CurrentDate=14.12.2026\nCurrentTime=12:00:00\ncurrentTime=11:00:00\n") << kNow << true;
    QTest::newRow("later line replaces earlier")
        << QByteArray("CurrentDate=14.12.2026\nCurrentTime=12:00:00\nCurrentTime=11:00:00\n") << kNow << false;
    QTest::newRow("unknown lines ignored")
        << QByteArray("Pid=77\nCurrentDate=14.12.2026\n\nCurrentTime=12:00:00\n") << kNow << true;
    QTest::newRow("half-written") << QByteArray("CurrentDate=14.12.2026\nCurrentTi") << kNow << false;
    QTest::newRow("empty") << QByteArray() << kNow << false;
    QTest::newRow("binary bytes around the stamp")
        << QByteArray("\0\xff\xfe=\x01\nCurrentDate=14.12.2026\n\x80\x80=\r\nCurrentTime=12:00:00\n\0", 56) << kNow << true;
    // Far beyond a stamp's size: not read on (no stamp), however long it goes on.
    QTest::newRow("beyond the size bound")
        << QByteArray("CurrentDate=14.12.2026\nCurrentTime=12:00:00\n") + QByteArray(8192, 'x') << kNow << false;
}

void TestSingleInstance::freshness()
{
    QFETCH(QByteArray, content);
    QFETCH(QDateTime, dtNow);
    QFETCH(bool, bFresh);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString szFile = dir.filePath(QStringLiteral("Cfg.kirsa"));
    writeFile(szFile, content);
    QCOMPARE(singleinstance::isHeartbeatFresh(szFile, dtNow), bFresh);
}

void TestSingleInstance::missingFileIsNotFresh()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!singleinstance::isHeartbeatFresh(dir.filePath(QStringLiteral("Cfg.kirsa")), kNow));
}

void TestSingleInstance::heartbeatWrittenAsStamp()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString szFile = dir.filePath(QStringLiteral("Cfg.kirsa"));
    writeFile(szFile, QByteArray(200, 'x'));  // a longer old file is truncated
    QVERIFY(singleinstance::writeHeartbeat(szFile, QDateTime(QDate(2026, 1, 5), QTime(7, 8, 9, 999))));
    QCOMPARE(readFile(szFile), QByteArray("CurrentDate=05.01.2026\nCurrentTime=07:08:09\n"));
    QVERIFY(!singleinstance::writeHeartbeat(dir.filePath(QStringLiteral("missing/Cfg.kirsa")), kNow));
}

void TestSingleInstance::serviceReadsItsOwnStamp()
{
    // Where no lock can be made, the stamp alone decides. A folder whose path leaves room
    // for "/Cfg.kirsa" but not for "/Cfg.kirsa.lock" within the system's path limit makes
    // the lock fail even for root.
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString szHeartbeatName = QStringLiteral("/Cfg.kirsa");
    const qsizetype nDirLength = PATH_MAX - 1 - szHeartbeatName.size();
    QString szDir = top.path();
    while (szDir.size() < nDirLength)
        szDir += QLatin1Char('/') + QString(std::min<qsizetype>(200, nDirLength - szDir.size() - 1), QLatin1Char('d'));
    QCOMPARE(szDir.size(), nDirLength);
    QVERIFY(QDir().mkpath(szDir));
    useAppDir(szDir);
    QDateTime dtClock = kNow;
    singleinstance::setClock([&dtClock] { return dtClock; });

    QVERIFY(g_KirsaRaidAPI.IsAPRunning(true));
    QCOMPARE(readFile(szDir + szHeartbeatName), QByteArray("CurrentDate=14.12.2026\nCurrentTime=12:00:00\n"));
    dtClock = kNow.addSecs(1);
    QVERIFY(g_KirsaRaidAPI.IsAPRunning(false));
    dtClock = kNow.addSecs(2);
    QVERIFY(!g_KirsaRaidAPI.IsAPRunning(false));
    QVERIFY(!QFile::exists(szDir + QStringLiteral("/Cfg.kirsa.lock")));
}

void TestSingleInstance::freeLockOutweighsAFreshStamp()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    useAppDir(dir.path());
    singleinstance::setClock([] { return kNow; });
    QVERIFY(g_KirsaRaidAPI.IsAPRunning(true));
    // The stamp is this second's, but no live process holds the lock: this process takes
    // it and is the instance that runs.
    QVERIFY(!g_KirsaRaidAPI.IsAPRunning(false));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Cfg.kirsa.lock"))));
}

void TestSingleInstance::heartbeatThreadBeatsAfterEachPause()
{
    QSemaphore paused;  // the thread entered a pause
    QSemaphore ticks;   // the test ends one pause per tick
    std::atomic<int> nBeats{0};
    ValidateAPThread thread;
    thread.setPause([&] {
        paused.release();
        ticks.acquire();
    });
    thread.setBeat([&] { ++nBeats; });
    thread.start();

    QVERIFY(paused.tryAcquire(1, 10000));
    QCOMPARE(nBeats.load(), 0);  // nothing before the first second has passed
    ticks.release();
    QVERIFY(paused.tryAcquire(1, 10000));
    QCOMPARE(nBeats.load(), 1);
    ticks.release(2);
    QVERIFY(paused.tryAcquire(2, 10000));
    QCOMPARE(nBeats.load(), 3);

    thread.stop();
    ticks.release();
    QVERIFY(thread.wait(10000));
    QCOMPARE(nBeats.load(), 3);  // a stop during the pause writes nothing more
}

void TestSingleInstance::heartbeatThreadStopsInsideItsPause()
{
    // The real one-second pause: stop() wakes it, and the thread ends without a beat.
    std::atomic<int> nBeats{0};
    {
        ValidateAPThread thread;
        thread.setBeat([&] { ++nBeats; });
        thread.start();
        thread.stop();
        QVERIFY(thread.wait(10000));
    }
    QCOMPARE(nBeats.load(), 0);
    // Destroying a running thread stops and waits for it.
    auto *thread = new ValidateAPThread;
    thread->setBeat([&] { ++nBeats; });
    thread->start();
    delete thread;
    QCOMPARE(nBeats.load(), 0);
}

void TestSingleInstance::secondProcessRefused_data()
{
    QTest::addColumn<QString>("szFirstMode");
    QTest::newRow("fresh heartbeat") << "beat";
    QTest::newRow("lock alone (no heartbeat)") << "quiet";
}

void TestSingleInstance::secondProcessRefused()
{
    QFETCH(QString, szFirstMode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Instance first(dir.path(), szFirstMode);
    QVERIFY(first.runs());
    Instance second(dir.path(), QStringLiteral("quiet"));
    QVERIFY(!second.runs());
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(first.exitCode(), 0);
}

void TestSingleInstance::instanceStartsAfterTheFirstEnds_data()
{
    QTest::addColumn<QString>("szFirstMode");
    QTest::addColumn<bool>("bCrash");
    QTest::newRow("first quit") << "quiet" << false;
    QTest::newRow("first was killed") << "quiet" << true;
    QTest::newRow("first quit, its stamp still fresh") << "beat" << false;
    QTest::newRow("first was killed, its stamp still fresh") << "beat" << true;
}

void TestSingleInstance::instanceStartsAfterTheFirstEnds()
{
    QFETCH(QString, szFirstMode);
    QFETCH(bool, bCrash);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        Instance first(dir.path(), szFirstMode);
        QVERIFY(first.runs());
        if (bCrash)
            first.crash();
        else
            QCOMPARE(first.exitCode(), 0);
    }
    // The stamp of an instance that beat stays fresh for two seconds after it ended;
    // stamp it anew so that it is surely fresh when the next one starts.
    if (szFirstMode == QLatin1String("beat"))
        QVERIFY(singleinstance::writeHeartbeat(dir.filePath(QStringLiteral("Cfg.kirsa")), QDateTime::currentDateTime()));
    Instance second(dir.path(), QStringLiteral("quiet"));
    QVERIFY(second.runs());
    QCOMPARE(second.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
