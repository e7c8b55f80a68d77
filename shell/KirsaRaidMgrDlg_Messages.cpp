// One controller or sensor event made visible: the message window, the event log line
// and, when the user asked for it, the mail.
#include "shell/KirsaRaidMgrDlg.h"

#include "shell/EventReaction.h"
#include "shell/MessageWindow.h"
#include "shell/ProgressMessage.h"

#include <QDateTime>

void KirsaRaidMgrDlg::ShowMessageBox(unsigned int nCode, unsigned char nController, unsigned char nRaidPort,
                                     unsigned char nPort)
{
    HW_MONITOR_INFO monitor{};
    g_KirsaRaidAPI.GetSystemInfoCopy(nController, &monitor);
    EventMessage message;
    if (!BuildEventMessage(nCode, nController, nRaidPort, nPort, controllerInfo, preControllerInfo, monitor,
                           message))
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
    if (message.nMailFlag >= 0 && message.nMailFlag < MAIL_EVENT_COUNT
        && g_KirsaRaidAPI.mailInfo.eventFlag[message.nMailFlag] != 0)
        szBody = MailBody(record.nEventType, szEnglish);

    auto *messageWnd = new MessageWindow(szTranslated, record.nEventType, this, false);
    messageWnd->setAttribute(Qt::WA_DeleteOnClose);
    g_KirsaRaidAPI.AppendEventLog(&record);
    if (!szBody.isEmpty())
        g_KirsaRaidAPI.SendMail(szBody, nullptr);
    if (!isVisible())
        setVisible(true);
    messageWnd->move(ProgressMessage::centeredPosition(pos(), size(), messageWnd->size()));
    messageWnd->show();
}
