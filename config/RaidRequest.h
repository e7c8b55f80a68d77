// The RAID requests both configuration pages send: the check that refuses an impossible
// creation before anything is sent, the creation and deletion records, the areas a
// deletion removes, and the identity test the worker makes before it sends.
#pragma once

#include "config/RaidDeleteInfo.h"
#include "service/KirsaRaidAPI.h"

#include <QByteArray>
#include <QString>

namespace raidrequest {

// Whether a RAID of `level` (0..6; 1 with four members is a RAID 10 as sent) may have
// nMembers members: RAID 0, LARGE and CLONE 2-5, RAID 1 2, RAID 3 and RAID 5 3-5,
// RAID 10 4.
bool MemberCountFits(int level, int nMembers);

// Why `volume` cannot be created on the controller of `info`, as a translated warning;
// empty when it can. Refused: a member count outside the level's rule, two members on
// one port, a member size or capacity of 0, a member area past its disk, on a page the
// disk's record names, or touching a spare or member area of its disk.
QString CheckCreateRequest(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO &info, const RAID_VOLUME &volume);

// The one-record creation request: `planned` with level 6 sent as 1, and the password's
// bytes (at most eight, zero-padded). Fills all five records.
void BuildCreateRequest(const RAID_VOLUME &planned, const QByteArray &password,
                        RAID_VOLUME volumes[KV900_MAX_VOLUMES]);

// The deletion request for the RAID raidSlots `raidSlots` (n of them, in the order given):
// record k and block k of `deleteInfo` describe the k-th RAID kept, its present members
// on disks holding RAID pages first, then its spare disks (page, no start or size).
// A RAID with no disk recorded is left out; its slot is not listed. Returns the number of
// RAIDs recorded (their raidSlots in `listedSlots`), or -1 with a warning in `why` when a RAID
// names more than five disks (the controller's records contradict each other).
int BuildDeleteRequest(const CONTROLLER &record, const int *raidSlots, int n, RAID_VOLUME volumes[KV900_MAX_VOLUMES],
                       RAID_DELETEINFO *deleteInfo, int listedSlots[KV900_MAX_RAIDS], QString *why);

// The areas a deletion request removes: bit 0 of hatch[p] for page 0 of port p, bit 1 for
// page 1.
void DeletedAreas(const RAID_VOLUME *volumes, int n, uchar hatch[KV900_MAX_PORTS]);

// Whether RAID slot `slot` of `fresh` is still the RAID of the snapshot: a RAID with the
// same name and serial, compared as stored; an empty serial never matches.
bool SameRaidInSlot(const CONTROLLER &snapshot, const CONTROLLER &fresh, int slot);

// Whether every port that the n records of a request name as a member (or, for a
// deletion, as a spare) still holds the disk the snapshot shows there: a disk present at
// both times with the same model name and serial, compared as stored.
bool SameDisksAtPorts(const CONTROLLER &snapshot, const CONTROLLER &fresh, const RAID_VOLUME *volumes, int n);

// Whether `fresh` is the controller the n records of a request were built for from
// `snapshot`: its serial word and, at every port the request names, the same disk.
// Chips of one serial word exist; their disks tell them apart.
bool SameController(const CONTROLLER &snapshot, const CONTROLLER &fresh, const RAID_VOLUME *volumes, int n);

// The controller a request goes to, as the page that built the request saw it: its
// record and the request's records, whose ports name the disks to recognise it by.
struct RequestTarget {
    CONTROLLER snapshot;
    RAID_VOLUME volumes[KV900_MAX_VOLUMES];
    int nVolumes;
};
// The target of the n (at most five) records `volumes` built from `snapshot`.
RequestTarget MakeRequestTarget(const CONTROLLER &snapshot, const RAID_VOLUME *volumes, int n);
// Whether `fresh` may be the target's controller, judged after the request was sent: the
// same serial word and no other disk at a port the request names. A named port emptied
// since (a disk pulled after a deletion) neither confirms nor rules it out; before
// sending, SameController wants every named disk there.
bool MayBeTargetController(const RequestTarget &target, const CONTROLLER &fresh);

// The warning shown when the controller changed under a request that was about to go.
QString ChangedWhileAskingText();

} // namespace raidrequest
