// The verdict on the kept configuration request where no controller event gives it. A
// re-discovery makes the state it finds the baseline of later events, so a change the
// chip carried out before it is never reported; and a wait that runs out may end a
// request that took effect all the same. Both times the controller itself is asked,
// found by its serial word and the disks the request names wherever it now sits (a disk
// pulled since counts neither way); where enclosures of one serial word cannot be told
// apart so, the record gives no verdict.
#include "app/KirsaRaidMgrDlg.h"

#include "app/ProgressMessage.h"
#include "app/RequestVerdict.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A copy of the kept request and what the read of its controller found, shared between
// the GUI thread and the device worker.
struct TimedOutRequest {
    uint8_t nKind = 0;
    RAID_VOLUME volume{};
    RAID_DELETEINFO deleteInfo{};
    raidrequest::RequestTarget target{};
    int nIndex = kNoController;
    CONTROLLER record{};

    KeptRequest kept() const { return {nKind, &volume, &deleteInfo}; }
};

} // namespace

void KirsaRaidMgrDlg::slotConfigureTarget(const raidrequest::RequestTarget &target)
{
    pendingTarget = target;
}

void KirsaRaidMgrDlg::judgeAfterRediscovery()
{
    if (nPendingRequest == 0 || !progressWnd->isVisible())
        return;
    const int c = FindRequestController(controllerInfo, nControllerCount, pendingTarget);
    // Only a re-discovery that missed the request's own enclosure can have lost the events
    // of a change made before it; another enclosure or disk of the host coming or going
    // leaves its record and its events alone.
    if (c == kNoController)
        bPendingControllerChanged = true;
    // Not there, or not told apart from another, is no verdict: the events or the
    // time-out give it.
    if (c < 0)
        return;
    // The worker may still send after this re-discovery, and then the events come as
    // usual: only a change the record shows made is judged here.
    const RequestVerdict verdict =
        JudgeKeptRequest({nPendingRequest, &pendingVolume, &pendingDeleteInfo}, &controllerInfo[c].ctrlRecord, false);
    if (verdict == RequestVerdict::NotSeenYet)
        return;
    emit closeProgressMessage(verdict == RequestVerdict::Done);
    showCarriedOutChanges(uchar(c), controllerInfo[c].ctrlRecord);
    // The batch that re-discovered the controller ends with InfoChanged: the pages refresh
    // and clear the busy flag then.
    forgetPendingRequest();
}

void KirsaRaidMgrDlg::showCarriedOutChanges(unsigned char nController, const CONTROLLER &record)
{
    if (nController >= KV900_MAX_CONTROLLERS)
        return;
    // A creation is named from the record as it is now, a deletion from the controller as
    // the request saw it, as their events would read the window's two copies.
    auto current = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
    auto previous = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
    std::copy(controllerInfo, controllerInfo + KV900_MAX_CONTROLLERS, current.get());
    std::copy(preControllerInfo, preControllerInfo + KV900_MAX_CONTROLLERS, previous.get());
    current[nController].ctrlRecord = record;
    previous[nController].ctrlRecord = pendingTarget.snapshot;
    const KeptRequest kept{nPendingRequest, &pendingVolume, &pendingDeleteInfo};
    for (const CarriedOutChange &change : CarriedOutChanges(kept, pendingTarget.snapshot, record)) {
        showEventMessage(change.nCode, nController, change.nRaidPort, 0, current.get(), previous.get());
        const CONTROLLER &named = change.nCode == EV_RAID_CREATED ? record : pendingTarget.snapshot;
        if (change.nRaidPort < KV900_MAX_RAIDS)
            loggedChanges.add(change.nCode, named.raidPort[change.nRaidPort]);
    }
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
    request->target = pendingTarget;
    const unsigned int nRun = nPendingRun;
    deviceWorker.submit(
        [request] {
            // Every controller of the serial word is read afresh; no other can be it.
            auto table = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
            const int nCount = g_KirsaRaidAPI.GetControllerTable(table.get());
            for (int c = 0; c < nCount; ++c) {
                CONTROLLER &record = table[c].ctrlRecord;
                if (record.nSerial == request->target.snapshot.nSerial
                    && !g_KirsaRaidAPI.ReadControllerRecord(uchar(c), &record))
                    std::memset(&record, 0, sizeof(record));
            }
            request->nIndex = FindRequestController(table.get(), nCount, request->target);
            if (request->nIndex >= 0)
                request->record = table[request->nIndex].ctrlRecord;
            return 0;
        },
        [this, request, nRun](int) {
            // Another verdict or another request came meanwhile.
            if (nRun != nPendingRun || nPendingRequest == 0)
                return;
            // Enclosures the record cannot tell apart: the time-out's own question.
            if (request->nIndex == kSeveralControllers) {
                progressWnd->slotGiveUp();
                return;
            }
            const CONTROLLER *record = request->nIndex >= 0 ? &request->record : nullptr;
            const RequestVerdict verdict = JudgeKeptRequest(request->kept(), record, bPendingControllerChanged);
            if (verdict == RequestVerdict::NotSeenYet) {
                // The controller stayed and shows nothing of the request: it may hang.
                progressWnd->slotGiveUp();
                return;
            }
            emit closeProgressMessage(verdict == RequestVerdict::Done);
            if (record)
                showCarriedOutChanges(uchar(request->nIndex), *record);
            forgetConfiguration();
        });
}
