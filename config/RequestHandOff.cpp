/*
 * Carries out the shared end of Apply. confirm shows a Yes/No box without blocking and, on Yes,
 * checks the generation and the busy state before it calls send. start then loads the worker with
 * the records and the snapshot and runs it. nGeneration and bAsking are shared between the
 * question and its later answer.
 */
#include "config/RequestHandOff.h"

#include "config/RaidRequest.h"
#include "shell/UserPrompt.h"

namespace raidrequest {

RequestHandOff::RequestHandOff(QWidget &page, ConfigureRaidThread &worker)
    : m_page(&page), m_worker(worker)
{
}

bool RequestHandOff::isBusy() const
{
    // Busy if either the service reports a configuration in progress or this page's worker thread
    // has not yet finished.
    return g_KirsaRaidAPI.IsRaidConfigure() || m_worker.isRunning();
}

void RequestHandOff::confirm(const QString &szTitle, const QString &szQuestion, std::function<void()> send)
{
    userprompt::Prompt prompt;
    prompt.icon = QMessageBox::Information;
    prompt.szTitle = szTitle;
    prompt.szText = szQuestion;
    prompt.buttons = QMessageBox::Yes | QMessageBox::No;
    prompt.defaultButton = QMessageBox::No;
    // Remembered when the question is asked; any dataReplaced call while the box is open makes
    // nGeneration differ by the time the answer comes.
    const unsigned int nAsked = nGeneration;
    bAsking = true;
    // The hand-off lives as long as its page: the page pointer guards both.
    userprompt::show(m_page, prompt,
                     [this, page = m_page, szTitle, nAsked, send = std::move(send)](QMessageBox::StandardButton answer) {
                         if (!page)
                             return;
                         // Cleared on every answer, No included, before any check is made.
                         bAsking = false;
                         if (answer != QMessageBox::Yes)
                             return;
                         QString szWhy;
                         // A replaced page is reported in preference to a busy one; either warning
                         // reuses the question's title, and nothing is sent.
                         if (nAsked != nGeneration)
                             szWhy = ChangedWhileAskingText();
                         else if (isBusy())
                             szWhy = KirsaTableTr("CKirsaRaidAPI", st_szPageMsgText, 0);
                         if (!szWhy.isEmpty()) {
                             userprompt::show(page, {QMessageBox::Warning, szTitle, szWhy});
                             return;
                         }
                         send();
                     });
}

void RequestHandOff::start(uchar nController, const RAID_VOLUME *volumes, int n, uchar nType,
                           const KV900_CONTROLLER_INFO &snapshot, const int *deleteSlots, int nDeleteSlots)
{
    // The records go in first, then the snapshot and deletion slots the worker checks against; the
    // thread starts only after both are loaded.
    m_worker.doConfigure(nController, volumes, uchar(n), nullptr, 0, nType);
    m_worker.setSnapshot(snapshot, deleteSlots, nDeleteSlots);
    m_worker.start(QThread::InheritPriority);
}

} // namespace raidrequest
