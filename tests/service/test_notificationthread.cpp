// The device arrival and removal thread: the library's arrival flag raised at start and
// when device nodes come and go in the folder that KIRSA_RAW_DEVICE_PATTERN names (a plain
// folder, a folder that appears later, and the emulator daemon's FUSE mount), and a stop
// that wakes the thread even when nothing else would.
#include "service/KirsaRaidAPI.h"
#include "service/NotificationThread.h"
#include "tests/support/EmulatorDaemon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

void touch(const QString &szFile)
{
    QFile file(szFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Reading the flag clears it, so it is read once per try.
bool flagRaised()
{
    return QTest::qWaitFor([] { return g_KirsaRaidAPI.IsControllerChanged(); }, 10000);
}

// Starts the thread on a node pattern (none: an empty text) and waits for the raise that
// arming makes; the flag is then clear.
void startArmed(NotificationThread &thread, const QString &szPattern)
{
    if (szPattern.isEmpty())
        qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
    else
        qputenv("KIRSA_RAW_DEVICE_PATTERN", QFile::encodeName(szPattern));
    g_KirsaRaidAPI.IsControllerChanged();
    thread.start();
    QVERIFY(flagRaised());
    QVERIFY(!g_KirsaRaidAPI.IsControllerChanged());
}

} // namespace

class TestNotificationThread : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void printsStartLineAndRaisesOnce();
    void nodesComingAndGoingRaiseFlag();
    void folderThatAppearsLater();
    void stopWakesIdleThread();
    void emulatorPlugAndUnplug();
};

void TestNotificationThread::cleanup()
{
    qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
}

void TestNotificationThread::printsStartLineAndRaisesOnce()
{
    QTemporaryFile capture;
    QVERIFY(capture.open());
    std::fflush(stdout);
    const int nSavedStdout = ::dup(STDOUT_FILENO);
    QVERIFY(nSavedStdout >= 0);
    QVERIFY(::dup2(capture.handle(), STDOUT_FILENO) >= 0);
    {
        NotificationThread thread;
        startArmed(thread, QString());
        thread.stop();
        QVERIFY(thread.wait(10000));
    }
    std::fflush(stdout);
    ::dup2(nSavedStdout, STDOUT_FILENO);
    ::close(nSavedStdout);
    capture.seek(0);
    QCOMPARE(capture.readAll(), QByteArray("RegisterNotifyCallback enter\n"));
}

void TestNotificationThread::nodesComingAndGoingRaiseFlag()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    touch(dir.filePath(QStringLiteral("rdisk0")));
    NotificationThread thread;
    startArmed(thread, dir.filePath(QStringLiteral("rdisk%d")));

    touch(dir.filePath(QStringLiteral("rdisk3")));
    QVERIFY(flagRaised());
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("rdisk0"))));
    QVERIFY(flagRaised());
    touch(dir.filePath(QStringLiteral("staging")));
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("staging")), dir.filePath(QStringLiteral("rdisk7"))));
    QVERIFY(flagRaised());

    thread.stop();
    QVERIFY(thread.wait(10000));
}

void TestNotificationThread::folderThatAppearsLater()
{
    // The folder is mounted only after the thread started: no watch can be placed at first,
    // so the presence check finds the nodes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString szFolder = dir.filePath(QStringLiteral("run/kv900"));
    NotificationThread thread;
    startArmed(thread, szFolder + QStringLiteral("/rdisk%d"));

    QVERIFY(QDir().mkpath(szFolder));
    touch(szFolder + QStringLiteral("/rdisk1"));
    QVERIFY(flagRaised());
    QVERIFY(QDir(szFolder).removeRecursively());
    QVERIFY(flagRaised());
}

void TestNotificationThread::stopWakesIdleThread()
{
    // Without a node folder the thread waits on udev alone, with no time-out: only the
    // wake-up can end it.
    NotificationThread thread;
    startArmed(thread, QString());
    thread.stop();
    QVERIFY(thread.wait(10000));

    // Destroying a running thread stops and waits for it; a stop before the start is kept.
    auto *running = new NotificationThread;
    startArmed(*running, QString());
    delete running;
    NotificationThread stopped;
    stopped.stop();
    stopped.start();
    QVERIFY(stopped.wait(10000));
}

void TestNotificationThread::emulatorPlugAndUnplug()
{
    EMUTEST_REQUIRE_FUSE();
#if defined(__SANITIZE_THREAD__)
    QSKIP("the emulator daemon dies under ThreadSanitizer (threads started after a fork)");
#endif
    emutest::EmulatorDaemon daemon;
    QVERIFY2(daemon.start(emutest::scenarioPath(QStringLiteral("two-enclosures.json"))),
             qPrintable(daemon.errorString()));
    NotificationThread thread;
    startArmed(thread, daemon.nodePattern());

    QCOMPARE(daemon.control(QStringLiteral("unplug right")), QStringLiteral("ok"));
    QVERIFY(flagRaised());
    QCOMPARE(daemon.control(QStringLiteral("plug right")), QStringLiteral("ok"));
    QVERIFY(flagRaised());

    thread.stop();
    QVERIFY(thread.wait(10000));
}

QTEST_GUILESS_MAIN(TestNotificationThread)
#include "test_notificationthread.moc"
