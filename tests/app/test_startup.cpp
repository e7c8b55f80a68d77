// Start-up: the translation catalogue chosen for a locale, the hidden start, the font
// substitutions, and the real program as a process: a second instance ends with 1, and
// the program run against the emulated enclosure quits in order on SIGTERM and SIGINT.
#include "app/Startup.h"
#include "shell/WindowFonts.h"
#include "tests/support/EmulatorDaemon.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <csignal>

int qInitResources_KirsaRaidMgr();

namespace {

// Bounded waits for other processes; never a measure of speed.
constexpr int kProcessWaitMs = 60000;

// Environment of the program under test: headless, its own data folder, device nodes
// from the given pattern only (never this machine's disks).
QProcessEnvironment programEnvironment(const QString &szDataHome, const QString &szNodePattern)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), szDataHome);
    env.insert(QStringLiteral("KIRSA_RAW_DEVICE_PATTERN"), szNodePattern);
    return env;
}

QString heartbeatFile(const QString &szDataHome)
{
    return szDataHome + QStringLiteral("/RaidWarden/Cfg.kirsa");
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }

    void catalogueChoice_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("traditional Chinese") << "zh_TW" << ":/translations/KirsaRaidMgr_zh_TW.qm";
        QTest::newRow("simplified Chinese") << "zh_CN" << ":/translations/KirsaRaidMgr_zh_CN.qm";
        QTest::newRow("Hong Kong has no catalogue") << "zh_HK" << ":/translations/KirsaRaidMgr_en.qm";
        QTest::newRow("Japanese") << "ja_JP" << ":/translations/KirsaRaidMgr_ja.qm";
        QTest::newRow("German falls back") << "de_DE" << ":/translations/KirsaRaidMgr_en.qm";
        QTest::newRow("English") << "en_US" << ":/translations/KirsaRaidMgr_en.qm";
        QTest::newRow("case matters for the whole name") << "zh_tw" << ":/translations/KirsaRaidMgr_en.qm";
        QTest::newRow("C locale") << "C" << ":/translations/KirsaRaidMgr_en.qm";
        QTest::newRow("no locale") << "" << ":/translations/KirsaRaidMgr_en.qm";
    }
    void catalogueChoice()
    {
        QFETCH(QString, locale);
        QFETCH(QString, catalogue);
        const QString szPath = startup::cataloguePath(locale, [](const QString &szFile) { return QFile::exists(szFile); });
        QCOMPARE(szPath, catalogue);
        // Whatever was chosen is a catalogue the program carries.
        QTranslator translator;
        QVERIFY(translator.load(szPath));
    }

    void brandingFilesProvided()
    {
        QTemporaryDir shared;
        QTemporaryDir appDir;
        QVERIFY(shared.isValid() && appDir.isValid());
        for (const QString &szName : {QStringLiteral("Raidlogo.png"), QStringLiteral("center.gif")}) {
            QFile file(shared.filePath(szName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("shipped");
        }
        QFile own(appDir.filePath(QStringLiteral("center.gif")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("mine");
        own.close();

        QCOMPARE(startup::provideBrandingFiles(appDir.path(), shared.path()), QStringList{QStringLiteral("Raidlogo.png")});
        QFile copied(appDir.filePath(QStringLiteral("Raidlogo.png")));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("shipped"));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("mine"));
        QVERIFY(!QFile::exists(appDir.filePath(QStringLiteral("RaidAPTitle.bmp"))));

        // No application directory (or no shared folder): nothing is written anywhere.
        QVERIFY(startup::provideBrandingFiles(QString(), shared.path()).isEmpty());
        QVERIFY(startup::provideBrandingFiles(appDir.path(), QString()).isEmpty());
    }

    void hiddenStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("hidden");
        const QString p = QStringLiteral("RaidWarden");
        QTest::newRow("no argument") << QStringList{p} << true << false;
        QTest::newRow("min") << QStringList{p, "min"} << true << true;
        QTest::newRow("MIN in any case") << QStringList{p, "MIN"} << true << true;
        QTest::newRow("minimized is not min") << QStringList{p, "minimized"} << true << false;
        QTest::newRow("min as second argument") << QStringList{p, "x", "min"} << true << false;
        QTest::newRow("no tray: never hidden") << QStringList{p, "min"} << false << false;
    }
    void hiddenStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, tray);
        QFETCH(bool, hidden);
        QCOMPARE(startup::startsHidden(arguments, tray), hidden);
    }

    void fontSubstitution_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstCjk");
        QTest::newRow("Verdana, English") << "Verdana" << "en" << "DejaVu Sans" << "Noto Sans CJK JP";
        QTest::newRow("Arial, English") << "Arial" << "en" << "Liberation Sans" << "Noto Sans CJK JP";
        QTest::newRow("Verdana, traditional Chinese") << "Verdana" << "zh_TW" << "DejaVu Sans" << "Noto Sans CJK TC";
        QTest::newRow("Verdana, simplified Chinese") << "Verdana" << "zh_CN" << "DejaVu Sans" << "Noto Sans CJK SC";
        QTest::newRow("Arial, Japanese") << "Arial" << "ja" << "Liberation Sans" << "Noto Sans CJK JP";
    }
    void fontSubstitution()
    {
        QFETCH(QString, family);
        QFETCH(QString, suffix);
        QFETCH(QString, first);
        QFETCH(QString, firstCjk);
        windowfonts::install(suffix);
        const QStringList substitutes = QFont::substitutes(family);
        QCOMPARE(substitutes.size(), 4);
        // The font database keeps family names in lower case.
        QCOMPARE(substitutes.at(0), first.toLower());
        QCOMPARE(substitutes.at(1), firstCjk.toLower());
        // The Latin face really is what a window asking for the family gets, where
        // this system has it.
        if (QFontDatabase::families().contains(first)) {
            QFont font(family);
            font.setPixelSize(9);
            QCOMPARE(QFontInfo(font).family(), first);
        }
    }

    // Two real processes on one data folder: the second ends at once with 1, the first
    // then quits in order on SIGTERM with exit code 0.
    void secondInstanceExitsWithOne()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QProcessEnvironment env = programEnvironment(dir.filePath("data"), dir.filePath("none/rdisk%d"));

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(RAIDWARDEN_PROGRAM), {});
        QVERIFY2(first.waitForStarted(kProcessWaitMs), qPrintable(first.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(heartbeatFile(dir.filePath("data"))), kProcessWaitMs);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(RAIDWARDEN_PROGRAM), {});
        QVERIFY(second.waitForFinished(kProcessWaitMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(kProcessWaitMs));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    // The real program finds the emulated enclosure behind FUSE-served device files and
    // quits in order on each quit signal, leaving no thread behind (a crash or hang at
    // exit fails here).
    void quitsInOrderOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void quitsInOrderOnSignal()
    {
        EMUTEST_REQUIRE_FUSE();
#if defined(__SANITIZE_THREAD__)
        QSKIP("the emulator daemon dies under ThreadSanitizer (threads started after a fork)");
#endif
        QFETCH(int, signal);
        emutest::EmulatorDaemon daemon;
        QVERIFY2(daemon.start(emutest::scenarioPath(QStringLiteral("raid5.json"))), qPrintable(daemon.errorString()));
        auto chipId = [&daemon] {
            const QString szReply = daemon.control(QStringLiteral("status desk"));
            if (!szReply.startsWith(QStringLiteral("ok ")))
                return -1;
            return QJsonDocument::fromJson(szReply.mid(3).toUtf8()).object().value("chipId").toInt(-1);
        };
        QCOMPARE(chipId(), 0);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess program;
        program.setProcessEnvironment(programEnvironment(dir.filePath("data"), daemon.nodePattern()));
        program.start(QStringLiteral(RAIDWARDEN_PROGRAM), {});
        QVERIFY2(program.waitForStarted(kProcessWaitMs), qPrintable(program.errorString()));
        // Discovery hands the chip an id: the program reached the enclosure.
        QTRY_VERIFY_WITH_TIMEOUT(chipId() > 0, kProcessWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(heartbeatFile(dir.filePath("data"))), kProcessWaitMs);
        QCOMPARE(program.state(), QProcess::Running);

        ::kill(static_cast<pid_t>(program.processId()), signal);
        QVERIFY(program.waitForFinished(kProcessWaitMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The device files were left working for the next user.
        QVERIFY(daemon.control(QStringLiteral("status desk")).startsWith(QStringLiteral("ok ")));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
