// End to end: the real main window against the FUSE-served emulated enclosure, with a
// "MailInfo.kirsa" that asks for mail when a disk goes, and a real SMTP server on
// 127.0.0.1. A pulled disk is mailed; once the server is gone, the failed mail leaves a
// code-28 line beside the event's line, in the log file and on the event log page.
#include "pages/EventLogPage.h"
#include "service/KirsaRaidAPI.h"
#include "app/KirsaRaidMgrDlg.h"
#include "tests/pages/EventLogPageTestPeer.h"
#include "tests/pages/PageFixtures.h"
#include "tests/app/test_events_mail.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ServiceDiscovery.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {

// Bounded waits for the daemon, the monitor's passes and the mail; never a measure of speed.
constexpr int kWaitMs = 60000;

QList<QStringList> LogRecords(const QByteArray &content)
{
    QList<QStringList> records;
    for (const QByteArray &line : content.split('\n'))
        if (!line.isEmpty())
            records << QString::fromUtf8(line).split(QLatin1Char(';'));
    return records;
}

} // namespace

class TestMailEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }

    // Failed mails in a burst: a line each, never mailed, and one warning while the first
    // is still open.
    void burstOfFailuresWarnsOnce()
    {
        pagetest::AppDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.path(QStringLiteral("nodes"))));
        qputenv("KIRSA_RAW_DEVICE_PATTERN", dir.path(QStringLiteral("nodes/rdisk%d")).toLocal8Bit());
        pagetest::Prompts prompts;
        KirsaRaidMgrDlg window;
        QSignalSpy logChanged(&window, &KirsaRaidMgrDlg::EventLogChanged);
        window.ReportMailFailure(QStringLiteral("first reason"), QStringLiteral("77"), 1);
        window.ReportMailFailure(QString(250, QLatin1Char('r')), QStringLiteral("77"), 1);
        QCOMPARE(logChanged.size(), 2);
        QTRY_COMPARE(prompts.boxes.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(prompts.boxes.size(), 1);
        QVERIFY(prompts.boxes.first().szText.contains(QStringLiteral("first reason")));
        // Answered: the next failure warns again.
        window.ReportMailFailure(QStringLiteral("third reason"), QStringLiteral("77"), 1);
        QTRY_COMPARE(prompts.boxes.size(), 2);
        const QList<QStringList> records = LogRecords(dir.read(QStringLiteral("KirsaRaidEvent.log")));
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(1).at(4), QString(200, QLatin1Char('r')));
        QCOMPARE(records.at(2).at(7), QStringLiteral("77"));
        QCOMPARE(records.at(2).at(8), QStringLiteral("1"));
    }

    void failedMailIsLogged()
    {
        EMUTEST_REQUIRE_FUSE();
        emutest::EmulatorDaemon daemon;
        QVERIFY2(daemon.start(emutest::scenarioPath(QStringLiteral("raid5.json"))), qPrintable(daemon.errorString()));
        auto server = std::make_unique<mailtest::MailServer>();
        QVERIFY2(server->start(), qPrintable(server->error()));

        pagetest::AppDir dir;
        QVERIFY(dir.isValid());
        pagetest::Prompts prompts;
        QVERIFY(dir.write(QStringLiteral("MailInfo.kirsa"),
                          QStringLiteral("SMTPServerName=127.0.0.1\nSMTPServerPort=%1\nMailSender=raid@example.net\n"
                                         "MailRecipients=ops@example.net\nMailUsername=\nMailPwd=\n"
                                         "EventCheckState=0,0,0,0,0,0,0,1,0,0,0,0\n")
                              .arg(server->nPort)
                              .toUtf8()));
        QVERIFY(emutest::DiscoverControllers(daemon));

        KirsaRaidMgrDlg window;
        window.setVisible(true);
        // The window's e-mail page handed the settings file to the service.
        QCOMPARE(g_KirsaRaidAPI.mailInfo.nSmtpPort, int(server->nPort));
        QCOMPARE(g_KirsaRaidAPI.mailInfo.eventFlag[MAIL_DISK_UNPLUGGED], 1);
        auto *page = window.findChild<EventLogPage *>();
        QVERIFY(page);
        EventLogPageTestPeer peer(*page);
        QSignalSpy unplugged(&window, &KirsaRaidMgrDlg::CurrentControllerUnplugged);
        QTRY_VERIFY_WITH_TIMEOUT(unplugged.size() >= 1, kWaitMs);

        // A free disk pulled: one mail.
        eventmail::MailClientWatch clients;
        QString szReply = daemon.control(QStringLiteral("pull-disk desk 3"));
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szReply));
        QTRY_COMPARE_WITH_TIMEOUT(server->deliveredCount(), 1, kWaitMs);
        QVERIFY(server->message(1).contains("The disk is unplugged."));
        QTRY_COMPARE_WITH_TIMEOUT(clients.nEnded, 1, kWaitMs);

        // The server gone, a member disk pulled: the event's line and one code-28 line.
        server.reset();
        szReply = daemon.control(QStringLiteral("pull-disk desk 2"));
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szReply));
        QTRY_COMPARE_WITH_TIMEOUT(clients.nEnded, 2, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(LogRecords(dir.read(QStringLiteral("KirsaRaidEvent.log"))).size(), 3, kWaitMs);
        const QList<QStringList> records = LogRecords(dir.read(QStringLiteral("KirsaRaidEvent.log")));
        QCOMPARE(records.at(1).at(3), QStringLiteral("9"));
        const QStringList failure = records.at(2);
        QCOMPARE(failure.size(), 9);
        QCOMPARE(failure.at(0), QStringLiteral("EMail Notification"));
        QCOMPARE(failure.at(2), QStringLiteral("1"));
        QCOMPARE(failure.at(3), QStringLiteral("28"));
        QVERIFY(!failure.at(4).isEmpty());
        QVERIFY(failure.at(4).size() <= 200);
        QCOMPARE(failure.at(5), QString());
        QCOMPARE(failure.at(7), records.at(1).at(7));

        // The page shows both, and the user was told once.
        QTRY_COMPARE_WITH_TIMEOUT(peer.rows(), 3, kWaitMs);
        QCOMPARE(peer.cell(2, 1), QStringLiteral("EMail Notification"));
        QVERIFY2(peer.cell(2, 4).startsWith(QStringLiteral("The notification mail could not be sent: ")),
                 qPrintable(peer.cell(2, 4)));
        QTRY_COMPARE_WITH_TIMEOUT(prompts.boxes.size(), 1, kWaitMs);
        QCOMPARE(prompts.boxes.first().szTitle, QStringLiteral("EMail Notification"));
        QVERIFY(prompts.boxes.first().bModeless);
        QVERIFY(prompts.boxes.first().szText.contains(failure.at(4).left(20)));
    }
};

QTEST_MAIN(TestMailEndToEnd)
#include "test_mail_e2e.moc"
