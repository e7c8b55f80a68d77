// Every reader and writer of a file that the user or another program can put in the
// application directory, or choose in a dialog, meets a FIFO, a folder and a /dev/zero
// node under its file's name: each returns promptly with its own failure and leaves the
// thing as it was. Nobody opens the FIFO's other end, so an open that waits would wait for
// good; a watchdog then opens it, so that the test fails instead of hanging.
#include "app/Branding.h"
#include "pages/EmailPage.h"
#include "pages/EventLogPage.h"
#include "pages/FirmwareImageFile.h"
#include "pages/MailPassword.h"
#include "service/BackupSettings.h"
#include "service/SingleInstance.h"
#include "tests/pages/EventLogPageTestPeer.h"
#include "tests/pages/PageFixtures.h"

#include <QMovie>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

int qInitResources_KirsaRaidMgr();

namespace {

// Far beyond what a refused open takes: only a reader that waits on the FIFO, or reads
// /dev/zero without end, comes near it.
constexpr std::chrono::seconds kPatience{30};

// Puts a FIFO, a folder or a character device reading like /dev/zero at szPath.
bool MakeSpecial(const QString &szKind, const QString &szPath)
{
    const QByteArray path = QFile::encodeName(szPath);
    if (szKind == QLatin1String("fifo"))
        return ::mkfifo(path.constData(), 0600) == 0;
    if (szKind == QLatin1String("folder"))
        return ::mkdir(path.constData(), 0700) == 0;
    // A node of its own, so that nothing done to it reaches the system's /dev/zero; a link
    // to it where nodes cannot be made (a writer that followed the link could not write in
    // /dev without root either).
    return ::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0
           || ::symlink("/dev/zero", path.constData()) == 0;
}

// The kind of thing at szPath, following links: S_IFIFO, S_IFDIR, S_IFCHR, or 0.
unsigned KindOf(const QString &szPath)
{
    struct stat info {};
    return ::stat(QFile::encodeName(szPath).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// Watches one call. When it has not returned after kPatience, the FIFO is opened from the
// other side and closed, so that an open waiting on it returns and its reads see the end;
// when even that does not end the call, the process stops with a message.
class Watchdog {
public:
    explicit Watchdog(const QString &szFifo)
        : m_path(QFile::encodeName(szFifo))
        , m_thread([this] { _watch(); })
    {
    }
    ~Watchdog() { stop(); }
    // Ends the watch; true when the call had to be set free.
    bool stop()
    {
        {
            std::lock_guard locker(m_mutex);
            m_bDone = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_bFired;
    }

private:
    void _watch()
    {
        std::unique_lock locker(m_mutex);
        if (m_wake.wait_for(locker, kPatience, [this] { return m_bDone; }))
            return;
        m_bFired = true;
        const int fd = ::open(m_path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        if (!m_wake.wait_for(locker, kPatience, [this] { return m_bDone; }))
            qFatal("a reader of %s never returned", m_path.constData());
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bDone = false;
    bool m_bFired = false;
    std::thread m_thread;
};

struct Ground {
    pagetest::AppDir dir;
    pagetest::Prompts prompts;
    Ground() { mailpassword::setKeyFile(dir.path(QStringLiteral("mail.key"))); }
    ~Ground() { mailpassword::setKeyFile(QString()); }

    // The one box shown, with its text.
    void expectBox(const QString &szText)
    {
        QTRY_COMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.first().szText, szText);
    }
    // A plain log file of one line.
    void writeLog() { QVERIFY(dir.write(QStringLiteral("KirsaRaidEvent.log"), "Disk;2026/12/14 10:00:00;0;3;;;0;77;0\n")); }
};

struct Reader {
    const char *szName;
    // Where the special thing stands: a name in the application directory.
    const char *szFile;
    // Runs the reader on it and checks its own failure.
    std::function<void(Ground &ground, const QString &szPath)> run;
};

const QList<Reader> &Readers()
{
    static const QList<Reader> st_readers{
        {"profile", "x.cfg",
         [](Ground &ground, const QString &szPath) {
             EmailPage page(nullptr);
             QVERIFY(!page.loadSettingsFromFile(szPath));
             ground.expectBox(QStringLiteral("Fail to open the profile!"));
         }},
        {"mail settings at start", "MailInfo.kirsa",
         [](Ground &ground, const QString &) {
             EmailPage page(nullptr);
             ground.expectBox(QStringLiteral("Fail to open the profile!"));
         }},
        {"profile save", "x.cfg",
         [](Ground &ground, const QString &szPath) {
             EmailPage page(nullptr);
             QVERIFY(!page.saveSettingsToFile(szPath));
             ground.expectBox(QStringLiteral("Fail to write the profile!"));
         }},
        {"event log page", "KirsaRaidEvent.log",
         [](Ground &, const QString &) {
             EventLogPage page(nullptr);
             QTRY_VERIFY(!page.isBusy());
             QCOMPARE(EventLogPageTestPeer(page).rows(), 0);
         }},
        {"event log export, the log", "KirsaRaidEvent.log",
         [](Ground &ground, const QString &szPath) {
             // The page read a plain log; then the log's name came to stand for something else.
             const QString szAside = szPath + QStringLiteral(".aside");
             QVERIFY(QFile::rename(szPath, szAside));
             ground.writeLog();
             EventLogPage page(nullptr);
             QTRY_COMPARE(EventLogPageTestPeer(page).rows(), 1);
             QVERIFY(QFile::remove(szPath));
             QVERIFY(QFile::rename(szAside, szPath));
             ground.prompts.szFile = ground.dir.path(QStringLiteral("export.log"));
             page.slotSaveToFile();
             ground.expectBox(QStringLiteral("Fail to save the event logs!"));
             QVERIFY(!QFile::exists(ground.prompts.szFile));
         }},
        {"event log export, the target", "export.log",
         [](Ground &ground, const QString &szPath) {
             ground.writeLog();
             EventLogPage page(nullptr);
             QTRY_COMPARE(EventLogPageTestPeer(page).rows(), 1);
             ground.prompts.szFile = szPath;
             page.slotSaveToFile();
             ground.expectBox(QStringLiteral("Fail to save the event logs!"));
         }},
        {"event log line", "KirsaRaidEvent.log",
         [](Ground &, const QString &) {
             EVENTLOG_DATA record;
             record.strModule = QStringLiteral("Disk");
             g_KirsaRaidAPI.AppendEventLog(&record);
             QCOMPARE(g_KirsaRaidAPI.eventLogList.size(), 1);
         }},
        {"heartbeat check", "Cfg.kirsa",
         [](Ground &, const QString &szPath) {
             QVERIFY(!singleinstance::isHeartbeatFresh(szPath, QDateTime::currentDateTime()));
         }},
        {"heartbeat stamp", "Cfg.kirsa",
         [](Ground &, const QString &szPath) {
             QVERIFY(!singleinstance::writeHeartbeat(szPath, QDateTime::currentDateTime()));
         }},
        {"instance lock", "Cfg.kirsa.lock",
         [](Ground &, const QString &szPath) {
             QCOMPARE(singleinstance::acquireInstanceLock(szPath), singleinstance::LockOutcome::Unavailable);
         }},
        {"backup settings read", "BackupInfo.kirsa",
         [](Ground &, const QString &szPath) {
             QString szProgram, szArgument;
             QVERIFY(!backupsettings::read(szPath, 7, szProgram, szArgument));
         }},
        {"backup settings store", "BackupInfo.kirsa",
         [](Ground &, const QString &szPath) {
             QVERIFY(!backupsettings::store(szPath, 7, QStringLiteral("/bin/true"), QString()));
         }},
        {"mail key", "mail.key",
         [](Ground &, const QString &szPath) {
             mailpassword::setKeyFile(szPath);
             QString szStored;
             QVERIFY(!mailpassword::Protect(QStringLiteral("secret"), szStored));
             QString szPassword;
             QVERIFY(!mailpassword::Reveal(QStringLiteral("!") + QString(80, QLatin1Char('A')), szPassword));
         }},
        {"branding picture", "RaidAPTitle.bmp",
         [](Ground &, const QString &) { QVERIFY(branding::pixmap(QStringLiteral("RaidAPTitle.bmp")).isNull()); }},
        {"branding animation", "center.gif",
         [](Ground &, const QString &) {
             QMovie movie;
             branding::setMovie(&movie, QStringLiteral("center.gif"));
             QVERIFY(!movie.isValid());
         }},
        {"firmware image", "KV900.bin",
         [](Ground &, const QString &szPath) {
             QCOMPARE(firmwareimage::load(szPath, 1, 1 << 20).status, firmwareimage::Status::NotOpened);
         }},
        {"event fetch trace", "debug.log",
         [](Ground &, const QString &) {
             uchar nCount = 0;
             QVERIFY(!g_KirsaRaidAPI.GetControllerEvent(0, nullptr, nullptr, nullptr, &nCount));
         }},
    };
    return st_readers;
}

} // namespace

class TestSpecialFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        // A writer set free by the watchdog writes into a FIFO that nobody reads.
        std::signal(SIGPIPE, SIG_IGN);
    }

    // The branding files themselves, as shipped, are read.
    void brandingIsRead()
    {
        Ground ground;
        const QString szShipped = qEnvironmentVariable("RAIDWARDEN_SOURCE_DIR") + QStringLiteral("/resources/branding/");
        for (const QString &szName : {QStringLiteral("RaidAPTitle.bmp"), QStringLiteral("center.gif")})
            QVERIFY(QFile::copy(szShipped + szName, ground.dir.path(szName)));
        QCOMPARE(branding::pixmap(QStringLiteral("RaidAPTitle.bmp")).size(), QSize(264, 48));
        QMovie movie;
        branding::setMovie(&movie, QStringLiteral("center.gif"));
        QVERIFY(movie.isValid());
        QVERIFY(movie.jumpToFrame(0));
        QCOMPARE(movie.currentPixmap().size(), QSize(164, 48));
        // A second animation takes the place of the first.
        branding::setMovie(&movie, QStringLiteral("missing.gif"));
        QVERIFY(!movie.isValid());
    }

    void readerRefuses_data()
    {
        QTest::addColumn<int>("nReader");
        QTest::addColumn<QString>("szKind");
        for (int n = 0; n < Readers().size(); ++n)
            for (const char *szKind : {"fifo", "folder", "zero"})
                QTest::addRow("%s, %s", Readers().at(n).szName, szKind) << n << QString::fromLatin1(szKind);
    }
    void readerRefuses()
    {
        QFETCH(int, nReader);
        QFETCH(QString, szKind);
        const Reader &reader = Readers().at(nReader);
        Ground ground;
        QVERIFY(ground.dir.isValid());
        const QString szPath = ground.dir.path(QString::fromLatin1(reader.szFile));
        QVERIFY2(MakeSpecial(szKind, szPath), qPrintable(szPath));
        const unsigned nKind = KindOf(szPath);
        QVERIFY(nKind != 0);
        {
            Watchdog watchdog(szPath);
            reader.run(ground, szPath);
            QVERIFY2(!watchdog.stop(), "the reader waited on the FIFO");
        }
        if (QTest::currentTestFailed())
            return;
        // Nothing was put in its place.
        QCOMPARE(KindOf(szPath), nKind);
    }
};

QTEST_MAIN(TestSpecialFiles)
#include "test_specialfiles.moc"
