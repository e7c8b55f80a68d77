/*
 * Checks, builds and matches RAID requests against controller records. CheckCreateRequest
 * validates a planned creation, and BuildCreateRequest and BuildDeleteRequest fill the request
 * lists sent to the controller; the deletion also fills the RAID_DELETEINFO. DeletedAreas turns
 * such a list into page bits per port. Before sending, SameController and SameRaidInSlot compare
 * the snapshot with a freshly read record. MakeRequestTarget and MayBeTargetController let a
 * controller be found afterwards even when named disks have gone.
 */
#include "config/RaidRequest.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace raidrequest {

namespace {

// Must equal the context named in every QT_TRANSLATE_NOOP below, or the translated texts are not
// found.
const char *const kContext = "RaidRequest";

QString Tr(const char *szText)
{
    return QCoreApplication::translate(kContext, szText);
}

bool IsEmptyField(const char *field, size_t nSize)
{
    // True when every byte is zero; a size of 0 also counts as empty.
    return std::all_of(field, field + nSize, [](char c) { return c == 0; });
}

// How a named port counts whose disk has gone since the snapshot.
enum class GoneDisk { RulesOut, Unknown };

// Whether the ports the n records of a request name hold in `fresh` the disks the snapshot
// shows there (model and serial, compared as stored). A port the snapshot shows empty, or
// that holds another disk now, rules `fresh` out; an emptied one as `gone` says.
bool DisksAtPortsAgree(const CONTROLLER &snapshot, const CONTROLLER &fresh, const RAID_VOLUME *volumes, int n,
                       GoneDisk gone)
{
    // Only the first min(n, KV900_MAX_VOLUMES) records and, in each, the first KV900_MAX_MEMBERS
    // ports are checked; a null list agrees without any check.
    for (int k = 0; volumes && k < n && k < KV900_MAX_VOLUMES; ++k) {
        const int nMembers = std::min<int>(volumes[k].nMemberCount, KV900_MAX_MEMBERS);
        for (int m = 0; m < nMembers; ++m) {
            const uchar port = volumes[k].memberPort[m];
            // A port out of range cannot be looked up and rules fresh out under either GoneDisk
            // mode.
            if (port >= KV900_MAX_PORTS)
                return false;
            const SATA_PORT &before = snapshot.sataPort[port];
            const SATA_PORT &now = fresh.sataPort[port];
            if (before.nState == 0)
                return false;
            // RulesOut refuses a port that has been emptied; Unknown skips it and lets the other
            // ports decide.
            if (now.nState == 0) {
                if (gone == GoneDisk::RulesOut)
                    return false;
                continue;
            }
            // Model and serial are compared byte for byte over the whole field, so bytes after a
            // terminator must match too.
            if (std::memcmp(before.szModel, now.szModel, sizeof(now.szModel)) != 0
                || std::memcmp(before.szSerial, now.szSerial, sizeof(now.szSerial)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

// Any level not listed never fits. For example, RAID1 accepts 2 or 4 disks but not 3, and RAID10
// needs exactly 4.
bool MemberCountFits(int level, int nMembers)
{
    switch (level) {
    case KV900_LEVEL_RAID0:
    case KV900_LEVEL_LARGE:
    case KV900_LEVEL_CLONE:
        return nMembers >= 2 && nMembers <= KV900_MAX_MEMBERS;
    case KV900_LEVEL_RAID1:
        return nMembers == 2 || nMembers == 4;
    case KV900_LEVEL_RAID3:
    case KV900_LEVEL_RAID5:
        return nMembers >= 3 && nMembers <= KV900_MAX_MEMBERS;
    case KV900_LEVEL_RAID10:
        return nMembers == 4;
    default:
        return false;
    }
}

QString CheckCreateRequest(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO &info, const RAID_VOLUME &volume)
{
    // MemberCountFits runs first and bounds nMembers to KV900_MAX_MEMBERS before the loop below
    // uses it as an index.
    const int nMembers = volume.nMemberCount;
    if (!MemberCountFits(volume.nLevel, nMembers))
        return Tr(QT_TRANSLATE_NOOP("RaidRequest", "This RAID level cannot be built from %1 disk(s).")).arg(nMembers);
    if (volume.nCapacity == 0)
        return Tr(QT_TRANSLATE_NOOP("RaidRequest", "The new RAID would have no capacity."));
    // Members are checked in order, and the first failing member picks the message. A duplicate
    // port is found only against earlier members, so the later member of the pair reports it, with
    // the disk numbered as port + 1.
    for (int m = 0; m < nMembers; ++m) {
        const uchar port = volume.memberPort[m];
        if (volume.memberSize[m] == 0)
            return Tr(QT_TRANSLATE_NOOP("RaidRequest", "A member area of the new RAID is empty."));
        for (int o = 0; o < m; ++o)
            if (volume.memberPort[o] == port)
                return Tr(QT_TRANSLATE_NOOP("RaidRequest", "Two members of the new RAID lie on Disk %1."))
                    .arg(int(port) + 1);
        // Port and page are range-checked before IsMemberAreaFree receives them.
        if (port >= KV900_MAX_PORTS || volume.memberPage[m] > 1)
            return Tr(QT_TRANSLATE_NOOP("RaidRequest", "A member of the new RAID names no disk."));
        // info is whatever record the caller passes; in the worker it holds the freshly read
        // controller.
        if (!api.IsMemberAreaFree(&info, port, volume.memberPage[m], volume.memberStart[m], volume.memberSize[m]))
            return Tr(QT_TRANSLATE_NOOP("RaidRequest",
                                        "The area planned on Disk %1 is not free: it lies outside the disk or "
                                        "over an area in use."))
                .arg(int(port) + 1);
    }
    // An empty string means the request is accepted; callers test isEmpty.
    return QString();
}

// The plan fills slot 0 and the other slots stay zero. A RAID10 plan is sent with level RAID1. The
// password is copied up to the field size and zero-padded; one as long as the field, or longer,
// fills it completely.
void BuildCreateRequest(const RAID_VOLUME &planned, const QByteArray &password, RAID_VOLUME volumes[KV900_MAX_VOLUMES])
{
    std::memset(volumes, 0, sizeof(RAID_VOLUME) * KV900_MAX_VOLUMES);
    volumes[0] = planned;
    if (volumes[0].nLevel == KV900_LEVEL_RAID10)
        volumes[0].nLevel = KV900_LEVEL_RAID1;
    std::memset(volumes[0].raidPassword, 0, sizeof(volumes[0].raidPassword));
    std::memcpy(volumes[0].raidPassword, password.constData(),
                std::min<size_t>(size_t(password.size()), sizeof(volumes[0].raidPassword)));
}

// Each valid slot in raidSlots becomes entry j in both volumes and deleteInfo; invalid slots and
// RAIDs with no usable area are skipped. listedSlots[j] records the slot entry j came from, in the
// order setSnapshot expects. Returns the entry count, or -1 with both outputs cleared and *why set
// when one RAID needs more than KV900_MAX_MEMBERS areas.
int BuildDeleteRequest(const CONTROLLER &record, const int *raidSlots, int n, RAID_VOLUME volumes[KV900_MAX_VOLUMES],
                       RAID_DELETEINFO *deleteInfo, int listedSlots[KV900_MAX_RAIDS], QString *why)
{
    std::memset(volumes, 0, sizeof(RAID_VOLUME) * KV900_MAX_VOLUMES);
    std::memset(deleteInfo, 0, sizeof(*deleteInfo));
    int j = 0;
    for (int i = 0; raidSlots && i < n && j < KV900_MAX_RAIDS; ++i) {
        if (raidSlots[i] < 0 || raidSlots[i] >= KV900_MAX_RAIDS)
            continue;
        const RAID_PORT &raid = record.raidPort[raidSlots[i]];
        RAID_VOLUME &volume = volumes[j];
        RAID_DELETE_MEMBERS &block = deleteInfo->raidMembers[j];
        int k = 0;
        bool bTooMany = false;
        // Appends one area. The first area beyond KV900_MAX_MEMBERS sets bTooMany instead of being
        // stored; spares are taken with start and size 0.
        auto take = [&](uchar port, uchar page, uint32_t start, uint32_t size) {
            if (k >= KV900_MAX_MEMBERS) {
                bTooMany = true;
                return;
            }
            const SATA_PORT &disk = record.sataPort[port];
            volume.memberPort[k] = port;
            volume.memberPage[k] = page;
            volume.memberStart[k] = start;
            volume.memberSize[k] = size;
            std::memcpy(block.szModel[k], disk.szModel, sizeof(block.szModel[k]));
            std::memcpy(block.szSerial[k], disk.szSerial, sizeof(block.szSerial[k]));
            block.diskPort[k] = port;
            block.bMember[k] = page;
            ++k;
        };
        const int nMembers = std::min<int>(raid.nMemberCount, KV900_MAX_MEMBERS);
        for (int m = 0; m < nMembers; ++m) {
            const RAID_MEMBER &member = raid.members[m];
            // Absent members and members with a bad port or page are skipped, and so are members
            // on a disk not in state KV900_DISK_RAID_PAGES.
            if (member.bPresent == 0 || member.nPort >= KV900_MAX_PORTS || member.nPage > 1)
                continue;
            if (record.sataPort[member.nPort].nState != KV900_DISK_RAID_PAGES)
                continue;
            take(member.nPort, member.nPage, member.nStart, member.nSize);
        }
        // A disk in KV900_DISK_RAID_PAGES whose page 0, or failing that page 1, is a spare naming
        // this RAID by name and serial adds that page; at most one page is taken per disk.
        for (uchar p = 0; p < KV900_MAX_PORTS; ++p) {
            const SATA_PORT &disk = record.sataPort[p];
            if (disk.nState != KV900_DISK_RAID_PAGES)
                continue;
            auto sparesFor = [&](uchar type, const char *szName, const char *szSerial) {
                return type == KV900_PAGE_SPARE && std::memcmp(szName, raid.szName, sizeof(raid.szName)) == 0
                       && std::memcmp(szSerial, raid.szSerial, sizeof(raid.szSerial)) == 0;
            };
            if (sparesFor(disk.nPage0Type, disk.szPage0RaidName, disk.szPage0RaidSerial))
                take(p, 0, 0, 0);
            else if (sparesFor(disk.nPage1Type, disk.szPage1RaidName, disk.szPage1RaidSerial))
                take(p, 1, 0, 0);
        }
        if (bTooMany) {
            if (why)
                *why = Tr(QT_TRANSLATE_NOOP("RaidRequest",
                                            "The controller lists more than five disks for one RAID. Nothing was "
                                            "deleted; please check the disks and delete the RAIDs one by one."));
            std::memset(volumes, 0, sizeof(RAID_VOLUME) * KV900_MAX_VOLUMES);
            std::memset(deleteInfo, 0, sizeof(*deleteInfo));
            return -1;
        }
        // A RAID with no area is dropped: its entry is zeroed and j stays the same, so the next
        // slot reuses that entry.
        if (k == 0) {
            std::memset(&volume, 0, sizeof(volume));
            std::memset(&block, 0, sizeof(block));
            continue;
        }
        volume.nLevel = raid.nLevel;
        volume.nCapacity = raid.nCapacity;
        volume.nMemberCount = uchar(k);
        std::memcpy(deleteInfo->szRaidName[j], raid.szName, sizeof(raid.szName));
        std::memcpy(deleteInfo->szRaidSerial[j], raid.szSerial, sizeof(raid.szSerial));
        // nMemberCount keeps the controller's count, while nCopied and volume.nMemberCount count
        // the areas taken, spares included. For example, a two-member RAID with one spare gives 2
        // and 3.
        deleteInfo->nMemberCount[j] = raid.nMemberCount;
        deleteInfo->nCopied[j] = uchar(k);
        if (listedSlots)
            listedSlots[j] = raidSlots[i];
        ++j;
    }
    return j;
}

// Bit 0 marks page 0 and bit 1 marks page 1; areas on port 2 page 0 and port 2 page 1 give
// hatch[2] = 3. Areas with an invalid port or page are ignored.
void DeletedAreas(const RAID_VOLUME *volumes, int n, uchar hatch[KV900_MAX_PORTS])
{
    std::fill(hatch, hatch + KV900_MAX_PORTS, uchar(0));
    for (int k = 0; volumes && k < n && k < KV900_MAX_VOLUMES; ++k) {
        const int nMembers = std::min<int>(volumes[k].nMemberCount, KV900_MAX_MEMBERS);
        for (int m = 0; m < nMembers; ++m)
            if (volumes[k].memberPort[m] < KV900_MAX_PORTS && volumes[k].memberPage[m] <= 1)
                hatch[volumes[k].memberPort[m]] |= uchar(1u << volumes[k].memberPage[m]);
    }
}

// Returns false for an out-of-range slot or when the snapshot's serial is all zero bytes.
// Otherwise the fresh slot must be of RAID type and carry identical name and serial bytes.
bool SameRaidInSlot(const CONTROLLER &snapshot, const CONTROLLER &fresh, int slot)
{
    if (slot < 0 || slot >= KV900_MAX_RAIDS)
        return false;
    const RAID_PORT &before = snapshot.raidPort[slot];
    const RAID_PORT &now = fresh.raidPort[slot];
    if (IsEmptyField(before.szSerial, sizeof(before.szSerial)))
        return false;
    return now.nType == KV900_RAID_TYPE_RAID && std::memcmp(before.szName, now.szName, sizeof(now.szName)) == 0
           && std::memcmp(before.szSerial, now.szSerial, sizeof(now.szSerial)) == 0;
}

bool SameDisksAtPorts(const CONTROLLER &snapshot, const CONTROLLER &fresh, const RAID_VOLUME *volumes, int n)
{
    return DisksAtPortsAgree(snapshot, fresh, volumes, n, GoneDisk::RulesOut);
}

// The serial number is checked first; after that every named port must still hold its disk.
bool SameController(const CONTROLLER &snapshot, const CONTROLLER &fresh, const RAID_VOLUME *volumes, int n)
{
    return fresh.nSerial == snapshot.nSerial && SameDisksAtPorts(snapshot, fresh, volumes, n);
}

// Copies the snapshot and at most KV900_MAX_VOLUMES records into a zeroed target; a null list or a
// negative n gives none.
RequestTarget MakeRequestTarget(const CONTROLLER &snapshot, const RAID_VOLUME *volumes, int n)
{
    RequestTarget target;
    std::memset(&target, 0, sizeof(target));
    target.snapshot = snapshot;
    target.nVolumes = volumes ? std::clamp(n, 0, KV900_MAX_VOLUMES) : 0;
    if (target.nVolumes != 0)
        std::memcpy(target.volumes, volumes, sizeof(RAID_VOLUME) * target.nVolumes);
    return target;
}

// Applies the same serial test, but a named disk that has gone counts as unknown. A different disk
// at a named port still rules the controller out.
bool MayBeTargetController(const RequestTarget &target, const CONTROLLER &fresh)
{
    return fresh.nSerial == target.snapshot.nSerial
           && DisksAtPortsAgree(target.snapshot, fresh, target.volumes, target.nVolumes, GoneDisk::Unknown);
}

QString ChangedWhileAskingText()
{
    return Tr(QT_TRANSLATE_NOOP("RaidRequest",
                                "The controller data changed while you were asked. Nothing was sent; please check "
                                "the page and apply again."));
}

} // namespace raidrequest
