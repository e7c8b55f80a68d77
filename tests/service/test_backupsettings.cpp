// The backup-button settings file: records read and stored through the service for the
// controllers in its cache, and through the file functions for the corner cases.
#include "service/BackupSettings.h"
#include "service/KirsaRaidAPI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes the whole content over any earlier file, so each test row starts from exactly the bytes
// it lists; the byte count written is checked against the content size.
void writeFile(const QString &szFile, const QByteArray &content)
{
    QFile file(szFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Returns the raw bytes, or an empty array when the file cannot be opened, so a missing file
// compares unequal to any expected non-empty content.
QByteArray readFile(const QString &szFile)
{
    QFile file(szFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two complete records, each a serial line, a path line and an argument line closed by a blank
// line; the store rows expect this same layout back for every record written.
const QByteArray kTwoRecords = "ControllerSN=100\nBackupAPPath=/opt/a\nBackupAPArg=-x\n\n"
                               "ControllerSN=200\nBackupAPPath=/opt/b\nBackupAPArg=-y\n\n";

} // namespace

// init runs before each test function and gives it a fresh temporary folder, so no settings file
// carries over from one test to the next.
class TestBackupSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void read_data();
    void read();
    void store_data();
    void store();
    void storeCreatesPrivateFile();
    void refusedStoreKeepsFile_data();
    void refusedStoreKeepsFile();
    void failedWriteReported();
    void serviceUsesAppDirAndCache();
    void unreadableFileFails();
    void oversizedFileFails();

private:
    // Held by pointer so init can replace it before every test function; destroying the previous
    // one removes its folder with everything in it.
    std::unique_ptr<QTemporaryDir> dir;
    QString szFile;
};

void TestBackupSettings::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // The same name matters in serviceUsesAppDirAndCache, where the service must write to this
    // path in the folder that holds the application bundle.
    szFile = dir->filePath(QStringLiteral("BackupInfo.kirsa"));
}

void TestBackupSettings::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<uint>("nSerial");
    QTest::addColumn<QString>("szPath");
    QTest::addColumn<QString>("szArgument");

    // Serial 200 picks the second record; serial 300 has no record, so both outputs must end up
    // empty rather than keep "stale".
    QTest::newRow("second record") << kTwoRecords << 200u << "/opt/b" << "-y";
    QTest::newRow("absent controller") << kTwoRecords << 300u << "" << "";
    // A second record for serial 100 further down overrides the first one, including its empty
    // argument.
    QTest::newRow("later record wins")
        << kTwoRecords + "ControllerSN=100\nBackupAPPath=/opt/c\nBackupAPArg=\n\n" << 100u << "/opt/c" << "";
    // Blanks around key, '=' and value are dropped and the carriage return is not part of the
    // value: " --now \r" reads as "--now".
    QTest::newRow("blanks trimmed, CR LF")
        << QByteArray("ControllerSN = 7\r\nBackupAPPath=  /my dir/run.sh  \r\nBackupAPArg= --now \r\n") << 7u
        << "/my dir/run.sh" << "--now";
    // Only the exact spelling is a key: the upper- and lower-case lines set nothing and start no
    // record, and "/q" comes after serial 7's argument line, which ends that record, so it changes
    // nothing.
    QTest::newRow("keys in another case are no keys")
        << QByteArray("ControllerSN=7\nBACKUPAPPATH=/upper\nbackupaparg=lower\nBackupAPPath=/p\nBackupAPArg=a\n"
                      "controllersn=8\nBackupAPPath=/q\n")
        << 7u << "/p" << "a";
    // "abc" does not parse, so the record is found under serial 0.
    QTest::newRow("unparsable serial counts as 0")
        << QByteArray("ControllerSN=abc\nBackupAPPath=/z\nBackupAPArg=0\n") << 0u << "/z" << "0";
    // Only the first '=' splits key from value; "a=b" stays whole.
    QTest::newRow("value keeps later '='")
        << QByteArray("ControllerSN=9\nBackupAPPath=/p\nBackupAPArg=a=b\n") << 9u << "/p" << "a=b";
    // A new serial line ends the open record: serial 5 reads empty values instead of serial 6's.
    QTest::newRow("cut-short record does not borrow the next one's values")
        << QByteArray("ControllerSN=5\nControllerSN=6\nBackupAPPath=/six\nBackupAPArg=6\n") << 5u << "" << "";
}

void TestBackupSettings::read()
{
    QFETCH(QByteArray, content);
    QFETCH(uint, nSerial);
    QFETCH(QString, szPath);
    QFETCH(QString, szArgument);
    writeFile(szFile, content);
    // Seeded with text so the comparisons prove read overwrites both outputs, even with empty
    // strings.
    QString szGotPath = QStringLiteral("stale");
    QString szGotArgument = QStringLiteral("stale");
    QVERIFY(backupsettings::read(szFile, nSerial, szGotPath, szGotArgument));
    QCOMPARE(szGotPath, szPath);
    QCOMPARE(szGotArgument, szArgument);
}

void TestBackupSettings::store_data()
{
    QTest::addColumn<QByteArray>("before");  // "<none>": no file
    QTest::addColumn<uint>("nSerial");
    QTest::addColumn<QByteArray>("after");

    // Without a file, store creates it holding just the one record.
    QTest::newRow("new file") << QByteArray("<none>") << 100u
                              << QByteArray("ControllerSN=100\nBackupAPPath=/new\nBackupAPArg=--go\n\n");
    // The matching record is rewritten where it stands, so the order of records is kept.
    QTest::newRow("replaced in place") << kTwoRecords << 100u
                                       << QByteArray("ControllerSN=100\nBackupAPPath=/new\nBackupAPArg=--go\n\n"
                                                     "ControllerSN=200\nBackupAPPath=/opt/b\nBackupAPArg=-y\n\n");
    // An unknown serial is added after all existing records.
    QTest::newRow("appended after the others") << kTwoRecords << 300u
                                               << kTwoRecords + "ControllerSN=300\nBackupAPPath=/new\nBackupAPArg=--go\n\n";
    // The first record of the serial is rewritten and the later duplicate is dropped from the
    // file.
    QTest::newRow("later duplicate of the serial goes")
        << kTwoRecords + "ControllerSN=100\nBackupAPPath=/old\nBackupAPArg=1\n\n" << 100u
        << QByteArray("ControllerSN=100\nBackupAPPath=/new\nBackupAPArg=--go\n\n"
                      "ControllerSN=200\nBackupAPPath=/opt/b\nBackupAPArg=-y\n\n");
    // A record without its argument line reads back with what it has; storing another
    // controller's settings keeps it, wherever it stands.
    QTest::newRow("record cut off at the end is kept")
        << kTwoRecords + "ControllerSN=400\nBackupAPPath=/cut\n" << 300u
        << kTwoRecords + "ControllerSN=400\nBackupAPPath=/cut\nBackupAPArg=\n\n"
                         "ControllerSN=300\nBackupAPPath=/new\nBackupAPArg=--go\n\n";
    // Short records ahead of the replaced one are written back whole with empty lines for what is
    // missing: serial 500, which had only its serial line, gets empty path and argument lines.
    QTest::newRow("records without argument lines before ours are kept")
        << QByteArray("ControllerSN=400\nBackupAPPath=/cut\n\nControllerSN=500\n") + kTwoRecords << 200u
        << QByteArray("ControllerSN=400\nBackupAPPath=/cut\nBackupAPArg=\n\n"
                      "ControllerSN=500\nBackupAPPath=\nBackupAPArg=\n\n"
                      "ControllerSN=100\nBackupAPPath=/opt/a\nBackupAPArg=-x\n\n"
                      "ControllerSN=200\nBackupAPPath=/new\nBackupAPArg=--go\n\n");
    // The record ends at its argument line, so the later path line is dropped and "/p" stays.
    QTest::newRow("lines after the argument line do not change the record")
        << QByteArray("ControllerSN=400\nBackupAPPath=/p\nBackupAPArg=a\nBackupAPPath=/late\n") << 300u
        << QByteArray("ControllerSN=400\nBackupAPPath=/p\nBackupAPArg=a\n\n"
                      "ControllerSN=300\nBackupAPPath=/new\nBackupAPArg=--go\n\n");
    // The upper-case line is no key and is not written back.
    QTest::newRow("keys in another case are no keys")
        << QByteArray("ControllerSN=200\nBackupAPPath=/b\nBACKUPAPPATH=/upper\nBackupAPArg=-y\n") << 100u
        << QByteArray("ControllerSN=200\nBackupAPPath=/b\nBackupAPArg=-y\n\n"
                      "ControllerSN=100\nBackupAPPath=/new\nBackupAPArg=--go\n\n");
    QByteArray eleven;
    for (int n = 1; n <= 11; ++n)
        eleven += "ControllerSN=" + QByteArray::number(n) + "\nBackupAPPath=/p\nBackupAPArg=a\n\n";
    // Serial 12 is appended as a twelfth record.
    QTest::newRow("no limit of ten records") << eleven << 12u
                                             << eleven + "ControllerSN=12\nBackupAPPath=/new\nBackupAPArg=--go\n\n";
}

void TestBackupSettings::store()
{
    QFETCH(QByteArray, before);
    QFETCH(uint, nSerial);
    QFETCH(QByteArray, after);
    if (before != "<none>")
        writeFile(szFile, before);
    QVERIFY(backupsettings::store(szFile, nSerial, QStringLiteral("/new"), QStringLiteral("--go")));
    QCOMPARE(readFile(szFile), after);
    // A successful store leaves no backup copy beside the file.
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("BackupInfo.bak"))));
    QString szPath;
    QString szArgument;
    // Reading back proves the written layout parses to the stored values.
    QVERIFY(backupsettings::read(szFile, nSerial, szPath, szArgument));
    QCOMPARE(szPath, QStringLiteral("/new"));
    QCOMPARE(szArgument, QStringLiteral("--go"));
}

void TestBackupSettings::storeCreatesPrivateFile()
{
    writeFile(szFile, kTwoRecords);
    // Starts from owner read-write plus group and other read, so the test can see store narrow it.
    QVERIFY(QFile::setPermissions(szFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(backupsettings::store(szFile, 200, QStringLiteral("/b2"), QStringLiteral("")));
    // Qt also reports the current user's bits; with those masked out, only owner read and write
    // may remain, so group and other read must be gone.
    QCOMPARE(QFile::permissions(szFile) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestBackupSettings::refusedStoreKeepsFile_data()
{
    QTest::addColumn<QString>("szPath");
    QTest::addColumn<QString>("szArgument");
    // A line break would let the path add a record line such as "ControllerSN=200" to the file.
    QTest::newRow("line break in the path") << "/a\nControllerSN=200" << "x";
    QTest::newRow("carriage return in the argument") << "/a" << "x\ry";
}

void TestBackupSettings::refusedStoreKeepsFile()
{
    QFETCH(QString, szPath);
    QFETCH(QString, szArgument);
    writeFile(szFile, kTwoRecords);
    // Refused values make store return false and the file keeps every byte.
    QVERIFY(!backupsettings::store(szFile, 100, szPath, szArgument));
    QCOMPARE(readFile(szFile), kTwoRecords);
}

void TestBackupSettings::failedWriteReported()
{
    // The folder "gone" does not exist, so the file cannot be created.
    const QString szMissing = dir->filePath(QStringLiteral("gone/BackupInfo.kirsa"));
    QVERIFY(!backupsettings::store(szMissing, 100, QStringLiteral("/p"), QStringLiteral("a")));
    // store creates no missing folders on the way.
    QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("gone"))));
}

void TestBackupSettings::serviceUsesAppDirAndCache()
{
    // The app path points into a bundle inside the temporary folder; the checks below find the
    // settings file in that folder, beside the bundle.
    g_KirsaRaidAPI.SetCurrentAPPath(dir->path() + QStringLiteral("/KirsaRaidSetup.app/Contents/MacOS"));
    // No controller was discovered: controller 0's cached serial number is 0.
    BUTTONBACKUP_SETTING setting;
    setting.nController = 0;
    setting.strPath = QStringLiteral("/usr/bin/backup");
    setting.strArgument = QStringLiteral("--all");
    // The service writes the record under serial 0, controller 0's cached serial.
    QVERIFY(g_KirsaRaidAPI.AccessButtonBackupSettings(true, &setting));
    QCOMPARE(readFile(szFile), QByteArray("ControllerSN=0\nBackupAPPath=/usr/bin/backup\nBackupAPArg=--all\n\n"));
    BUTTONBACKUP_SETTING readBack;
    readBack.nController = 0;
    QVERIFY(g_KirsaRaidAPI.AccessButtonBackupSettings(false, &readBack));
    QCOMPARE(readBack.strPath, setting.strPath);
    QCOMPARE(readBack.strArgument, setting.strArgument);
    // An index outside the cache is refused and touches nothing.
    setting.nController = 4;
    // Index 4 fails both for store and read, and a null setting fails as well.
    QVERIFY(!g_KirsaRaidAPI.AccessButtonBackupSettings(true, &setting));
    QVERIFY(!g_KirsaRaidAPI.AccessButtonBackupSettings(false, &setting));
    QVERIFY(!g_KirsaRaidAPI.AccessButtonBackupSettings(true, nullptr));
    // The failed calls left the file as it was.
    QCOMPARE(readFile(szFile), QByteArray("ControllerSN=0\nBackupAPPath=/usr/bin/backup\nBackupAPArg=--all\n\n"));
}

void TestBackupSettings::unreadableFileFails()
{
    // A folder where the file should be: it exists but cannot be read as a file.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("BackupInfo.kirsa")));
    QString szPath = QStringLiteral("x");
    QString szArgument = QStringLiteral("y");
    // Both calls fail when the path names a folder.
    QVERIFY(!backupsettings::read(szFile, 1, szPath, szArgument));
    QVERIFY(!backupsettings::store(szFile, 1, QStringLiteral("/p"), QStringLiteral("a")));
    // The folder is neither removed nor replaced by a file.
    QVERIFY(QFileInfo(szFile).isDir());
}

// A file far larger than any settings file is refused whole, not read into memory, and
// a store leaves it as it was.
void TestBackupSettings::oversizedFileFails()
{
    // 2 << 20 is 2097152 bytes of '#' after the two valid records.
    const QByteArray content = kTwoRecords + QByteArray(2 << 20, '#');
    writeFile(szFile, content);
    QString szPath;
    QString szArgument;
    QVERIFY(!backupsettings::read(szFile, 100, szPath, szArgument));
    // No path is handed out even though the file starts with serial 100's record.
    QVERIFY(szPath.isEmpty());
    QVERIFY(!backupsettings::store(szFile, 300, QStringLiteral("/p"), QStringLiteral("a")));
    QCOMPARE(readFile(szFile), content);
}

QTEST_GUILESS_MAIN(TestBackupSettings)
#include "test_backupsettings.moc"
