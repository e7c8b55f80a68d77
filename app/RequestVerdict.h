// The verdict on a kept RAID configuration request when no controller event settled it:
// after a re-discovery of the controllers (the state found then is the new baseline, so
// the events of a change carried out before it never come) and when the progress
// window's wait runs out. The verdict follows the controller as it is now.
#pragma once

#include "config/RaidDeleteInfo.h"
#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidConfig.h"

#include <cstdint>

// Whether `controller` holds the RAID the creation request asked for: a RAID of its level
// with its members, each on the requested port, page, start and size.
bool CreationCarriedOut(const CONTROLLER &controller, const RAID_VOLUME &request);

// Whether none of the RAIDs the deletion request names (by name and serial) is left.
bool DeletionCarriedOut(const CONTROLLER &controller, const RAID_DELETEINFO &request);

// The kept request and what is known of its controller now.
struct KeptRequest {
    uint8_t nKind = 0; // PendingRequest::kCreation or kDeletion
    const RAID_VOLUME *volume = nullptr;
    const RAID_DELETEINFO *deleteInfo = nullptr;
};

enum class RequestVerdict {
    Done,        // the change is on the chip: the success path
    Failed,      // not on the chip of a controller that changed, or the controller is gone
    NotSeenYet,  // not on the chip of the controller that was there all along
};

// `controller` is the controller's record read now, found by its serial; null when no
// controller carries that serial any more. bChanged: the controllers were re-discovered
// during the wait, or the controller now sits at another index.
RequestVerdict JudgeKeptRequest(const KeptRequest &request, const CONTROLLER *controller, bool bChanged);
