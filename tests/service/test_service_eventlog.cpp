// The event log: the queue and the nine-field line appended to "KirsaRaidEvent.log".
#include "service/KirsaRaidAPI.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Every record shares a fixed time, type 1, code 18 and module "Disk 4", so each expected line
// begins with the same four fields and only the device fields change from row to row.
EVENTLOG_DATA Event(const QString &strRaid, const QString &strDisk, uchar nDisk, const QString &strController,
                    uchar nController)
{
    EVENTLOG_DATA event;
    // The expected lines print this time as "2026/03/07 09:05:04": year, month and day with
    // slashes, each field zero-padded.
    event.eventTime = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4));
    event.nEventType = 1;
    event.nCode = 18;
    event.strModule = QStringLiteral("Disk 4");
    event.strRaid = strRaid;
    event.strDisk = strDisk;
    event.nDisk = nDisk;
    event.strController = strController;
    event.nController = nController;
    return event;
}

// Collects what is written to standard error while it lives.
class StderrCapture {
public:
    // Flushes stderr first so text already buffered does not land in the capture. It then keeps a
    // duplicate of the old descriptor and points descriptor 2 at the file. Closing the FILE
    // afterwards still leaves descriptor 2 open on that file.
    explicit StderrCapture(const QString &path) : m_path(path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "w");
        ::dup2(::fileno(file), STDERR_FILENO);
        std::fclose(file);
    }
    ~StderrCapture() { restore(); }
    // Puts the saved descriptor back only once, because m_saved becomes -1. An explicit call
    // followed by the destructor's call is therefore harmless. Each call returns the whole file,
    // or an empty array when it cannot be opened.
    QByteArray restore()
    {
        if (m_saved >= 0) {
            // Flushing before dup2 sends the captured text to the file instead of to the restored
            // stream.
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_path;
    int m_saved = -1;
};

} // namespace

// init() runs before every test slot and gives each one a new service and a new temporary
// directory. The log is read back from that directory.
class TestServiceEventLog : public QObject {
    Q_OBJECT

    std::unique_ptr<CKirsaRaidAPI> api;
    std::unique_ptr<QTemporaryDir> home;

    // Returns an empty array when no log exists, so a comparison with an expected line also fails
    // when nothing was written.
    QByteArray logFile() const
    {
        QFile file(home->filePath(QStringLiteral("KirsaRaidEvent.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        api = std::make_unique<CKirsaRaidAPI>();
        home = std::make_unique<QTemporaryDir>();
        // The path names a MacOS folder inside a .app bundle. The next comparison shows that the
        // service takes the folder holding the bundle as its directory, which is where the log
        // goes.
        QVERIFY(QDir(home->path()).mkpath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS")));
        api->SetCurrentAPPath(home->filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS")));
        QCOMPARE(api->GetCurrentAPPath(), home->path());
    }

    void lines_data()
    {
        QTest::addColumn<QString>("raid");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("line");
        // The four shared fields. The rest of each line is raid;disk;port;controller;index.
        const QByteArray head = "Disk 4;2026/03/07 09:05:04;1;18;";
        // A "NULL" text field is written empty. With the disk text missing, the port is written as
        // 0 even though 3 was given.
        QTest::newRow("all texts missing") << "NULL" << "NULL" << 3 << "NULL" << 2 << head + ";;0;0;2\n";
        QTest::newRow("disk missing writes port 0") << "Vault" << "NULL" << 3 << "20481" << 0
                                                    << head + "Vault;;0;20481;0\n";
        QTest::newRow("all present") << "Vault" << "ST4000 Z1X2" << 4 << "20481" << 3
                                     << head + "Vault;ST4000 Z1X2;4;20481;3\n";
        QTest::newRow("voltage list unchanged") << "+5V: 4650 mV, +12V: 11020 mV" << "NULL" << 0 << "7" << 1
                                                << head + "+5V: 4650 mV, +12V: 11020 mV;;0;7;1\n";
        // In device texts ';' becomes ',' and CR and LF each become a space. So "ST4000\r\nZ1;X2"
        // becomes "ST4000  Z1,X2" and the line keeps nine fields.
        QTest::newRow("separators in device strings") << "Va;ult" << "ST4000\r\nZ1;X2" << 1 << "20481" << 1
                                                      << head + "Va,ult;ST4000  Z1,X2;1;20481;1\n";
    }

    void lines()
    {
        QFETCH(QString, raid);
        QFETCH(QString, disk);
        QFETCH(int, port);
        QFETCH(QString, controller);
        QFETCH(int, index);
        QFETCH(QByteArray, line);
        const EVENTLOG_DATA event = Event(raid, disk, uchar(port), controller, uchar(index));
        api->AppendEventLog(&event);
        QCOMPARE(logFile(), line);
        // Eight separators mean nine fields, whatever the device strings held.
        QCOMPARE(line.count(';'), 8);
        // One append puts exactly one record in the queue.
        QCOMPARE(api->eventLogList.size(), 1);
        // The queue keeps the record as shown, the file only the safe form.
        QCOMPARE(api->eventLogList.first().strDisk, disk);
    }

    // Lines appear in call order, and the second append adds to the file rather than replacing it.
    void eventsAreAppendedInOrder()
    {
        EVENTLOG_DATA first = Event(QStringLiteral("A"), QStringLiteral("NULL"), 0, QStringLiteral("1"), 0);
        EVENTLOG_DATA second = Event(QStringLiteral("B"), QStringLiteral("NULL"), 0, QStringLiteral("1"), 0);
        api->AppendEventLog(&first);
        api->AppendEventLog(&second);
        QCOMPARE(logFile(), QByteArray("Disk 4;2026/03/07 09:05:04;1;18;A;;0;1;0\n"
                                       "Disk 4;2026/03/07 09:05:04;1;18;B;;0;1;0\n"));
        QCOMPARE(api->eventLogList.size(), 2);
        QCOMPARE(api->eventLogList[1].strRaid, QStringLiteral("B"));
    }

    void noApplicationDirectoryWritesNothingUnderTheRoot()
    {
        // The application path of this service was never set. It must still queue the event and
        // report "no application directory" on stderr, without creating the log at the filesystem
        // root.
        CKirsaRaidAPI fresh;
        // Recorded first so the last check also holds on a machine where that file already exists.
        const bool bAlreadyThere = QFileInfo::exists(QStringLiteral("/KirsaRaidEvent.log"));
        const EVENTLOG_DATA event = Event(QStringLiteral("Vault"), QStringLiteral("NULL"), 0, QStringLiteral("5"), 0);
        StderrCapture capture(home->filePath(QStringLiteral("stderr.txt")));
        fresh.AppendEventLog(&event);
        // restore() flushes and puts stderr back before the check reads the captured text.
        QVERIFY(capture.restore().contains("no application directory"));
        QCOMPARE(fresh.eventLogList.size(), 1);
        QCOMPARE(QFileInfo::exists(QStringLiteral("/KirsaRaidEvent.log")), bAlreadyThere);
    }

    void unwritableLogStillQueuesAndSaysSoOnce()
    {
        // A plain file where the directory should be: no one, not even root, can create the log.
        QFile blocker(home->filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path runs through "blocked", which is a regular file, so nothing can be created
        // under it. The next comparison shows the folder above the .app part is still taken when
        // the path ends at Contents.
        api->SetCurrentAPPath(home->filePath(QStringLiteral("blocked/KirsaRaidSetup.app/Contents")));
        QCOMPARE(api->GetCurrentAPPath(), home->filePath(QStringLiteral("blocked")));

        const EVENTLOG_DATA event = Event(QStringLiteral("Vault"), QStringLiteral("NULL"), 0, QStringLiteral("5"), 0);
        StderrCapture capture(home->filePath(QStringLiteral("stderr.txt")));
        api->AppendEventLog(&event);
        // A second append on the same unwritable path. Both events must be queued, but the failure
        // may be reported only once.
        api->AppendEventLog(&event);
        const QByteArray said = capture.restore();
        QCOMPARE(api->eventLogList.size(), 2);
        // One newline in total: the second failed write added no message.
        QCOMPARE(said.count('\n'), 1);
        QVERIFY(said.contains("KirsaRaidEvent.log"));
    }
};

// Supplies a main() that runs the test without a GUI application object.
QTEST_GUILESS_MAIN(TestServiceEventLog)
#include "test_service_eventlog.moc"
