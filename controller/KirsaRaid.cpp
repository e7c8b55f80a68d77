/* Controller discovery, the hot-plug flag and the reading of controller records. */
#include "controller/KirsaRaidInternal.h"
#include "controller/KirsaRaidOpsInternal.h"

#include <cstdio>

extern "C" {

CONTROLLER g_CtrlInfo[KV900_MAX_CONTROLLERS];
CONTROLLER g_PreCtrlInfo[KV900_MAX_CONTROLLERS];
uint8_t g_nControllers = 0;
uint16_t g_chipid = KV900_FIRST_CHIP_ID;
uint16_t g_UsedChipID = 0;
uint8_t g_CreateRaid = 0;
std::atomic<uint8_t> g_Notification{0};
uint32_t DoScan = 0;
uint32_t FirstInit = 0;
uint8_t UpdatePreviousInfo = 1;
uint8_t g_PreRebuildPriority[KV900_MAX_RAIDS];
uint16_t g_PreStandbyTimer[KV900_MAX_RAIDS];

/* ---- Command wrappers ---- */

static int _Exchange(platform::RawDevice *dev, int nSector, uint32_t tag, const uint8_t *cmd, int cmdLength,
                     uint8_t *out, int outLength)
{
    uint8_t reply[KV900_BLOCK_SIZE];
    if (_InvokeCommand(dev, nSector, tag, cmd, cmdLength, reply, sizeof reply) != 0)
        return 0;
    std::memcpy(out, reply, static_cast<size_t>(outLength));
    return 1;
}

int _GetChipInfo(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t *out)
{
    const uint8_t cmd[2] = {1, 1};
    return _Exchange(dev, nSector, tag, cmd, sizeof cmd, out, KV900_CHIPINFO_SIZE);
}

int _GetChipInfoUnlocking(platform::RawDevice *dev, int *nSector, uint8_t *out, const char *szReadFailure)
{
    if (_GetChipInfo(dev, *nSector, g_SeqId, out))
        return 1;
    /* The chip fell back to its locked state (power cycle, reset): unlock it again on
     * the sector chosen afresh; the call writes back what it kept of both sectors. */
    int nChosen = *nSector;
    const int nUnlocked = _UnlockAgain(dev, &nChosen, szReadFailure);
    const int nAnswered = nUnlocked == 0 && _GetChipInfo(dev, nChosen, g_SeqId, out);
    /* The owner's content goes back at once, before any further command. */
    if (nUnlocked == 0)
        _WriteBackKept(dev, nChosen);
    if (!nAnswered)
        return 0;
    *nSector = nChosen;
    return 1;
}

int _GetAllSataInfo(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t *out)
{
    const uint8_t cmd[2] = {2, 1};
    return _Exchange(dev, nSector, tag, cmd, sizeof cmd, out, KV900_ALL_SATA_SIZE);
}

int _GetSataPortInfo(platform::RawDevice *dev, int nSector, uint8_t nPort, uint32_t tag, uint8_t *out)
{
    const uint8_t cmd[3] = {2, 2, nPort};
    return _Exchange(dev, nSector, tag, cmd, sizeof cmd, out, KV900_DISK_DETAIL_SIZE);
}

int _GetRaidPortInfo(platform::RawDevice *dev, int nSector, uint8_t nRaidPort, uint32_t tag, uint8_t *out)
{
    const uint8_t cmd[3] = {3, 2, nRaidPort};
    return _Exchange(dev, nSector, tag, cmd, sizeof cmd, out, KV900_RAID_DETAIL_SIZE);
}

static int _AssignChipId(platform::RawDevice *dev, int nSector, uint16_t nChipID)
{
    uint8_t cmd[4] = {1, 2, 0, 0};
    _PutLe16(cmd + 2, nChipID);
    uint8_t reply[KV900_BLOCK_SIZE];
    return _InvokeCommand(dev, nSector, g_SeqId, cmd, sizeof cmd, reply, sizeof reply) == 0 ? 1 : 0;
}

/* ---- Record filling ---- */

/* Fields of one disk taken from its summary entry and its detail payload. The page
 * names and serials fill their characters only: a fresh record supplies the terminators,
 * a re-read keeps the ones it has. */
static void _FillSataPort(SATA_PORT *port, const uint8_t *summary, const uint8_t *detail, bool bKeepPortNumber)
{
    _Reserved(summary + 0, port->szModel, sizeof port->szModel);
    _Reserved(summary + 40, port->szSerial, sizeof port->szSerial);
    _Reserved(detail + 68, port->szFirmware, sizeof port->szFirmware);
    port->nCapacity = _GetLe32(summary + 60);
    port->nPage0Type = summary[65];
    port->nPage0Raid = summary[66];
    port->nPage0Member = summary[67];
    port->nPage1Type = summary[69];
    port->nPage1Raid = summary[70];
    port->nPage1Member = summary[71];
    port->nState = summary[72];
    if (!bKeepPortNumber)
        port->nPortNumber = summary[73];
    port->nChipByte = summary[74];
    port->nChipFlag = summary[76] & 1u;
    port->nChipWord = _GetLe16(summary + 78);

    std::memcpy(port->szPage0RaidName, detail + 132, 40);
    std::memcpy(port->szPage0RaidSerial, detail + 172, 20);
    port->nPage0Start = _GetLe32(detail + 204);
    port->nPage0Size = _GetLe32(detail + 208);
    std::memcpy(port->szPage1RaidName, detail + 260, 40);
    std::memcpy(port->szPage1RaidSerial, detail + 300, 20);
    port->nPage1Start = _GetLe32(detail + 332);
    port->nPage1Size = _GetLe32(detail + 336);
}

static uint8_t _RebuildPriorityLevel(uint16_t bits)
{
    for (uint8_t nLevel = 1; nLevel <= 5; ++nLevel) {
        if (bits & (1u << (15 - nLevel)))
            return nLevel;
    }
    return 0;
}

void _FillRaidPort(RAID_PORT *raid, const uint8_t *detail)
{
    raid->nPortNumber = detail[1];
    _Reserved(detail + 4, raid->szName, sizeof raid->szName);
    _Reserved(detail + 44, raid->szSerial, sizeof raid->szSerial);
    raid->nCapacity = _GetLe32(detail + 64);
    raid->nType = detail[68];
    raid->nState = detail[70];
    raid->nLevel = detail[84];
    raid->nMemberCount = detail[85];
    const uint16_t flags = _GetLe16(detail + 90);
    raid->bNoReserve = flags & 1u;
    if (raid->nState == 2 && (flags & 0xA0u) == 0xA0u)
        raid->nState = 5; /* a backup runs */
    raid->nChipByte = detail[92];
    raid->nRebuildMember = detail[93];
    raid->nRebuiltSize = _GetLe32(detail + 96);
    raid->nRebuildPriority = _RebuildPriorityLevel(_GetLe16(detail + 100));
    raid->nStandbyTimer = _GetLe16(detail + 102);
    std::memcpy(raid->raidPassword, detail + 124, sizeof raid->raidPassword);
    for (int m = 0; m < KV900_MAX_MEMBERS; ++m) {
        const uint8_t *member = detail + 164 + 32 * m;
        raid->members[m].bPresent = member[0];
        raid->members[m].nChipByte = member[4];
        raid->members[m].nPage = member[6];
        raid->members[m].nPort = member[7];
        raid->members[m].nStart = _GetLe32(member + 8);
        raid->members[m].nSize = _GetLe32(member + 12);
    }
}

/* ---- Public functions ---- */

void SetVendorID(uint32_t value)
{
    g_VendorID = value;
}

int SetNotifyFlag(uint8_t value)
{
    g_Notification.store(value);
    return 1;
}

int GetControllerChanged(void)
{
    uint8_t expected = 1;
    if (!g_Notification.compare_exchange_strong(expected, 0))
        return 0;
    DoScan = 1;
    return 1;
}

int GetControllerInfo(uint8_t nController, CONTROLLER *controller)
{
    if (nController >= KV900_MAX_CONTROLLERS || !controller)
        return 0;
    uint8_t chipInfo[KV900_CHIPINFO_SIZE];
    uint8_t details[KV900_MAX_PORTS][KV900_DISK_DETAIL_SIZE];
    uint8_t allSata[KV900_ALL_SATA_SIZE];
    uint8_t raids[KV900_MAX_RAIDS][KV900_RAID_DETAIL_SIZE];
    const int nResult = _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
        if (!_GetChipInfo(dev, nSector, g_SeqId, chipInfo))
            return 0;
        for (uint8_t nPort = 0; nPort < KV900_MAX_PORTS; ++nPort) {
            if (!_GetSataPortInfo(dev, nSector, nPort, g_SeqId, details[nPort]))
                return 0;
        }
        if (!_GetAllSataInfo(dev, nSector, g_SeqId, allSata))
            return 0;
        for (uint8_t nRaid = 0; nRaid < KV900_MAX_RAIDS; ++nRaid) {
            if (!_GetRaidPortInfo(dev, nSector, nRaid, g_SeqId, raids[nRaid]))
                return 0;
        }
        return 1;
    });
    if (nResult != 1)
        return 0;

    CONTROLLER record;
    std::memset(&record, 0, sizeof record);
    for (int i = 0; i < KV900_MAX_PORTS; ++i)
        _FillSataPort(&record.sataPort[i], allSata + KV900_DISK_SUMMARY_SIZE * i, details[i], false);
    for (int i = 0; i < KV900_MAX_RAIDS; ++i) {
        _FillRaidPort(&record.raidPort[i], raids[i]);
        if (FirstInit == 0) {
            g_PreRebuildPriority[i] = record.raidPort[i].nRebuildPriority;
            g_PreStandbyTimer[i] = record.raidPort[i].nStandbyTimer;
        }
    }
    record.nChipID = g_CtrlInfo[nController].nChipID;
    record.nRegistered = g_CtrlInfo[nController].nRegistered;
    std::memcpy(record.szDevicePath, g_CtrlInfo[nController].szDevicePath, sizeof record.szDevicePath);
    for (int i = 0; i < 8; ++i)
        record.ctrlPassword[i] = static_cast<uint8_t>(~chipInfo[KV900_CHIPINFO_PASSWORD + i]);
    record.nSerial = _GetLe32(chipInfo + KV900_CHIPINFO_SERIAL);
    std::memcpy(controller, &record, sizeof record);
    return 1;
}

int GetSataPortInfo(uint8_t nController, uint8_t nPort, SATA_PORT *port)
{
    if (nPort >= KV900_MAX_PORTS || nController >= KV900_MAX_CONTROLLERS || !port)
        return 0;
    uint8_t allSata[KV900_ALL_SATA_SIZE];
    uint8_t detail[KV900_DISK_DETAIL_SIZE];
    const int nResult = _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
        if (!_GetAllSataInfo(dev, nSector, g_SeqId, allSata))
            return 0;
        return _GetSataPortInfo(dev, nSector, nPort, g_SeqId, detail);
    });
    if (nResult != 1)
        return 0;
    const uint8_t *summary = allSata + KV900_DISK_SUMMARY_SIZE * nPort;
    _FillSataPort(port, summary, detail, true);
    port->nErrorBits = static_cast<uint16_t>(port->nErrorBits | (summary[75] & 0x3Fu) | (summary[77] << 6));
    return 1;
}

int GetRaidPortInfo(uint8_t nController, uint8_t nRaidPort, RAID_PORT *raid)
{
    if (nRaidPort >= KV900_MAX_RAIDS || nController >= KV900_MAX_CONTROLLERS || !raid)
        return 0;
    uint8_t detail[KV900_RAID_DETAIL_SIZE];
    const int nResult = _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
        std::memset(raid, 0, sizeof *raid);
        return _GetRaidPortInfo(dev, nSector, nRaidPort, g_SeqId, detail);
    });
    if (nResult != 1)
        return 0;
    _FillRaidPort(raid, detail);
    raid->nPortNumber = 0;
    raid->nRebuildPriority = 0;
    raid->nStandbyTimer = 0;
    return 1;
}

/* ---- Discovery ---- */

static void _RegisterController(uint8_t nIndex, int nSector, const char *path, uint16_t nChipID,
                                const platform::RawDevice *dev)
{
    _RecordNodeIdentity(nIndex, dev);
    LOCK_SECTOR &entry = g_LockSector[nIndex];
    entry.nSector = static_cast<uint32_t>(nSector);
    entry.nController = nIndex;
    std::snprintf(entry.szDevicePath, sizeof entry.szDevicePath, "%s", path);
    entry.nChipID = nChipID;
    g_CtrlInfo[nIndex].nChipID = nChipID;
    g_CtrlInfo[nIndex].nRegistered = 0xFF;
    std::snprintf(g_CtrlInfo[nIndex].szDevicePath, sizeof g_CtrlInfo[nIndex].szDevicePath, "%s", path);
}

static void _ScanControllers(void)
{
    std::memset(g_CtrlInfo, 0, sizeof g_CtrlInfo);
    uint8_t nCount = 0;
    /* Each node adds at most one id. */
    static_assert(KV900_MAX_SEEN_CHIPS >= platform::kRawDeviceNodeCount, "one seen id per node");
    uint16_t seen[KV900_MAX_SEEN_CHIPS];
    int nSeen = 0;

    /* One list of nodes for both passes: a disk arriving between them must not shift
     * the numbers. */
    std::string paths[platform::kRawDeviceNodeCount];
    for (int n = 0; n < platform::kRawDeviceNodeCount; ++n)
        paths[n] = platform::rawDeviceNodePath(n);

    /* Pass 1: every chip goes back to "no id". A chip that keeps its id reserves it:
     * handing it to another chip would merge the two. */
    uint16_t kept[platform::kRawDeviceNodeCount];
    int nKept = 0;
    for (const std::string &path : paths) {
        if (path.empty())
            continue;
        _WithUnlockedNode(path.c_str(), 0, [&](platform::RawDevice *dev, int nSector) {
            uint8_t chipInfo[KV900_CHIPINFO_SIZE];
            const bool bAnswered = _GetChipInfo(dev, nSector, g_SeqId, chipInfo) != 0;
            const uint16_t nHeld = bAnswered ? _GetLe16(chipInfo + KV900_CHIPINFO_CHIPID) : 0;
            if (!_AssignChipId(dev, nSector, 1) && nHeld >= KV900_FIRST_CHIP_ID)
                kept[nKept++] = nHeld;
            return 0;
        });
    }
    const auto isKept = [&](uint16_t nID) {
        for (int i = 0; i < nKept; ++i) {
            if (kept[i] == nID)
                return true;
        }
        return false;
    };

    /* Pass 2: fresh ids, one controller per chip. */
    for (const std::string &path : paths) {
        if (path.empty() || path.size() >= sizeof g_LockSector[0].szDevicePath)
            continue;
        _WithUnlockedNode(path.c_str(), 1, [&](platform::RawDevice *dev, int nSector) {
            uint8_t chipInfo[KV900_CHIPINFO_SIZE];
            if (!_GetChipInfo(dev, nSector, g_SeqId, chipInfo))
                return -1;
            const uint16_t nHeld = _GetLe16(chipInfo + KV900_CHIPINFO_CHIPID);
            if (nHeld <= 1) {
                if (nCount >= KV900_MAX_CONTROLLERS)
                    return -1;
                while (isKept(g_chipid) || g_chipid < KV900_FIRST_CHIP_ID)
                    ++g_chipid;
                uint16_t nNewID = g_chipid;
                if (g_CreateRaid == 1) {
                    if (!isKept(g_UsedChipID))
                        nNewID = g_UsedChipID;
                    g_CreateRaid = 0;
                }
                if (!_AssignChipId(dev, nSector, nNewID))
                    return -1;
                _RegisterController(nCount, nSector, path.c_str(), nNewID, dev);
                seen[nSeen++] = nNewID;
                ++g_chipid;
                ++nCount;
                return 0;
            }
            if (nHeld < KV900_FIRST_CHIP_ID)
                return -1;
            int nKnown = -1;
            for (int i = 0; i < nSeen && nKnown < 0; ++i) {
                if (seen[i] == nHeld)
                    nKnown = i;
            }
            if (nKnown >= 0) {
                /* Another volume of a chip registered in this scan: the latest node wins. */
                for (uint8_t k = 0; k < nCount; ++k) {
                    if (g_CtrlInfo[k].nChipID == nHeld)
                        _RegisterController(k, nSector, path.c_str(), nHeld, dev);
                }
            } else {
                if (nCount >= KV900_MAX_CONTROLLERS)
                    return -1;
                _RegisterController(nCount, nSector, path.c_str(), nHeld, dev);
                ++nCount;
            }
            seen[nSeen++] = nHeld;
            return 0;
        });
    }

    /* Entries beyond the new count would still name the nodes of vanished controllers. */
    for (uint8_t j = nCount; j < KV900_MAX_CONTROLLERS; ++j)
        std::memset(&g_LockSector[j], 0, sizeof g_LockSector[j]);
    DoScan = 0;
    g_nControllers = nCount;
}

int CheckNode(uint8_t nNode, KV900_NODE_CHECK *check)
{
    static_assert(KV900_NODE_COUNT == platform::kRawDeviceNodeCount, "the nodes that discovery scans");
    if (!check || nNode >= KV900_NODE_COUNT)
        return 0;
    std::memset(check, 0, sizeof *check);
    check->nVerdict = KV900_NODE_ABSENT;
    check->nCommandSector = -1;
    check->nFirstPartition = UINT64_MAX;
    const std::string path = platform::rawDeviceNodePath(nNode);
    std::snprintf(check->szPath, sizeof check->szPath, "%s", path.c_str());
    if (path.empty())
        return 1;
    std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(path);
    if (!dev)
        return 1;
    const int nSector = _FindUnusedSector(dev.get(), &check->nFirstPartition);
    if (nSector == KV900_NO_COMMAND_SECTOR) {
        check->nVerdict = KV900_NODE_NO_COMMAND_SECTOR;
    } else if (nSector < 0) {
        check->nVerdict = KV900_NODE_UNREADABLE;
    } else {
        check->nVerdict = KV900_NODE_USABLE;
        check->nCommandSector = nSector;
    }
    return 1;
}

/* Reads the chip's pending notifications: 1 when disk or RAID changes are pending (or
 * the chip does not answer, so that none is missed), 0 when none, -1 when the node can't
 * be opened. */
static int _HasPendingChanges(uint8_t nController)
{
    return _ReachController(nController, [](platform::RawDevice *dev, int nSector) {
        uint8_t chipInfo[KV900_CHIPINFO_SIZE];
        if (!_GetChipInfo(dev, nSector, g_SeqId, chipInfo))
            return 1; /* unknown: keep the older record so that no change is missed */
        const uint8_t *field = chipInfo + KV900_CHIPINFO_NOTIFICATION;
        return ((field[0] & 0x3Fu) || (field[4] & 0x1Fu)) ? 1 : 0;
    });
}

static int _ClearNotifications(uint8_t nController)
{
    return _ReachController(nController, [](platform::RawDevice *dev, int nSector) {
        uint8_t cmd[2 + KV900_CHIPINFO_NOTIFICATION_SIZE];
        cmd[0] = 1;
        cmd[1] = 3;
        std::memset(cmd + 2, 0xFF, KV900_CHIPINFO_NOTIFICATION_SIZE);
        uint8_t reply[KV900_BLOCK_SIZE];
        return _InvokeCommand(dev, nSector, g_SeqId, cmd, sizeof cmd, reply, sizeof reply) == 0 ? 1 : 0;
    });
}

/* Whether a present controller other than j, of the record's serial word, holds more
 * of the record's disks than the nSame that controller j holds. */
static bool _RecordHeldElsewhere(const CONTROLLER &record, uint8_t j, int nSame)
{
    for (uint8_t i = 0; i < g_nControllers; ++i) {
        if (i != j && g_CtrlInfo[i].nSerial == record.nSerial && _CountSameDisks(&record, &g_CtrlInfo[i]) > nSame)
            return true;
    }
    return false;
}

/* The previous record of controller j's chip among `previous`: the one of its serial
 * word. Fresh chip ids at every scan cannot tell apart enclosures of one serial, so
 * among those the record holding most of the same disks wins, then the one of the
 * same chip id, then the one at the same index; a record whose disks another present
 * enclosure of the serial holds more of is that one's (an enclosure plugged back in
 * beside its twin has no record of its own). NULL when none is left. */
static const CONTROLLER *_OwnPreviousRecord(const CONTROLLER *previous, uint8_t nPrevious, uint8_t j)
{
    const CONTROLLER &now = g_CtrlInfo[j];
    const CONTROLLER *own = nullptr;
    int nOwnScore = -1;
    for (uint8_t k = 0; k < nPrevious; ++k) {
        if (previous[k].nRegistered != 0xFF || previous[k].nSerial != now.nSerial)
            continue;
        const int nSame = _CountSameDisks(&previous[k], &now);
        if (_RecordHeldElsewhere(previous[k], j, nSame))
            continue;
        const int nScore = nSame * 4 + (previous[k].nChipID == now.nChipID ? 2 : 0) + (k == j ? 1 : 0);
        if (nScore > nOwnScore) {
            own = &previous[k];
            nOwnScore = nScore;
        }
    }
    return own;
}

uint8_t InitAllController(CONTROLLER controllers[KV900_MAX_CONTROLLERS])
{
    const bool bFirst = FirstInit == 0;
    if (bFirst) {
        std::memset(g_LockSector, 0, sizeof g_LockSector);
        std::memset(g_PreRebuildPriority, 0, sizeof g_PreRebuildPriority);
        std::memset(g_PreStandbyTimer, 0, sizeof g_PreStandbyTimer);
    }
    _CrcInit();

    /* Taking the flag as the scan starts keeps a notification that arrives during the
     * scan for the next discovery. */
    const uint8_t bNotified = g_Notification.exchange(0);
    const uint8_t nPreviousCount = g_nControllers;
    if (bFirst || DoScan == 1 || bNotified == 1)
        _ScanControllers();

    /* A scan may list the controllers in another order: each keeps the previous record
     * of its own chip, found by serial word. */
    CONTROLLER previous[KV900_MAX_CONTROLLERS];
    std::memcpy(previous, g_PreCtrlInfo, sizeof previous);
    const uint8_t nPrevious = bFirst ? 0 : nPreviousCount;
    /* Every record is read before any previous record is chosen: the choice compares
     * the disks of all of them. */
    for (uint8_t j = 0; j < g_nControllers; ++j) {
        CONTROLLER fresh = g_CtrlInfo[j];
        if (GetControllerInfo(j, &fresh))
            g_CtrlInfo[j] = fresh;
    }
    for (uint8_t j = 0; j < g_nControllers; ++j) {
        const CONTROLLER *own = _OwnPreviousRecord(previous, nPrevious, j);
        /* Without a record of its own a controller starts from its present state, so
         * that its first analysis reports no changes it never had. */
        g_PreCtrlInfo[j] = own ? *own : g_CtrlInfo[j];
        if (bFirst) {
            std::memset(&g_PreCtrlInfo[j], 0, sizeof g_PreCtrlInfo[j]);
            if (_ClearNotifications(j) != 1)
                continue;
        } else {
            UpdatePreviousInfo = 1;
            const int nPending = _HasPendingChanges(j);
            if (nPending < 0)
                continue;
            if (nPending == 1 && own)
                UpdatePreviousInfo = 0;
        }
        if (bFirst || UpdatePreviousInfo == 1)
            g_PreCtrlInfo[j] = g_CtrlInfo[j];
        g_PreCtrlInfo[j].nChipID = g_CtrlInfo[j].nChipID;
        std::memcpy(g_PreCtrlInfo[j].szDevicePath, g_CtrlInfo[j].szDevicePath, sizeof g_CtrlInfo[j].szDevicePath);
    }
    for (uint8_t j = g_nControllers; j < KV900_MAX_CONTROLLERS; ++j)
        std::memset(&g_PreCtrlInfo[j], 0, sizeof g_PreCtrlInfo[j]);

    if (controllers)
        std::memcpy(controllers, g_CtrlInfo, sizeof g_CtrlInfo);
    ++FirstInit;
    return g_nControllers;
}

} /* extern "C" */
