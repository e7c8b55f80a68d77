// One controller or sensor event made visible: the message window, the event log line
// and, when the user asked for it, the mail.
#include "app/KirsaRaidMgrDlg.h"

#include "app/EventReaction.h"
#include "shell/MessageWindow.h"
#include "app/ProgressMessage.h"

#include "service/Smtp.h"
#include "shell/UserPrompt.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QScreen>

void KirsaRaidMgrDlg::ShowMessageBox(unsigned int nCode, unsigned char nController, unsigned char nRaidPort,
                                     unsigned char nPort)
{
    showEventMessage(nCode, nController, nRaidPort, nPort, controllerInfo, preControllerInfo);
}

void KirsaRaidMgrDlg::showEventMessage(unsigned int nCode, unsigned char nController, unsigned char nRaidPort,
                                       unsigned char nPort, const KV900_CONTROLLER_INFO *current,
                                       const KV900_CONTROLLER_INFO *previous)
{
    HW_MONITOR_INFO monitor{};
    g_KirsaRaidAPI.GetSystemInfoCopy(nController, &monitor);
    EventMessage message;
    if (!BuildEventMessage(nCode, nController, nRaidPort, nPort, current, previous, monitor, message))
        return;
    EVENTLOG_DATA &record = message.record;
    record.eventTime = QDateTime::currentDateTime();

    QString szTranslated;
    QString szEnglish;
    g_KirsaRaidAPI.TranslateEventMessage(&record, szTranslated, szEnglish);
    // A disk error event without any error bit has no text: it leaves no trace.
    if (nCode == EV_DISK_ERROR && (szTranslated.isEmpty() || szEnglish.isEmpty()))
        return;

    QString szBody;
    if (IsEventMailed(message, g_KirsaRaidAPI.mailInfo.eventFlag))
        szBody = MailBody(record.nEventType, szEnglish);

    auto *messageWnd = new MessageWindow(szTranslated, record.nEventType, this, false);
    messageWnd->setAttribute(Qt::WA_DeleteOnClose);
    g_KirsaRaidAPI.AppendEventLog(&record);
    if (!szBody.isEmpty()) {
        const QPointer<KirsaRaidMgrDlg> self(this);
        g_KirsaRaidAPI.SendMail(szBody, nullptr,
                                [self, strController = record.strController, nController = record.nController](
                                    bool bSuccess, const QString &szReason, const QStringList &szRefused) {
                                    if (!self)
                                        return;
                                    // Recipients the server refused did not get it, though others did.
                                    if (!bSuccess)
                                        self->ReportMailFailure(szReason, strController, nController);
                                    else if (!szRefused.isEmpty())
                                        self->ReportMailFailure(Smtp::refusedReason(szRefused), strController,
                                                                nController);
                                });
    }
    // Hidden to the tray or minimised, the window comes back as from the tray, so that
    // the message does not stay out of sight with it.
    if (isHiddenFromUser())
        slotTrayIconShowWnd();
    const QScreen *screen = this->screen();
    messageWindows.add(messageWnd, ProgressMessage::centeredPosition(pos(), size(), messageWnd->size()),
                       screen ? screen->availableGeometry() : QRect(pos(), size()));
    messageWnd->show();
}

void KirsaRaidMgrDlg::ReportMailFailure(const QString &szReason, const QString &strController,
                                       unsigned char nController)
{
    // One log line, never mailed itself, so that a dead server cannot feed a loop.
    EVENTLOG_DATA record;
    record.eventTime = QDateTime::currentDateTime();
    record.nEventType = 1;
    record.nCode = EV_MAIL_FAILED;
    record.strModule = QStringLiteral("EMail Notification");
    record.strRaid = szReason.left(200);
    record.strDisk = QStringLiteral("NULL");
    record.nDisk = 0;
    record.strController = strController;
    record.nController = nController;
    g_KirsaRaidAPI.AppendEventLog(&record);
    emit EventLogChanged();

    // A burst of failed mails brings one box, not a stack of them.
    if (bMailWarningOpen)
        return;
    bMailWarningOpen = true;
    const QPointer<KirsaRaidMgrDlg> self(this);
    userprompt::Prompt prompt{QMessageBox::Warning, QStringLiteral("EMail Notification"),
                              tr("The notification mail could not be sent:\n\n%1").arg(szReason), QMessageBox::Ok};
    prompt.bModeless = true;
    userprompt::show(QApplication::activeWindow(), prompt,
                     [self](QMessageBox::StandardButton) {
                         if (self)
                             self->bMailWarningOpen = false;
                     });
}
