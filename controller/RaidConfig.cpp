/* RAID configuration: the configuration block that creates or deletes RAIDs, the RAID
 * parameter commands, and the planning helpers on a controller record. */
#include <cstring>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidInternal.h"
#include "controller/KirsaRaidOpsInternal.h"
#include "platform/system/System.h"

// The last rebuild percentage that was read. It is returned again when a read fails or the indexes
// are out of range, so callers see the previous value rather than zero.
uint32_t g_PrePercentage = 0;

namespace {

// These are values of a SATA port record's nState: free, part of a RAID, and a state that only
// GetAvailableDisks accepts.
constexpr uint8_t kDiskFree = 1;
constexpr uint8_t kDiskInRaid = 2;
constexpr uint8_t kDiskListed = 4;
// These are values of a raidPort nType: a multi-member RAID, and a disk shown as a single-disk
// volume.
constexpr uint8_t kRaidTypeRaid = 1;
constexpr uint8_t kRaidTypeSingle = 0x81;
// These are values of a disk page type: a spare area and a reserved area.
constexpr uint8_t kPageSpare = 3;
constexpr uint8_t kPageReserved = 4;
constexpr uint8_t kOptionTwo = 2;
// The member index written for option-2 members and for spare operations, in place of the member's
// list position.
constexpr uint8_t kOptionMemberIndex = 15;
constexpr uint16_t kOptionEntryMark = 0xA1;

/* A deletion may name a single area: a mirror that has lost all but one disk. */
bool volumeFits(const RAID_VOLUME &volume, uint8_t nMinMembers) {
    // The member count must lie between nMinMembers and KV900_MAX_MEMBERS, each member port must
    // be a real port, and each member page must be 0 or 1.
    if (volume.nMemberCount < nMinMembers || volume.nMemberCount > KV900_MAX_MEMBERS) return false;
    for (uint8_t m = 0; m < volume.nMemberCount; ++m)
        if (volume.memberPort[m] >= KV900_MAX_PORTS || volume.memberPage[m] > 1) return false;
    return true;
}

// A null list passes only when the count is zero. Creation checks against KV900_MIN_MEMBERS, while
// deletion passes 1 so a single-area volume is accepted.
bool listFits(uint8_t count, const RAID_VOLUME *volumes, uint8_t nMinMembers = KV900_MIN_MEMBERS) {
    if (count > KV900_MAX_VOLUMES) return false;
    if (count > 0 && !volumes) return false;
    for (uint8_t k = 0; k < count; ++k)
        if (!volumeFits(volumes[k], nMinMembers)) return false;
    return true;
}

// Appends member operations to a configuration block in order. The constructor zeroes the whole
// block, so unused operation slots and volume entries read as zero. Once KV900_MAX_MEMBER_OPS
// operations are written, next returns null and every builder fails rather than write past the
// array.
class BlockWriter {
public:
    explicit BlockWriter(RAID_CONFIG_BLOCK *block) : m_block(block) { std::memset(block, 0, sizeof *block); }

    // nVolume and nMember are passed apart from m, so an option-2 member can carry index 15 while
    // its port, page, start and size still come from member m. nOpWord is 1 for option creation, 2
    // for option-2 creation and 0 for all other codes.
    bool member(uint8_t code, uint8_t volume, uint8_t member, const RAID_VOLUME &v, uint8_t m) {
        RAID_MEMBER_OP *op = next();
        if (!op) return false;
        op->nOpCode = code;
        op->nVolume = volume;
        op->nMember = member;
        op->nPort = v.memberPort[m];
        op->nPage = v.memberPage[m];
        op->nOpWord = code == KV900_OP_CREATE_OPTION_MEMBER ? 1 : code == KV900_OP_CREATE_MEMBER_OPTION2 ? 2 : 0;
        op->nStart = v.memberStart[m];
        op->nSize = v.memberSize[m];
        return true;
    }

    // Only the code and the port are set; the other fields keep the zero from the constructor.
    bool freeDisk(uint8_t port) {
        RAID_MEMBER_OP *op = next();
        if (!op) return false;
        op->nOpCode = KV900_OP_FREE_DISK;
        op->nPort = port;
        return true;
    }

    // n must be below the number of operations already written; there is no bounds check.
    const RAID_MEMBER_OP &op(int n) const { return m_block->ops[n]; }

private:
    RAID_MEMBER_OP *next() { return m_nOps < KV900_MAX_MEMBER_OPS ? &m_block->ops[m_nOps++] : nullptr; }

    RAID_CONFIG_BLOCK *m_block;
    int m_nOps = 0;
};

// An option volume takes the option delete code. A clone or a two-member RAID1 takes the mirror
// code. Anything else, such as a four-member RAID1, takes the plain code.
uint8_t deleteCode(const RAID_VOLUME &v) {
    if (v.nOption == 1) return KV900_OP_DELETE_OPTION_MEMBER;
    if (v.nLevel == KV900_LEVEL_CLONE || (v.nLevel == KV900_LEVEL_RAID1 && v.nMemberCount == 2))
        return KV900_OP_DELETE_MIRROR_MEMBER;
    return KV900_OP_DELETE_MEMBER;
}

// Writes one delete operation per member, with the volume index being the list position. It then
// decides from the present RAID count whether the chip is asked to reset or every free disk is
// released.
bool buildDelete(const CONTROLLER &fresh, uint8_t nFirst, const RAID_VOLUME *first, BlockWriter &writer,
                 uint8_t *resetMark) {
    for (uint8_t k = 0; k < nFirst; ++k)
        for (uint8_t m = 0; m < first[k].nMemberCount; ++m)
            if (!writer.member(deleteCode(first[k]), k, m, first[k], m)) return false;
    int nRaids = 0;
    for (const RAID_PORT &raid : fresh.raidPort)
        if (raid.nType == kRaidTypeRaid) ++nRaids;
    // If any RAID is left, no disk is freed. For example, with two RAIDs present and one deleted,
    // resetMark is 1. Deleting both gives 0 and free operations instead.
    if (nFirst < nRaids) {
        *resetMark = 1;
        return true;
    }
    *resetMark = 0;
    // Every disk in the free state gets a free operation once all RAIDs are gone.
    for (uint8_t port = 0; port < KV900_MAX_PORTS; ++port)
        if (fresh.sataPort[port].nState == kDiskFree && !writer.freeDisk(port)) return false;
    return true;
}

// For each first-list volume this writes its member operations and then fills volume entry k,
// which matches the nVolume of those operations. Second-list volumes get member operations only,
// with no volume entry.
bool buildCreate(const CONTROLLER &fresh, uint8_t nFirst, const RAID_VOLUME *first, uint8_t nSecond,
                 const RAID_VOLUME *second, RAID_CONFIG_BLOCK *block, BlockWriter &writer) {
    for (uint8_t k = 0; k < nFirst; ++k) {
        const RAID_VOLUME &v = first[k];
        for (uint8_t m = 0; m < v.nMemberCount; ++m) {
            bool bOk;
            if (v.nOption == 1)
                bOk = writer.member(KV900_OP_CREATE_OPTION_MEMBER, k, m, v, m);
            else if (v.memberOption[m] == kOptionTwo)
                bOk = writer.member(KV900_OP_CREATE_MEMBER_OPTION2, k, kOptionMemberIndex, v, m);
            else
                bOk = writer.member(KV900_OP_CREATE_MEMBER, k, m, v, m);
            if (!bOk) return false;
        }
        RAID_VOLUME_ENTRY &entry = block->volumes[k];
        entry.bInUse = 1;
        // RAID10 is recorded with the RAID1 level, while the member count stays the full count.
        entry.nLevel = v.nLevel == KV900_LEVEL_RAID10 ? KV900_LEVEL_RAID1 : v.nLevel;
        entry.nMemberCount = v.nMemberCount;
        entry.nPort0 = v.memberPort[0];
        entry.nPage0 = v.memberPage[0];
        entry.nCapacity = v.nCapacity;
        std::memcpy(entry.raidPassword, v.raidPassword, sizeof entry.raidPassword);

        /* A controller that shows its disks as single-disk volumes releases every other
         * disk when the first RAID is made. The ports are compared with the block's
         * first operations, as many as this volume has members. */
        if (fresh.raidPort[0].nType == kRaidTypeSingle) {
            for (uint8_t port = 0; port < KV900_MAX_PORTS; ++port) {
                const uint8_t state = fresh.sataPort[port].nState;
                // Only disks that are free or in a RAID are considered for release.
                if (state != kDiskFree && state != kDiskInRaid) continue;
                bool bMember = false;
                for (uint8_t m = 0; m < v.nMemberCount; ++m)
                    if (writer.op(m).nPort == port) bMember = true;
                if (!bMember && !writer.freeDisk(port)) return false;
            }
        }
        // Only option volumes get the option flag, mark and value; other entries keep these fields
        // zero.
        if (v.nOption == 1) {
            entry.bOption = 1;
            entry.nOptionMark = kOptionEntryMark;
            entry.nOptionValue = v.nOptionValue;
        }
    }
    // Second-list volumes are numbered after the first list, so with nFirst = 2 the first of them
    // uses volume index 2.
    for (uint8_t s = 0; s < nSecond; ++s) {
        const RAID_VOLUME &v = second[s];
        const uint8_t code = v.nOption == 1 ? KV900_OP_SECOND_LIST_OPTION_MEMBER : KV900_OP_SECOND_LIST_MEMBER;
        for (uint8_t m = 0; m < v.nMemberCount; ++m)
            if (!writer.member(code, static_cast<uint8_t>(nFirst + s), m, v, m)) return false;
    }
    return true;
}

/* A page is in use when its slot holds a RAID of two or more members whose member entry
 * points back at this disk and page. Slots of 5 or more (spare pages among them) hold
 * no RAID. */
bool pageInUse(const CONTROLLER &c, uint8_t disk, int page, uint8_t *owner, uint8_t *member) {
    const SATA_PORT &d = c.sataPort[disk];
    const uint8_t type = page == 0 ? d.nPage0Type : d.nPage1Type;
    const uint8_t raid = page == 0 ? d.nPage0Raid : d.nPage1Raid;
    const uint8_t slot = page == 0 ? d.nPage0Member : d.nPage1Member;
    // An unmarked page, or a RAID or slot index out of range, means the page is not in use.
    if (type == 0 || raid >= KV900_MAX_RAIDS || slot >= KV900_MAX_MEMBERS) return false;
    const RAID_PORT &r = c.raidPort[raid];
    if (r.nType != kRaidTypeRaid || r.nMemberCount <= 1) return false;
    // The RAID member must point back at this same disk and page; a stale page mark on the disk is
    // not enough.
    if (r.members[slot].nPort != disk || r.members[slot].nPage != page) return false;
    *owner = raid;
    *member = slot;
    return true;
}

/* Whether every page a disk record marks is one the free-space count knows: a member
 * area its RAID confirms (in `mask`), a spare page 1, or a single-disk volume on page 0.
 * Any other mark is a page whose bounds are unknown, so the disk cannot take a member. */
bool typedPagesAccountedFor(const CONTROLLER &c, uint8_t disk, uint8_t mask) {
    const SATA_PORT &d = c.sataPort[disk];
    // A page 0 mark that its RAID does not confirm is accepted only when it belongs to a
    // single-disk volume.
    if (d.nPage0Type != 0 && !(mask & 1u)) {
        const bool bSingle = d.nPage0Raid < KV900_MAX_RAIDS && c.raidPort[d.nPage0Raid].nType == kRaidTypeSingle;
        if (!bSingle) return false;
    }
    return d.nPage1Type == 0 || d.nPage1Type == kPageSpare || (mask & 2u);
}

// Checks the controller and RAID indexes, then sends one parameter block through _ReachController.
// Any result other than 1 becomes 0.
int sendParam(uint8_t nController, const RAID_PARAM_BLOCK &param) {
    if (nController >= KV900_MAX_CONTROLLERS || param.nRaid >= KV900_MAX_RAIDS) return 0;
    return _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
               return _ModifyRaidParam(dev, nSector, g_SeqId, &param);
           }) == 1
               ? 1
               : 0;
}

} // namespace

extern "C" {

// Returns 0 or -1. The block is reset on every call. A mode that is neither delete nor create
// leaves a zeroed block with resetMark 0 and returns 0.
int _BuildRaidConfigBlock(const CONTROLLER *fresh, uint8_t nFirst, const RAID_VOLUME *firstVolumes, uint8_t nSecond,
                          const RAID_VOLUME *secondVolumes, uint8_t mode, RAID_CONFIG_BLOCK *block,
                          uint8_t *resetMark) {
    if (!fresh || !block || !resetMark) return -1;
    BlockWriter writer(block);
    *resetMark = 0;
    bool bOk = true;
    if (mode == KV900_CONFIG_DELETE) {
        bOk = listFits(nFirst, firstVolumes, 1) && buildDelete(*fresh, nFirst, firstVolumes, writer, resetMark);
    } else if (mode == KV900_CONFIG_CREATE) {
        bOk = listFits(nFirst, firstVolumes) && listFits(nSecond, secondVolumes) &&
              buildCreate(*fresh, nFirst, firstVolumes, nSecond, secondVolumes, block, writer);
    }
    // A partly written block is cleared so that a half-built configuration cannot be sent.
    if (!bOk) {
        std::memset(block, 0, sizeof *block);
        *resetMark = 0;
        return -1;
    }
    return 0;
}

// Stores reset in g_DoReset before sending. The command is two header bytes followed by the whole
// block, and the function returns 1 when _InvokeCommand returns 0.
int _SetRaidConfig(platform::RawDevice *dev, int nSector, uint32_t tag, const RAID_CONFIG_BLOCK *block,
                   uint8_t reset) {
    g_DoReset = reset;
    uint8_t cmd[2 + sizeof(RAID_CONFIG_BLOCK)] = {3, 4};
    std::memcpy(cmd + 2, block, sizeof *block);
    uint8_t reply[KV900_BLOCK_SIZE];
    return _InvokeCommand(dev, nSector, tag, cmd, sizeof cmd, reply, sizeof reply) == 0 ? 1 : 0;
}

int _SetSataPageName(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t nPort, uint8_t nPage,
                     const char name[32]) {
    // Two header bytes, then port and page, then exactly 32 name bytes copied as they are, so the
    // caller's name buffer must hold 32 bytes.
    uint8_t cmd[36] = {2, 4, nPort, nPage};
    std::memcpy(cmd + 4, name, 32);
    uint8_t reply[KV900_BLOCK_SIZE];
    return _InvokeCommand(dev, nSector, tag, cmd, sizeof cmd, reply, sizeof reply) == 0 ? 1 : 0;
}

int _ModifyRaidParam(platform::RawDevice *dev, int nSector, uint32_t tag, const RAID_PARAM_BLOCK *param) {
    // Same framing as _SetRaidConfig, with the parameter block after the two header bytes.
    uint8_t cmd[2 + sizeof(RAID_PARAM_BLOCK)] = {3, 6};
    std::memcpy(cmd + 2, param, sizeof *param);
    uint8_t reply[KV900_BLOCK_SIZE];
    return _InvokeCommand(dev, nSector, tag, cmd, sizeof cmd, reply, sizeof reply) == 0 ? 1 : 0;
}

void _RescanDevice(void) { platform::rescanBlockDevices(); }

// Reads a fresh controller record, builds the block, then in one controller session names the
// pages and sends the configuration. The chip id, the create flag and a device rescan follow only
// when the session returns 1. Returns 1 on success and 0 otherwise.
int ConfigRaid(uint8_t nController, uint8_t nFirst, const RAID_VOLUME *firstVolumes, uint8_t nSecond,
               const RAID_VOLUME *secondVolumes, uint8_t mode) {
    if (nController >= KV900_MAX_CONTROLLERS) return 0;
    /* The block depends on the controller's present disks and RAIDs: without a fresh
     * record it would release or keep the wrong disks. */
    CONTROLLER fresh{};
    if (!GetControllerInfo(nController, &fresh)) return 0;
    RAID_CONFIG_BLOCK block;
    uint8_t resetMark = 0;
    if (_BuildRaidConfigBlock(&fresh, nFirst, firstVolumes, nSecond, secondVolumes, mode, &block, &resetMark) != 0)
        return 0;

    const int result = _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
        if (mode == KV900_CONFIG_CREATE) {
            for (uint8_t k = 0; k < nFirst; ++k) {
                const RAID_VOLUME &v = firstVolumes[k];
                // A volume with an empty name is not renamed. A failed rename ends the session
                // before the configuration is sent.
                if (v.szName[0] == 0) continue;
                // The name goes on the first member's port and page.
                if (!_SetSataPageName(dev, nSector, g_SeqId, v.memberPort[0], v.memberPage[0], v.szName)) return 0;
            }
        }
        return _SetRaidConfig(dev, nSector, g_SeqId, &block, resetMark);
    });
    if (result != 1) return 0;
    /* Only a configuration that reached the chip gives its id back at the next scan. */
    if (mode == KV900_CONFIG_CREATE || mode == KV900_CONFIG_DELETE) {
        g_UsedChipID = g_CtrlInfo[nController].nChipID;
        g_CreateRaid = 1;
    }
    _RescanDevice();
    return 1;
}

// Sends a block with a single spare operation in slot 0 and reset 0. Port, page and RAID are
// range-checked; start and size are passed through unchecked.
int SetSpareDisk(uint8_t nController, uint8_t nPort, uint8_t nPage, uint8_t nRaid, uint32_t start, uint32_t size) {
    if (nController >= KV900_MAX_CONTROLLERS || nPort >= KV900_MAX_PORTS || nPage > 1 || nRaid >= KV900_MAX_RAIDS)
        return 0;
    RAID_CONFIG_BLOCK block{};
    RAID_MEMBER_OP &op = block.ops[0];
    op.nOpCode = KV900_OP_SPARE;
    op.nVolume = nRaid;
    op.nMember = kOptionMemberIndex;
    op.nPort = nPort;
    op.nPage = nPage;
    op.nStart = start;
    op.nSize = size;
    return _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
               return _SetRaidConfig(dev, nSector, g_SeqId, &block, 0);
           }) == 1
               ? 1
               : 0;
}

int ModifyRaidPassword(uint8_t nController, uint8_t nRaid, const uint8_t *password8) {
    if (!password8) return 0;
    RAID_PARAM_BLOCK param{};
    param.nRaid = nRaid;
    param.nSubOp = KV900_PARAM_PASSWORD;
    // Copies exactly sizeof param.password bytes from password8. The RAID index is checked in
    // sendParam.
    std::memcpy(param.password, password8, sizeof param.password);
    return sendParam(nController, param);
}

int ModifyRaidModelName(uint8_t nController, uint8_t nRaid, const uint8_t *record) {
    if (!record) return 0;
    RAID_PARAM_BLOCK param{};
    param.nRaid = nRaid;
    param.nSubOp = KV900_PARAM_NAME;
    // The name is read from offset 8 of record, so record must hold 8 more bytes than the name
    // field.
    std::memcpy(param.name, record + 8, sizeof param.name);
    return sendParam(nController, param);
}

int SetRebuildPriority(uint8_t nController, uint8_t nRaid, uint8_t level) {
    RAID_PARAM_BLOCK param{};
    param.nRaid = nRaid;
    param.nSubOp = KV900_PARAM_PRIORITY;
    // Levels 1 to 5 give one bit: 1 gives 0x4000, 3 gives 0x1000 and 5 gives 0x0400. Any other
    // level sends 0.
    param.nPriorityWord = (level >= 1 && level <= 5) ? static_cast<uint16_t>(0x4000u >> (level - 1)) : 0;
    return sendParam(nController, param);
}

int SetStandbyTimer(uint8_t nController, uint8_t nRaid, uint16_t value) {
    RAID_PARAM_BLOCK param{};
    param.nRaid = nRaid;
    param.nSubOp = KV900_PARAM_STANDBY;
    param.nStandbyTimer = value;
    return sendParam(nController, param);
}

// Every level except LARGE uses memberSize[0] as the size of each member. Fewer than 2 members, or
// a level above RAID10, gives 0.
uint32_t CalculateRaidSize(const RAID_VOLUME *volume) {
    if (!volume) return 0;
    const uint32_t n = volume->nMemberCount;
    if (n < 2 || n > KV900_MAX_MEMBERS || volume->nLevel > KV900_LEVEL_RAID10) return 0;
    const uint32_t s = volume->memberSize[0];
    switch (volume->nLevel) {
    case KV900_LEVEL_RAID0: return s * n;
    case KV900_LEVEL_RAID1:
    case KV900_LEVEL_CLONE: return s;
    case KV900_LEVEL_LARGE: {
        uint32_t total = 0;
        for (uint32_t m = 0; m < n; ++m) total += volume->memberSize[m];
        return total;
    }
    case KV900_LEVEL_RAID3:
    // With four members of 1000 units this gives 3000. Two members give 0.
    case KV900_LEVEL_RAID5: return n == 2 ? 0 : s * (n - 1);
    // Any other level up to RAID10 needs at least four members and keeps half of them: four of
    // 1000 give 2000, and three give 0.
    default: return n < 4 ? 0 : s * (n / 2);
    }
}

uint32_t RebuiltPercentageOf(const RAID_PORT *raid) {
    if (!raid) return 0;
    uint32_t total = raid->nCapacity;
    // A four-member RAID1 counts half its capacity. For example, capacity 2000 and 500 rebuilt
    // gives 500 × 100 / 1000 = 50.
    if (raid->nLevel == KV900_LEVEL_RAID1 && raid->nMemberCount == 4) total >>= 1;
    // The product is taken in 64 bits so that it cannot wrap, and zero capacity gives 0.
    return total > 0 ? static_cast<uint32_t>(uint64_t{raid->nRebuiltSize} * 100u / total) : 0;
}

uint32_t GetRaidRebuildingPercentage(uint8_t nController, uint8_t nRaid) {
    if (nController >= KV900_MAX_CONTROLLERS || nRaid >= KV900_MAX_RAIDS) return g_PrePercentage;
    // Makes up to three reads; if all of them fail, the previous value is returned.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RAID_PORT raid{};
        if (GetRaidPortInfo(nController, nRaid, &raid)) {
            g_PrePercentage = RebuiltPercentageOf(&raid);
            return g_PrePercentage;
        }
    }
    return g_PrePercentage;
}

// Counts disks that are free, in a RAID, or in the listed state. A null ports only counts;
// otherwise it needs room for KV900_MAX_PORTS entries.
uint8_t GetAvailableDisks(const CONTROLLER *controller, uint8_t *ports) {
    if (!controller) return 0;
    uint8_t count = 0;
    for (uint8_t port = 0; port < KV900_MAX_PORTS; ++port) {
        const uint8_t state = controller->sataPort[port].nState;
        if (state != kDiskFree && state != kDiskInRaid && state != kDiskListed) continue;
        if (ports) ports[count] = port;
        ++count;
    }
    return count;
}

// Counts only RAID-type slots with two or more members. A null slots only counts.
uint8_t GetAvailableRaids(const CONTROLLER *controller, uint8_t *slots) {
    if (!controller) return 0;
    uint8_t count = 0;
    for (uint8_t r = 0; r < KV900_MAX_RAIDS; ++r) {
        const RAID_PORT &raid = controller->raidPort[r];
        if (raid.nType != kRaidTypeRaid || raid.nMemberCount <= 1) continue;
        if (slots) slots[count] = r;
        ++count;
    }
    return count;
}

// Every output is zeroed first, and each may be null. A free disk returns its whole capacity with
// no pages reported. A disk in a RAID returns its capacity less each confirmed member page, and
// every other state returns 0. For example, capacity 1000 with a 400-unit page 0 gives mask 1 and
// 600.
uint32_t _GetDiskFreeCapacity(const CONTROLLER *controller, uint8_t nDisk, uint8_t *pageMask, uint32_t size[2],
                              uint32_t start[2], uint8_t owner[2], uint8_t slot[2]) {
    if (pageMask) *pageMask = 0;
    for (int p = 0; p < 2; ++p) {
        if (size) size[p] = 0;
        if (start) start[p] = 0;
        if (owner) owner[p] = 0;
        if (slot) slot[p] = 0;
    }
    if (!controller || nDisk >= KV900_MAX_PORTS) return 0;
    const SATA_PORT &disk = controller->sataPort[nDisk];
    if (disk.nState == kDiskFree) return disk.nCapacity;
    if (disk.nState != kDiskInRaid) return 0;
    uint64_t used = 0;
    for (int p = 0; p < 2; ++p) {
        uint8_t raid = 0, member = 0;
        if (!pageInUse(*controller, nDisk, p, &raid, &member)) continue;
        const RAID_MEMBER &m = controller->raidPort[raid].members[member];
        if (pageMask) *pageMask |= static_cast<uint8_t>(1u << p);
        if (size) size[p] = m.nSize;
        if (start) start[p] = m.nStart;
        if (owner) owner[p] = raid;
        if (slot) slot[p] = member;
        used += m.nSize;
    }
    /* Pages the chip reports larger than the disk leave nothing free, never a wrapped
     * huge free capacity. */
    return used >= disk.nCapacity ? 0 : static_cast<uint32_t>(disk.nCapacity - used);
}

uint8_t GetAvailableFreeDisks(const CONTROLLER *controller, uint32_t capabilityWord, DISK_SPACE *space) {
    if (!controller) return 0;
    uint8_t count = 0;
    for (uint8_t port = 0; port < KV900_MAX_PORTS; ++port) {
        const SATA_PORT &disk = controller->sataPort[port];
        if (disk.nState != kDiskFree && disk.nState != kDiskInRaid) continue;
        // A disk in a RAID whose page 0 is spare or reserved, or whose page 1 is reserved, is
        // never offered.
        if (disk.nState == kDiskInRaid &&
            (disk.nPage0Type == kPageSpare || disk.nPage0Type == kPageReserved || disk.nPage1Type == kPageReserved))
            continue;
        uint8_t mask = 0;
        uint32_t freeUnits = _GetDiskFreeCapacity(controller, port, &mask, nullptr, nullptr, nullptr, nullptr);
        if (disk.nState == kDiskInRaid && !typedPagesAccountedFor(*controller, port, mask)) continue;
        /* A spare area on page 1 is as taken as a member area: a new member must not
         * land on it. */
        if (disk.nState == kDiskInRaid && disk.nPage1Type == kPageSpare) {
            mask |= 2u;
            freeUnits = disk.nPage1Size >= freeUnits ? 0 : freeUnits - disk.nPage1Size;
        }
        // The free space must be strictly greater than KV900_MIN_FREE_UNITS.
        if (freeUnits <= KV900_MIN_FREE_UNITS) continue;
        // With the two-page capability, a disk is listed while either page is still free (mask not
        // 3). Without it, only disks with no page used are listed: mask 1 is listed with pageBits
        // 1 in the first case and skipped in the second.
        const bool bListed = (capabilityWord & KV900_CAP_TWO_PAGES) ? mask != 3 : mask == 0;
        if (!bListed) continue;
        if (space) {
            space->diskPort[count] = port;
            space->pageBits[count] = mask;
            space->freeCapacity[count] = freeUnits;
        }
        ++count;
    }
    return count;
}

} // extern "C"
