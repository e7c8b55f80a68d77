// The verdict on a kept RAID configuration request when no controller event settled it:
// after a re-discovery of the controllers (the state found then is the new baseline, so
// the events of a change carried out before it never come) and when the progress
// window's wait runs out. The verdict follows the controller as it is now, found by its
// serial word and the disks the request names, and holds the new RAID to the rule the
// events are held to.
#pragma once

#include "config/RaidDeleteInfo.h"
#include "config/RaidRequest.h"
#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidConfig.h"

#include <QList>

#include <cstdint>

// The slot of the RAID in `controller` that the creation request asked for, by the rule
// the creation events are matched with (capacity, member count, each member present on
// the requested port, page and size) and, lacking the events' evidence, also of its
// level and member starts; -1 when there is none. *pbGood: whether its state is one the
// events accept.
int CreatedRaidSlot(const CONTROLLER &controller, const RAID_VOLUME &request, bool *pbGood = nullptr);

// Whether none of the RAIDs the deletion request names (by name and serial) is left.
bool DeletionCarriedOut(const CONTROLLER &controller, const RAID_DELETEINFO &request);

// Where the request's controller sits among the first nCount entries of `table`
// (raidrequest::MayBeTargetController): its index, kNoController when none can be it,
// kSeveralControllers when more than one could be (one serial word, no other disk at the
// ports the request names).
constexpr int kNoController = -1;
constexpr int kSeveralControllers = -2;
int FindRequestController(const KV900_CONTROLLER_INFO *table, int nCount, const raidrequest::RequestTarget &target);

// The kept request and what is known of its controller now.
struct KeptRequest {
    uint8_t nKind = 0; // PendingRequest::kCreation or kDeletion
    const RAID_VOLUME *volume = nullptr;
    const RAID_DELETEINFO *deleteInfo = nullptr;
};

enum class RequestVerdict {
    Done,        // the change is on the chip: the success path
    Failed,      // created in a bad state; or not on the chip of a controller that was missed or is gone
    NotSeenYet,  // not on the chip of the controller that every re-discovery found
};

// `controller` is the controller's record read now; null when it is gone. bChanged: a
// re-discovery during the wait did not find the controller (gone, or another disk at a
// port the request names), so no event will tell of a change made before. A created
// RAID counts as Done only in a state the events accept.
RequestVerdict JudgeKeptRequest(const KeptRequest &request, const CONTROLLER *controller, bool bChanged);

// A change of the request that the record shows carried out, as the event that would have
// told of it: code 21 with the new RAID's slot in the record, or code 22 with the deleted
// RAID's slot in the request's snapshot (0xFF when the snapshot lacks it).
struct CarriedOutChange {
    unsigned int nCode;
    uint8_t nRaidPort;
};
QList<CarriedOutChange> CarriedOutChanges(const KeptRequest &request, const CONTROLLER &snapshot,
                                          const CONTROLLER &controller);
