/*
 * Sends one mail as a state machine over a QSslSocket. The constructor composes the whole message
 * and connects; readyRead splits incoming bytes into reply lines, and _handleReply advances step
 * on each complete reply and sends the next command. TLS starts at once on the implicit-TLS port,
 * or after a STARTTLS reply; authentication, MAIL FROM, one RCPT TO per recipient, DATA and QUIT
 * follow. Every ending goes through _fail or _finish, which set step to Done so that later replies
 * and signals are ignored, and the outcome is emitted from a queued call before the object deletes
 * itself.
 */
#include "service/Smtp.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSslSocket>
#include <QUuid>

namespace {

// A reply bigger than this is not a mail server talking.
constexpr qsizetype kMaxReplyBytes = 64 * 1024;

// Header values and envelope addresses never carry a line break: it would start a new
// header or a new command.
QString _stripLineBreaks(const QString &szValue)
{
    // CR and LF are removed, not replaced, so "a\r\nb" becomes "ab".
    QString szClean = szValue;
    szClean.remove(QLatin1Char('\r'));
    szClean.remove(QLatin1Char('\n'));
    return szClean;
}

// RFC 5322 date with English names whatever the locale.
QString _mailDate(const QDateTime &dtDate)
{
    // dayOfWeek runs from 1 (Monday) to 7, hence the minus one. An offset of +02:00 gives 120
    // minutes and "+0200"; -05:30 gives -330, absolute 330, and "-0530".
    static const char *const st_szDay[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const st_szMonth[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = dtDate.date();
    const int nOffsetMinutes = dtDate.offsetFromUtc() / 60;
    const int nAbsOffset = nOffsetMinutes < 0 ? -nOffsetMinutes : nOffsetMinutes;
    return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
        .arg(QLatin1String(st_szDay[date.dayOfWeek() - 1]))
        .arg(date.day())
        .arg(QLatin1String(st_szMonth[date.month() - 1]))
        .arg(date.year())
        .arg(dtDate.time().toString(QStringLiteral("HH:mm:ss")))
        .arg(nOffsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(nAbsOffset / 60, 2, 10, QLatin1Char('0'))
        .arg(nAbsOffset % 60, 2, 10, QLatin1Char('0'));
}

QString _messageIdDomain(const QString &szSender)
{
    static const QRegularExpression st_domain(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    const QString szDomain = szSender.section(QLatin1Char('@'), -1);
    if (szSender.contains(QLatin1Char('@')) && st_domain.match(szDomain).hasMatch())
        return szDomain;
    return QStringLiteral("raidwarden.localdomain");
}

} // namespace

// Delegates with default Options: a 60-second timeout, the current local time and implicit TLS on
// port 465.
Smtp::Smtp(const QString &szServer, int nPort, const QString &szSender, const QString &szRecipients,
           const QString &szUser, const QString &szPassword, const QString &szSubject,
           const QString &szBody)
    : Smtp(szServer, nPort, szSender, szRecipients, szUser, szPassword, szSubject, szBody, Options{})
{
}

Smtp::Smtp(const QString &szServerName, int nPort, const QString &szSenderText,
           const QString &szRecipientsText, const QString &szUserName,
           const QString &szPasswordText, const QString &szSubject, const QString &szBody,
           const Options &options)
    : socket(new QSslSocket(this))
{
    szServer = szServerName.trimmed();
    szSender = _stripLineBreaks(szSenderText).trimmed();
    // A blank user name leaves szUser and szPassword empty, so _afterHello sends no AUTH. The
    // password itself is kept untrimmed.
    if (!szUserName.trimmed().isEmpty()) {
        szUser = szUserName.trimmed();
        szPassword = szPasswordText;
    }
    // Pieces that are empty after stripping are dropped: "a@x;;b@y;" gives two recipients.
    for (const QString &szPiece : szRecipientsText.split(QLatin1Char(';'))) {
        const QString szRecipient = _stripLineBreaks(szPiece).trimmed();
        if (!szRecipient.isEmpty())
            szRecipients.append(szRecipient);
    }
    // An invalid clock result falls back to the current time, so _mailDate gets a valid date.
    QDateTime dtDate = options.clock ? options.clock() : QDateTime::currentDateTime();
    if (!dtDate.isValid())
        dtDate = QDateTime::currentDateTime();
    _compose(szSenderText, szSubject, szBody, dtDate);

    connect(socket, &QSslSocket::readyRead, this, &Smtp::readyRead);
    connect(socket, &QSslSocket::connected, this, &Smtp::connected);
    connect(socket, &QSslSocket::encrypted, this, &Smtp::slotEncrypted);
    connect(socket, &QSslSocket::disconnected, this, &Smtp::slotDisconnected);
    connect(socket, &QSslSocket::errorOccurred, this, &Smtp::slotSocketError);
    // Only the first TLS error text is kept; slotSocketError shows it for a failed handshake
    // instead of the socket's generic error string.
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        if (!errors.isEmpty() && szTlsError.isEmpty())
            szTlsError = errors.first().errorString();
    });

    timer.setSingleShot(true);
    timer.setInterval(options.timeout);
    connect(&timer, &QTimer::timeout, this, &Smtp::slotTimeout);

    // _finish reports through a queued call, so finished() for this early failure still reaches a
    // receiver connected right after construction.
    if (szRecipients.isEmpty()) {
        _finish(false, tr("No recipient address is given."));
        return;
    }
    // The port is a 16-bit number; larger values wrap as the socket API takes them.
    const quint16 nSocketPort = static_cast<quint16>(nPort);
    // Implicit TLS is chosen by the wrapped value: nPort 70000 becomes 4464 and does not match
    // 465.
    bImplicitTls = nSocketPort == options.nImplicitTlsPort;
    timer.start();
    if (bImplicitTls) {
        // With implicit TLS the greeting arrives only after the handshake, so slotEncrypted moves
        // TlsHandshake on to Greeting.
        step = Step::TlsHandshake;
        socket->connectToHostEncrypted(szServer, nSocketPort);
    } else {
        socket->connectToHost(szServer, nSocketPort);
    }
}

Smtp::~Smtp() = default;

bool Smtp::isAuthAllowed(bool bEncrypted, const QHostAddress &peer)
{
    return bEncrypted || peer.isLoopback();
}

QString Smtp::noneAcceptedReason(const QString &szList)
{
    return tr("The SMTP server accepted none of the recipients:\n\n") + szList;
}

void Smtp::_compose(const QString &szSenderHeader, const QString &szSubject, const QString &szBody,
                    const QDateTime &dtDate)
{
    QString szHead;
    szHead += QStringLiteral("From: ") + _stripLineBreaks(szSenderHeader) + QStringLiteral("\r\n");
    szHead += QStringLiteral("To: ") + szRecipients.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    szHead += QStringLiteral("Subject: ") + _stripLineBreaks(szSubject) + QStringLiteral("\r\n");
    szHead += QStringLiteral("Date: ") + _mailDate(dtDate) + QStringLiteral("\r\n");
    szHead += QStringLiteral("Message-ID: <") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
              QLatin1Char('@') + _messageIdDomain(szSender) + QStringLiteral(">\r\n");
    // Device names and translated texts may hold any character: the body is UTF-8.
    szHead += QStringLiteral("MIME-Version: 1.0\r\n");
    szHead += QStringLiteral("Content-Type: text/plain; charset=UTF-8\r\n");
    szHead += QStringLiteral("Content-Transfer-Encoding: 8bit\r\n");
    // The empty line after the headers separates them from the body.
    message = szHead.toUtf8() + "\r\n";

    // Every line break becomes CR LF, and a line that begins with '.' gets one more in
    // front so that the server cannot take it for the end of the data.
    QString szText = szBody + QLatin1Char('\n');
    szText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    szText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Example: "a\r\nb\r.c" becomes "a\nb\n.c\n" and splits into "a", "b", ".c" and "". Once the
    // last empty piece is dropped, it is sent as "a\r\nb\r\n..c\r\n".
    QStringList szLines = szText.split(QLatin1Char('\n'));
    szLines.removeLast();  // the text ends with a line break
    for (const QString &szLine : szLines) {
        if (szLine.startsWith(QLatin1Char('.')))
            message += '.';
        message += szLine.toUtf8() + "\r\n";
    }
}

void Smtp::connected()
{
    emit status(QStringLiteral("Connected to %1").arg(socket->peerName()));
    // Only a plain connect passes through Connecting. With implicit TLS the step is already
    // TlsHandshake, and this signal must not skip the handshake.
    if (step == Step::Connecting)
        step = Step::Greeting;
}

void Smtp::slotEncrypted()
{
    // A finished handshake counts as progress, so the server gets a full timeout for its next
    // reply.
    timer.start();
    // After STARTTLS, the capabilities learnt on the plain link are dropped and EHLO is sent again
    // inside the encrypted link.
    if (step == Step::TlsHandshake && bImplicitTls) {
        step = Step::Greeting;
    } else if (step == Step::TlsHandshake) {
        szCapabilities.clear();
        _sendEhlo();
    }
}

void Smtp::readyRead()
{
    // Late data after Done, such as the answer to a QUIT sent by _fail, is ignored.
    if (step == Step::Done)
        return;
    timer.start();
    buffer += socket->readAll();
    for (;;) {
        // A line split across two reads waits in buffer until its LF arrives.
        const qsizetype nEnd = buffer.indexOf('\n');
        if (nEnd < 0)
            break;
        QByteArray line = buffer.left(nEnd);
        buffer.remove(0, nEnd + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString szLine = QString::fromUtf8(line);
        szReplyLines.append(szLine);
        // "250-SIZE" continues a multi-line reply, while "250 OK" or a bare "250" ends it. Any
        // other line aborts with the lines seen so far.
        static const QRegularExpression st_code(QStringLiteral("^[0-9]{3}([ -]|$)"));
        if (!st_code.match(szLine).hasMatch()) {
            _unexpected(szReplyLines);
            return;
        }
        if (szLine.size() > 3 && szLine.at(3) == QLatin1Char('-'))
            continue;  // more lines of this reply follow
        const QStringList szLines = szReplyLines;
        szReplyLines.clear();
        _handleReply(szLine.left(3), szLines);
        if (step == Step::Done)
            return;
        // The return stops this loop from parsing any more bytes as plaintext. The handshake runs
        // next, and slotEncrypted resumes the dialogue.
        if (step == Step::TlsHandshake) {
            // Anything sent before the handshake is not trusted.
            buffer.clear();
            socket->startClientEncryption();
            return;
        }
    }
    // Counts the unfinished line in bytes plus the lines of an unfinished reply in characters. A
    // server that goes past 64 KiB without completing a reply is cut off, which bounds memory.
    qsizetype nPending = buffer.size();
    for (const QString &szLine : std::as_const(szReplyLines))
        nPending += szLine.size();
    if (nPending > kMaxReplyBytes)
        _fail(tr("The SMTP server sent an oversized reply."));
}

void Smtp::_handleReply(const QString &szCode, const QStringList &szLines)
{
    // Only the first digit decides: 2xx is positive, and 3xx is the intermediate answer expected
    // during AUTH LOGIN and after DATA.
    const QChar cClass = szCode.at(0);
    const bool bPositive = cClass == QLatin1Char('2');
    const bool bIntermediate = cClass == QLatin1Char('3');
    switch (step) {
    case Step::Greeting:
        if (!bPositive)
            return _unexpected(szLines);
        _sendEhlo();
        return;
    case Step::Ehlo:
        // The first line of a 250 EHLO reply is the greeting text. Each later line from its fifth
        // character on is a keyword, so "250-auth login plain" is stored as "AUTH LOGIN PLAIN".
        if (bPositive) {
            szCapabilities.clear();
            for (qsizetype n = 1; n < szLines.size(); ++n)
                szCapabilities.append(szLines.at(n).mid(4).trimmed().toUpper());
            return _afterHello();
        }
        // Only a 5xx refusal of EHLO leads to HELO. HELO leaves the capability list empty, so no
        // STARTTLS follows, and a set user name leads to AUTH LOGIN where isAuthAllowed permits
        // it.
        if (cClass != QLatin1Char('5'))
            return _unexpected(szLines);
        step = Step::Helo;
        _send("HELO there\r\n");
        return;
    case Step::Helo:
        if (!bPositive)
            return _unexpected(szLines);
        szCapabilities.clear();
        return _afterHello();
    case Step::StartTls:
        if (!bPositive)
            return _unexpected(szLines);
        // readyRead sees this step right after the return and starts the handshake.
        step = Step::TlsHandshake;
        return;
    case Step::AuthLogin:
        if (!bIntermediate)
            return _unexpected(szLines);
        step = Step::AuthUser;
        // AUTH LOGIN sends the user name and then the password, each base64-encoded on its own
        // line after a 3xx prompt.
        _send(szUser.toUtf8().toBase64() + "\r\n");
        return;
    case Step::AuthUser:
        if (!bIntermediate)
            return _unexpected(szLines);
        step = Step::AuthPassword;
        _send(szPassword.toUtf8().toBase64() + "\r\n");
        return;
    case Step::AuthPassword:
    case Step::AuthPlain:
        if (!bPositive)
            return _unexpected(szLines);
        step = Step::MailFrom;
        _send("MAIL FROM:<" + szSender.toUtf8() + ">\r\n");
        return;
    case Step::MailFrom:
        if (!bPositive)
            return _unexpected(szLines);
        step = Step::RcptTo;
        _sendNextRecipient();
        return;
    case Step::RcptTo:
        // A recipient refused with exactly 550 is dropped and the mail goes on to the
        // others; the outcome names it.
        if (bPositive)
            ++nAccepted;
        else if (szCode == QLatin1String("550"))
            refused.append({szRecipients.at(nRecipient - 1), szLines.join(QLatin1Char(' '))});
        else
            return _unexpected(szLines);
        // nRecipient already points past the recipient just answered, hence nRecipient - 1 above.
        // With two recipients, where the first gets 550 and the second 250, nAccepted is 1: the
        // mail goes on to DATA and refused holds the first.
        if (nRecipient < szRecipients.size())
            return _sendNextRecipient();
        if (nAccepted == 0) {
            // bNoneAccepted lets finished() carry the refusals along with this failure.
            bNoneAccepted = true;
            return _fail(noneAcceptedReason(mailrefusal::listText(refused, QStringLiteral("\n"))));
        }
        step = Step::Data;
        _send("DATA\r\n");
        return;
    case Step::Data:
        if (!bIntermediate)
            return _unexpected(szLines);
        step = Step::Message;
        // message ends with CR LF, so the appended ".\r\n" forms the end-of-data line.
        _send(message + ".\r\n");
        return;
    case Step::Message:
        if (!bPositive)
            return _unexpected(szLines);
        // The acceptance reply is kept as the success reason, because the QUIT reply or a
        // disconnect that follows also ends as success.
        szDeliveredReply = szLines.join(QLatin1Char('\n'));
        step = Step::Quit;
        _send("QUIT\r\n");
        emit status(QStringLiteral("Message sent"));
        return;
    case Step::Quit:
        // Any reply to QUIT, even an error code, ends the mail as delivered.
        _finish(true, szDeliveredReply);
        return;
    // A reply in these steps is out of order: the greeting is awaited in Greeting, and during the
    // handshake the stream belongs to TLS.
    case Step::Connecting:
    case Step::TlsHandshake:
    case Step::Done:
        return _unexpected(szLines);
    }
}

void Smtp::_sendEhlo()
{
    step = Step::Ehlo;
    _send("EHLO there\r\n");
}

void Smtp::_afterHello()
{
    // STARTTLS is used whenever a plain link offers it, before any credentials are sent. The
    // second EHLO after the upgrade returns here with isEncrypted true.
    if (!socket->isEncrypted() && szCapabilities.contains(QStringLiteral("STARTTLS"))) {
        step = Step::StartTls;
        _send("STARTTLS\r\n");
        return;
    }
    if (szUser.isEmpty()) {
        step = Step::MailFrom;
        _send("MAIL FROM:<" + szSender.toUtf8() + ">\r\n");
        return;
    }
    if (!isAuthAllowed(socket->isEncrypted(), socket->peerAddress())) {
        _fail(tr("The SMTP server offers no encrypted connection, so the password was not sent."));
        return;
    }
    QStringList szMechanisms;
    for (const QString &szCapability : std::as_const(szCapabilities)) {
        if (szCapability.startsWith(QLatin1String("AUTH ")) || szCapability.startsWith(QLatin1String("AUTH=")))
            szMechanisms += szCapability.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // PLAIN is used only when it is listed and LOGIN is not. Otherwise, even when no mechanism is
    // listed at all, AUTH LOGIN is tried.
    if (!szMechanisms.contains(QStringLiteral("LOGIN")) && szMechanisms.contains(QStringLiteral("PLAIN"))) {
        step = Step::AuthPlain;
        // The credentials are an empty authorization identity, NUL, the user, NUL and the
        // password, sent as one base64 token.
        const QByteArray credentials = '\0' + szUser.toUtf8() + '\0' + szPassword.toUtf8();
        _send("AUTH PLAIN " + credentials.toBase64() + "\r\n");
        return;
    }
    step = Step::AuthLogin;
    _send("AUTH LOGIN\r\n");
}

void Smtp::_sendNextRecipient()
{
    // After the post-increment, nRecipient counts the recipients already asked. The RcptTo case
    // uses it both to name the refused one and to tell when the last has been asked.
    const QString &szRecipient = szRecipients.at(nRecipient++);
    _send("RCPT TO:<" + szRecipient.toUtf8() + ">\r\n");
}

void Smtp::_send(const QByteArray &line)
{
    socket->write(line);
    socket->flush();
}

void Smtp::slotDisconnected()
{
    // Once QUIT has been sent, the message is already accepted, so a close counts as delivery.
    if (step == Step::Quit)
        _finish(true, szDeliveredReply);
    else
        _fail(tr("The SMTP server closed the connection."));
}

void Smtp::slotSocketError()
{
    if (step == Step::Done)
        return;
    // An error after the message was accepted does not undo the delivery.
    if (step == Step::Quit)
        return _finish(true, szDeliveredReply);
    switch (socket->error()) {
    case QAbstractSocket::RemoteHostClosedError:
        return _fail(tr("The SMTP server closed the connection."));
    case QAbstractSocket::SslHandshakeFailedError:
        return _fail(tr("The secure connection to the SMTP server failed: %1")
                         .arg(szTlsError.isEmpty() ? socket->errorString() : szTlsError));
    default:
        return _fail(tr("Cannot reach the SMTP server %1: %2").arg(szServer, socket->errorString()));
    }
}

void Smtp::slotTimeout()
{
    if (step == Step::Quit)
        return _finish(true, szDeliveredReply);
    // QString::arg(double) uses its shortest form, so the default 60000 ms reads "60" and 1500 ms
    // reads "1.5".
    const double dSeconds = std::chrono::duration<double>(timer.intervalAsDuration()).count();
    _fail(tr("The SMTP server did not answer within %1 seconds.").arg(dSeconds));
}

void Smtp::_unexpected(const QStringList &szLines)
{
    _fail(tr("Unexpected reply from SMTP server:\n\n") + szLines.join(QLatin1Char('\n')));
}

void Smtp::_fail(const QString &szReason)
{
    // A second failure after the outcome is already fixed is ignored.
    if (step == Step::Done)
        return;
    // Say goodbye where the dialogue allows it; the connection is closed either way.
    if (socket->state() == QAbstractSocket::ConnectedState && step != Step::TlsHandshake &&
        step != Step::Connecting && step != Step::Greeting)
        _send("QUIT\r\n");
    _finish(false, szReason);
}

void Smtp::_finish(bool bSuccess, const QString &szReason)
{
    if (step == Step::Done)
        return;
    step = Step::Done;
    timer.stop();
    // Every socket connection to this object is dropped, so the close below cannot re-enter the
    // slots through disconnected() or errorOccurred.
    socket->disconnect(this);
    // This may run inside one of the socket's own signals (an error in the middle of a TLS
    // handshake among them), and the TLS backend goes on using its state after the signal
    // returns: the connection is closed, the outcome reported and the client freed only
    // from the event loop, so that a receiver may also open a dialog.
    QMetaObject::invokeMethod(
        this,
        [this, bSuccess, szReason] {
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->disconnectFromHost();
            emit finished(bSuccess, szReason, bSuccess || bNoneAccepted ? refused : MailRefusals());
            // deleteLater takes effect only after this queued call returns, so the object lives
            // through the emit.
            deleteLater();
        },
        Qt::QueuedConnection);
}
