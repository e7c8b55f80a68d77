// Mail notification: the settings in force and one SMTP client per mail.
#include "service/KirsaRaidAPI.h"
#include "service/Smtp.h"

#include <QtGlobal>

// Copies the settings field by field into mailInfo, the settings SendMail uses when it gets no
// info of its own; a null info leaves them as they were.
void CKirsaRaidAPI::SetEventForEMailNotification(const MAILINFO *info)
{
    if (!info)
        return;
    mailInfo.strServer = info->strServer;
    mailInfo.nSmtpPort = info->nSmtpPort;
    mailInfo.strSender = info->strSender;
    mailInfo.strRecipients = info->strRecipients;
    mailInfo.strUser = info->strUser;
    mailInfo.strPassword = info->strPassword;
    for (int n = 0; n < MAIL_EVENT_COUNT; ++n)
        mailInfo.eventFlag[n] = info->eventFlag[n];
}

// Without an outcome callback, a failed mail or refused recipients go to qWarning, and a fully
// accepted mail says nothing; with one, all three results go to the callback.
void CKirsaRaidAPI::SendMail(QString szBody, const MAILINFO *info, MailOutcome outcome)
{
    // The client copies everything it needs, so later changes of the settings do not
    // touch a mail under way.
    const MAILINFO &settings = info ? *info : mailInfo;
    const QString szSubject = QStringLiteral("EMail Notification from %1").arg(QStringLiteral("RaidWarden"));
    auto *client = new Smtp(settings.strServer, settings.nSmtpPort, settings.strSender,
                            settings.strRecipients, settings.strUser, settings.strPassword,
                            szSubject, szBody);
    // The client is the connection's context object, so the connection ends with the client; the
    // outcome is moved into the lambda, which then holds the only copy.
    QObject::connect(client, &Smtp::finished, client,
                     [outcome = std::move(outcome)](bool bSuccess, const QString &szReason,
                                                    const MailRefusals &refused) {
                         if (outcome)
                             outcome(bSuccess, szReason, refused);
                         else if (!bSuccess)
                             qWarning("Notification mail not sent: %s", qPrintable(szReason));
                         else if (!refused.isEmpty())
                             qWarning("Notification mail sent, but refused for: %s",
                                      qPrintable(mailrefusal::listText(refused, QStringLiteral(", "))));
                     });
}
