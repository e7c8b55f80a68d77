/*
 * Models the chip's RAID configuration as edits to the shared ChipState m_chip. applyConfiguration
 * decodes a block of member operations and applies deletions, freed single disks, creations and
 * then spare areas. A failure anywhere restores a copy taken at the start, so a block applies
 * completely or not at all. The test hooks pull, insert and fail disks, and each change feeds
 * recomputeState, which derives a RAID's state from its missing members, its rebuild and its
 * redundancy. A degraded RAID then takes a matching spare when one exists, advanceRebuilds moves
 * rebuild progress forward, and every change sets bits in the notification bytes.
 */
#include "emulator/RaidEngine.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "emulator/ChipReplies.h"

namespace emulator {
namespace {

// Member operation codes of the configuration block.
constexpr uint8_t kOpCreate = 0xF4;
constexpr uint8_t kOpCreateOption = 0xB5;
constexpr uint8_t kOpCreateSpare = 0x04;
constexpr uint8_t kOpDeletePair = 0x98;
constexpr uint8_t kOpDelete = 0xD8;
constexpr uint8_t kOpDeleteOption = 0x99;
constexpr uint8_t kOpSecondList = 0x48;
constexpr uint8_t kOpSecondListOption = 0x09;
constexpr uint8_t kOpFreeDisk = 0x90;
constexpr uint8_t kOpSpare = 0x92;

// A block holds 20 operation slots of 16 bytes (bytes 0..319), followed by 32-byte volume entries
// from byte 320. The entry for volume 2 therefore starts at byte 384.
constexpr size_t kOpSlots = 20;
constexpr size_t kOpSize = 16;
constexpr size_t kEntryOffset = 320;
constexpr size_t kEntrySize = 32;
constexpr uint8_t kMemberIndexSpare = 15;
// When this firmware capability bit is set, a disk may carry areas on both of its pages at once.
constexpr uint32_t kCapabilityBothPages = 1u << 11;

struct MemberOp {
    uint8_t nCode;
    uint8_t nVolume;
    uint8_t nMember;
    uint8_t nPort;
    uint8_t nPage;
    uint32_t nStart;
    uint32_t nSize;
};

MemberOp decodeOp(const uint8_t *p)
{
    // Byte 3 and bytes 6..7 of an operation are not read. Start and size are little-endian 32-bit
    // values at offsets 8 and 12.
    return MemberOp{p[0], p[1], p[2], p[4], p[5], getLe32(p + 8), getLe32(p + 12)};
}

bool isArrayLevelValid(uint8_t nLevel, int nMembers)
{
    switch (nLevel) {
    case Raid0:
    case RaidLarge:
    case RaidClone:
        // The upper bound is kMembers. Raid3 and Raid5 have no upper bound here, but creation
        // separately refuses counts above kMembers.
        return nMembers >= 2 && nMembers <= kMembers;
    case Raid1:
        // For Raid1, 2 members are accepted, 3 are refused, and 4, 6 or 8 are accepted.
        return nMembers == 2 || (nMembers >= 4 && nMembers % 2 == 0);
    case Raid3:
    case Raid5:
        return nMembers >= 3;
    default:
        return false;
    }
}

bool sameIdentity(const DiskPage &page, const RaidState &raid)
{
    // An unused slot never matches, so an empty slot cannot claim a stray spare page.
    return raid.used() && page.szRaidName == raid.szName && page.szRaidSerial == raid.szSerial;
}

// Whether the operations of one deletion volume name RAID slot nSlot by its areas.
bool raidNamedByAreas(const ChipState &chip, int nSlot, const std::vector<MemberOp> &ops)
{
    const RaidState &raid = chip.raids[static_cast<size_t>(nSlot)];
    if (raid.nType != RaidArray)
        return false;
    // A member may be named only once, so a duplicated operation cannot stand in for a second
    // member.
    std::array<bool, kMembers> named{};
    for (const MemberOp &op : ops) {
        if (op.nPort >= kPorts || op.nPage > 1)
            return false;
        bool bKnown = false;
        for (int m = 0; m < raid.nMemberCount && !bKnown; ++m) {
            const RaidMemberState &member = raid.members[static_cast<size_t>(m)];
            if (member.bPresent && !named[static_cast<size_t>(m)] && member.nPort == op.nPort &&
                member.nPage == op.nPage && member.nStart == op.nStart && member.nSize == op.nSize) {
                named[static_cast<size_t>(m)] = true;
                bKnown = true;
            }
        }
        if (!bKnown) {
            const DiskState &disk = chip.disks[op.nPort];
            const DiskPage &page = disk.pages[op.nPage];
            // A spare page of this RAID is named by its port and page, with start and size both 0.
            bKnown = disk.nState == DiskInRaid && page.nKind == PageSpare && sameIdentity(page, raid) &&
                     op.nStart == 0 && op.nSize == 0;
        }
        if (!bKnown)
            return false;
    }
    // Every present member must be named, so listing only some of a RAID's areas matches nothing.
    // Absent members need not be named.
    for (int m = 0; m < raid.nMemberCount; ++m)
        if (raid.members[static_cast<size_t>(m)].bPresent && !named[static_cast<size_t>(m)])
            return false;
    return true;
}

} // namespace

int RaidEngine::redundancy(const RaidState &raid)
{
    if (raid.nType != RaidArray)
        return 0;
    switch (raid.nLevel) {
    case Raid1:
    case RaidClone:
        // For example, 2 members give a redundancy of 1, 4 give 2 and 6 give 3. A 3-member clone
        // gives 3/2 = 1.
        return raid.nMemberCount == 2 ? 1 : raid.nMemberCount / 2;
    case Raid3:
    case Raid5:
        return 1;
    default:
        // Raid0, RaidLarge and any other level tolerate no missing member, so a single loss breaks
        // them.
        return 0;
    }
}

uint32_t RaidEngine::rebuildTotal(const RaidState &raid)
{
    // The library counts a four-member RAID 10 against half its capacity.
    if (raid.nLevel == Raid1 && raid.nMemberCount == 4)
        return raid.nCapacity / 2;
    // For example, a 4-member Raid1 with a capacity of 1000 rebuilds against 500 units, and any
    // other layout rebuilds against its full capacity.
    return raid.nCapacity;
}

// Ports and slots both set bits in byte 4, so port n and slot n set the same bit.
void RaidEngine::notifyPort(int nPort) { m_chip.notification[4] |= static_cast<uint8_t>(1u << nPort); }
void RaidEngine::notifySlot(int nSlot) { m_chip.notification[4] |= static_cast<uint8_t>(1u << nSlot); }
void RaidEngine::notifySpare(int nPort)
{
    // Byte 0 receives twice the port number, so port 3 writes 6.
    m_chip.notification[0] = static_cast<uint8_t>(2 * nPort);
    notifyPort(nPort);
}

int RaidEngine::missingMember(const RaidState &raid) const
{
    for (int m = 0; m < raid.nMemberCount; ++m)
        if (!raid.members[static_cast<size_t>(m)].bPresent)
            return m;
    return -1;
}

// Members keep their area after being dropped, so the size can come from any record, including one
// for an absent member. The result is 0 only if all sizes are 0.
uint32_t RaidEngine::memberSize(const RaidState &raid) const
{
    for (int m = 0; m < raid.nMemberCount; ++m)
        if (raid.members[static_cast<size_t>(m)].nSize != 0)
            return raid.members[static_cast<size_t>(m)].nSize;
    return 0;
}

std::string RaidEngine::newRaidSerial()
{
    char szSerial[21];
    // The serial is 8 hex digits of the chip serial followed by 4 of the counter, such as
    // "1234ABCD0007". The counter is masked to 16 bits, so the suffix repeats after 65536 RAIDs.
    std::snprintf(szSerial, sizeof szSerial, "%08X%04X", m_chip.nSerial, m_chip.nNextRaidSerial++ & 0xFFFFu);
    return szSerial;
}

void RaidEngine::recomputeState(int nSlot)
{
    RaidState &raid = m_chip.raids[static_cast<size_t>(nSlot)];
    if (!raid.used())
        return;
    int nMissing = 0;
    for (int m = 0; m < raid.nMemberCount; ++m)
        nMissing += raid.members[static_cast<size_t>(m)].bPresent ? 0 : 1;
    const bool bRebuilding = raid.nRebuildMember != kNoRebuildMember;
    const uint8_t nOld = raid.nState;
    // A member being rebuilt counts against the redundancy like a missing one. In a 2-member
    // Raid1, one missing member gives Degraded and one rebuilding member gives Rebuilding, but one
    // missing while another rebuilds gives Broken and cancels the rebuild.
    if (nMissing + (bRebuilding ? 1 : 0) > redundancy(raid)) {
        raid.nState = RaidBroken;
        raid.nRebuildMember = kNoRebuildMember;
        raid.nRebuilt = 0;
    } else if (bRebuilding) {
        raid.nState = RaidRebuilding;
    } else if (nMissing > 0) {
        raid.nState = RaidDegraded;
    } else if (nOld == RaidBroken || nOld == RaidDegraded || nOld == RaidRebuilding) {
        raid.nState = RaidNormal;
    }
    // The slot bit is raised only when the state actually changed.
    if (raid.nState != nOld)
        notifySlot(nSlot);
}

void RaidEngine::clearPage(int nPort, int nPage)
{
    DiskState &disk = m_chip.disks[static_cast<size_t>(nPort)];
    disk.pages[static_cast<size_t>(nPage)] = DiskPage{};
    // A disk in a RAID whose pages are both empty again goes back to Free.
    if (disk.nState == DiskInRaid && disk.pages[0].nKind == PageNone && disk.pages[1].nKind == PageNone)
        disk.nState = DiskFree;
    notifyPort(nPort);
}

void RaidEngine::dissolveSingle(int nPort)
{
    DiskState &disk = m_chip.disks[static_cast<size_t>(nPort)];
    for (int p = 0; p < 2; ++p) {
        DiskPage &page = disk.pages[static_cast<size_t>(p)];
        if (page.nKind == PageSingle) {
            // The slot is reset only if it really holds a single-disk volume. The page is cleared
            // in either case, and spare pages on the port are dropped as well.
            if (page.nRaid < kRaidSlots && m_chip.raids[page.nRaid].nType == RaidSingle)
                m_chip.raids[page.nRaid] = RaidState{};
            clearPage(nPort, p);
        } else if (page.nKind == PageSpare) {
            clearPage(nPort, p);
        }
    }
}

void RaidEngine::dropDiskFromRaids(int nPort)
{
    for (int s = 0; s < kRaidSlots; ++s) {
        RaidState &raid = m_chip.raids[static_cast<size_t>(s)];
        if (!raid.used())
            continue;
        bool bTouched = false;
        for (int m = 0; m < raid.nMemberCount; ++m) {
            RaidMemberState &member = raid.members[static_cast<size_t>(m)];
            if (member.bPresent && member.nPort == nPort) {
                // The member is marked absent rather than removed, so its area stays known for a
                // later rebuild or reinsertion.
                member.bPresent = false;
                bTouched = true;
                if (raid.nRebuildMember == m) {
                    raid.nRebuildMember = kNoRebuildMember;
                    raid.nRebuilt = 0;
                }
            }
        }
        if (bTouched) {
            recomputeState(s);
            // Losing a member may leave the RAID degraded, and a matching spare can then take over
            // at once.
            takeSpareIfDegraded(s);
        }
    }
}

bool RaidEngine::rebuildOnto(int nSlot, int nMember, int nPort, int nPage, uint32_t nStart)
{
    RaidState &raid = m_chip.raids[static_cast<size_t>(nSlot)];
    DiskState &disk = m_chip.disks[static_cast<size_t>(nPort)];
    const uint32_t nSize = memberSize(raid);
    // The check is written as a subtraction so that nStart + nSize cannot overflow. With a
    // capacity of 1000, a start of 900 and a size of 200, the area is refused because 200 > 100.
    if (nSize == 0 || nStart > disk.nCapacity || nSize > disk.nCapacity - nStart)
        return false;
    RaidMemberState &member = raid.members[static_cast<size_t>(nMember)];
    // The new member counts as present from here on. Its rebuild is tracked through
    // nRebuildMember, which recomputeState counts against the redundancy.
    member = RaidMemberState{true, static_cast<uint8_t>(nPage), static_cast<uint8_t>(nPort), nStart, nSize};
    DiskPage &page = disk.pages[static_cast<size_t>(nPage)];
    page = DiskPage{PageMember, static_cast<uint8_t>(nSlot), static_cast<uint8_t>(nMember), raid.szName,
                    raid.szSerial, nStart, nSize};
    disk.nState = DiskInRaid;
    raid.nRebuildMember = static_cast<uint8_t>(nMember);
    raid.nRebuilt = 0;
    recomputeState(nSlot);
    notifyPort(nPort);
    // Byte 5 carries one bit per RAID slot whose rebuild has started or progressed.
    m_chip.notification[5] |= static_cast<uint8_t>(1u << nSlot);
    return true;
}

void RaidEngine::takeSpareIfDegraded(int nSlot)
{
    const RaidState &raid = m_chip.raids[static_cast<size_t>(nSlot)];
    if (raid.nState != RaidDegraded)
        return;
    const int nMember = missingMember(raid);
    // Ports are scanned in order, page 0 before page 1. The first spare of this RAID that is large
    // enough wins, and a spare that is too small is passed over.
    for (int p = 0; p < kPorts && nMember >= 0; ++p) {
        const DiskState &disk = m_chip.disks[static_cast<size_t>(p)];
        if (disk.nState != DiskInRaid)
            continue;
        for (int g = 0; g < 2; ++g) {
            const DiskPage &page = disk.pages[static_cast<size_t>(g)];
            if (page.nKind == PageSpare && sameIdentity(page, raid) && rebuildOnto(nSlot, nMember, p, g, page.nStart))
                return;
        }
    }
}

bool RaidEngine::setPageName(int nPort, int nPage, const uint8_t *pName32)
{
    if (nPort < 0 || nPort >= kPorts || nPage < 0 || nPage > 1 || !m_chip.disks[static_cast<size_t>(nPort)].present())
        return false;
    // The name is only stored here. The next creation that uses this port and page as member 0
    // takes it as the RAID name, and every creation clears it on the pages it uses.
    m_chip.disks[static_cast<size_t>(nPort)].pendingPageName[static_cast<size_t>(nPage)] = fieldString(pName32, 32);
    return true;
}

bool RaidEngine::applyConfiguration(const uint8_t *pBlock, bool bResetMark)
{
    (void)bResetMark; // recorded in the command log; deletion works the same either way
    // Slots whose code is 0 are empty. A block with no operation at all is refused without any
    // change.
    std::vector<MemberOp> ops;
    for (size_t i = 0; i < kOpSlots; ++i) {
        const MemberOp op = decodeOp(pBlock + i * kOpSize);
        if (op.nCode != 0)
            ops.push_back(op);
    }
    if (ops.empty())
        return false;

    // Every refusal below restores this copy, including one that comes after partial edits such as
    // dissolved single disks.
    const ChipState backup = m_chip;
    const auto refuse = [&]() {
        m_chip = backup;
        return false;
    };

    // The steps run in a fixed order: deletions first free pages that creations may reuse, and
    // creations come before spares so that a spare operation can find a slot created in the same
    // block.
    std::map<int, std::vector<MemberOp>> deletions;
    std::map<int, std::vector<MemberOp>> creations;
    std::vector<MemberOp> spares;
    std::vector<int> freed;
    for (const MemberOp &op : ops) {
        switch (op.nCode) {
        case kOpDeletePair:
        case kOpDelete:
        case kOpDeleteOption:
            deletions[op.nVolume].push_back(op);
            break;
        case kOpCreate:
        case kOpCreateOption:
            creations[op.nVolume].push_back(op);
            break;
        case kOpCreateSpare:
        case kOpSpare:
            spares.push_back(op);
            break;
        case kOpFreeDisk:
            if (op.nPort >= kPorts)
                return refuse();
            freed.push_back(op.nPort);
            break;
        case kOpSecondList:
        case kOpSecondListOption:
        default:
            // A second list of volumes is not supported by this chip.
            return refuse();
        }
    }

    // Deletions: each volume names an existing RAID by its areas: every present member's
    // area (port, page, start and size) and, optionally, its spare pages (port and page,
    // with start and size 0). An operation naming anything else matches no RAID.
    for (const auto &[nVolume, members] : deletions) {
        (void)nVolume;
        // Each deletion volume's operations are matched against every slot, and the first RAID
        // they fully name is deleted.
        int nFound = -1;
        for (int s = 0; s < kRaidSlots && nFound < 0; ++s) {
            if (raidNamedByAreas(m_chip, s, members))
                nFound = s;
        }
        if (nFound < 0)
            return refuse();
        // A copy is taken because clearing pages and resetting the slot follow, while the spare
        // pages are found by this RAID's name and serial.
        const RaidState raid = m_chip.raids[static_cast<size_t>(nFound)];
        for (int p = 0; p < kPorts; ++p) {
            for (int g = 0; g < 2; ++g) {
                const DiskPage &page = m_chip.disks[static_cast<size_t>(p)].pages[static_cast<size_t>(g)];
                if ((page.nKind == PageMember && page.nRaid == nFound) ||
                    (page.nKind == PageSpare && sameIdentity(page, raid)))
                    clearPage(p, g);
            }
        }
        m_chip.raids[static_cast<size_t>(nFound)] = RaidState{};
        notifySlot(nFound);
    }

    // Freed ports give up their single-disk volume and any spare pages they hold.
    for (int nPort : freed)
        dissolveSingle(nPort);

    // Creations: volume entry k describes volume k; its members come as operations.
    std::map<int, int> createdSlots;
    for (const auto &[nVolume, members] : creations) {
        if (nVolume >= kRaidSlots)
            return refuse();
        const uint8_t *entry = pBlock + kEntryOffset + kEntrySize * static_cast<size_t>(nVolume);
        const int nCount = entry[2];
        // The entry must have byte 0 equal to 1, a member count matching the number of operations,
        // a level valid for that count and a nonzero capacity at offset 12.
        if (entry[0] != 1 || nCount != static_cast<int>(members.size()) || nCount > kMembers ||
            !isArrayLevelValid(entry[1], nCount) || getLe32(entry + 12) == 0)
            return refuse();
        std::array<const MemberOp *, kMembers> byIndex{};
        for (const MemberOp &op : members) {
            // Each member index from 0 to count-1 must be used exactly once, so byIndex has no
            // gaps afterwards.
            if (op.nMember >= nCount || byIndex[op.nMember] != nullptr || op.nPort >= kPorts || op.nPage > 1)
                return refuse();
            byIndex[op.nMember] = &op;
        }
        for (const MemberOp &op : members) {
            // Two members of one RAID may not share a disk.
            for (const MemberOp &other : members)
                if (&op != &other && op.nPort == other.nPort)
                    return refuse();
            // Any single-disk volume on the port is dissolved before the checks. If a later check
            // fails, the backup brings it back.
            dissolveSingle(op.nPort);
            DiskState &disk = m_chip.disks[op.nPort];
            if (disk.nState != DiskFree && disk.nState != DiskInRaid)
                return refuse();
            // XOR with 1 selects the disk's other page.
            const DiskPage &other = disk.pages[op.nPage ^ 1u];
            if (disk.pages[op.nPage].nKind != PageNone || op.nSize == 0 || op.nStart > disk.nCapacity ||
                op.nSize > disk.nCapacity - op.nStart)
                return refuse();
            if (other.nKind != PageNone) {
                if (!(m_chip.firmware.nCapabilities & kCapabilityBothPages))
                    return refuse();
                // Areas are half-open ranges. An existing area [0,500) clashes with a new start of
                // 400 but not with a new start of 500.
                const bool bOverlap = op.nStart < other.nStart + other.nSize && other.nStart < op.nStart + op.nSize;
                if (bOverlap)
                    return refuse();
            }
        }
        // The new RAID takes the first unused slot, which need not equal the volume number.
        // createdSlots keeps the mapping from one to the other.
        int nSlot = -1;
        for (int s = 0; s < kRaidSlots && nSlot < 0; ++s)
            if (!m_chip.raids[static_cast<size_t>(s)].used())
                nSlot = s;
        if (nSlot < 0)
            return refuse();

        RaidState raid;
        raid.nType = RaidArray;
        raid.nLevel = entry[1];
        raid.nMemberCount = static_cast<uint8_t>(nCount);
        raid.nCapacity = getLe32(entry + 12);
        raid.nState = RaidNormal;
        std::copy_n(entry + 24, 8, raid.password.begin());
        const MemberOp &first = *byIndex[0];
        const std::string &szPending = m_chip.disks[first.nPort].pendingPageName[first.nPage];
        raid.szSerial = newRaidSerial();
        // Without a pending name, the last four serial digits are used, giving a name such as
        // "Volume 0007". A pending name is cut to 40 characters.
        raid.szName = szPending.empty() ? "Volume " + raid.szSerial.substr(raid.szSerial.size() - 4)
                                        : szPending.substr(0, 40);
        for (int m = 0; m < nCount; ++m) {
            const MemberOp &op = *byIndex[static_cast<size_t>(m)];
            raid.members[static_cast<size_t>(m)] = RaidMemberState{true, op.nPage, op.nPort, op.nStart, op.nSize};
            DiskState &disk = m_chip.disks[op.nPort];
            disk.pages[op.nPage] = DiskPage{PageMember, static_cast<uint8_t>(nSlot), static_cast<uint8_t>(m),
                                            raid.szName, raid.szSerial, op.nStart, op.nSize};
            disk.pendingPageName[op.nPage].clear();
            disk.nState = DiskInRaid;
            notifyPort(op.nPort);
        }
        m_chip.raids[static_cast<size_t>(nSlot)] = raid;
        notifySlot(nSlot);
        createdSlots[nVolume] = nSlot;
    }

    // Spare areas: 0x04 names the volume of this block, 0x92 an existing RAID slot.
    for (const MemberOp &op : spares) {
        // kOpSpare gives a slot number directly, while kOpCreateSpare gives a volume number of
        // this block that is translated to its slot.
        int nSlot = op.nVolume;
        if (op.nCode == kOpCreateSpare) {
            const auto it = createdSlots.find(op.nVolume);
            if (it == createdSlots.end())
                return refuse();
            nSlot = it->second;
        }
        if (nSlot >= kRaidSlots || m_chip.raids[static_cast<size_t>(nSlot)].nType != RaidArray ||
            op.nPort >= kPorts || op.nPage > 1)
            return refuse();
        DiskState &disk = m_chip.disks[op.nPort];
        // The spare area is checked the same way as a member area, except that the overlap check
        // against the other page is not made.
        if ((disk.nState != DiskFree && disk.nState != DiskInRaid) || disk.pages[op.nPage].nKind != PageNone ||
            op.nSize == 0 || op.nStart > disk.nCapacity || op.nSize > disk.nCapacity - op.nStart)
            return refuse();
        const RaidState &raid = m_chip.raids[static_cast<size_t>(nSlot)];
        disk.pages[op.nPage] =
            DiskPage{PageSpare, kSpareRaidSlot, 0, raid.szName, raid.szSerial, op.nStart, op.nSize};
        disk.nState = DiskInRaid;
        notifySpare(op.nPort);
        // A new spare may immediately start a rebuild of a RAID that is already degraded.
        takeSpareIfDegraded(nSlot);
    }
    return true;
}

bool RaidEngine::applyParameter(const uint8_t *pBlock)
{
    // Byte 0 of a parameter block selects the slot and byte 1 selects the field. Fields live at
    // fixed offsets: the name at 4, the password at 68, the priority at 76 and the standby timer
    // at 78.
    const int nSlot = pBlock[0];
    if (nSlot >= kRaidSlots || !m_chip.raids[static_cast<size_t>(nSlot)].used())
        return false;
    RaidState &raid = m_chip.raids[static_cast<size_t>(nSlot)];
    switch (pBlock[1]) {
    case 1: {
        const std::string szName = fieldString(pBlock + 4, 40);
        raid.szName = szName;
        // A rename also updates the member pages, found by slot, and the spare pages, found by
        // serial, so sameIdentity still matches them afterwards.
        for (DiskState &disk : m_chip.disks)
            for (DiskPage &page : disk.pages)
                if ((page.nKind == PageMember && page.nRaid == nSlot) ||
                    (page.nKind == PageSpare && page.szRaidSerial == raid.szSerial))
                    page.szRaidName = szName;
        break;
    }
    case 2:
        std::copy_n(pBlock + 68, 8, raid.password.begin());
        break;
    case 4: {
        const uint16_t nBits = getLe16(pBlock + 76);
        // Only these five single-bit values are accepted for the priority.
        if (nBits != 0x4000 && nBits != 0x2000 && nBits != 0x1000 && nBits != 0x0800 && nBits != 0x0400)
            return false;
        raid.nPriorityBits = nBits;
        break;
    }
    case 8:
        raid.nStandbyTimer = getLe16(pBlock + 78);
        break;
    default:
        // An unknown selector changes nothing and raises no notification.
        return false;
    }
    notifySlot(nSlot);
    return true;
}

// An empty string means success. On success the removed disk's state is copied into the optional
// behind pPulled, which must not be null.
std::string RaidEngine::pullDisk(int nPort, std::optional<DiskState> *pPulled)
{
    if (nPort < 0 || nPort >= kPorts)
        return "no such port";
    DiskState &disk = m_chip.disks[static_cast<size_t>(nPort)];
    if (!disk.present())
        return "no disk at that port";
    *pPulled = disk;
    // The port is emptied before the RAIDs are updated, so recomputeState sees the disk as gone.
    disk = DiskState{};
    dropDiskFromRaids(nPort);
    notifyPort(nPort);
    return "";
}

std::string RaidEngine::insertDisk(int nPort, DiskState disk)
{
    if (nPort < 0 || nPort >= kPorts)
        return "no such port";
    if (m_chip.disks[static_cast<size_t>(nPort)].present())
        return "the port already holds a disk";
    // A pulled disk comes back Free unless it carries a different state, such as Failed, which is
    // kept.
    if (disk.nState == DiskAbsent)
        disk.nState = DiskFree;
    disk.nPortNumber = static_cast<uint8_t>(nPort);
    bool bSpare = false;
    // Pages recorded on the disk come back only where their RAID still waits for them.
    for (int g = 0; g < 2; ++g) {
        DiskPage &page = disk.pages[static_cast<size_t>(g)];
        bool bKeep = false;
        if ((page.nKind == PageMember || page.nKind == PageSingle) && page.nRaid < kRaidSlots) {
            RaidState &raid = m_chip.raids[page.nRaid];
            // A member page is restored only if its RAID still has that member missing and is not
            // rebuilding onto it. Otherwise the page is dropped and its area is lost.
            if (sameIdentity(page, raid) && page.nMember < raid.nMemberCount && !raid.members[page.nMember].bPresent &&
                raid.nRebuildMember != page.nMember) {
                raid.members[page.nMember].bPresent = true;
                raid.members[page.nMember].nPort = static_cast<uint8_t>(nPort);
                bKeep = true;
            }
        } else if (page.nKind == PageSpare) {
            for (const RaidState &raid : m_chip.raids)
                bKeep = bKeep || sameIdentity(page, raid);
            bSpare = bSpare || bKeep;
        }
        if (!bKeep)
            page = DiskPage{};
    }
    const bool bAnyPage = disk.pages[0].nKind != PageNone || disk.pages[1].nKind != PageNone;
    // Only Free and InRaid disks are reclassified by their remaining pages, so a Failed disk stays
    // Failed.
    if (disk.nState == DiskFree || disk.nState == DiskInRaid)
        disk.nState = bAnyPage ? DiskInRaid : DiskFree;
    m_chip.disks[static_cast<size_t>(nPort)] = disk;
    // Every slot is recomputed, because a returning member may take a RAID back from Degraded or
    // Broken.
    for (int s = 0; s < kRaidSlots; ++s)
        recomputeState(s);
    if (bSpare) {
        notifySpare(nPort);
        for (int s = 0; s < kRaidSlots; ++s)
            takeSpareIfDegraded(s);
    }
    // A blank disk swapped in replaces the missing member of the first degraded RAID
    // it is large enough for, and the rebuild starts at once.
    for (int s = 0; s < kRaidSlots && m_chip.disks[static_cast<size_t>(nPort)].nState == DiskFree; ++s) {
        const RaidState &raid = m_chip.raids[static_cast<size_t>(s)];
        if (raid.nType == RaidArray && raid.nState == RaidDegraded)
            rebuildOnto(s, missingMember(raid), nPort, 0, 0);
    }
    notifyPort(nPort);
    return "";
}

std::string RaidEngine::failDisk(int nPort)
{
    if (nPort < 0 || nPort >= kPorts)
        return "no such port";
    DiskState &disk = m_chip.disks[static_cast<size_t>(nPort)];
    if (!disk.present())
        return "no disk at that port";
    disk.nState = DiskFailed;
    // Failing a disk wipes both of its pages, so a later reinsertion cannot restore its areas.
    disk.pages = {};
    disk.nErrorBits |= 0x0001;
    dropDiskFromRaids(nPort);
    m_chip.notification[2] |= static_cast<uint8_t>(1u << nPort);
    notifyPort(nPort);
    return "";
}

std::string RaidEngine::setDiskErrors(int nPort, uint16_t nErrorBits)
{
    if (nPort < 0 || nPort >= kPorts)
        return "no such port";
    DiskState &disk = m_chip.disks[static_cast<size_t>(nPort)];
    if (!disk.present())
        return "no disk at that port";
    // Only the low 14 bits are kept, so 0xFFFF becomes 0x3FFF. Clearing the bits to 0 raises no
    // notification.
    disk.nErrorBits = nErrorBits & 0x3FFF;
    if (disk.nErrorBits != 0)
        m_chip.notification[2] |= static_cast<uint8_t>(1u << nPort);
    return "";
}

std::string RaidEngine::degradeRaid(int nSlot)
{
    if (nSlot < 0 || nSlot >= kRaidSlots || m_chip.raids[static_cast<size_t>(nSlot)].nType != RaidArray)
        return "no RAID in that slot";
    const RaidState &raid = m_chip.raids[static_cast<size_t>(nSlot)];
    // The disk of the highest-index present member is failed.
    for (int m = raid.nMemberCount - 1; m >= 0; --m)
        if (raid.members[static_cast<size_t>(m)].bPresent)
            return failDisk(raid.members[static_cast<size_t>(m)].nPort);
    return "the RAID has no member left";
}

std::string RaidEngine::breakRaid(int nSlot)
{
    if (nSlot < 0 || nSlot >= kRaidSlots || m_chip.raids[static_cast<size_t>(nSlot)].nType != RaidArray)
        return "no RAID in that slot";
    // Each pass fails one more disk until the RAID is broken. A 2-member Raid1 breaks on the
    // second failure, and a Raid0 on the first. A spare may be taken in between, and the member
    // rebuilding onto it counts against the redundancy.
    while (m_chip.raids[static_cast<size_t>(nSlot)].nState != RaidBroken) {
        const std::string szError = degradeRaid(nSlot);
        if (!szError.empty())
            return szError;
    }
    return "";
}

std::string RaidEngine::startRebuild(int nSlot, int nPort)
{
    if (nSlot < 0 || nSlot >= kRaidSlots || m_chip.raids[static_cast<size_t>(nSlot)].nType != RaidArray)
        return "no RAID in that slot";
    const RaidState &raid = m_chip.raids[static_cast<size_t>(nSlot)];
    if (raid.nState != RaidDegraded)
        return "the RAID is not degraded";
    const int nMember = missingMember(raid);
    const uint32_t nSize = memberSize(raid);
    for (int p = 0; p < kPorts; ++p) {
        // A negative nPort lets every port be tried, in port order.
        if (nPort >= 0 && p != nPort)
            continue;
        const DiskState &disk = m_chip.disks[static_cast<size_t>(p)];
        for (int g = 0; g < 2; ++g) {
            const DiskPage &page = disk.pages[static_cast<size_t>(g)];
            if (disk.nState == DiskInRaid && page.nKind == PageSpare && sameIdentity(page, raid) &&
                rebuildOnto(nSlot, nMember, p, g, page.nStart))
                return "";
        }
        // A free disk receives the member on page 0 starting at 0, and only if it can hold the
        // member size.
        if (disk.nState == DiskFree && disk.nCapacity >= nSize && rebuildOnto(nSlot, nMember, p, 0, 0))
            return "";
    }
    return nPort >= 0 ? "that disk cannot take the missing member" : "no spare or free disk is large enough";
}

std::string RaidEngine::setRaidState(int nSlot, uint8_t nState)
{
    if (nSlot < 0 || nSlot >= kRaidSlots || !m_chip.raids[static_cast<size_t>(nSlot)].used())
        return "no RAID in that slot";
    // Any state up to RaidBackup is accepted as given, without checking it against the members.
    if (nState > RaidBackup)
        return "no such RAID state";
    m_chip.raids[static_cast<size_t>(nSlot)].nState = nState;
    notifySlot(nSlot);
    return "";
}

void RaidEngine::advanceRebuilds(uint64_t nUnits)
{
    if (nUnits == 0)
        return;
    for (int s = 0; s < kRaidSlots; ++s) {
        RaidState &raid = m_chip.raids[static_cast<size_t>(s)];
        if (!raid.used() || raid.nRebuildMember == kNoRebuildMember || raid.nState != RaidRebuilding)
            continue;
        const uint32_t nTotal = rebuildTotal(raid);
        // The sum is taken in 64 bits so that a large unit count cannot wrap. With a total of 500,
        // a RAID at 400 advanced by 150 reaches 550 and completes.
        const uint64_t nNext = raid.nRebuilt + nUnits;
        m_chip.notification[5] |= static_cast<uint8_t>(1u << s);
        if (nNext < nTotal) {
            raid.nRebuilt = static_cast<uint32_t>(nNext);
            continue;
        }
        notifyPort(raid.members[raid.nRebuildMember].nPort);
        raid.nRebuildMember = kNoRebuildMember;
        raid.nRebuilt = 0;
        // The finished member no longer counts as rebuilding, so with nothing missing the RAID
        // returns to Normal.
        recomputeState(s);
    }
}

} // namespace emulator
