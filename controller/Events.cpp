/* Notification polling and event detection: which disks and RAIDs changed between a
 * controller's previous record and a fresh one. */
#include <cstdio>
#include <cstring>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidInternal.h"
#include "controller/KirsaRaidOpsInternal.h"

// Only byte 0 is used here: _DecideNotification latches the poll's change byte into it, and
// _IsRaidUpdate consumes it when a new spare page matches.
uint8_t g_aNotificationField[KV900_CHIPINFO_NOTIFICATION_SIZE];
// While it is 1, _DecideNotification may latch a change byte; it drops to 0 once a byte is latched
// and returns to 1 when _IsRaidUpdate consumes it or when ControllerEvent finishes.
uint8_t g_bUpdateNotification = 1;
// Per controller, the last reported rebuild priority and stand-by timer of each slot, kept for
// settingsEvents.
RAID_SETTINGS_MEMORY g_RaidSettingsMemory[KV900_MAX_CONTROLLERS];

namespace {

constexpr uint8_t kDiskFree = 1;
constexpr uint8_t kDiskInRaid = 2;
// A spare page carries type 3 and slot 5 in place of a RAID slot index, and names its RAID by name
// and serial instead.
constexpr uint8_t kPageSpare = 3;
constexpr uint8_t kSpareSlot = 5;
constexpr uint8_t kRaidTypeRaid = 1;
constexpr uint8_t kStateBroken = 0;
constexpr uint8_t kStateDegraded = 1;
constexpr uint8_t kStateRebuilding = 2;
constexpr uint8_t kStateNormal = 3;
constexpr uint8_t kStateBackup = 5;
// Fixed widths of the name and serial fields; both are compared as stored bytes rather than as C
// strings, so bytes after a terminator count too.
constexpr size_t kNameChars = 40;
constexpr size_t kSerialChars = 20;

// Only states 1 and 2 count as a disk being there; any other state is treated as an empty port.
bool isPresent(uint8_t state) { return state == kDiskFree || state == kDiskInRaid; }

bool sameDisk(const SATA_PORT &a, const SATA_PORT &b) {
    return std::memcmp(a.szModel, b.szModel, kNameChars) == 0 &&
           std::memcmp(a.szSerial, b.szSerial, kSerialChars) == 0;
}

bool sameRaid(const RAID_PORT &raid, const char *name, const char *serial) {
    return std::memcmp(raid.szName, name, kNameChars) == 0 && std::memcmp(raid.szSerial, serial, kSerialChars) == 0;
}

bool sameRaid(const RAID_PORT &a, const RAID_PORT &b) { return sameRaid(a, b.szName, b.szSerial); }

// One page's fields pulled out of a disk record, so that page 0 and page 1 go through the same
// code.
struct PageView {
    uint8_t type, raid, member;
    const char *name, *serial;
};

PageView pageOf(const SATA_PORT &disk, int page) {
    if (page == 0)
        return {disk.nPage0Type, disk.nPage0Raid, disk.nPage0Member, disk.szPage0RaidName, disk.szPage0RaidSerial};
    return {disk.nPage1Type, disk.nPage1Raid, disk.nPage1Member, disk.szPage1RaidName, disk.szPage1RaidSerial};
}

/* A page belongs to a RAID when its slot holds a RAID of two or more members whose
 * member entry points back at this disk and page. Slots of 5 or more hold no RAID. */
bool isValidMemberPage(const CONTROLLER &record, uint8_t port, int page) {
    if (port >= KV900_MAX_PORTS) return false;
    const PageView view = pageOf(record.sataPort[port], page);
    // Example: port 2, page 1 naming slot 0 member 3 is valid only if slot 0 is a RAID of at least
    // two members whose members[3] names port 2, page 1.
    if (view.type == 0 || view.raid >= KV900_MAX_RAIDS || view.member >= KV900_MAX_MEMBERS) return false;
    const RAID_PORT &raid = record.raidPort[view.raid];
    if (raid.nType != kRaidTypeRaid || raid.nMemberCount < 2) return false;
    const RAID_MEMBER &member = raid.members[view.member];
    return member.nPort == port && member.nPage == page;
}

uint8_t memberCountOf(const RAID_PORT &raid) {
    // Clamped so that loops never index past members when a record reports more members than the
    // array holds.
    return raid.nMemberCount < KV900_MAX_MEMBERS ? raid.nMemberCount : KV900_MAX_MEMBERS;
}

/* First non-empty RAID slot that lists the port among its members, or -1. */
int slotListingPort(const CONTROLLER &record, uint8_t port) {
    // Member pages are not checked; the first slot naming the port wins.
    for (int r = 0; r < KV900_MAX_RAIDS; ++r) {
        const RAID_PORT &raid = record.raidPort[r];
        if (raid.nType == 0) continue;
        for (uint8_t m = 0; m < memberCountOf(raid); ++m)
            if (raid.members[m].nPort == port) return r;
    }
    return -1;
}

/* The slot of `other` that holds the same RAID as `raid` in slot r: slot r itself when
 * it matches, else the first matching non-empty slot, else slot r. */
const RAID_PORT &matchingRaid(const CONTROLLER &other, int r, const RAID_PORT &raid) {
    if (other.raidPort[r].nType != 0 && sameRaid(other.raidPort[r], raid)) return other.raidPort[r];
    for (const RAID_PORT &candidate : other.raidPort)
        if (candidate.nType != 0 && sameRaid(candidate, raid)) return candidate;
    return other.raidPort[r];
}

// Bit 0 stands for page 0 and bit 1 for page 1, as _GetValidRaidPage sets them; these bits become
// the raid field of created and deleted events.
uint8_t validPages(const CONTROLLER &record, uint8_t port) {
    uint8_t bits = 0;
    _GetValidRaidPage(&record, port, &bits);
    return bits;
}

class EventList {
public:
    EventList(uint8_t nController, EVENT_TYPE *events) : m_nController(nController), m_events(events) {}
    // Events beyond KV900_MAX_EVENTS are dropped without notice, and the count stays at the limit.
    void add(int32_t code, uint8_t raid, uint8_t port) {
        if (m_nCount >= KV900_MAX_EVENTS) return;
        m_events[m_nCount++] = EVENT_TYPE{code, m_nController, raid, port};
    }
    uint8_t count() const { return m_nCount; }

private:
    uint8_t m_nController;
    EVENT_TYPE *m_events;
    uint8_t m_nCount = 0;
};

// F is the fresh record and E the earlier one, with the same disk at port i both times.
void sameDiskEvents(const CONTROLLER &F, const CONTROLLER &E, uint8_t i, EventList &out) {
    const uint8_t f = F.sataPort[i].nState, e = E.sataPort[i].nState;
    if (f == kDiskInRaid && e == kDiskInRaid) {
        uint8_t c0 = 0, c1 = 0;
        // Page-level codes carry the page as 1 or 2 in the raid field, except rebuilding, which
        // carries the page's RAID slot. Only page 0 can yield EV_DISK_PLUGGED, so the second
        // switch has no such case.
        _IsRaidUpdate(&F, i, &E, i, &c0, &c1);
        switch (c0) {
        case EV_MEMBER_IN_REBUILDING: out.add(EV_MEMBER_IN_REBUILDING, F.sataPort[i].nPage0Raid, i); break;
        case EV_RAID_PAGE_CHANGED: out.add(EV_RAID_PAGE_CHANGED, 1, i); break;
        case EV_RAID_DELETED: out.add(EV_RAID_DELETED, 1, i); break;
        case EV_DISK_PLUGGED: out.add(EV_DISK_PLUGGED, 1, i); break;
        default: break;
        }
        switch (c1) {
        case EV_MEMBER_IN_REBUILDING: out.add(EV_MEMBER_IN_REBUILDING, F.sataPort[i].nPage1Raid, i); break;
        case EV_RAID_PAGE_CHANGED: out.add(EV_RAID_PAGE_CHANGED, 2, i); break;
        case EV_RAID_DELETED: out.add(EV_RAID_DELETED, 2, i); break;
        default: break;
        }
    } else if (f == kDiskInRaid && e == kDiskFree) {
        if (E.sataPort[i].nPage0Type == kPageSpare) {
            const uint8_t slot = F.sataPort[i].nPage0Raid;
            if (slot >= KV900_MAX_RAIDS) return;
            switch (F.raidPort[slot].nState) {
            case kStateRebuilding: out.add(EV_MEMBER_IN_REBUILDING, slot, i); break;
            case kStateDegraded: out.add(EV_MEMBER_IN_DEGRADED, slot, i); break;
            case kStateNormal: out.add(EV_RAID_CREATED, validPages(F, i), i); break;
            default: break;
            }
        } else {
            out.add(EV_RAID_CREATED, validPages(F, i), i);
        }
    } else if (f == kDiskFree && e == kDiskInRaid) {
        // The disk left every RAID; it is reported with the pages the earlier record held valid.
        out.add(EV_RAID_DELETED, validPages(E, i), i);
    }
}

// The same disk moved from earlier port j to fresh port i: page changes are reported at the new
// port and deletions at the old one.
void movedDiskEvents(const CONTROLLER &F, const CONTROLLER &E, uint8_t i, uint8_t j, EventList &out) {
    const uint8_t f = F.sataPort[i].nState, e = E.sataPort[j].nState;
    if (f == kDiskInRaid && e == kDiskInRaid) {
        uint8_t c0 = 0, c1 = 0;
        _IsRaidUpdate(&F, i, &E, j, &c0, &c1);
        if (c0 == EV_RAID_PAGE_CHANGED) out.add(EV_RAID_PAGE_CHANGED, 1, i);
        if (c0 == EV_RAID_DELETED) out.add(EV_RAID_DELETED, 1, j);
        if (c1 == EV_RAID_PAGE_CHANGED) out.add(EV_RAID_PAGE_CHANGED, 2, i);
        if (c1 == EV_RAID_DELETED) out.add(EV_RAID_DELETED, 2, j);
    } else if (f == kDiskInRaid && e == kDiskFree) {
        // A spare that became a member after moving is not reported.
        if (E.sataPort[j].nPage0Type != kPageSpare) out.add(EV_RAID_CREATED, validPages(F, i), i);
    } else if (f == kDiskFree && e == kDiskInRaid) {
        out.add(EV_RAID_DELETED, validPages(E, j), j);
    }
}

void newDiskEvents(const CONTROLLER &F, uint8_t i, EventList &out) {
    const SATA_PORT &disk = F.sataPort[i];
    // A free disk or a spare is reported as plugged in, and so is the member of a one-member RAID.
    // A member of a larger RAID is reported with that RAID's state, any unlisted state as broken.
    // A disk that no slot lists yields nothing.
    if (disk.nState == kDiskFree || disk.nPage0Type == kPageSpare) {
        out.add(EV_DISK_PLUGGED, 0, i);
        return;
    }
    const int r = slotListingPort(F, i);
    if (r < 0) return;
    const RAID_PORT &raid = F.raidPort[r];
    if (raid.nMemberCount == 1) {
        out.add(EV_DISK_PLUGGED, 0, i);
        return;
    }
    int32_t code;
    switch (raid.nState) {
    case kStateNormal: code = EV_MEMBER_IN_NORMAL; break;
    case kStateRebuilding: code = EV_MEMBER_IN_REBUILDING; break;
    case kStateDegraded: code = EV_MEMBER_IN_DEGRADED; break;
    case kStateBackup: code = EV_MEMBER_IN_BACKUP; break;
    default: code = EV_MEMBER_IN_BROKEN; break;
    }
    out.add(code, static_cast<uint8_t>(r), i);
}

// Works from the earlier record: the slot that listed the pulled disk is found there, and its RAID
// is then looked up in the fresh record through matchingRaid.
void goneDiskEvents(const CONTROLLER &F, const CONTROLLER &E, uint8_t j, EventList &out) {
    const SATA_PORT &disk = E.sataPort[j];
    if (disk.nState == kDiskFree || disk.nPage0Type == kPageSpare) {
        out.add(EV_DISK_UNPLUGGED, 0, j);
        return;
    }
    const int r = slotListingPort(E, j);
    if (r < 0) return;
    const RAID_PORT &before = E.raidPort[r];
    if (before.nMemberCount == 1) {
        out.add(EV_DISK_UNPLUGGED, static_cast<uint8_t>(r), j);
        return;
    }
    const RAID_PORT &now = matchingRaid(F, r, before);
    int32_t code;
    // A rebuild running at removal is reported as suspended according to the fresh state, or as
    // continuing while a rebuild member is still set.
    if (before.nState == kStateRebuilding) {
        if (now.nState == kStateDegraded)
            code = EV_MEMBER_OUT_DEGRADED_SUSPENDED;
        else if (now.nState == kStateBroken)
            code = EV_MEMBER_OUT_BROKEN_SUSPENDED;
        else if (now.nState == kStateRebuilding && now.nRebuildMember != KV900_NO_REBUILD_MEMBER)
            code = EV_MEMBER_OUT_REBUILDING;
        else
            code = EV_NONE;
    } else {
        // Otherwise only a fresh degraded state counts as degraded; any other fresh state yields
        // the broken event.
        code = now.nState == kStateDegraded ? EV_MEMBER_OUT_DEGRADED : EV_MEMBER_OUT_BROKEN;
    }
    out.add(code, static_cast<uint8_t>(r), j);
}

void rebuildEvents(const CONTROLLER &F, const CONTROLLER &E, EventList &out) {
    for (uint8_t r = 0; r < KV900_MAX_RAIDS; ++r) {
        const RAID_PORT &raid = F.raidPort[r];
        // Only fresh slots in normal or rebuilding state are considered, and only when their RAID
        // was rebuilding in the earlier record.
        if (raid.nType == 0 || (raid.nState != kStateNormal && raid.nState != kStateRebuilding)) continue;
        const RAID_PORT &before = matchingRaid(E, r, raid);
        if (before.nState != kStateRebuilding) continue;
        // Done needs the same RAID in the same slot earlier; progress needs a set rebuild member
        // equal to the earlier one.
        if (raid.nState == kStateNormal && sameRaid(E.raidPort[r], raid))
            out.add(EV_REBUILD_DONE, r, 0);
        else if (raid.nState == kStateRebuilding && raid.nRebuildMember != KV900_NO_REBUILD_MEMBER &&
                 raid.nRebuildMember == before.nRebuildMember)
            out.add(EV_REBUILD_PROGRESS, r, 0);
    }
}

void settingsEvents(uint8_t nController, const CONTROLLER &F, const CONTROLLER &E, const RAID_PORT *slotReads,
                    EventList &out) {
    RAID_SETTINGS_MEMORY &memory = g_RaidSettingsMemory[nController];
    // Seeded from the earlier record on first use and whenever the serial differs, so a different
    // controller starts from its own values instead of reporting the difference as changes.
    if (!memory.bSeeded || memory.nSerial != F.nSerial) {
        memory.bSeeded = 1;
        memory.nSerial = F.nSerial;
        for (int r = 0; r < KV900_MAX_RAIDS; ++r) {
            memory.nPriority[r] = E.raidPort[r].nRebuildPriority;
            memory.nStandbyTimer[r] = E.raidPort[r].nStandbyTimer;
        }
    }
    // Compares the freshly read slots, not the records; each change is reported once, because the
    // new value is stored at the same time.
    for (uint8_t r = 0; r < KV900_MAX_RAIDS; ++r) {
        const RAID_PORT &raid = slotReads[r];
        // Skips empty slots, and slots that could not be read, which ControllerEvent leaves
        // zeroed.
        if (raid.nType != kRaidTypeRaid) continue;
        if (raid.nRebuildPriority != memory.nPriority[r]) {
            out.add(EV_REBUILD_PRIORITY_CHANGED, r, 0);
            memory.nPriority[r] = raid.nRebuildPriority;
        }
        if (raid.nStandbyTimer != memory.nStandbyTimer[r]) {
            out.add(EV_STANDBY_TIMER_CHANGED, r, 0);
            memory.nStandbyTimer[r] = raid.nStandbyTimer;
        }
    }
}

} // namespace

extern "C" {

int _DecideNotification(const uint8_t field[KV900_CHIPINFO_NOTIFICATION_SIZE], NOTIFICATION_GROUP *group,
                        uint8_t clearMask[KV900_CHIPINFO_NOTIFICATION_SIZE]) {
    // The mask starts empty, so a poll with nothing pending clears nothing.
    std::memset(clearMask, 0, KV900_CHIPINFO_NOTIFICATION_SIZE);
    /* The error-port byte is taken from this very poll: a stale value would report
     * errors on ports that no longer have any. */
    group->nDiskErrorPorts = field[2] & 0x1F;
    // Bit 0x40 of byte 9 takes precedence: the group becomes KV900_NOTIFY_MISC and only that bit
    // is cleared, leaving other pending bits for a later poll.
    if (field[9] & 0x40) {
        group->nGroup = KV900_NOTIFY_MISC;
        clearMask[9] = 0x40;
        return 1;
    }
    const bool changes = (field[0] & 0x3F) != 0;
    const bool pending = changes || field[2] != 0 || (field[4] & 0x1F) != 0 || (field[5] & 0x1F) != 0;
    // Disk errors take the group whenever byte 2 is non-zero. For example, field[0] = 0x04 with
    // field[2] = 0 gives the change group, a return of 1 and a full clear mask.
    group->nGroup = field[2] != 0 ? KV900_NOTIFY_DISK_ERRORS : KV900_NOTIFY_CHANGES;
    // A change byte is latched only while the flag allows it, so a latched value survives later
    // polls until it is consumed.
    if (changes && g_bUpdateNotification == 1) {
        g_aNotificationField[0] = field[0];
        g_bUpdateNotification = 0;
    }
    // Anything pending clears every notification byte at once.
    if (pending) std::memset(clearMask, 0xFF, KV900_CHIPINFO_NOTIFICATION_SIZE);
    return pending ? 1 : 0;
}

void _GetValidRaidPage(const CONTROLLER *record, uint8_t nPort, uint8_t *pageBits) {
    *pageBits = 0;
    if (nPort >= KV900_MAX_PORTS) return;
    const SATA_PORT &disk = record->sataPort[nPort];
    for (int page = 0; page < 2; ++page) {
        const PageView view = pageOf(disk, page);
        const uint8_t bit = static_cast<uint8_t>(1u << page);
        // A page counts when it is a valid member page of type 1 to 3, or when a disk in a RAID
        // has a spare page whose name and serial match a RAID slot.
        if (view.type >= 1 && view.type <= 3 && isValidMemberPage(*record, nPort, page)) *pageBits |= bit;
        if (disk.nState == kDiskInRaid && view.type == kPageSpare && view.raid == kSpareSlot) {
            for (const RAID_PORT &raid : record->raidPort)
                if (sameRaid(raid, view.name, view.serial)) {
                    *pageBits |= bit;
                    break;
                }
        }
    }
}

int _IsRaidUpdate(const CONTROLLER *fresh, uint8_t a, const CONTROLLER *earlier, uint8_t b, uint8_t *code0,
                  uint8_t *code1) {
    *code0 = 0;
    *code1 = 0;
    if (a >= KV900_MAX_PORTS || b >= KV900_MAX_PORTS) return 0;
    const SATA_PORT &now = fresh->sataPort[a];
    // sameSlotBefore is the earlier disk at the fresh port a; before is the earlier disk at b,
    // which differs from a when the disk moved.
    const SATA_PORT &sameSlotBefore = earlier->sataPort[a];
    const SATA_PORT &before = earlier->sataPort[b];

    for (int page = 0; page < 2; ++page) {
        uint8_t &code = page == 0 ? *code0 : *code1;
        const PageView pNow = pageOf(now, page);
        const PageView pSameSlot = pageOf(sameSlotBefore, page);
        const PageView pBefore = pageOf(before, page);
        // A spare page new at page 0 is reported as plugged only when the latched change byte
        // equals 2*a; the latch is then consumed and re-armed.
        if (page == 0 && pNow.type == kPageSpare && pNow.raid == kSpareSlot && pBefore.type == 0) {
            for (const RAID_PORT &raid : fresh->raidPort) {
                if (!sameRaid(raid, pNow.name, pNow.serial)) continue;
                if (g_aNotificationField[0] == 2 * a) {
                    code = EV_DISK_PLUGGED;
                    g_aNotificationField[0] = 0;
                    g_bUpdateNotification = 1;
                }
                break;
            }
            continue;
        }
        // A port that held a spare and now holds a type-2 page of the RAID it was spare for is
        // reported as a member in rebuilding.
        if (pNow.type == 2 && now.nState == kDiskInRaid && sameSlotBefore.nState == kDiskInRaid &&
            pSameSlot.type == kPageSpare && pSameSlot.raid == kSpareSlot) {
            if (pNow.raid < KV900_MAX_RAIDS && sameRaid(fresh->raidPort[pNow.raid], pSameSlot.name, pSameSlot.serial))
                code = EV_MEMBER_IN_REBUILDING;
            continue;
        }
        // When the page is no longer a valid member page, it is reported as deleted only if the
        // earlier page at b was one.
        if (!isValidMemberPage(*fresh, a, page)) {
            if (isValidMemberPage(*earlier, b, page)) code = EV_RAID_DELETED;
            continue;
        }
        /* An earlier page naming no RAID slot counts as a different RAID. */
        if (pBefore.raid >= KV900_MAX_RAIDS || !sameRaid(fresh->raidPort[pNow.raid], earlier->raidPort[pBefore.raid]))
            code = EV_RAID_PAGE_CHANGED;
    }
    // Returns 1 when either page produced a code.
    return (*code0 != 0 || *code1 != 0) ? 1 : 0;
}

// Counts the ports where a disk is present in both records with the same model name and serial.
int _CountSameDisks(const CONTROLLER *a, const CONTROLLER *b) {
    int nSame = 0;
    for (uint8_t i = 0; i < KV900_MAX_PORTS; ++i) {
        if (isPresent(a->sataPort[i].nState) && isPresent(b->sataPort[i].nState) &&
            sameDisk(a->sataPort[i], b->sataPort[i]))
            ++nSame;
    }
    return nSame;
}

uint8_t _FindControllerEvents(uint8_t nController, const CONTROLLER *fresh, const CONTROLLER *earlier,
                              const NOTIFICATION_GROUP *group, const RAID_PORT *slotReads,
                              EVENT_TYPE events[KV900_MAX_EVENTS]) {
    if (nController >= KV900_MAX_CONTROLLERS) return 0;
    const CONTROLLER &F = *fresh;
    const CONTROLLER &E = *earlier;
    EventList out(nController, events);

    // An earlier port is accounted once its disk was matched to a fresh one or once it was found
    // empty; whatever stays unaccounted afterwards was pulled.
    bool accounted[KV900_MAX_PORTS] = {};
    for (uint8_t i = 0; i < KV900_MAX_PORTS; ++i) {
        if (!isPresent(F.sataPort[i].nState)) continue;
        const bool earlierPresent = isPresent(E.sataPort[i].nState);
        if (earlierPresent && sameDisk(F.sataPort[i], E.sataPort[i])) {
            accounted[i] = true;
            sameDiskEvents(F, E, i, out);
            continue;
        }
        // An earlier port that held another disk stays unaccounted here, so a later fresh port can
        // still find that disk as moved; otherwise it is reported as gone.
        if (!earlierPresent) accounted[i] = true;
        int moved = -1;
        // The scan marks empty earlier ports on the way and stops at the first match; a fresh disk
        // with no match is treated as new.
        for (uint8_t j = 0; j < KV900_MAX_PORTS; ++j) {
            if (accounted[j]) continue;
            if (!isPresent(E.sataPort[j].nState)) {
                accounted[j] = true;
                continue;
            }
            if (sameDisk(F.sataPort[i], E.sataPort[j])) {
                accounted[j] = true;
                moved = j;
                break;
            }
        }
        if (moved >= 0)
            movedDiskEvents(F, E, i, static_cast<uint8_t>(moved), out);
        else
            newDiskEvents(F, i, out);
    }

    for (uint8_t j = 0; j < KV900_MAX_PORTS; ++j)
        if (!accounted[j] && isPresent(E.sataPort[j].nState)) goneDiskEvents(F, E, j, out);

    // Rebuild, disk-error and settings events follow the disk events, in that order, and all share
    // the one event limit.
    rebuildEvents(F, E, out);

    // One event per set bit of the error-port byte, with the bit number as the port.
    if (group->nGroup == KV900_NOTIFY_DISK_ERRORS)
        for (uint8_t b = 0; b < KV900_MAX_PORTS; ++b)
            if (group->nDiskErrorPorts & (1u << b)) out.add(EV_DISK_ERROR, 0, b);

    if (group->nGroup == KV900_NOTIFY_CHANGES && slotReads) settingsEvents(nController, F, E, slotReads, out);

    return out.count();
}

int GetNotificationFlag(uint8_t nController, NOTIFICATION_GROUP *group, HW_MONITOR_INFO *hwMonitor) {
    if (nController >= KV900_MAX_CONTROLLERS || !group || !hwMonitor) return 0;
    const int result = _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
        uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
        if (!_GetChipInfoUnlocking(dev, &nSector, chipInfo, "pread() failed!!\n")) return 0;
        // The sector the read settled on is stored in g_LockSector for this controller.
        g_LockSector[nController].nSector = static_cast<uint32_t>(nSector);
        HW_MONITOR_INFO monitor{};
        // The monitor is filled on every successful read, even when nothing is pending and 0 is
        // returned.
        _HwMonitorFromChipInfo(chipInfo, &monitor);
        *hwMonitor = monitor;

        uint8_t clearMask[KV900_CHIPINFO_NOTIFICATION_SIZE];
        const int pending = _DecideNotification(chipInfo + KV900_CHIPINFO_NOTIFICATION, group, clearMask);
        if (!pending) return 0;
        // The header {1, 3} followed by the clear mask; 1 is returned only when something was
        // pending and this clear command succeeded.
        uint8_t cmd[2 + KV900_CHIPINFO_NOTIFICATION_SIZE] = {1, 3};
        std::memcpy(cmd + 2, clearMask, sizeof clearMask);
        uint8_t reply[KV900_BLOCK_SIZE];
        if (_InvokeCommand(dev, nSector, g_SeqId, cmd, sizeof cmd, reply, sizeof reply) != 0) return 0;
        return 1;
    });
    return result == 1 ? 1 : 0;
}

uint8_t ControllerEvent(uint8_t nController, CONTROLLER *previous, const NOTIFICATION_GROUP *group,
                        EVENT_TYPE events[KV900_MAX_EVENTS], uint8_t *eventCount) {
    // Returns 0 on bad arguments or an unknown chip, 255 when the fresh record cannot be read, and
    // otherwise the event count.
    if (nController >= KV900_MAX_CONTROLLERS || !previous || !group || !events || !eventCount) return 0;
    CONTROLLER fresh{};
    if (!GetControllerInfo(nController, &fresh)) {
        std::perror("ControllerEvent: GetControllerInfo failed!\n");
        return 255;
    }
    int k = -1;
    // The earlier record is found by chip ID among the stored ones, not by the index nController.
    for (int c = 0; c < g_nControllers && c < KV900_MAX_CONTROLLERS; ++c)
        if (g_PreCtrlInfo[c].nChipID == fresh.nChipID) {
            k = c;
            break;
        }
    if (k < 0) return 0;
    const CONTROLLER earlier = g_PreCtrlInfo[k];
    // Stored before detection, so the next call compares against this read; *previous receives the
    // record it replaced.
    g_PreCtrlInfo[k] = fresh;

    /* The slots are read with their priority and stand-by fields, so that events 15
     * and 16 follow real changes; a slot that cannot be read stays empty. */
    RAID_PORT slotReads[KV900_MAX_RAIDS] = {};
    // Other groups pass no slot reads, which turns off settingsEvents.
    const bool readSlots = group->nGroup == KV900_NOTIFY_CHANGES;
    if (readSlots)
        _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
            for (uint8_t r = 0; r < KV900_MAX_RAIDS; ++r) {
                uint8_t detail[KV900_RAID_DETAIL_SIZE] = {};
                if (_GetRaidPortInfo(dev, nSector, r, g_SeqId, detail)) _FillRaidPort(&slotReads[r], detail);
            }
            return 1;
        });

    const uint8_t count =
        _FindControllerEvents(nController, &fresh, &earlier, group, readSlots ? slotReads : nullptr, events);
    *eventCount = count;
    *previous = earlier;
    // Re-arms latching for the next poll, whether or not _IsRaidUpdate consumed the latched byte.
    g_bUpdateNotification = 1;
    return count;
}

} // extern "C"
