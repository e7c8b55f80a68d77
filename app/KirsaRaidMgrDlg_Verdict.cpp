// The verdict on the kept configuration request where no controller event gives it. A
// re-discovery makes the state it finds the baseline of later events, so a change the
// chip carried out before it is never reported; and a wait that runs out may end a
// request that took effect all the same. Both times the controller itself is asked,
// found by its serial wherever it now sits.
#include "app/KirsaRaidMgrDlg.h"

#include "app/ProgressMessage.h"
#include "app/RequestVerdict.h"

#include <memory>

namespace {

// The index of the controller with nSerial among the first nCount of `table`; -1 if none.
int FindController(const KV900_CONTROLLER_INFO *table, int nCount, uint32_t nSerial)
{
    for (int c = 0; c < nCount && c < KV900_MAX_CONTROLLERS; ++c)
        if (table[c].ctrlRecord.nSerial == nSerial)
            return c;
    return -1;
}

// A copy of the kept request and what the read of its controller found, shared between
// the GUI thread and the device worker.
struct TimedOutRequest {
    uint8_t nKind = 0;
    RAID_VOLUME volume{};
    RAID_DELETEINFO deleteInfo{};
    uint32_t nSerial = 0;
    bool bFound = false;
    CONTROLLER record{};

    KeptRequest kept() const { return {nKind, &volume, &deleteInfo}; }
};

} // namespace

void KirsaRaidMgrDlg::slotConfigureTarget(unsigned int nControllerSerial)
{
    nPendingSerial = nControllerSerial;
}

void KirsaRaidMgrDlg::judgeAfterRediscovery()
{
    if (nPendingRequest == 0 || !progressWnd->isVisible())
        return;
    bPendingControllerChanged = true;
    const int c = FindController(controllerInfo, nControllerCount, nPendingSerial);
    // Not there yet is no verdict: the worker may still send after the re-discovery, and
    // then the events come as usual.
    if (c < 0
        || JudgeKeptRequest({nPendingRequest, &pendingVolume, &pendingDeleteInfo}, &controllerInfo[c].ctrlRecord,
                            true)
               != RequestVerdict::Done)
        return;
    emit closeProgressMessage(true);
    // The batch that re-discovered the controller ends with InfoChanged: the pages refresh
    // and clear the busy flag then.
    forgetPendingRequest();
}

void KirsaRaidMgrDlg::slotJudgeTimedOutRequest()
{
    if (nPendingRequest == 0) {
        progressWnd->slotGiveUp();
        return;
    }
    auto request = std::make_shared<TimedOutRequest>();
    request->nKind = nPendingRequest;
    request->volume = pendingVolume;
    request->deleteInfo = pendingDeleteInfo;
    request->nSerial = nPendingSerial;
    const unsigned int nRun = nPendingRun;
    deviceWorker.submit(
        [request] {
            auto table = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
            const int c = FindController(table.get(), g_KirsaRaidAPI.GetControllerTable(table.get()), request->nSerial);
            request->bFound = c >= 0 && g_KirsaRaidAPI.ReadControllerRecord(uchar(c), &request->record)
                              && request->record.nSerial == request->nSerial;
            return 0;
        },
        [this, request, nRun](int) {
            // Another verdict or another request came meanwhile.
            if (nRun != nPendingRun || nPendingRequest == 0)
                return;
            switch (JudgeKeptRequest(request->kept(), request->bFound ? &request->record : nullptr,
                                     bPendingControllerChanged)) {
            case RequestVerdict::Done:
                emit closeProgressMessage(true);
                forgetConfiguration();
                break;
            case RequestVerdict::Failed:
                emit closeProgressMessage(false);
                forgetConfiguration();
                break;
            case RequestVerdict::NotSeenYet:
                // The controller stayed and shows nothing of the request: it may hang.
                progressWnd->slotGiveUp();
                break;
            }
        });
}
