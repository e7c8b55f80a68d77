// End to end: the real main window against the FUSE-served emulated enclosure and a real
// SMTP server on 127.0.0.1. A change made through the daemon's control socket (a disk
// pulled, a disk reporting errors) comes back from the state monitor as an event: one
// message window, one line in "KirsaRaidEvent.log" and, with its mail flag set, one
// delivered mail.
#include "service/KirsaRaidAPI.h"
#include "app/KirsaRaidMgrDlg.h"
#include "shell/MessageWindow.h"
#include "shell/UserPrompt.h"
#include "tests/app/test_events_mail.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ServiceDiscovery.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {

// Bounded waits for the daemon, the monitor's passes and the mail; never a measure of speed.
constexpr int kWaitMs = 60000;

QStringList LogLines(const QString &szPath)
{
    QFile file(szPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestEventsEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        userprompt::setResponder([](const userprompt::Prompt &) { return QMessageBox::Ok; });
    }
    void cleanupTestCase() { userprompt::setResponder({}); }

    void eventIsShownLoggedAndMailed_data()
    {
        QTest::addColumn<QString>("szCommand");
        QTest::addColumn<int>("nMailFlag");
        QTest::addColumn<int>("nWindowType");
        QTest::addColumn<QStringList>("logFields");  // type, code, the RAID field
        QTest::addColumn<QByteArray>("mailPrefix");
        QTest::addColumn<QStringList>("texts");      // in the window and in the mail

        QTest::newRow("disk pulled")
            << "pull-disk desk 3" << int(MAIL_DISK_UNPLUGGED) << int(MessageWindow::Warning)
            << QStringList{"1", "18", ""} << QByteArray("Warning:")
            << QStringList{"The disk is unplugged.", "KIRSA KD1000 SATA (KD1B0004)"};
        QTest::newRow("disk errors")
            << "disk-errors desk 3 0x3FFF" << int(MAIL_DATA_RW_FAILS) << int(MessageWindow::Error)
            << QStringList{"2", "19", "16383"} << QByteArray("Error:")
            << QStringList{"This disk has the following error(s):", "Access Disk Signature Error",
                           "Access Page 1 RAID Info Sector Error", "KIRSA KD1000 SATA (KD1B0004)"};
    }

    void eventIsShownLoggedAndMailed()
    {
        QFETCH(QString, szCommand);
        QFETCH(int, nMailFlag);
        QFETCH(int, nWindowType);
        QFETCH(QStringList, logFields);
        QFETCH(QByteArray, mailPrefix);
        QFETCH(QStringList, texts);
        EMUTEST_REQUIRE_FUSE();
        emutest::EmulatorDaemon daemon;
        QVERIFY2(daemon.start(emutest::scenarioPath(QStringLiteral("raid5.json"))), qPrintable(daemon.errorString()));
        mailtest::MailServer server;
        QVERIFY2(server.start(), "the loopback mail server did not start");

        // A private application directory, and discovery only on the daemon's nodes.
        QTemporaryDir appDir;
        QVERIFY(appDir.isValid());
        const QString szExeDir = appDir.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS"));
        QVERIFY(QDir().mkpath(szExeDir));
        g_KirsaRaidAPI.SetCurrentAPPath(szExeDir);
        QVERIFY(emutest::DiscoverControllers(daemon));

        KirsaRaidMgrDlg window;
        window.setVisible(true);
        QSignalSpy unplugged(&window, &KirsaRaidMgrDlg::CurrentControllerUnplugged);
        QSignalSpy infoChanged(&window, &KirsaRaidMgrDlg::InfoChanged);
        MAILINFO mail;
        mail.strServer = QStringLiteral("127.0.0.1");
        mail.nSmtpPort = server.nPort;
        mail.strSender = QStringLiteral("raid@example.net");
        mail.strRecipients = QStringLiteral("ops@example.net;boss@example.net");
        mail.eventFlag[nMailFlag] = 1;
        g_KirsaRaidAPI.SetEventForEMailNotification(&mail);

        // The monitor's first pass re-discovers the enclosure once; change the free disk
        // only after it, so that the change reaches the window as an event.
        QTRY_VERIFY_WITH_TIMEOUT(unplugged.size() >= 1, kWaitMs);
        const qsizetype nInfoBefore = infoChanged.size();
        eventmail::MailClientWatch clients;
        const QString szReply = daemon.control(szCommand);
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szReply));

        QTRY_VERIFY_WITH_TIMEOUT(!window.findChildren<MessageWindow *>().isEmpty(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.deliveredCount(), 1, kWaitMs);
        QVERIFY(infoChanged.size() > nInfoBefore);

        const QList<MessageWindow *> windows = window.findChildren<MessageWindow *>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        QCOMPARE(windows.first()->type(), nWindowType);
        for (const QString &szText : std::as_const(texts))
            QVERIFY2(windows.first()->text().contains(szText), qPrintable(windows.first()->text()));

        const QStringList lines = LogLines(appDir.filePath(QStringLiteral("KirsaRaidEvent.log")));
        QCOMPARE(lines.size(), 1);
        const QStringList fields = lines.first().split(QLatin1Char(';'));
        QCOMPARE(fields.size(), 9);
        QCOMPARE(fields.at(0), QStringLiteral("DISK (KIRSA KD1000 SATA, KD1B0004)"));
        QCOMPARE(fields.at(2), logFields.at(0));
        QCOMPARE(fields.at(3), logFields.at(1));
        QCOMPARE(fields.at(4), logFields.at(2));
        QCOMPARE(fields.at(6), QStringLiteral("3"));
        QCOMPARE(fields.at(7), QString::number(0x4B560100u));

        const QByteArray message = server.message(1);
        QVERIFY2(message.contains("\r\n\r\n" + mailPrefix + "\r\n"), message.constData());
        for (const QString &szText : std::as_const(texts))
            QVERIFY2(message.contains(szText.toUtf8()), message.constData());
        // The one mail client ends by itself.
        QTRY_COMPARE_WITH_TIMEOUT(clients.nEnded, 1, kWaitMs);
    }
};

QTEST_MAIN(TestEventsEndToEnd)
#include "test_events_e2e.moc"
