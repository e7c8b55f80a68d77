// The mail client against a scripted server on 127.0.0.1 that answers exactly as each case
// says, so that the dialogue, the refusals and the endings can be checked line by line.
#include "service/Smtp.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimeZone>

namespace {

// What the server does after each command line it receives (the greeting is step 0).
// "" keeps silent, "<close>" closes the connection; a '|' in a reply splits it into two
// writes, the second one sent from a later turn of the event loop. A reply that begins
// with "<binary>" (the prefix is not sent) makes the next bytes, whatever they are (a TLS
// hello), count as one command, recorded as "<binary>"; later bytes are ignored.
class ScriptedServer : public QObject {
public:
    // Listens on a loopback port the system picks. QVERIFY returns from the constructor if
    // listening fails, so the test then goes on with port 0.
    explicit ScriptedServer(QStringList script) : szScript(std::move(script))
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The greeting, script step 0, is sent as soon as the client connects, before any command.
        // A later connection would replace client.
        connect(&server, &QTcpServer::newConnection, this, [this] {
            client = server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, this, &ScriptedServer::onData);
            connect(client, &QTcpSocket::disconnected, this, [this] { bClientClosed = true; });
            act();
        });
    }

    // Passed to the Smtp constructor so that the client dials this server.
    quint16 port() const { return server.serverPort(); }

    // dialogue() compares this list with the expected commands, so entries must stay in arrival
    // order.
    QList<QByteArray> received;  // command lines without CR LF; the mail data as one entry
    // Set whichever side ends the connection. The tests wait on it so that a trailing QUIT is in
    // received before they compare.
    bool bClientClosed = false;

private:
    // Each call uses exactly one script entry, in order. After the last entry, further commands
    // get no answer. For example, {"220 fake\r\n", ""} greets and then ignores EHLO, which models
    // a server that stops replying.
    void act()
    {
        if (nStep >= szScript.size())
            return;
        // nStep advances before the action runs, so a "<close>" or silent entry also uses up its
        // step.
        const QString szAction = szScript.at(nStep++);
        if (szAction == QLatin1String("<close>")) {
            client->disconnectFromHost();
            return;
        }
        const QLatin1String kBinaryMark("<binary>");
        QString szReply = szAction;
        // The flag is set even when nothing follows the prefix. A bare "<binary>" as step 0 sends
        // no greeting and takes the client's first bytes as its one command.
        if (szReply.startsWith(kBinaryMark)) {
            szReply.remove(0, kBinaryMark.size());
            bBinary = true;
        }
        if (szReply.isEmpty())
            return;
        // A reply starting with 354 puts onData into data mode, so the whole mail becomes one
        // entry instead of one per line. Every other reply turns data mode off.
        bInData = szReply.startsWith(QLatin1String("354"));
        const QStringList szParts = szReply.split(QLatin1Char('|'));
        client->write(szParts.first().toUtf8());
        if (szParts.size() > 1) {
            // The QPointer drops the delayed write if the socket is gone within the 50 ms. Only
            // the first two pieces are ever sent. For "250-fake\r\n|250 HELP\r\n", the client must
            // keep reading until the final "250 " line arrives in a later segment.
            QPointer<QTcpSocket> target = client;
            const QByteArray rest = szParts.at(1).toUtf8();
            QTimer::singleShot(50, this, [target, rest] {
                if (target)
                    target->write(rest);
            });
        }
    }

    // Bytes collect in pending because a command may arrive split over reads, or several may
    // arrive at once. The loop answers every complete command before returning.
    void onData()
    {
        pending += client->readAll();
        // In binary mode, only the first chunk is recorded and answered. Later chunks are
        // discarded, so handshake bytes are never parsed as command lines.
        if (bBinary) {
            if (!bBinarySeen) {
                bBinarySeen = true;
                received.append("<binary>");
                act();
            }
            pending.clear();
            return;
        }
        for (;;) {
            if (bInData) {
                // The terminator is kept in the entry so that dialogue() can recognise the mail
                // data by its ending. For "a\r\n.\r\n", nEnd is 1 and the entry holds all 6 bytes.
                // Anything after it, such as a QUIT sent in the same segment, stays in pending.
                const qsizetype nEnd = pending.indexOf("\r\n.\r\n");
                if (nEnd < 0)
                    return;
                received.append(pending.left(nEnd + 5));
                pending.remove(0, nEnd + 5);
                bInData = false;
            } else {
                const qsizetype nEnd = pending.indexOf("\r\n");
                if (nEnd < 0)
                    return;
                // For "EHLO there\r\n", nEnd is 10, so the entry is "EHLO there" and 12 bytes are
                // removed.
                received.append(pending.left(nEnd));
                pending.remove(0, nEnd + 2);
            }
            // One act() per complete command keeps each reply matched to its command, even when
            // the client sends several at once.
            act();
        }
    }

    QTcpServer server;
    QTcpSocket *client = nullptr;
    QStringList szScript;
    qsizetype nStep = 0;
    QByteArray pending;
    bool bInData = false;
    bool bBinary = false;
    bool bBinarySeen = false;
};

// A fixed clock makes the Date header predictable. 3600 seconds east of UTC appears as +0100.
const QDateTime kFixedDate(QDate(2026, 12, 14), QTime(13, 49, 10), QTimeZone(3600));

// Holds what the client reported through finished: whether the mail succeeded, and the reason
// text.
struct Outcome {
    bool bSuccess = false;
    QString szReason;
};

// Runs one client to its end and checks that it reported once and freed itself.
Outcome runClient(Smtp *client)
{
    // Tracks the client's deletion, since every Smtp here is created with new and must free itself
    // after reporting.
    QPointer<Smtp> watched(client);
    // The spy is attached before the event loop gets a turn. A report emitted from the event loop
    // is therefore never missed, even an immediate failure.
    QSignalSpy spy(client, &Smtp::finished);
    // wait returns at the first report. The size is checked again after the deletion wait to catch
    // a second report sent in the meantime.
    if (!spy.wait(10000) || spy.size() != 1) {
        QTest::qFail("the client never reported its outcome", __FILE__, __LINE__);
        // After qFail the caller still gets an Outcome with bSuccess false and an empty reason.
        // Its own comparisons then fail as well.
        return {};
    }
    if (!QTest::qWaitFor([&] { return watched.isNull(); }, 5000))
        QTest::qFail("the client did not delete itself", __FILE__, __LINE__);
    if (spy.size() != 1)
        QTest::qFail("the client reported its outcome more than once", __FILE__, __LINE__);
    // Argument 0 of finished is the success flag and argument 1 is the reason text.
    return {spy.at(0).at(0).toBool(), spy.at(0).at(1).toString()};
}

// Only the clock is replaced. Every other option keeps its default, including the reply timeout.
Smtp::Options fixedOptions()
{
    Smtp::Options options;
    options.clock = [] { return kFixedDate; };
    return options;
}

} // namespace

class TestSmtp : public QObject {
    Q_OBJECT

private slots:
    void dialogue_data();
    void dialogue();
    void messageLayout();
    void silentServerTimesOut();
    void unreachableServerFails();
    void noRecipientFailsAtOnce();
    void serverThatSpeaksNoTlsFailsTheMail_data();
    void serverThatSpeaksNoTlsFailsTheMail();
    void authOnlyWhereSafe_data();
    void authOnlyWhereSafe();
};

void TestSmtp::dialogue_data()
{
    QTest::addColumn<QString>("szRecipients");
    QTest::addColumn<QString>("szUser");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QList<QByteArray>>("expectedCommands");  // "DATA*" stands for the mail data
    QTest::addColumn<bool>("bSuccess");
    QTest::addColumn<QString>("szReason");

    const QByteArray mailFrom = "MAIL FROM:<sender@example.org>";
    // Recipients are split at ';' and blank or empty parts are dropped, so this list yields
    // exactly two RCPT commands. Lines with "250-" are continuations; the reply ends at "250 ". On
    // success, the reason is the server's reply to the mail data.
    QTest::newRow("no user, multi-line reply in one segment")
        << "a@example.org; ;b@example.org;" << QString()
        << QStringList{"220 fake\r\n", "250-fake greets you\r\n250-SIZE 1000\r\n250 8BITMIME\r\n",
                       "250 ok\r\n", "250 a ok\r\n", "250 b ok\r\n", "354 go\r\n",
                       "250 2.0.0 queued\r\n", "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", mailFrom, "RCPT TO:<a@example.org>",
                             "RCPT TO:<b@example.org>", "DATA", "DATA*", "QUIT"}
        << true << "250 2.0.0 queued";
    // The final line of the EHLO reply arrives 50 ms after the first, so the client must not act
    // on a continuation line.
    QTest::newRow("multi-line reply split over two segments")
        << "a@example.org" << QString()
        << QStringList{"220 fake\r\n", "250-fake\r\n|250 HELP\r\n", "250 ok\r\n", "250 a ok\r\n",
                       "354 go\r\n", "250 queued\r\n", "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", mailFrom, "RCPT TO:<a@example.org>", "DATA", "DATA*",
                             "QUIT"}
        << true << "250 queued";
    // A 5xx reply to EHLO makes the client retry with HELO and then carry on normally.
    QTest::newRow("EHLO refused, HELO accepted")
        << "a@example.org" << QString()
        << QStringList{"220 fake\r\n", "502 5.5.1 what\r\n", "250 hello\r\n", "250 ok\r\n",
                       "250 a ok\r\n", "354 go\r\n", "250 queued\r\n", "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", "HELO there", mailFrom, "RCPT TO:<a@example.org>",
                             "DATA", "DATA*", "QUIT"}
        << true << "250 queued";
    // A 550 drops only that recipient. The mail still goes to the others.
    QTest::newRow("550 to the first recipient skips it")
        << "a@example.org;b@example.org" << QString()
        << QStringList{"220 fake\r\n", "250 fake\r\n", "250 ok\r\n", "550 5.1.1 no such user\r\n",
                       "250 b ok\r\n", "354 go\r\n", "250 queued\r\n", "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", mailFrom, "RCPT TO:<a@example.org>",
                             "RCPT TO:<b@example.org>", "DATA", "DATA*", "QUIT"}
        << true << "250 queued";
    // When every recipient is refused, QUIT follows without DATA. The reason lists each address
    // with the server's reply in brackets, in the order they were tried.
    QTest::newRow("550 to every recipient fails without DATA")
        << "a@example.org;b@example.org" << QString()
        << QStringList{"220 fake\r\n", "250 fake\r\n", "250 ok\r\n", "550 no a\r\n", "550 no b\r\n",
                       "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", mailFrom, "RCPT TO:<a@example.org>",
                             "RCPT TO:<b@example.org>", "QUIT"}
        << false
        << "The SMTP server accepted none of the recipients:\n\na@example.org (550 no a)\nb@example.org (550 no b)";
    QTest::newRow("other refusal of a recipient ends the mail")
        << "a@example.org;b@example.org" << QString()
        << QStringList{"220 fake\r\n", "250 fake\r\n", "250 ok\r\n", "451 try later\r\n",
                       "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", mailFrom, "RCPT TO:<a@example.org>", "QUIT"}
        << false << "Unexpected reply from SMTP server:\n\n451 try later";
    QTest::newRow("550 to MAIL FROM ends the mail")
        << "a@example.org" << QString()
        << QStringList{"220 fake\r\n", "250 fake\r\n", "550 sender refused\r\n", "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", mailFrom, "QUIT"}
        << false << "Unexpected reply from SMTP server:\n\n550 sender refused";
    // The server offers both PLAIN and LOGIN, and the client uses LOGIN, sending user name and
    // password as separate lines. A 535 ends the mail before MAIL FROM.
    QTest::newRow("535 to the password")
        << "a@example.org" << "user"
        << QStringList{"220 fake\r\n", "250-fake\r\n250 AUTH PLAIN LOGIN\r\n", "334 VXNlcm5hbWU6\r\n",
                       "334 UGFzc3dvcmQ6\r\n", "535 5.7.8 Authentication credentials invalid\r\n",
                       "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", "AUTH LOGIN", "dXNlcg==", "czNjcjN0IHc=", "QUIT"}
        << false << "Unexpected reply from SMTP server:\n\n535 5.7.8 Authentication credentials invalid";
    // Without LOGIN, the client chooses PLAIN over CRAM-MD5 and sends the credentials inside the
    // AUTH command itself.
    QTest::newRow("AUTH PLAIN where LOGIN is absent")
        << "a@example.org" << "user"
        << QStringList{"220 fake\r\n", "250-fake\r\n250 AUTH CRAM-MD5 PLAIN\r\n", "235 ok\r\n",
                       "250 ok\r\n", "250 a ok\r\n", "354 go\r\n", "250 queued\r\n", "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", "AUTH PLAIN AHVzZXIAczNjcjN0IHc=", mailFrom,
                             "RCPT TO:<a@example.org>", "DATA", "DATA*", "QUIT"}
        << true << "250 queued";
    // A refused greeting ends the session before any command, not even QUIT is sent, so the
    // expected list is empty.
    QTest::newRow("greeting refused")
        << "a@example.org" << QString()
        << QStringList{"554 go away\r\n"}
        << QList<QByteArray>{}
        << false << "Unexpected reply from SMTP server:\n\n554 go away";
    // Losing the connection in mid-dialogue gives a fixed reason rather than a reply line.
    QTest::newRow("server closes after EHLO")
        << "a@example.org" << QString()
        << QStringList{"220 fake\r\n", "<close>"}
        << QList<QByteArray>{"EHLO there"}
        << false << "The SMTP server closed the connection.";
    // Once the data is accepted, the mail counts as sent. A close instead of the 221 reply does
    // not change the outcome.
    QTest::newRow("server closes instead of answering QUIT")
        << "a@example.org" << QString()
        << QStringList{"220 fake\r\n", "250 fake\r\n", "250 ok\r\n", "250 a ok\r\n", "354 go\r\n",
                       "250 queued\r\n", "<close>"}
        << QList<QByteArray>{"EHLO there", mailFrom, "RCPT TO:<a@example.org>", "DATA", "DATA*",
                             "QUIT"}
        << true << "250 queued";
    // A line without a reply code is handled as an unexpected reply. QUIT is still sent.
    QTest::newRow("garbage instead of a reply")
        << "a@example.org" << QString()
        << QStringList{"220 fake\r\n", "hello there\r\n", "221 bye\r\n"}
        << QList<QByteArray>{"EHLO there", "QUIT"}
        << false << "Unexpected reply from SMTP server:\n\nhello there";
}

void TestSmtp::dialogue()
{
    QFETCH(QString, szRecipients);
    QFETCH(QString, szUser);
    QFETCH(QStringList, script);
    QFETCH(QList<QByteArray>, expectedCommands);
    QFETCH(bool, bSuccess);
    QFETCH(QString, szReason);

    // The loopback peer is what lets the password through without TLS here.
    ScriptedServer server(script);
    // The client owns itself. runClient waits for it to report and then to delete itself.
    auto *client = new Smtp(QStringLiteral("127.0.0.1"), server.port(),
                            QStringLiteral("sender@example.org"), szRecipients, szUser,
                            QStringLiteral("s3cr3t w"), QStringLiteral("Subject"),
                            QStringLiteral("Body"), fixedOptions());
    const Outcome outcome = runClient(client);
    QCOMPARE(outcome.bSuccess, bSuccess);
    QCOMPARE(outcome.szReason, szReason);

    // Waits for the connection to end so that the final QUIT has been recorded before received is
    // compared.
    QTRY_VERIFY_WITH_TIMEOUT(server.bClientClosed, 5000);
    QList<QByteArray> commands = server.received;
    // The mail data is reduced to "DATA*" so that this table checks only the command sequence.
    // messageLayout checks the content.
    for (QByteArray &command : commands) {
        if (command.endsWith("\r\n.\r\n"))
            command = "DATA*";
    }
    QCOMPARE(commands, expectedCommands);
}

void TestSmtp::messageLayout()
{
    // Two recipients are expected, so this script answers two RCPT commands before DATA.
    ScriptedServer server({"220 fake\r\n", "250 fake\r\n", "250 ok\r\n", "250 a ok\r\n",
                           "250 b ok\r\n", "354 go\r\n", "250 queued\r\n", "221 bye\r\n"});
    // Blanks around the server name are dropped; a port above 65535 wraps.
    auto *client = new Smtp(QStringLiteral("  127.0.0.1 "), server.port() + 65536,
                            QStringLiteral(" sender@example.org\nBcc: x@example.org"),
                            QStringLiteral("a@example.org\r\nRCPT TO:<evil@example.org>;b@example.org"),
                            QString(), QStringLiteral("ignored"),
                            QStringLiteral("Alarm\r\nBcc: y@example.org"),
                            QStringLiteral("line one\n.\n.hidden\r\n..two\rlast"), fixedOptions());
    const Outcome outcome = runClient(client);
    QVERIFY2(outcome.bSuccess, qPrintable(outcome.szReason));

    // Seven entries: EHLO, MAIL FROM, two RCPT, DATA, the mail data and QUIT.
    QCOMPARE(server.received.size(), 7);
    // Line breaks in the sender are removed rather than ending the address. The text after them
    // stays inside the brackets on the same line, and the leading blank is gone from the envelope.
    QCOMPARE(server.received.at(1), QByteArray("MAIL FROM:<sender@example.orgBcc: x@example.org>"));
    QCOMPARE(server.received.at(2), QByteArray("RCPT TO:<a@example.orgRCPT TO:<evil@example.org>>"));
    QCOMPARE(server.received.at(3), QByteArray("RCPT TO:<b@example.org>"));

    const QByteArray data = server.received.at(5);
    // The Message-ID is random, 36 hex digits and hyphens, so it is captured and inserted into the
    // expected text.
    static const QRegularExpression st_id(QStringLiteral("Message-ID: <([0-9a-f-]{36})@example.org>"));
    const QRegularExpressionMatch match = st_id.match(QString::fromLatin1(data));
    QVERIFY2(match.hasMatch(), data.constData());
    // The header From keeps the leading blank. To joins recipients with ','. Every line ending in
    // the body, whether LF, CR LF or a lone CR, becomes CR LF. Each line starting with '.' gains
    // one more dot: "." becomes "..", ".hidden" becomes "..hidden" and "..two" becomes "...two".
    // The data ends with "\r\n.\r\n".
    const QByteArray expected =
        "From:  sender@example.orgBcc: x@example.org\r\n"
        "To: a@example.orgRCPT TO:<evil@example.org>,b@example.org\r\n"
        "Subject: AlarmBcc: y@example.org\r\n"
        "Date: Mon, 14 Dec 2026 13:49:10 +0100\r\n"
        "Message-ID: <" + match.captured(1).toLatin1() + "@example.org>\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=UTF-8\r\n"
        "Content-Transfer-Encoding: 8bit\r\n"
        "\r\n"
        "line one\r\n"
        "..\r\n"
        "..hidden\r\n"
        "...two\r\n"
        "last\r\n"
        ".\r\n";
    QCOMPARE(data, expected);
}

void TestSmtp::silentServerTimesOut()
{
    // One server sends no greeting at all; the other greets and then ignores EHLO. Both must hit
    // the timeout.
    const QStringList scripts[] = {{""}, {"220 fake\r\n", ""}};
    for (const QStringList &script : scripts) {
        ScriptedServer server(script);
        Smtp::Options options = fixedOptions();
        // 200 ms appears in the reason as "0.2 seconds".
        options.timeout = std::chrono::milliseconds(200);
        auto *client = new Smtp(QStringLiteral("127.0.0.1"), server.port(),
                                QStringLiteral("sender@example.org"), QStringLiteral("a@example.org"),
                                QString(), QString(), QStringLiteral("S"), QStringLiteral("B"), options);
        const Outcome outcome = runClient(client);
        QVERIFY(!outcome.bSuccess);
        QCOMPARE(outcome.szReason, QStringLiteral("The SMTP server did not answer within 0.2 seconds."));
        // After a timeout the client must also close the connection.
        QTRY_VERIFY_WITH_TIMEOUT(server.bClientClosed, 5000);
    }
}

void TestSmtp::unreachableServerFails()
{
    // The probe listens and is destroyed at the end of the block. This yields a loopback port with
    // nothing listening, so the connection is refused.
    quint16 nPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        nPort = probe.serverPort();
    }
    auto *client = new Smtp(QStringLiteral("127.0.0.1"), nPort, QStringLiteral("s@example.org"),
                            QStringLiteral("a@example.org"), QString(), QString(),
                            QStringLiteral("S"), QStringLiteral("B"), fixedOptions());
    const Outcome outcome = runClient(client);
    QVERIFY(!outcome.bSuccess);
    // The reason names the host, and then the socket error text, which varies by system and so is
    // checked only by its start.
    QVERIFY2(outcome.szReason.startsWith(QStringLiteral("Cannot reach the SMTP server 127.0.0.1: ")),
             qPrintable(outcome.szReason));
}

void TestSmtp::noRecipientFailsAtOnce()
{
    ScriptedServer server({"220 fake\r\n"});
    // Only blanks and separators, so no recipient remains. The client fails before sending any
    // command, although the server greets.
    auto *client = new Smtp(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("s@example.org"),
                            QStringLiteral(" ; ;; "), QString(), QString(), QStringLiteral("S"),
                            QStringLiteral("B"), fixedOptions());
    const Outcome outcome = runClient(client);
    QVERIFY(!outcome.bSuccess);
    QCOMPARE(outcome.szReason, QStringLiteral("No recipient address is given."));
    QVERIFY(server.received.isEmpty());
}

void TestSmtp::serverThatSpeaksNoTlsFailsTheMail_data()
{
    QTest::addColumn<bool>("bImplicitTls");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QList<QByteArray>>("expectedCommands");

    // A middlebox or a misconfigured server answers the TLS hello with plain text, or with
    // what starts like a TLS handshake record and goes on with anything else.
    const QString szPlainText = QStringLiteral("HTTP/1.0 400 Bad Request\r\nConnection: close\r\n\r\n");
    const QString szFakeRecord = QString::fromLatin1("\x16\x03\x03\x00\x10", 5) + QStringLiteral("not a server hello");
    // "<binary>220 go ahead" answers STARTTLS and then takes the client's handshake bytes as one
    // command. The entry appended after it is the non-TLS answer to those bytes.
    const QStringList startTls = {"220 fake\r\n", "250-fake\r\n250 STARTTLS\r\n", "<binary>220 go ahead\r\n"};
    const QList<QByteArray> startTlsCommands = {"EHLO there", "STARTTLS", "<binary>"};
    QTest::newRow("STARTTLS, plain text") << false << startTls + QStringList{szPlainText} << startTlsCommands;
    QTest::newRow("STARTTLS, not a TLS record") << false << startTls + QStringList{szFakeRecord} << startTlsCommands;
    // A bare "<binary>" keeps the server silent at connect, so the first thing it receives is the
    // client's handshake.
    QTest::newRow("implicit TLS, plain text")
        << true << QStringList{"<binary>", szPlainText} << QList<QByteArray>{"<binary>"};
    QTest::newRow("implicit TLS, not a TLS record")
        << true << QStringList{"<binary>", szFakeRecord} << QList<QByteArray>{"<binary>"};
}

void TestSmtp::serverThatSpeaksNoTlsFailsTheMail()
{
    QFETCH(bool, bImplicitTls);
    QFETCH(QStringList, script);
    QFETCH(QList<QByteArray>, expectedCommands);

    ScriptedServer server(script);
    Smtp::Options options = fixedOptions();
    // With nImplicitTlsPort equal to the port dialled, the client starts TLS at once instead of
    // using EHLO and STARTTLS, as the expected commands of these rows show.
    if (bImplicitTls)
        options.nImplicitTlsPort = server.port();
    auto *client = new Smtp(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("sender@example.org"),
                            QStringLiteral("a@example.org"), QString(), QString(), QStringLiteral("S"),
                            QStringLiteral("B"), options);
    const Outcome outcome = runClient(client);
    QVERIFY(!outcome.bSuccess);
    QVERIFY2(outcome.szReason.startsWith(QStringLiteral("The secure connection to the SMTP server failed: ")),
             qPrintable(outcome.szReason));
    QTRY_VERIFY_WITH_TIMEOUT(server.bClientClosed, 5000);
    // After the failed handshake, nothing more reaches the server, not even a plain-text QUIT.
    QCOMPARE(server.received, expectedCommands);
}

void TestSmtp::authOnlyWhereSafe_data()
{
    QTest::addColumn<bool>("bEncrypted");
    QTest::addColumn<QString>("szPeer");
    QTest::addColumn<bool>("bAllowed");
    QTest::newRow("TLS to a remote server") << true << "192.0.2.7" << true;
    QTest::newRow("plain to a remote server") << false << "192.0.2.7" << false;
    QTest::newRow("plain to a remote IPv6 server") << false << "2001:db8::1" << false;
    // The rows allow a password without encryption only towards loopback, IPv4 or IPv6. With TLS,
    // a remote address is allowed.
    QTest::newRow("plain to 127.0.0.1") << false << "127.0.0.1" << true;
    QTest::newRow("plain to ::1") << false << "::1" << true;
}

void TestSmtp::authOnlyWhereSafe()
{
    QFETCH(bool, bEncrypted);
    QFETCH(QString, szPeer);
    QFETCH(bool, bAllowed);
    QCOMPARE(Smtp::isAuthAllowed(bEncrypted, QHostAddress(szPeer)), bAllowed);
}

QTEST_GUILESS_MAIN(TestSmtp)
#include "test_smtp.moc"
