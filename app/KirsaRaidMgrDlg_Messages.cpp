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
    // Shows an event against the window's own current and previous controller copies.
    showEventMessage(nCode, nController, nRaidPort, nPort, controllerInfo, preControllerInfo);
}

void KirsaRaidMgrDlg::showEventMessage(unsigned int nCode, unsigned char nController, unsigned char nRaidPort,
                                       unsigned char nPort, const KV900_CONTROLLER_INFO *current,
                                       const KV900_CONTROLLER_INFO *previous)
{
    HW_MONITOR_INFO monitor{};
    // The monitor copy goes to BuildEventMessage whatever this read returned; its result is not
    // checked.
    g_KirsaRaidAPI.GetSystemInfoCopy(nController, &monitor);
    EventMessage message;
    // A false result means no window, no log line and no mail for this event.
    if (!BuildEventMessage(nCode, nController, nRaidPort, nPort, current, previous, monitor, message))
        return;
    EVENTLOG_DATA &record = message.record;
    // Stamped before translation and logging, so both carry the moment the event was shown.
    record.eventTime = QDateTime::currentDateTime();

    QString szTranslated;
    QString szEnglish;
    g_KirsaRaidAPI.TranslateEventMessage(&record, szTranslated, szEnglish);
    // A disk error event without any error bit has no text: it leaves no trace.
    if (nCode == EV_DISK_ERROR && (szTranslated.isEmpty() || szEnglish.isEmpty()))
        return;

    QString szBody;
    // The body stays empty unless the mail settings select this event, and an empty body is what
    // keeps the mail from being sent.
    if (IsEventMailed(message, g_KirsaRaidAPI.mailInfo.eventFlag))
        szBody = MailBody(record.nEventType, szEnglish);

    auto *messageWnd = new MessageWindow(szTranslated, record.nEventType, this, false);
    messageWnd->setAttribute(Qt::WA_DeleteOnClose);
    // The log line is written before the mail goes out, so it stands whatever the mail's outcome.
    _appendToLog(record);
    if (!szBody.isEmpty()) {
        // The mail callback can come after the window is gone; the QPointer makes it do nothing
        // then, and the controller's name and number are copied because the record is local.
        const QPointer<KirsaRaidMgrDlg> self(this);
        g_KirsaRaidAPI.SendMail(szBody, nullptr,
                                [self, strController = record.strController, nController = record.nController](
                                    bool bSuccess, const QString &szReason, const MailRefusals &refused) {
                                    if (!self)
                                        return;
                                    // A failed send and a sent mail with refused recipients are
                                    // logged and warned of separately; a clean send reports
                                    // nothing.
                                    if (!bSuccess)
                                        self->ReportMailFailure(szReason, strController, nController, refused);
                                    else if (!refused.isEmpty())
                                        self->ReportMailRefusals(refused, strController, nController);
                                });
    }
    // Hidden to the tray or minimised, the window comes back as from the tray, so that
    // the message does not stay out of sight with it.
    if (isHiddenFromUser())
        slotTrayIconShowWnd();
    // Without a screen, the placement bounds fall back to the window's own rectangle.
    const QScreen *screen = this->screen();
    messageWindows.add(messageWnd, ProgressMessage::centeredPosition(pos(), size(), messageWnd->size()),
                       screen ? screen->availableGeometry() : QRect(pos(), size()));
    messageWnd->show();
}

namespace {

// A mail's reason in the log is cut here; refused addresses are kept whole beyond it.
constexpr qsizetype kMaxLogReason = 200;

} // namespace

// Logs at most kMaxLogReason characters of the reason but shows it whole in the box; with
// refusals, the logged reason is rebuilt around them instead.
void KirsaRaidMgrDlg::ReportMailFailure(const QString &szReason, const QString &strController,
                                       unsigned char nController, const MailRefusals &refused)
{
    QString szLogReason = szReason.left(kMaxLogReason);
    if (!refused.isEmpty()) {
        // The wrapper's length with an empty argument is its fixed text, so the refusal list gets
        // the rest: were that lead 40 characters, logText would get 160.
        const qsizetype nLead = Smtp::noneAcceptedReason(QString()).size();
        szLogReason = Smtp::noneAcceptedReason(mailrefusal::logText(refused, kMaxLogReason - nLead));
    }
    _logMailOutcome(EV_MAIL_FAILED, szLogReason, strController, nController);
    _warnOfMail(tr("The notification mail could not be sent:\n\n%1").arg(szReason));
}

void KirsaRaidMgrDlg::ReportMailRefusals(const MailRefusals &refused, const QString &strController,
                                        unsigned char nController)
{
    // The log gets the refusals cut to kMaxLogReason; the box gets every refused recipient on its
    // own line.
    _logMailOutcome(EV_MAIL_PARTLY_REFUSED, mailrefusal::logText(refused, kMaxLogReason), strController,
                    nController);
    _warnOfMail(tr("The notification mail was sent, but the SMTP server refused these recipient(s):\n\n%1")
                    .arg(mailrefusal::listText(refused, QStringLiteral("\n"))));
}

void KirsaRaidMgrDlg::_logMailOutcome(int nCode, const QString &szText, const QString &strController,
                                      unsigned char nController)
{
    // One log line, never mailed itself, so that a dead server cannot feed a loop.
    EVENTLOG_DATA record;
    record.eventTime = QDateTime::currentDateTime();
    record.nEventType = 1;
    record.nCode = nCode;
    record.strModule = QStringLiteral("EMail Notification");
    // The mail outcome text travels in the record's strRaid field.
    record.strRaid = szText;
    record.strDisk = QStringLiteral("NULL");
    record.nDisk = 0;
    record.strController = strController;
    record.nController = nController;
    _appendToLog(record);
    // Unlike showEventMessage, this announces the new line to the event log page itself.
    emit EventLogChanged();
}

void KirsaRaidMgrDlg::_warnOfMail(const QString &szText)
{
    // A burst of mail outcomes brings one box, not a stack of them.
    if (bMailWarningOpen)
        return;
    // Set before the box opens and cleared only when it is answered, so outcomes in between are
    // logged but not warned of.
    bMailWarningOpen = true;
    const QPointer<KirsaRaidMgrDlg> self(this);
    // self keeps the flag from being touched on a window destroyed before the answer.
    _warn(QStringLiteral("EMail Notification"), szText, [self] {
        if (self)
            self->bMailWarningOpen = false;
    });
}

void KirsaRaidMgrDlg::_appendToLog(const EVENTLOG_DATA &record)
{
    CKirsaRaidAPI::EventLogFailure failure;
    g_KirsaRaidAPI.AppendEventLog(&record, &failure);
    // An empty reason is taken as success; otherwise a warning names the path and reason, once for
    // every failed append.
    if (failure.szReason.isEmpty())
        return;
    _warn(KirsaTableTr("CKirsaRaidAPI", st_szCommonText, 9),
          tr("The event log %1 cannot be written: %2\n\nEvents are listed on the event log page until the "
             "program ends, but they are not kept.")
              .arg(failure.szPath, failure.szReason));
}

void KirsaRaidMgrDlg::_warn(const QString &szTitle, const QString &szText, std::function<void()> onAnswered)
{
    // Modeless, over whatever window is active, so the warning never blocks; onAnswered runs on
    // any answer and may be empty.
    userprompt::Prompt prompt{QMessageBox::Warning, szTitle, szText, QMessageBox::Ok};
    prompt.bModeless = true;
    userprompt::show(QApplication::activeWindow(), prompt,
                     [onAnswered = std::move(onAnswered)](QMessageBox::StandardButton) {
                         if (onAnswered)
                             onAnswered();
                     });
}
