// Capacity arithmetic on a copy of a cached controller element: capacity texts, usable
// disks and RAIDs, free and usable capacity with the controller's reserved unit, the
// one-click RAID of the basic page, the levels a controller offers, shared passwords and
// the tile widths of a capacity bar.
#include "service/KirsaRaidAPI.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// True when `page` of disk `port` is a valid member area of RAID `raid` at member slot
// `memberSlot`: the RAID is a real RAID of two or more members whose member entry is
// present and points back at this disk and page.
bool IsMemberPageOf(const RAID_PORT &raid, uchar memberSlot, uchar port, uchar page)
{
    // The slot is checked against KV900_MAX_MEMBERS before it indexes members, so an out-of-range
    // member number read from a disk page gives false instead of reading past the array.
    if (raid.nType != KV900_RAID_TYPE_RAID || raid.nMemberCount < 2 || memberSlot >= KV900_MAX_MEMBERS)
        return false;
    const RAID_MEMBER &member = raid.members[memberSlot];
    return member.bPresent == 1 && member.nPort == port && member.nPage == page;
}

// One of a disk's two page records as a single set of fields, so that page 0 and page 1 can go
// through the same loop. The name and serial pointers are taken straight from the disk record.
struct PageFields {
    uchar nType;
    uchar nRaid;
    uchar nMember;
    const char *szRaidName;
    const char *szRaidSerial;
    uint32_t nStart;
    uint32_t nSize;
    uchar bNoReserve;
};

PageFields PageOf(const SATA_PORT &disk, uchar page)
{
    // Any page number other than 0 reads the page-1 fields, so callers pass only 0 or 1.
    if (page == 0)
        return {disk.nPage0Type, disk.nPage0Raid,         disk.nPage0Member, disk.szPage0RaidName,
                disk.szPage0RaidSerial, disk.nPage0Start, disk.nPage0Size,   disk.bPage0NoReserve};
    return {disk.nPage1Type, disk.nPage1Raid,         disk.nPage1Member, disk.szPage1RaidName,
            disk.szPage1RaidSerial, disk.nPage1Start, disk.nPage1Size,   disk.bPage1NoReserve};
}

// Float to int toward zero, kept inside int so that odd inputs never overflow.
int TruncateToInt(float fValue)
{
    // NaN gives 0. Values are clamped to half the int range, so for example 3e9f gives INT_MAX /
    // 2.
    if (std::isnan(fValue))
        return 0;
    if (fValue >= float(INT_MAX / 2))
        return INT_MAX / 2;
    if (fValue <= float(INT_MIN / 2))
        return INT_MIN / 2;
    return static_cast<int>(fValue);
}

float Ratio(int nPart, int nWhole)
{
    // A zero or negative whole gives 0 instead of dividing by zero, so a tile with no total behind
    // it gets no width.
    return nWhole > 0 ? static_cast<float>(nPart) / static_cast<float>(nWhole) : 0.0f;
}

} // namespace

// Sector values are divided by 2^21, so 4194304 gives "2.00 GB". Other values are divided by 32,
// so 64 gives "2.00 GB". The value goes through float, which holds integers exactly only up to
// 2^24. The return value is the text length, which is 7 for "2.00 GB".
int CKirsaRaidAPI::GetCapacityInGB(bool bSectors, uint64_t value, QString &text)
{
    const float fValue = static_cast<float>(value);
    const float fGB = bSectors ? fValue * 0x1p-21f : fValue * (1.0f / 32.0f);
    // Rounded as printf rounds (an exact tie goes to the even digit) and always with a
    // decimal point, whatever the locale.
    char szNumber[64];
    const std::to_chars_result result =
        std::to_chars(szNumber, szNumber + sizeof(szNumber), static_cast<double>(fGB), std::chars_format::fixed, 2);
    text = QString::fromLatin1(szNumber, result.ptr - szNumber) + QStringLiteral(" GB");
    return int(text.length());
}

uchar CKirsaRaidAPI::GetAvailDisks(const KV900_CONTROLLER_INFO *info, KV900_DISK_INFO *out)
{
    if (!info)
        return 0;
    uchar ports[KV900_MAX_PORTS] = {};
    // The count from GetAvailableDisks is capped at KV900_MAX_PORTS so that the loop reads only
    // inside ports. Listed ports out of range are skipped and not counted, so the return value
    // always equals the number of entries written. A null out only counts.
    const uchar nListed = std::min<uchar>(GetAvailableDisks(&info->ctrlRecord, ports), KV900_MAX_PORTS);
    uchar nCount = 0;
    for (uchar i = 0; i < nListed; ++i) {
        if (ports[i] >= KV900_MAX_PORTS)
            continue;
        if (out) {
            out->diskRecord[nCount] = info->ctrlRecord.sataPort[ports[i]];
            out->diskPort[nCount] = ports[i];
        }
        ++nCount;
    }
    return nCount;
}

uchar CKirsaRaidAPI::GetAvailRaids(const KV900_CONTROLLER_INFO *info, KV900_AVAIL_RAID_INFO *out)
{
    if (!info)
        return 0;
    uchar raidSlots[KV900_MAX_RAIDS] = {};
    // Works like GetAvailDisks but on RAID slots. raidIndex keeps the controller slot of each
    // copied record, because the entries in out are packed and their positions no longer match the
    // slots.
    const uchar nListed = std::min<uchar>(GetAvailableRaids(&info->ctrlRecord, raidSlots), KV900_MAX_RAIDS);
    uchar nCount = 0;
    for (uchar i = 0; i < nListed; ++i) {
        if (raidSlots[i] >= KV900_MAX_RAIDS)
            continue;
        if (out) {
            out->raidRecord[nCount] = info->ctrlRecord.raidPort[raidSlots[i]];
            out->raidIndex[nCount] = raidSlots[i];
        }
        ++nCount;
    }
    return nCount;
}

uchar CKirsaRaidAPI::GetAvailFreeDisks(const KV900_CONTROLLER_INFO *info, DISK_SPACE *out)
{
    if (!info)
        return 0;
    DISK_SPACE space;
    // Zeroed so that entries the chip's list does not fill read as port 0 with no capacity, rather
    // than as stack garbage.
    std::memset(&space, 0, sizeof(space));
    const uchar nListed = std::min<uchar>(
        GetAvailableFreeDisks(&info->ctrlRecord, info->firmwareInfo.nBondingOption, &space), KV900_MAX_PORTS);
    // Only disks that can really take a member: the chip's list trusts page marks that
    // the free-space count here rejects.
    DISK_SPACE kept;
    std::memset(&kept, 0, sizeof(kept));
    uchar nCount = 0;
    for (uchar i = 0; i < nListed; ++i) {
        const uchar port = space.diskPort[i];
        if (port >= KV900_MAX_PORTS || !GetNewMemberArea(info, port, nullptr, nullptr, nullptr))
            continue;
        // Kept entries are packed from index 0 and keep port, page bits and free capacity
        // together. out is written once, at the end, as a whole.
        kept.diskPort[nCount] = port;
        kept.pageBits[nCount] = space.pageBits[i];
        kept.freeCapacity[nCount] = space.freeCapacity[i];
        ++nCount;
    }
    if (out)
        *out = kept;
    return nCount;
}

bool CKirsaRaidAPI::GetNewMemberArea(const KV900_CONTROLLER_INFO *info, uchar disk, uchar *page, uint32_t *start,
                                     uint32_t *size)
{
    if (!info || disk >= KV900_MAX_PORTS)
        return false;
    uchar nMask = 0;
    uint32_t sizes[2];
    uint32_t starts[2];
    // Only the page mask and the two page areas are needed here. Bit 0 marks page 0 as used and
    // bit 1 marks page 1, so 3 means no page is left for a new member.
    const uint32_t nFree = GetDiskFreeCapacity(info, disk, &nMask, sizes, starts, nullptr, nullptr);
    if (nFree <= KV900_MIN_FREE_UNITS || nMask == 3)
        return false;
    const uint64_t nCapacity = info->ctrlRecord.sataPort[disk].nCapacity;
    uchar nPage = 0;
    uint64_t nStart = 0;
    uint64_t nSize = 0;
    if (nMask == 0) {
        // With both pages empty the member starts at 0 and leaves the last unit unused. For
        // example, a capacity of 1000 gives size 999.
        nSize = nCapacity - 1;
    } else if (nMask == 1) {
        // Right behind the page-0 area, wherever that area starts.
        nPage = 1;
        nStart = uint64_t(starts[0]) + sizes[0];
        // The guarded subtraction cannot wrap. For example, with capacity 1000 and page 0 at 0
        // with size 400, page 1 starts at 400 with size 599.
        nSize = nCapacity > nStart + 1 ? nCapacity - nStart - 1 : 0;
    } else {
        // In front of a page-1 area only when that area leaves room behind it: a page
        // running to the disk's end leaves the disk no unit to keep.
        if (nCapacity <= uint64_t(starts[1]) + sizes[1])
            return false;
        // Page 0 runs from unit 0 up to where the page-1 area starts. No unit is taken off,
        // because the page-1 area lies behind it.
        nSize = starts[1];
    }
    if (nSize <= KV900_MIN_FREE_UNITS)
        return false;
    // The area must pass the creation check too, so that every disk counted free can
    // really be planned on.
    if (!IsMemberAreaFree(info, disk, nPage, uint32_t(nStart), uint32_t(nSize)))
        return false;
    // Each output is written only on success and only when its pointer is given, so a caller can
    // pass nullptr just to ask whether any area exists.
    if (page)
        *page = nPage;
    if (start)
        *start = uint32_t(nStart);
    if (size)
        *size = uint32_t(nSize);
    return true;
}

// The RAID slot that owns a spare page: the first usable RAID with the same name and serial.
static uchar SpareOwner(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO *info, const PageFields &page)
{
    KV900_AVAIL_RAID_INFO raids;
    // Returns 255 when no usable RAID matches, the same value GetDiskFreeCapacity uses for no
    // owner. The comparison covers the RAID record's whole field width, including any bytes after
    // a terminator.
    const uchar nCount = api.GetAvailRaids(info, &raids);
    for (uchar i = 0; i < nCount; ++i) {
        if (std::memcmp(raids.raidRecord[i].szName, page.szRaidName, sizeof(raids.raidRecord[i].szName)) == 0
            && std::memcmp(raids.raidRecord[i].szSerial, page.szRaidSerial, sizeof(raids.raidRecord[i].szSerial)) == 0)
            return raids.raidIndex[i];
    }
    return 255;
}

uint32_t CKirsaRaidAPI::GetDiskFreeCapacity(const KV900_CONTROLLER_INFO *info, uchar disk, uchar *pageMask,
                                            uint32_t size[2], uint32_t start[2], uchar owner[2], uchar slot[2])
{
    if (pageMask)
        *pageMask = 0;
    // Every output is reset before any check, so each early return leaves mask 0, sizes and starts
    // 0, owner 255 and slot 0. The one exception is a failure on page 1, which leaves page 0's
    // values already filled.
    for (int i = 0; i < 2; ++i) {
        if (size)
            size[i] = 0;
        if (start)
            start[i] = 0;
        if (owner)
            owner[i] = 255;
        if (slot)
            slot[i] = 0;
    }
    if (!info || disk >= KV900_MAX_PORTS)
        return 0;
    const CONTROLLER &record = info->ctrlRecord;
    const SATA_PORT &sata = record.sataPort[disk];
    // A free disk reports its whole capacity with no unit held back.
    if (sata.nState == KV900_DISK_FREE)
        return sata.nCapacity;
    if (sata.nState != KV900_DISK_RAID_PAGES)
        return 0;

    uchar nMask = 0;
    uint64_t nUsed = 0;
    bool bAllMarked = true;
    for (uchar page = 0; page < 2; ++page) {
        const PageFields fields = PageOf(sata, page);
        if (fields.nType == 0)
            continue;
        uint32_t nSize = 0;
        uint32_t nStart = 0;
        uchar nOwner = 255;
        uchar nSlot = 0;
        bool bMark = false;
        if (fields.nType == KV900_PAGE_SPARE) {
            nSize = fields.nSize;
            nStart = fields.nStart;
            nOwner = SpareOwner(*this, info, fields);
            bMark = fields.bNoReserve == 1;
        } else {
            // A page whose RAID slot or member entry does not match the RAID table makes the whole
            // disk count as having nothing free.
            if (fields.nRaid >= KV900_MAX_RAIDS)
                return 0;
            const RAID_PORT &raid = record.raidPort[fields.nRaid];
            // A single-disk volume occupies the whole disk, which is free for the chip.
            if (page == 0 && raid.nType == KV900_RAID_TYPE_SINGLE)
                return sata.nCapacity;
            if (!IsMemberPageOf(raid, fields.nMember, disk, page))
                return 0;
            nSize = raid.members[fields.nMember].nSize;
            nStart = raid.members[fields.nMember].nStart;
            nOwner = fields.nRaid;
            nSlot = fields.nMember;
            bMark = raid.bNoReserve == 1;
        }
        nMask |= uchar(1u << page);
        // nUsed is 64-bit, so two 32-bit page sizes cannot wrap when added.
        nUsed += nSize;
        bAllMarked = bAllMarked && bMark;
        if (pageMask)
            *pageMask = nMask;
        if (size)
            size[page] = nSize;
        if (start)
            start[page] = nStart;
        if (owner)
            owner[page] = nOwner;
        if (slot)
            slot[page] = nSlot;
    }
    if (nMask == 0)
        return 0;
    // Pages larger than the disk (a garbled record) leave nothing free rather than wrapping.
    const uint32_t nFree = nUsed >= sata.nCapacity ? 0 : uint32_t(sata.nCapacity - nUsed);
    if (bAllMarked)
        return nFree;
    // One unit is held back unless every used page carries the no-reserve mark. For example,
    // capacity 1000 with an unmarked page of 400 gives 599, and with a marked page it gives 600.
    return nFree == 0 ? 0 : nFree - 1;
}

// Gives the disk's capacity as seen for member planning, either whole or one unit less, and fills
// pageMask with the pages that count. Unlike GetDiskFreeCapacity, it does not subtract page sizes.
uint32_t CKirsaRaidAPI::GetDiskActualCapacity(const KV900_CONTROLLER_INFO *info, uchar disk, int *pageMask,
                                              uchar owner[2])
{
    if (pageMask)
        *pageMask = 0;
    if (owner)
        owner[0] = owner[1] = 255;
    if (!info || disk >= KV900_MAX_PORTS)
        return 0;
    const CONTROLLER &record = info->ctrlRecord;
    const SATA_PORT &sata = record.sataPort[disk];
    const uint32_t nCapacity = sata.nCapacity;
    if (sata.nState == KV900_DISK_FREE)
        return nCapacity;
    if (sata.nState != KV900_DISK_RAID_PAGES)
        return 0;

    // Whether a page counts, and its no-reserve mark; a spare page also names its owner.
    auto pageCounts = [&](uchar page, bool &bMark) {
        const PageFields fields = PageOf(sata, page);
        if (fields.nType == KV900_PAGE_SPARE) {
            bMark = fields.bNoReserve == 1;
            if (owner)
                owner[page] = SpareOwner(*this, info, fields);
            return true;
        }
        if (fields.nType == 0 || fields.nRaid >= KV900_MAX_RAIDS)
            return false;
        const RAID_PORT &raid = record.raidPort[fields.nRaid];
        if (!IsMemberPageOf(raid, fields.nMember, disk, page))
            return false;
        bMark = raid.bNoReserve == 1;
        return true;
    };

    int nMask = 0;
    bool bAllMarked = true;
    bool bMark = false;
    if (sata.nPage0Type != 0) {
        // If page 0 is set but does not count, the whole capacity is returned with pageMask left
        // at 0. A page 1 that does not count after a valid page 0 is just left out of the mask.
        if (!pageCounts(0, bMark))
            return nCapacity;
        nMask |= 1;
        bAllMarked = bMark;
        if (sata.nPage1Type != 0 && pageCounts(1, bMark)) {
            nMask |= 2;
            bAllMarked = bAllMarked && bMark;
        }
    } else {
        if (sata.nPage1Type == 0 || !pageCounts(1, bMark))
            return nCapacity;
        nMask |= 2;
        bAllMarked = bMark;
    }
    if (pageMask)
        *pageMask = nMask;
    if (bAllMarked)
        return nCapacity;
    // An unmarked page holds back one unit, so 1000 gives 999. A capacity of 0 or 1 is returned
    // unchanged.
    return nCapacity > 1 ? nCapacity - 1 : nCapacity;
}

uint32_t CKirsaRaidAPI::CalculateRaidCapacity(const RAID_VOLUME *volume)
{
    // A null volume gives 0 without calling CalculateRaidSize.
    return volume ? CalculateRaidSize(volume) : 0;
}

namespace {

bool Overlaps(uint64_t nStartA, uint64_t nSizeA, uint64_t nStartB, uint64_t nSizeB)
{
    // Areas are treated as half-open ranges, so [0,400) and [400,600) do not overlap, and a zero
    // size never overlaps anything. The sums are 64-bit, so 32-bit inputs cannot wrap.
    return nSizeA != 0 && nSizeB != 0 && nStartA < nStartB + nSizeB && nStartB < nStartA + nSizeA;
}

} // namespace

bool CKirsaRaidAPI::IsMemberAreaFree(const KV900_CONTROLLER_INFO *info, uchar port, uchar page, uint32_t start,
                                     uint32_t size)
{
    if (!info || port >= KV900_MAX_PORTS || page > 1 || size == 0)
        return false;
    const CONTROLLER &record = info->ctrlRecord;
    const SATA_PORT &disk = record.sataPort[port];
    if (disk.nState != KV900_DISK_FREE && disk.nState != KV900_DISK_RAID_PAGES)
        return false;
    // The end is summed in 64 bits, so a start near 2^32 cannot wrap below the disk's capacity.
    if (uint64_t(start) + size > disk.nCapacity)
        return false;
    // A page whose owner is a single-disk volume goes with the creation.
    auto released = [&](const PageFields &fields) {
        return fields.nType != KV900_PAGE_SPARE && fields.nRaid < KV900_MAX_RAIDS
               && record.raidPort[fields.nRaid].nType == KV900_RAID_TYPE_SINGLE;
    };
    if (disk.nState == KV900_DISK_RAID_PAGES) {
        for (uchar p = 0; p < 2; ++p) {
            const PageFields fields = PageOf(disk, p);
            if (fields.nType == 0 || released(fields))
                continue;
            // A page number that is already used is refused even when the areas would not overlap.
            if (p == page)
                return false;
            if (Overlaps(start, size, fields.nStart, fields.nSize))
                return false;
            // The new area is checked against both the page's own start and size and the member
            // entry it names, because these two records may disagree.
            if (fields.nType != KV900_PAGE_SPARE && fields.nRaid < KV900_MAX_RAIDS
                && fields.nMember < KV900_MAX_MEMBERS) {
                const RAID_MEMBER &member = record.raidPort[fields.nRaid].members[fields.nMember];
                if (Overlaps(start, size, member.nStart, member.nSize))
                    return false;
            }
        }
    }
    // The RAID table is scanned on its own, which also catches members that name this port without
    // a matching page on the disk. Only KV900_RAID_TYPE_RAID entries are looked at, and the member
    // count is capped at KV900_MAX_MEMBERS.
    for (const RAID_PORT &raid : record.raidPort) {
        if (raid.nType != KV900_RAID_TYPE_RAID)
            continue;
        const int nMembers = std::min<int>(raid.nMemberCount, KV900_MAX_MEMBERS);
        for (int m = 0; m < nMembers; ++m) {
            const RAID_MEMBER &member = raid.members[m];
            if (member.bPresent != 1 || member.nPort != port)
                continue;
            if (member.nPage == page || Overlaps(start, size, member.nStart, member.nSize))
                return false;
        }
    }
    return true;
}

bool CKirsaRaidAPI::CalculateNewBasicRaidInfo(const KV900_CONTROLLER_INFO *info, int level, RAID_VOLUME *out)
{
    if (!info || !out || level < KV900_LEVEL_RAID0 || level > KV900_LEVEL_RAID10)
        return false;
    DISK_SPACE space;
    const uchar nFree = GetAvailFreeDisks(info, &space);
    // Fewer than two free disks fails before out is touched. Later failures leave out zeroed
    // except for members already planned, with nLevel and nCapacity at 0.
    if (nFree < 2)
        return false;
    std::memset(out, 0, sizeof(*out));

    uchar nMembers = 0;
    // Members are taken in the order of the free-disk list, each with the area GetNewMemberArea
    // picks.
    for (uchar i = 0; i < nFree; ++i) {
        const uchar port = space.diskPort[i];
        if (port >= KV900_MAX_PORTS)
            continue;
        uchar nPage = 0;
        uint32_t nStart = 0;
        uint32_t nSize = 0;
        if (!GetNewMemberArea(info, port, &nPage, &nStart, &nSize))
            continue;
        out->memberPort[nMembers] = port;
        out->memberPage[nMembers] = nPage;
        out->memberStart[nMembers] = nStart;
        out->memberSize[nMembers] = nSize;
        ++nMembers;
    }
    out->nMemberCount = nMembers;
    if (nMembers < 2)
        return false;

    const bool bMirror = level == KV900_LEVEL_RAID1 || level == KV900_LEVEL_RAID10;
    // For mirrored levels an odd member count drops the last member taken, so three disks become
    // two.
    if (bMirror && (nMembers % 2) != 0) {
        --nMembers;
        out->memberPort[nMembers] = 0;
        out->memberPage[nMembers] = 0;
        out->memberStart[nMembers] = 0;
        out->memberSize[nMembers] = 0;
        out->nMemberCount = nMembers;
    }
    // Every level except LARGE trims each member to the smallest size. For example, sizes 500, 700
    // and 600 all become 500.
    if (level != KV900_LEVEL_LARGE) {
        // Packed fields: indexed directly, never through pointers.
        uint32_t nSmallest = out->memberSize[0];
        for (uchar m = 1; m < nMembers; ++m) {
            const uint32_t nSize = out->memberSize[m];
            if (nSize < nSmallest)
                nSmallest = nSize;
        }
        for (uchar m = 0; m < nMembers; ++m)
            out->memberSize[m] = nSmallest;
    }
    // RAID 1 takes exactly two members, so four free disks fail here even though the mirror
    // trimming left them even.
    if (level == KV900_LEVEL_RAID1 && nMembers != 2)
        return false;
    if (level == KV900_LEVEL_RAID10 && (nMembers < 4 || (nMembers % 2) != 0))
        return false;
    // RAID 3 and RAID 5 need three members, and so does CLONE here, as the basic page's
    // level offer has it.
    if ((level == KV900_LEVEL_RAID3 || level == KV900_LEVEL_RAID5 || level == KV900_LEVEL_CLONE) && nMembers < 3)
        return false;
    // The size is worked out on a copy that already has the level set, so out gets its level and
    // capacity only once the size is nonzero.
    RAID_VOLUME planned = *out;
    planned.nLevel = uchar(level);
    const uint32_t nRaidCapacity = CalculateRaidSize(&planned);
    if (nRaidCapacity == 0)
        return false;
    out->nLevel = uchar(level);
    out->nCapacity = nRaidCapacity;
    return true;
}

uchar CKirsaRaidAPI::GetSupportedRaidTypeFromBondingOption(uchar nController, uchar *levels)
{
    if (nController >= KV900_MAX_CONTROLLERS)
        return 0;
    uint32_t nOption = 0;
    {
        // The shared lock is held only while the bonding option is read, and the level list is
        // built from that copy. Only the low byte of the option is used.
        std::shared_lock locker(lockCache);
        nOption = controllerTable[nController].firmwareInfo.nBondingOption;
    }
    const uchar b = uchar(nOption & 0xFF);
    // The list holds at most seven levels, three basic plus three from the RAID 3/5 and CLONE bits
    // plus RAID 10, so levels must have room for seven. With only the basic bits and RAID10 set,
    // the list is RAID0, RAID1, LARGE, RAID10, giving 4.
    uchar list[7];
    uchar n = 0;
    if (b & KV900_CAP_BASIC_LEVELS) {
        list[n++] = KV900_LEVEL_RAID0;
        list[n++] = KV900_LEVEL_RAID1;
        list[n++] = KV900_LEVEL_LARGE;
    }
    if (b & KV900_CAP_RAID3_RAID5) {
        list[n++] = KV900_LEVEL_RAID3;
        if (b & KV900_CAP_CLONE)
            list[n++] = KV900_LEVEL_CLONE;
        list[n++] = KV900_LEVEL_RAID5;
    } else if (b & KV900_CAP_CLONE) {
        list[n++] = KV900_LEVEL_CLONE;
    }
    if (b & KV900_CAP_RAID10)
        list[n++] = KV900_LEVEL_RAID10;
    if (levels)
        std::memcpy(levels, list, n);
    return n;
}

bool CKirsaRaidAPI::IsSupportDeleteAllRaid(const KV900_CONTROLLER_INFO *info, const int *raids, int n,
                                           bool *bHasPassword, uchar *password)
{
    if (!info)
        return false;
    int raidSlots[KV900_MAX_RAIDS];
    int nSlots = 0;
    // n == 0 means every slot. A negative n, or a null raids with positive n, leaves the list
    // empty, so the result is true with no password.
    if (n == 0) {
        for (int r = 0; r < KV900_MAX_RAIDS; ++r)
            raidSlots[nSlots++] = r;
    } else if (n > 0 && raids) {
        // Slots outside the table name no RAID.
        for (int i = 0; i < n && nSlots < KV900_MAX_RAIDS; ++i) {
            if (raids[i] >= 0 && raids[i] < KV900_MAX_RAIDS)
                raidSlots[nSlots++] = raids[i];
        }
    }

    const uint8_t *common = nullptr;
    bool bHas = false;
    for (int i = 0; i < nSlots; ++i) {
        const RAID_PORT &raid = info->ctrlRecord.raidPort[raidSlots[i]];
        // Only real RAIDs with two or more members are compared. Every one of them must have the
        // same password bytes, otherwise the result is false and no output is written.
        if (raid.nType != KV900_RAID_TYPE_RAID || raid.nMemberCount <= 1)
            continue;
        if (!common)
            common = raid.raidPassword;
        else if (std::memcmp(common, raid.raidPassword, sizeof(raid.raidPassword)) != 0)
            return false;
        if (raid.raidPassword[0] != 0)
            bHas = true;
    }
    if (bHasPassword)
        *bHasPassword = bHas;
    // Only the first 8 bytes of the shared password are copied, and only when its first byte is
    // nonzero.
    if (bHas && password && common)
        std::memcpy(password, common, 8);
    return true;
}

bool CKirsaRaidAPI::DoDiskChartCapacityParser(DISKCAPACITY *dc, bool bKeepTotal, int width, int minWidth)
{
    if (!dc)
        return false;
    // A total of zero or less is stored as 0 and fails before any area or width is touched.
    if (dc->nTotal <= 0) {
        dc->nTotal = 0;
        return false;
    }
    int32_t *a = dc->areaSize;
    for (int i = 0; i < 4; ++i) {
        if (a[i] < 0)
            a[i] = 0;
        dc->tileWidth[i] = 0;
    }

    // Which tiles are drawn, which area gives up the reserved unit (-1: none) and which
    // area is cleared (-1: none).
    bool bDrawn[4] = {false, false, false, false};
    int nUnitArea = -1;
    int nClearArea = -1;
    auto draw = [&](std::initializer_list<int> tiles, int nUnit, int nClear) {
        for (int t : tiles)
            bDrawn[t] = true;
        nUnitArea = nUnit;
        nClearArea = nClear;
    };
    const bool b0 = a[0] > 0;
    // The pattern is chosen from which of the four areas are present. Area 3 is drawn only at two
    // units or more, and then it gives up the reserved unit; at one unit or less it is cleared.
    // Combinations not listed fail, with negative areas already clamped and widths zeroed.
    if (b0 && a[1] >= 2 && a[2] > 0 && a[3] >= 2)
        draw({0, 1, 2, 3}, 3, -1);
    else if (b0 && a[1] >= 2 && a[2] > 0 && a[3] <= 1)
        draw({0, 1, 2}, -1, 3);
    else if (b0 && a[1] >= 2 && a[2] == 0 && a[3] == 0)
        draw({0, 1}, 1, -1);
    else if (b0 && a[1] == 0 && a[2] > 0 && a[3] >= 2)
        draw({0, 2, 3}, 3, -1);
    else if (b0 && a[1] == 0 && a[2] > 0 && a[3] <= 1)
        draw({0, 2}, -1, 3);
    else if (b0 && a[1] <= 1 && a[2] == 0 && a[3] == 0)
        draw({0}, -1, 1);
    else if (!b0 && a[1] > 0 && a[2] > 0 && a[3] >= 2)
        draw({1, 2, 3}, 3, -1);
    else if (!b0 && a[1] > 0 && a[2] > 0 && a[3] <= 1)
        draw({1, 2}, -1, 3);
    else if (!b0 && a[1] == 0 && a[2] > 0 && a[3] <= 1)
        draw({2}, -1, 3);
    else
        return false;

    if (nClearArea >= 0)
        a[nClearArea] = 0;
    // Unless bKeepTotal is set, the reserved unit leaves both the total and the unit area. For
    // example, areas {300,200,100,5} with total 606 become area 3 at 4 and total 605.
    if (!bKeepTotal) {
        dc->nTotal -= 1;
        if (nUnitArea >= 0)
            a[nUnitArea] -= 1;
    }

    int nTiles = 0;
    for (bool b : bDrawn)
        nTiles += b ? 1 : 0;
    int *w = dc->tileWidth;
    if (nTiles == 1) {
        for (int i = 0; i < 4; ++i)
            if (bDrawn[i])
                w[i] = width;
        return true;
    }

    const int nTotal = dc->nTotal;
    // Every pattern with two or more tiles draws tile 1 or tile 2. That tile takes whatever width
    // is left, so the widths always add up to width. For example, areas {300,200,100} with total
    // 600 and width 200 give widths 100, 66 and 34.
    const int nRemainder = bDrawn[2] ? 2 : 1;
    int nOthers = 0;
    for (int i = 0; i < 4; ++i) {
        if (!bDrawn[i] || i == nRemainder)
            continue;
        w[i] = TruncateToInt(Ratio(a[i], nTotal) * static_cast<float>(width));
        nOthers += w[i];
    }
    w[nRemainder] = width - nOthers;

    bool bAllWide = true;
    int nNarrowest = -1;
    for (int i = 0; i < 4; ++i) {
        if (!bDrawn[i])
            continue;
        if (w[i] <= minWidth)
            bAllWide = false;
        // Ties go to the lowest index, because only a strictly smaller width replaces the
        // narrowest so far.
        if (nNarrowest < 0 || w[i] < w[nNarrowest])
            nNarrowest = i;
    }
    if (bAllWide)
        return true;

    // One pass: the narrowest tile gets the minimum and the others share what is left.
    w[nNarrowest] = minWidth;
    if (nTiles == 2) {
        for (int i = 0; i < 4; ++i)
            if (bDrawn[i] && i != nNarrowest)
                w[i] = width - minWidth;
        return true;
    }
    // Every pattern of three or more tiles draws tile 2, so it takes the rest unless it is the
    // narrowest. In that case the highest other drawn tile takes the rest.
    int nLast = 2;
    if (nNarrowest == 2) {
        for (int i = 3; i >= 0; --i) {
            if (bDrawn[i] && i != nNarrowest) {
                nLast = i;
                break;
            }
        }
    }
    const float fSpan = static_cast<float>(width - nTiles * minWidth);
    int nSum = minWidth;
    for (int i = 0; i < 4; ++i) {
        if (!bDrawn[i] || i == nNarrowest || i == nLast)
            continue;
        // Each tile gets the minimum plus its share, from the areas other than the narrowest, of
        // the width left after every tile's minimum. Continuing the example with minWidth 40: tile
        // 2 gets 40, tile 0 gets 40 + 300/500 × 80 = 88, and tile 1 takes the remaining 72.
        w[i] = TruncateToInt(static_cast<float>(minWidth) + Ratio(a[i], nTotal - a[nNarrowest]) * fSpan);
        nSum += w[i];
    }
    w[nLast] = width - nSum;
    return true;
}
