#include "app/RequestVerdict.h"

#include "app/EventReaction.h"
#include "service/KirsaRaidAPIDef.h"

#include <algorithm>
#include <cstring>

bool CreationCarriedOut(const CONTROLLER &controller, const RAID_VOLUME &request)
{
    const int nMembers = request.nMemberCount;
    if (nMembers == 0 || nMembers > KV900_MAX_MEMBERS)
        return false;
    for (const RAID_PORT &raid : controller.raidPort) {
        if (raid.nType != KV900_RAID_TYPE_RAID || raid.nLevel != request.nLevel || raid.nMemberCount != nMembers)
            continue;
        bool bAll = true;
        for (int m = 0; m < nMembers && bAll; ++m) {
            const RAID_MEMBER &member = raid.members[m];
            bAll = member.bPresent == 1 && member.nPort == request.memberPort[m]
                   && member.nPage == request.memberPage[m] && member.nStart == request.memberStart[m]
                   && member.nSize == request.memberSize[m];
        }
        if (bAll)
            return true;
    }
    return false;
}

bool DeletionCarriedOut(const CONTROLLER &controller, const RAID_DELETEINFO &request)
{
    const int nRaids = std::min<int>(request.nRaidCount, KV900_MAX_RAIDS);
    if (nRaids == 0)
        return false;
    for (int j = 0; j < nRaids; ++j) {
        for (const RAID_PORT &raid : controller.raidPort) {
            if (raid.nType == KV900_RAID_TYPE_RAID
                && std::memcmp(raid.szName, request.szRaidName[j], sizeof(raid.szName)) == 0
                && std::memcmp(raid.szSerial, request.szRaidSerial[j], sizeof(raid.szSerial)) == 0)
                return false;
        }
    }
    return true;
}

RequestVerdict JudgeKeptRequest(const KeptRequest &request, const CONTROLLER *controller, bool bChanged)
{
    if (!controller)
        return RequestVerdict::Failed;
    const bool bDone = (request.nKind == PendingRequest::kCreation && request.volume && CreationCarriedOut(*controller, *request.volume))
                       || (request.nKind == PendingRequest::kDeletion && request.deleteInfo
                           && DeletionCarriedOut(*controller, *request.deleteInfo));
    if (bDone)
        return RequestVerdict::Done;
    return bChanged ? RequestVerdict::Failed : RequestVerdict::NotSeenYet;
}
