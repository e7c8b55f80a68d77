// One SMTP client per mail. It connects, runs the dialogue on the event loop of the thread
// that built it, reports the outcome once through finished() and then deletes itself, so
// nobody needs to hold a pointer to it.
#pragma once

#include "service/MailRefusal.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

class QHostAddress;
class QSslSocket;

class Smtp : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Longest silence of the server (or a stalled connect or TLS handshake) before giving up.
        std::chrono::milliseconds timeout{std::chrono::seconds(60)};
        // Source of the Date: header; empty means the current local time.
        std::function<QDateTime()> clock;
        // The port on which the server speaks TLS from the first byte (SMTPS).
        quint16 nImplicitTlsPort = 465;
    };

    // Port 465 means TLS from the first byte; any other port upgrades with STARTTLS when the
    // server offers it (and authentication is refused on a plain link to another machine). An empty user name means no authentication.
    Smtp(const QString &szServer, int nPort, const QString &szSender, const QString &szRecipients,
         const QString &szUser, const QString &szPassword, const QString &szSubject,
         const QString &szBody);
    Smtp(const QString &szServer, int nPort, const QString &szSender, const QString &szRecipients,
         const QString &szUser, const QString &szPassword, const QString &szSubject,
         const QString &szBody, const Options &options);
    ~Smtp() override;

    // The password travels only inside TLS or to a server on this machine.
    static bool isAuthAllowed(bool bEncrypted, const QHostAddress &peer);

    // Why a mail whose every recipient was refused failed, with szList naming them.
    static QString noneAcceptedReason(const QString &szList);

signals:
    void status(const QString &szText);
    // Emitted once, from the event loop and never from inside socket handling; the client
    // deletes itself right after. szReason is the server's last reply on success, else why
    // the mail was not delivered. refused holds the recipients the server refused with
    // 550: on success those that did not get the mail, while the others did; on failure
    // only when it refused every one of them, which is then the reason.
    void finished(bool bSuccess, const QString &szReason, const MailRefusals &refused);

private slots:
    void readyRead();
    void connected();
    void slotEncrypted();
    void slotDisconnected();
    void slotSocketError();
    void slotTimeout();

private:
    enum class Step {
        Connecting,
        Greeting,
        Ehlo,
        Helo,
        StartTls,
        TlsHandshake,
        AuthLogin,
        AuthUser,
        AuthPassword,
        AuthPlain,
        MailFrom,
        RcptTo,
        Data,
        Message,
        Quit,
        Done,
    };

    void _compose(const QString &szSenderHeader, const QString &szSubject, const QString &szBody,
                  const QDateTime &dtDate);
    void _handleReply(const QString &szCode, const QStringList &szLines);
    void _afterHello();
    void _sendEhlo();
    void _sendNextRecipient();
    void _send(const QByteArray &line);
    void _fail(const QString &szReason);
    void _unexpected(const QStringList &szLines);
    void _finish(bool bSuccess, const QString &szReason);

    QString szServer;
    QByteArray message;
    QString szSender;
    QString szUser;
    QString szPassword;
    QStringList szRecipients;
    QSslSocket *socket = nullptr;
    QTimer timer;
    Step step = Step::Connecting;
    QByteArray buffer;           // received bytes not yet forming a whole line
    QStringList szReplyLines;    // lines of the reply being received
    QStringList szCapabilities;  // EHLO keywords, upper case
    int nRecipient = 0;
    int nAccepted = 0;
    MailRefusals refused;  // each recipient refused with 550
    bool bNoneAccepted = false;
    bool bImplicitTls = false;
    QString szTlsError;
    QString szDeliveredReply;
};
