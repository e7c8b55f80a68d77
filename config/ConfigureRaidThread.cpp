/*
 * Runs one loaded RAID request on a worker thread. doConfigure copies the request lists and clears
 * any earlier snapshot. setSnapshot then records the controller record and deletion slots the
 * request was built from. run waits for the device-access flag, rereads the controller, checks it
 * with requestStillHolds and only then calls ConfigureRaid. A process-wide counter marks the
 * workers inside run for anyRunning; every run that takes the flag emits exactly one finish
 * signal, while an abandoned wait emits none.
 */
#include "config/ConfigureRaidThread.h"

#include "config/RaidRequest.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Counts the workers of all instances that are inside run; the RunningMark guard in run raises it
// on entry and lowers it on every exit path.
std::atomic<int> ConfigureRaidThread::nRunning{0};

namespace {
// The pause between two attempts to take the device-access flag.
constexpr unsigned long kFlagRetryMs = 10;
} // namespace

ConfigureRaidThread::ConfigureRaidThread(QObject *parent, CKirsaRaidAPI &api)
    : QThread(parent)
    , m_api(api)
{
    std::memset(volumes, 0, sizeof(volumes));
    std::memset(secondVolumes, 0, sizeof(secondVolumes));
    std::memset(&snapshot, 0, sizeof(snapshot));
}

ConfigureRaidThread::~ConfigureRaidThread()
{
    // Abandoning before wait lets a worker still polling for the flag return at its next retry, so
    // destruction does not block on it; a worker already past the flag finishes its command first.
    abandon();
    wait();
}

void ConfigureRaidThread::doConfigure(uchar nControllerIndex, const RAID_VOLUME *firstList, uchar nFirst,
                                      const RAID_VOLUME *secondList, uchar nSecond, uchar nType)
{
    nController = nControllerIndex;
    // A null list forces its count to 0, and any larger count is capped at KV900_MAX_VOLUMES, so a
    // count of 7 takes only the first KV900_MAX_VOLUMES records.
    nFirst = firstList ? std::min<uchar>(nFirst, KV900_MAX_VOLUMES) : 0;
    nSecond = secondList ? std::min<uchar>(nSecond, KV900_MAX_VOLUMES) : 0;
    std::memset(volumes, 0, sizeof(volumes));
    if (nFirst != 0)
        std::memcpy(volumes, firstList, sizeof(RAID_VOLUME) * nFirst);
    nVolumes = nFirst;
    std::memset(secondVolumes, 0, sizeof(secondVolumes));
    nSecondVolumes = nSecond;
    if (nSecond != 0)
        std::memcpy(secondVolumes, secondList, sizeof(RAID_VOLUME) * nSecond);
    nConfigureType = nType;
    // A new request never inherits the previous one's snapshot.
    bHasSnapshot = false;
    // The deletion slots belong to the snapshot and are cleared with it, so setSnapshot must be
    // called after doConfigure and never before it.
    nDeleteSlots = 0;
    // Clears an abandon left from an earlier request, so the new run waits for the flag again.
    bAbandoned = false;
}

void ConfigureRaidThread::setSnapshot(const KV900_CONTROLLER_INFO &record, const int *raidSlots, int nSlots)
{
    snapshot = record;
    bHasSnapshot = true;
    nDeleteSlots = 0;
    // At most KV900_MAX_RAIDS slots are copied. A null raidSlots leaves nDeleteSlots at 0, which a
    // deletion accepts only when it has no volumes either.
    for (int i = 0; raidSlots && i < nSlots && nDeleteSlots < KV900_MAX_RAIDS; ++i)
        deleteSlots[nDeleteSlots++] = raidSlots[i];
}

bool ConfigureRaidThread::requestStillHolds(const CONTROLLER &fresh) const
{
    // A disk swapped at a named port since the page showed it must never receive the
    // request (a creation would overwrite it; a deletion would not be the one confirmed).
    if (!bHasSnapshot || !raidrequest::SameController(snapshot.ctrlRecord, fresh, volumes, nVolumes))
        return false;
    // Types 1 and 3 create RAIDs; types 2 and 4 delete them.
    const bool bCreate = nConfigureType == 1 || nConfigureType == 3;
    if (bCreate) {
        // This is a copy of the snapshot with the freshly read controller record put in, so the
        // free-area checks see the current disks.
        auto info = std::make_unique<KV900_CONTROLLER_INFO>(snapshot);
        info->ctrlRecord = fresh;
        for (uchar k = 0; k < nVolumes; ++k)
            if (!raidrequest::CheckCreateRequest(m_api, *info, volumes[k]).isEmpty())
                return false;
        return true;
    }
    // Each deletion record must pair with one slot recorded by setSnapshot; any difference in the
    // counts refuses the request.
    if (nDeleteSlots != nVolumes)
        return false;
    for (int k = 0; k < nDeleteSlots; ++k)
        if (!raidrequest::SameRaidInSlot(snapshot.ctrlRecord, fresh, deleteSlots[k]))
            return false;
    return true;
}

void ConfigureRaidThread::run()
{
    struct RunningMark {
        RunningMark() { ++nRunning; }
        ~RunningMark() { --nRunning; }
    } mark;

    // The flag is retried every kFlagRetryMs; an abandon seen while waiting returns without a
    // finish signal.
    DeviceAccessGuard guard(m_api);
    while (!guard.owns()) {
        if (bAbandoned)
            return;
        msleep(kFlagRetryMs);
        guard.tryTake();
    }
    // ConfigureRaid gets mode 1 for the create types and mode 2 for the delete types.
    const uchar mode = (nConfigureType == 1 || nConfigureType == 3) ? 1 : 2;
    m_api.SetRaidConfigureChange(true);

    bool bResult = false;
    CONTROLLER fresh;
    std::memset(&fresh, 0, sizeof(fresh));
    // A failed read or a request that no longer holds leaves bResult false: nothing is sent and
    // the page is told of a failure.
    if (m_api.ReadControllerRecord(nController, &fresh) && requestStillHolds(fresh))
        bResult = m_api.ConfigureRaid(nController, nVolumes, volumes, nSecondVolumes,
                                      nSecondVolumes != 0 ? secondVolumes : nullptr, mode);
    guard.release();

    // Types 1 and 2 report on the basic signal; types 3 and 4, and any higher type, report on the
    // advanced one.
    if (nConfigureType <= 2)
        emit UpdateFinishForBasicConfigure(bResult, nConfigureType);
    else
        emit UpdateFinishForAdvancedConfigure(bResult, nConfigureType);
}
