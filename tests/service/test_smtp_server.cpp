// The mail client against a real SMTP server (aiosmtpd) on 127.0.0.1: STARTTLS, implicit
// TLS and plain loopback, with login, certificate checking and the delivered bytes.
#include "tests/support/MailServer.h"
#include "service/KirsaRaidAPI.h"
#include "service/Smtp.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

// A zone 5 hours west of UTC gives "Sun, 1 Mar 2026 08:05:09 -0500" in expectedMessage.
const QDateTime kFixedDate(QDate(2026, 3, 1), QTime(8, 5, 9), QTimeZone(-5 * 3600));
const QString kUser = QStringLiteral("mailer");
// Holds a colon and a non-ASCII letter, so the login must carry both unchanged.
const QString kPassword = QStringLiteral("p\u00e4ss:w0rd");
// Quotes, non-ASCII letters, a lone "." line and a line starting with '.' test UTF-8, line-ending
// conversion and dot handling end to end.
const QString kBody = QStringLiteral("RAID \"Daten \u00c4\u00d6\" is degraded.\n.\n.hidden line\nend");

struct Outcome {
    // True only when exactly one report arrived and the client then deleted itself.
    bool bReported = false;
    bool bSuccess = false;
    QString szReason;
    MailRefusals refused;
};

// Records failures in the Outcome instead of failing the test, and gives a real server with TLS up
// to 20 seconds.
Outcome waitFor(Smtp *client)
{
    QPointer<Smtp> watched(client);
    QSignalSpy spy(client, &Smtp::finished);
    Outcome outcome;
    if (spy.wait(20000) && spy.size() == 1) {
        // The third argument of finished lists the refused recipients with the server's replies.
        outcome = {true, spy.at(0).at(0).toBool(), spy.at(0).at(1).toString(), spy.at(0).at(2).value<MailRefusals>()};
        if (!QTest::qWaitFor([&] { return watched.isNull(); }, 5000))
            outcome.bReported = false;
    }
    return outcome;
}

// This is the message as the server stores it, with the final dot gone and the dot-stuffing
// undone. The ". " and ".hidden" lines appear as in kBody. Only the Message-ID varies, so it is
// passed in.
QByteArray expectedMessage(const QByteArray &messageId)
{
    return "From: alarm@example.net\r\n"
           "To: ops@example.net,boss@example.net\r\n"
           "Subject: EMail Notification from RaidWarden\r\n"
           "Date: Sun, 1 Mar 2026 08:05:09 -0500\r\n"
           "Message-ID: " + messageId + "\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n"
           "\r\n"
           "RAID \"Daten \xc3\x84\xc3\x96\" is degraded.\r\n"
           ".\r\n"
           ".hidden line\r\n"
           "end\r\n";
}

QByteArray messageIdOf(const QByteArray &message)
{
    // CR LF on both sides makes the pattern match a whole header line. An empty result makes
    // delivery() fail and print the message.
    static const QRegularExpression st_id(QStringLiteral("\r\nMessage-ID: (<[0-9a-f-]{36}@example\\.net>)\r\n"));
    const QRegularExpressionMatch match = st_id.match(QString::fromLatin1(message));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

} // namespace

class TestSmtpServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void delivery_data();
    void delivery();
    void untrustedCertificateSendsNothing();
    void refusals_data();
    void refusals();
    void sendMailReportsOutcome();

private:
    void trustTestCertificate(bool bTrust);

    // cert.pem is created here in initTestCase and lasts for every test of the class.
    QTemporaryDir certDir;
    // The default SSL configuration as it was before any test. cleanup restores it after each test
    // so that trust in the test certificate cannot carry over.
    QSslConfiguration originalConfiguration;
};

void TestSmtpServer::initTestCase()
{
    QVERIFY(certDir.isValid());
    QString szError;
    QVERIFY2(mailtest::makeCertificate(certDir.path(), &szError), qPrintable(szError));
    originalConfiguration = QSslConfiguration::defaultConfiguration();
}

void TestSmtpServer::cleanup()
{
    QSslConfiguration::setDefaultConfiguration(originalConfiguration);
}

void TestSmtpServer::trustTestCertificate(bool bTrust)
{
    // Starting from the original configuration each time means that passing false also removes
    // trust added by an earlier call.
    QSslConfiguration configuration = originalConfiguration;
    if (bTrust)
        configuration.addCaCertificates(certDir.filePath(QStringLiteral("cert.pem")));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void TestSmtpServer::delivery_data()
{
    QTest::addColumn<QString>("szMode");
    QTest::addColumn<QString>("szServerAuth");
    QTest::addColumn<QString>("szUser");
    QTest::addColumn<QString>("szPassword");
    QTest::addColumn<bool>("bDelivered");
    QTest::addColumn<QString>("szReasonStart");
    QTest::addColumn<bool>("bTls");

    // The server is given the accepted login as user and password joined by a colon.
    const QString szAuth = kUser + QLatin1Char(':') + kPassword;
    QTest::newRow("STARTTLS with login") << "starttls" << szAuth << kUser << kPassword << true
                                         << "250 2.0.0 stored as 1" << true;
    QTest::newRow("STARTTLS without login") << "starttls" << QString() << QString() << QString()
                                            << true << "250 2.0.0 stored as 1" << true;
    QTest::newRow("implicit TLS with login") << "implicit" << szAuth << kUser << kPassword << true
                                             << "250 2.0.0 stored as 1" << true;
    // Login without TLS is accepted because the peer is loopback. The envelope then reports tls as
    // false.
    QTest::newRow("plain loopback with login") << "plain" << szAuth << kUser << kPassword << true
                                               << "250 2.0.0 stored as 1" << false;
    // The server accepts only kPassword, so "wrong" gets a 535 and nothing is stored.
    QTest::newRow("wrong password") << "starttls" << szAuth << kUser << QStringLiteral("wrong")
                                    << false << "Unexpected reply from SMTP server:\n\n535 " << true;
}

void TestSmtpServer::delivery()
{
    QFETCH(QString, szMode);
    QFETCH(QString, szServerAuth);
    QFETCH(QString, szUser);
    QFETCH(QString, szPassword);
    QFETCH(bool, bDelivered);
    QFETCH(QString, szReasonStart);
    QFETCH(bool, bTls);

    // The default configuration is set before the client is created, so the handshake can verify
    // the server's certificate.
    trustTestCertificate(true);
    mailtest::MailServer server;
    QVERIFY2(server.start(szMode, certDir.path(), szServerAuth), qPrintable(server.error()));
    QVERIFY(server.nPort != 0);

    Smtp::Options options;
    options.clock = [] { return kFixedDate; };
    // As in test_smtp.cpp, naming the server's port as the implicit-TLS port makes the client
    // start TLS at connect.
    if (szMode == QLatin1String("implicit"))
        options.nImplicitTlsPort = server.nPort;
    auto *client = new Smtp(QStringLiteral("127.0.0.1"), server.nPort,
                            QStringLiteral("alarm@example.net"),
                            QStringLiteral("ops@example.net; boss@example.net"), szUser, szPassword,
                            QStringLiteral("EMail Notification from RaidWarden"), kBody, options);
    const Outcome outcome = waitFor(client);
    QVERIFY2(outcome.bReported, "no single outcome, or the client did not free itself");
    QCOMPARE(outcome.bSuccess, bDelivered);
    QVERIFY2(outcome.szReason.startsWith(szReasonStart), qPrintable(outcome.szReason));
    if (!bDelivered) {
        QCOMPARE(server.deliveredCount(), 0);
        return;
    }
    // Messages are numbered from 1, so message(1) and envelope(1) are the only delivery.
    QCOMPARE(server.deliveredCount(), 1);
    const QByteArray message = server.message(1);
    const QByteArray messageId = messageIdOf(message);
    QVERIFY2(!messageId.isEmpty(), message.constData());
    QCOMPARE(message, expectedMessage(messageId));
    const QJsonObject envelope = server.envelope(1);
    QCOMPARE(envelope.value(QLatin1String("mail_from")).toString(), QStringLiteral("alarm@example.net"));
    // The envelope keeps both recipients, in the given order and without the blank after ';'.
    QCOMPARE(envelope.value(QLatin1String("rcpt_tos")).toArray(),
             QJsonArray({QStringLiteral("ops@example.net"), QStringLiteral("boss@example.net")}));
    // The server records the login used. It is empty in the row without a login.
    QCOMPARE(envelope.value(QLatin1String("login")).toString(), szUser);
    QCOMPARE(envelope.value(QLatin1String("tls")).toBool(), bTls);
}

void TestSmtpServer::untrustedCertificateSendsNothing()
{
    // The test certificate is not trusted, so the handshake must fail in both modes. No mail
    // arrives, even though the login is valid.
    trustTestCertificate(false);
    const QString szModes[] = {QStringLiteral("starttls"), QStringLiteral("implicit")};
    for (const QString &szMode : szModes) {
        mailtest::MailServer server;
        QVERIFY2(server.start(szMode, certDir.path(), kUser + QLatin1Char(':') + kPassword), qPrintable(server.error()));
        Smtp::Options options;
        if (szMode == QLatin1String("implicit"))
            options.nImplicitTlsPort = server.nPort;
        auto *client = new Smtp(QStringLiteral("127.0.0.1"), server.nPort,
                                QStringLiteral("alarm@example.net"), QStringLiteral("ops@example.net"),
                                kUser, kPassword, QStringLiteral("S"), kBody, options);
        const Outcome outcome = waitFor(client);
        QVERIFY(outcome.bReported);
        QVERIFY(!outcome.bSuccess);
        QVERIFY2(outcome.szReason.startsWith(QStringLiteral("The secure connection to the SMTP server failed: ")),
                 qPrintable(outcome.szReason));
        QCOMPARE(server.deliveredCount(), 0);
    }
}

// A recipient refused with 550 is dropped and named in the outcome; a message refused
// after DATA is never counted as delivered, and names no refused recipient then.
void TestSmtpServer::refusals_data()
{
    QTest::addColumn<QStringList>("szServerRefuses");
    QTest::addColumn<bool>("bRefuseMessage");
    QTest::addColumn<bool>("bDelivered");
    QTest::addColumn<QString>("szReasonStart");
    QTest::addColumn<MailRefusals>("refused");

    const QString szOps = QStringLiteral("ops@example.net");
    const QString szBoss = QStringLiteral("boss@example.net");
    const MailRefusal opsRefused{szOps, QStringLiteral("550 5.1.1 <ops@example.net>: Recipient address rejected")};
    const MailRefusal bossRefused{szBoss, QStringLiteral("550 5.1.1 <boss@example.net>: Recipient address rejected")};
    QTest::newRow("second of two refused") << QStringList{szBoss} << false << true << "250 2.0.0 stored as 1"
                                           << MailRefusals{bossRefused};
    QTest::newRow("both refused") << QStringList{szOps, szBoss} << false << false
                                  << "The SMTP server accepted none of the recipients:\n\nops@example.net (550 5.1.1 "
                                  << MailRefusals{opsRefused, bossRefused};
    // A refusal of the mail data makes the mail fail. No recipient was refused, so the list is
    // empty.
    QTest::newRow("message refused after DATA") << QStringList() << true << false
                                                << "Unexpected reply from SMTP server:\n\n554 5.7.1 Message refused"
                                                << MailRefusals();
    // Even though boss was refused earlier, the refused list is empty once the mail data itself is
    // refused.
    QTest::newRow("one refused, then the message") << QStringList{szBoss} << true << false
                                                   << "Unexpected reply from SMTP server:\n\n554 " << MailRefusals();
}

void TestSmtpServer::refusals()
{
    QFETCH(QStringList, szServerRefuses);
    QFETCH(bool, bRefuseMessage);
    QFETCH(bool, bDelivered);
    QFETCH(QString, szReasonStart);
    QFETCH(MailRefusals, refused);

    mailtest::MailServer server;
    server.szRefusedRecipients = szServerRefuses;
    server.bRefuseMessage = bRefuseMessage;
    QVERIFY2(server.start(), qPrintable(server.error()));
    // No Options are passed, so the real clock and default timeout apply. The reasons are
    // therefore checked only by their start.
    auto *client = new Smtp(QStringLiteral("127.0.0.1"), server.nPort, QStringLiteral("alarm@example.net"),
                            QStringLiteral("ops@example.net;boss@example.net"), QString(), QString(),
                            QStringLiteral("S"), kBody);
    const Outcome outcome = waitFor(client);
    QVERIFY2(outcome.bReported, "no single outcome, or the client did not free itself");
    QCOMPARE(outcome.bSuccess, bDelivered);
    QVERIFY2(outcome.szReason.startsWith(szReasonStart), qPrintable(outcome.szReason));
    QCOMPARE(outcome.refused, refused);
    QCOMPARE(server.deliveredCount(), bDelivered ? 1 : 0);
    if (bDelivered)
        QCOMPARE(server.envelope(1).value(QLatin1String("rcpt_tos")).toArray(),
                 QJsonArray({QStringLiteral("ops@example.net")}));
}

void TestSmtpServer::sendMailReportsOutcome()
{
    mailtest::MailServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    MAILINFO settings;
    settings.strServer = QStringLiteral("127.0.0.1");
    settings.nSmtpPort = server.nPort;
    settings.strSender = QStringLiteral("alarm@example.net");
    settings.strRecipients = QStringLiteral("ops@example.net");
    settings.eventFlag[MAIL_RAID_DEGRADE] = 1;
    // The service keeps its own copy of the record, as the next two checks show.
    g_KirsaRaidAPI.SetEventForEMailNotification(&settings);
    QCOMPARE(g_KirsaRaidAPI.mailInfo.eventFlag[MAIL_RAID_DEGRADE], 1);
    QCOMPARE(g_KirsaRaidAPI.mailInfo.nSmtpPort, int(server.nPort));

    // Without a record the service's own settings are used.
    std::shared_ptr<Outcome> event = std::make_shared<Outcome>();
    // A null record makes the service use the settings stored just above.
    g_KirsaRaidAPI.SendMail(QStringLiteral("event body"), nullptr,
                            [event](bool bSuccess, const QString &szReason, const MailRefusals &refused) {
                                *event = {true, bSuccess, szReason, refused};
                            });
    // A record of its own (the test mail) goes to the server it names; this one is closed.
    MAILINFO closed = settings;
    // Nothing is expected to listen on port 1 of loopback, so this mail must fail to connect.
    closed.nSmtpPort = 1;
    // Each callback holds a shared pointer, so its result stays reachable however long the service
    // keeps the callback.
    std::shared_ptr<Outcome> test = std::make_shared<Outcome>();
    g_KirsaRaidAPI.SendMail(QStringLiteral("test body"), &closed,
                            [test](bool bSuccess, const QString &szReason, const MailRefusals &refused) {
                                *test = {true, bSuccess, szReason, refused};
                            });
    // Both mails are in progress at the same time. The check waits until each has reported.
    QTRY_VERIFY_WITH_TIMEOUT(event->bReported && test->bReported, 20000);
    QVERIFY2(event->bSuccess, qPrintable(event->szReason));
    QVERIFY(!test->bSuccess);
    QVERIFY2(test->szReason.startsWith(QStringLiteral("Cannot reach the SMTP server 127.0.0.1")),
             qPrintable(test->szReason));
    QCOMPARE(server.deliveredCount(), 1);
    const QByteArray message = server.message(1);
    QVERIFY2(message.contains("\r\nSubject: EMail Notification from RaidWarden\r\n"), message.constData());
    // The body is everything after the blank line that ends the header, with CR LF appended to its
    // only line.
    QVERIFY(message.endsWith("\r\n\r\nevent body\r\n"));
}

QTEST_GUILESS_MAIN(TestSmtpServer)
#include "test_smtp_server.moc"
