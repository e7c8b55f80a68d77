/*
 * Checks a kept creation or deletion request against a controller record. CreatedRaidSlot and
 * DeletionCarriedOut look for the request's result in the record, and JudgeKeptRequest turns their
 * findings into a verdict. CarriedOutChanges turns the same findings into the events that would
 * have reported them. FindRequestController picks the request's controller out of the discovery
 * table.
 */
#include "app/RequestVerdict.h"

#include "app/EventReaction.h"
#include "service/KirsaRaidAPIDef.h"

#include <algorithm>

int CreatedRaidSlot(const CONTROLLER &controller, const RAID_VOLUME &request, bool *pbGood)
{
    const int nMembers = request.nMemberCount;
    // A request with no members, or more than a RAID can hold, cannot match any slot.
    if (nMembers == 0 || nMembers > KV900_MAX_MEMBERS)
        return -1;
    for (uint8_t r = 0; r < KV900_MAX_RAIDS; ++r) {
        const RAID_PORT &raid = controller.raidPort[r];
        if (raid.nType != KV900_RAID_TYPE_RAID || raid.nLevel != request.nLevel)
            continue;
        // Each candidate slot gets fresh marks and goodness; member m must then be marked by
        // MatchCreatedMember and start where the request asked.
        bool memberMarks[KV900_MAX_MEMBERS] = {};
        bool bGood = true;
        bool bAll = true;
        for (int m = 0; m < nMembers && bAll; ++m)
            bAll = MatchCreatedMember(controller, request, r, request.memberPort[m], memberMarks, bGood)
                   && memberMarks[m] && raid.members[m].nStart == request.memberStart[m];
        if (!bAll)
            continue;
        // The first matching slot wins, and *pbGood reports that slot's state only.
        if (pbGood)
            *pbGood = bGood;
        return r;
    }
    return -1;
}

bool DeletionCarriedOut(const CONTROLLER &controller, const RAID_DELETEINFO &request)
{
    const int nRaids = std::min<int>(request.nRaidCount, KV900_MAX_RAIDS);
    // An empty deletion list counts as not carried out, so it never yields Done.
    if (nRaids == 0)
        return false;
    for (int j = 0; j < nRaids; ++j)
        if (RaidSlotNamed(controller, request.szRaidName[j], request.szRaidSerial[j]) >= 0)
            return false;
    return true;
}

int FindRequestController(const KV900_CONTROLLER_INFO *table, int nCount, const raidrequest::RequestTarget &target)
{
    int nFound = kNoController;
    for (int c = 0; c < nCount && c < KV900_MAX_CONTROLLERS; ++c) {
        if (!raidrequest::MayBeTargetController(target, table[c].ctrlRecord))
            continue;
        // A second candidate ends the search at once, since the table cannot tell which one is
        // meant.
        if (nFound != kNoController)
            return kSeveralControllers;
        nFound = c;
    }
    return nFound;
}

RequestVerdict JudgeKeptRequest(const KeptRequest &request, const CONTROLLER *controller, bool bChanged)
{
    if (!controller)
        return RequestVerdict::Failed;
    if (request.nKind == PendingRequest::kCreation && request.volume) {
        bool bGood = false;
        if (CreatedRaidSlot(*controller, *request.volume, &bGood) >= 0)
            return bGood ? RequestVerdict::Done : RequestVerdict::Failed;
    } else if (request.nKind == PendingRequest::kDeletion && request.deleteInfo
               && DeletionCarriedOut(*controller, *request.deleteInfo)) {
        return RequestVerdict::Done;
    }
    // Nothing is found in the record: with bChanged, no event can still report the change, so it
    // fails; otherwise its event may yet arrive.
    return bChanged ? RequestVerdict::Failed : RequestVerdict::NotSeenYet;
}

QList<CarriedOutChange> CarriedOutChanges(const KeptRequest &request, const CONTROLLER &snapshot,
                                          const CONTROLLER &controller)
{
    QList<CarriedOutChange> changes;
    if (request.nKind == PendingRequest::kCreation && request.volume) {
        const int nSlot = CreatedRaidSlot(controller, *request.volume);
        if (nSlot >= 0)
            changes.append({EV_RAID_CREATED, uint8_t(nSlot)});
    } else if (request.nKind == PendingRequest::kDeletion && request.deleteInfo) {
        const RAID_DELETEINFO &info = *request.deleteInfo;
        // A named RAID still present in the record was not deleted and yields no change.
        for (int j = 0; j < std::min<int>(info.nRaidCount, KV900_MAX_RAIDS); ++j) {
            if (RaidSlotNamed(controller, info.szRaidName[j], info.szRaidSerial[j]) >= 0)
                continue;
            const int nSlot = RaidSlotNamed(snapshot, info.szRaidName[j], info.szRaidSerial[j]);
            // The slot comes from the snapshot, because the record read now no longer holds the
            // deleted RAID.
            changes.append({EV_RAID_DELETED, uint8_t(nSlot >= 0 ? nSlot : 0xFF)});
        }
    }
    return changes;
}
