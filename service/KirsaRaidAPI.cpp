// The service object: busy flags, selection, the controller cache and its fillers, the
// application directory, and the thin wrappers over the controller library.
#include "service/KirsaRaidAPI.h"
#include "service/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <shared_mutex>

// The busy-flag reader-writer locks are built before the service object and outlive it.
static std::shared_mutex lock;
// With `lock` above, each busy flag has its own reader-writer lock: the getters take it shared,
// the setters exclusive.
static std::shared_mutex lockConfig;
static std::shared_mutex lockFirmware;
static std::shared_mutex lockRaidMisc;

CKirsaRaidAPI g_KirsaRaidAPI;

namespace {

// The event-fetch trace stops growing beyond this; it then starts over.
constexpr qint64 kTraceLogLimit = 256 * 1024;

// Controller indexes run from 0 to KV900_MAX_CONTROLLERS - 1.
bool IsValidController(unsigned nController)
{
    return nController < KV900_MAX_CONTROLLERS;
}

} // namespace

CKirsaRaidAPI::CKirsaRaidAPI()
{
    // Until the first fill, every cached controller record and monitor reading is all zeros.
    std::memset(controllerTable, 0, sizeof(controllerTable));
    std::memset(hwMonitorInfo, 0, sizeof(hwMonitorInfo));
}

CKirsaRaidAPI::~CKirsaRaidAPI() = default;

// ---- Busy flags --------------------------------------------------------------------------

bool CKirsaRaidAPI::IsRaidConfigure()
{
    std::shared_lock locker(lockConfig);
    return bConfiguring;
}

void CKirsaRaidAPI::SetRaidConfigureChange(bool bState)
{
    std::unique_lock locker(lockConfig);
    bConfiguring = bState;
}

bool CKirsaRaidAPI::IsHandleLocked()
{
    std::shared_lock locker(lock);
    return bHandleLocked;
}

// Works as a try-lock. Asking to lock succeeds only when the flag is clear; asking to unlock
// always succeeds, even when nothing was held.
bool CKirsaRaidAPI::LockHandle(bool bLock)
{
    std::unique_lock locker(lock);
    if (!bLock) {
        bHandleLocked = false;
        return true;
    }
    if (bHandleLocked)
        return false;
    bHandleLocked = true;
    return true;
}

bool CKirsaRaidAPI::IsFirmwareUpdate()
{
    std::shared_lock locker(lockFirmware);
    return bFirmwareUpdating;
}

void CKirsaRaidAPI::SetFirmwareUpdateState(bool bState)
{
    std::unique_lock locker(lockFirmware);
    bFirmwareUpdating = bState;
}

bool CKirsaRaidAPI::IsRaidMiscUpdate()
{
    std::shared_lock locker(lockRaidMisc);
    return bRaidMiscUpdating;
}

void CKirsaRaidAPI::SetRaidMiscUpdateState(bool bState)
{
    std::unique_lock locker(lockRaidMisc);
    bRaidMiscUpdating = bState;
}

void CKirsaRaidAPI::SetInitState(bool bState)
{
    bInitState = bState;
}

bool CKirsaRaidAPI::GetInitState() const
{
    return bInitState;
}

void CKirsaRaidAPI::SetWindowState(bool bState)
{
    bWindowState = bState;
}

bool CKirsaRaidAPI::GetWindowState() const
{
    return bWindowState;
}

// ---- Selection ----------------------------------------------------------------------------

void CKirsaRaidAPI::SetCurrentControllerInfo(uchar *pController, uchar *pRaid)
{
    // A null or out-of-range controller becomes 0, and the corrected value is written back through
    // pController.
    uchar nController = pController ? *pController : 0;
    if (!IsValidController(nController))
        nController = 0;
    nCurController = nController;
    if (pController)
        *pController = nController;

    // A null pRaid means no RAID is selected.
    const uchar nRaid = pRaid ? *pRaid : KV900_NO_RAID;
    if (nRaid == KV900_NO_RAID) {
        nCurRaidPort = KV900_NO_RAID;
        return;
    }

    // The RAID entries are copied under the shared lock and then inspected without it.
    RAID_PORT raids[KV900_MAX_RAIDS];
    {
        std::shared_lock locker(lockCache);
        std::memcpy(raids, controllerTable[nController].ctrlRecord.raidPort, sizeof(raids));
    }
    // The requested RAID is kept whenever it is RAID-type. Otherwise the first RAID-type entry
    // with at least two members is chosen, or KV900_NO_RAID when there is none, and the choice is
    // written back through pRaid.
    if (nRaid < KV900_MAX_RAIDS && raids[nRaid].nType == KV900_RAID_TYPE_RAID) {
        nCurRaidPort = nRaid;
        return;
    }
    uchar nFound = KV900_NO_RAID;
    for (uchar r = 0; r < KV900_MAX_RAIDS; ++r) {
        if (raids[r].nType == KV900_RAID_TYPE_RAID && raids[r].nMemberCount >= 2) {
            nFound = r;
            break;
        }
    }
    nCurRaidPort = nFound;
    if (pRaid)
        *pRaid = nFound;
}

bool CKirsaRaidAPI::IsCurrentRaidInRebuildingState()
{
    // An out-of-range selection answers false without touching the cache.
    if (nCurRaidPort >= KV900_MAX_RAIDS || !IsValidController(nCurController))
        return false;
    std::shared_lock locker(lockCache);
    const RAID_PORT &raid = controllerTable[nCurController].ctrlRecord.raidPort[nCurRaidPort];
    return (raid.nState == KV900_RAID_STATE_REBUILDING || raid.nState == KV900_RAID_STATE_BACKUP)
           && raid.nRebuildMember != KV900_NO_REBUILD_MEMBER;
}

// ---- Cache fillers ------------------------------------------------------------------------

uchar CKirsaRaidAPI::InitializeAllControllerInfo()
{
    CONTROLLER found[KV900_MAX_CONTROLLERS];
    std::memset(found, 0, sizeof(found));
    uchar nFound = InitAllController(found);
    // Clamps the library's count so the loop below never reads past `found`.
    if (nFound > KV900_MAX_CONTROLLERS)
        nFound = KV900_MAX_CONTROLLERS;

    // Every element is read into a private table and published in one step, so that no
    // reader ever sees a half-rebuilt cache.
    auto fresh = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
    // Slots beyond nFound stay zero, so a controller that has vanished also vanishes from the
    // published cache.
    std::memset(fresh.get(), 0, sizeof(KV900_CONTROLLER_INFO) * KV900_MAX_CONTROLLERS);
    for (uchar i = 0; i < nFound; ++i) {
        fresh[i].ctrlRecord = found[i];
        // The firmware and SMART reads are not checked; whatever they leave in the zeroed fields
        // is published.
        GetControllerFirmwareInfo(i, &fresh[i].firmwareInfo);
        ReadDiskSmartInfo(i, fresh[i].ctrlRecord, &fresh[i].smartInfo);
    }

    std::unique_lock locker(lockCache);
    // The table and the count are swapped in together under one exclusive lock.
    std::memcpy(controllerTable, fresh.get(), sizeof(controllerTable));
    nControllerCount = nFound;
    return nFound;
}

bool CKirsaRaidAPI::GetSpecificControllerInfo(uchar nController)
{
    if (!IsValidController(nController))
        return false;
    // The new entry is built privately; when the controller read fails, the cached entry is left
    // as it was.
    auto fresh = std::make_unique<KV900_CONTROLLER_INFO>();
    std::memset(fresh.get(), 0, sizeof(KV900_CONTROLLER_INFO));
    if (!GetControllerInfo(nController, &fresh->ctrlRecord))
        return false;
    GetControllerFirmwareInfo(nController, &fresh->firmwareInfo);
    ReadDiskSmartInfo(nController, fresh->ctrlRecord, &fresh->smartInfo);

    std::unique_lock locker(lockCache);
    controllerTable[nController] = *fresh;
    return true;
}

bool CKirsaRaidAPI::ReadDiskErrors(uchar nController, uchar nPortMask)
{
    if (!IsValidController(nController))
        return false;
    bool bAllRead = true;
    for (uchar p = 0; p < KV900_MAX_PORTS; ++p) {
        // Each set bit selects one port: a mask of 0x05 reads ports 0 and 2.
        if (!(nPortMask & (1u << p)))
            continue;
        SATA_PORT port;
        std::memset(&port, 0, sizeof(port));
        if (!GetSataPortInfo(nController, p, &port)) {
            bAllRead = false;
            continue;
        }
        // Error bits are OR-ed into the cache and never cleared here. A port that cannot be read
        // makes the result false, but the remaining ports are still read.
        std::unique_lock locker(lockCache);
        SATA_PORT &cached = controllerTable[nController].ctrlRecord.sataPort[p];
        cached.nErrorBits = uint16_t(cached.nErrorBits | port.nErrorBits);
    }
    return bAllRead;
}

bool CKirsaRaidAPI::ReadDiskSmartInfo(uchar nController, const CONTROLLER &record,
                                      KV900_DISK_SMART_INFO_TABLE *table)
{
    if (!table)
        return false;
    // The table is zeroed first, so skipped and failed ports read as all zeros.
    std::memset(table, 0, sizeof(*table));
    if (!IsValidController(nController))
        return false;
    bool bAnyRead = false;
    for (uchar p = 0; p < KV900_MAX_PORTS; ++p) {
        const SATA_PORT &disk = record.sataPort[p];
        if (disk.nState != KV900_DISK_RAID_PAGES)
            continue;
        // A disk whose page 0 belongs to a single-disk entry with one member is not queried for
        // SMART data.
        if (disk.nPage0Type != 0 && disk.nPage0Raid < KV900_MAX_RAIDS) {
            const RAID_PORT &owner = record.raidPort[disk.nPage0Raid];
            if (owner.nType == KV900_RAID_TYPE_SINGLE && owner.nMemberCount == 1)
                continue;
        }
        // True when at least one port answered; a failed port's attributes are zeroed.
        if (GetDiskSmartInfo(nController, p, table->diskAttributes[p]))
            bAnyRead = true;
        else
            std::memset(table->diskAttributes[p], 0, sizeof(table->diskAttributes[p]));
    }
    return bAnyRead;
}

bool CKirsaRaidAPI::GetAllDiskSmartInfo(uchar nController, KV900_DISK_SMART_INFO_TABLE *table)
{
    if (!table)
        return false;
    if (!IsValidController(nController)) {
        std::memset(table, 0, sizeof(*table));
        return false;
    }
    // The record is copied under the shared lock, so no device I/O happens while the cache lock is
    // held.
    auto record = std::make_unique<CONTROLLER>();
    {
        std::shared_lock locker(lockCache);
        *record = controllerTable[nController].ctrlRecord;
    }
    return ReadDiskSmartInfo(nController, *record, table);
}

void CKirsaRaidAPI::GetSystemInfo(uchar nCount)
{
    // A controller that does not answer keeps its last known record: zeros would make
    // every alarm still present look new at the next good read.
    HW_MONITOR_INFO fresh[KV900_MAX_CONTROLLERS];
    std::memset(fresh, 0, sizeof(fresh));
    {
        std::shared_lock locker(lockCache);
        // Starts from the cached readings. Slots at nCount and above start as zeros and are
        // published as zeros.
        for (uchar i = 0; i < nCount && i < KV900_MAX_CONTROLLERS; ++i)
            fresh[i] = hwMonitorInfo[i];
    }
    for (uchar i = 0; i < nCount && i < KV900_MAX_CONTROLLERS; ++i) {
        HW_MONITOR_INFO reading;
        std::memset(&reading, 0, sizeof(reading));
        // The device reads run without the lock; only a successful read replaces the cached
        // reading.
        if (GetHwMonitorInfo(i, &reading))
            fresh[i] = reading;
    }
    std::unique_lock locker(lockCache);
    std::memcpy(hwMonitorInfo, fresh, sizeof(hwMonitorInfo));
}

bool CKirsaRaidAPI::IsSystemInfoFault(HW_MONITOR_INFO *newInfo, int nController, uchar *pFault)
{
    // With no alarm, or with an invalid controller, the result is false and *pFault is left
    // untouched.
    if (!newInfo || newInfo->nAlarm == 0)
        return false;
    if (nController < 0 || nController >= KV900_MAX_CONTROLLERS)
        return false;
    HW_MONITOR_INFO cached;
    {
        std::shared_lock locker(lockCache);
        cached = hwMonitorInfo[nController];
    }

    uchar nFault = 0;
    // Compares against the cache, so it must run before the new reading is stored. Example: rail
    // k=2 present and faulty now but not before gives 0x01 | (0x08 << 2) = 0x21.
    if (newInfo->nAlarm & KV900_ALARM_VOLTAGE) {
        for (int k = 0; k < 4; ++k) {
            const uchar nRail = uchar(1u << k);
            if ((newInfo->nVoltPresent & nRail) && (newInfo->nVoltFault & nRail) && !(cached.nVoltFault & nRail))
                nFault |= uchar(0x01 | (0x08 << k));
        }
    }
    // The fan and temperature bits are set only when the alarm is new compared with the cached
    // reading.
    if ((newInfo->nAlarm & KV900_ALARM_FAN) && !(cached.nAlarm & KV900_ALARM_FAN))
        nFault |= 0x02;
    if ((newInfo->nAlarm & KV900_ALARM_TEMPERATURE) && !(cached.nAlarm & KV900_ALARM_TEMPERATURE))
        nFault |= 0x04;
    if (pFault)
        *pFault = nFault;
    return nFault != 0;
}

bool CKirsaRaidAPI::IsUpdateSMARTInfo()
{
    // Counts modulo 10, so true comes once in every ten calls.
    nSmartPassCount = (nSmartPassCount + 1) % 10;
    return nSmartPassCount == 0;
}

// ---- Snapshots and publishing ---------------------------------------------------------------

uchar CKirsaRaidAPI::GetControllerCount() const
{
    std::shared_lock locker(lockCache);
    return nControllerCount;
}

uchar CKirsaRaidAPI::GetControllerTable(KV900_CONTROLLER_INFO table[KV900_MAX_CONTROLLERS]) const
{
    std::shared_lock locker(lockCache);
    // A null table still returns the count.
    if (table)
        std::memcpy(table, controllerTable, sizeof(controllerTable));
    return nControllerCount;
}

bool CKirsaRaidAPI::GetControllerInfoCopy(uchar nController, KV900_CONTROLLER_INFO *info) const
{
    if (!info || !IsValidController(nController))
        return false;
    std::shared_lock locker(lockCache);
    *info = controllerTable[nController];
    return true;
}

void CKirsaRaidAPI::GetSystemInfoTable(HW_MONITOR_INFO table[KV900_MAX_CONTROLLERS]) const
{
    if (!table)
        return;
    std::shared_lock locker(lockCache);
    std::memcpy(table, hwMonitorInfo, sizeof(hwMonitorInfo));
}

bool CKirsaRaidAPI::GetSystemInfoCopy(uchar nController, HW_MONITOR_INFO *info) const
{
    if (!info || !IsValidController(nController))
        return false;
    std::shared_lock locker(lockCache);
    *info = hwMonitorInfo[nController];
    return true;
}

bool CKirsaRaidAPI::StoreSystemInfo(uchar nController, const HW_MONITOR_INFO &info)
{
    if (!IsValidController(nController))
        return false;
    std::unique_lock locker(lockCache);
    hwMonitorInfo[nController] = info;
    return true;
}

void CKirsaRaidAPI::ClearSystemInfo()
{
    std::unique_lock locker(lockCache);
    std::memset(hwMonitorInfo, 0, sizeof(hwMonitorInfo));
}

bool CKirsaRaidAPI::StoreSmartInfo(uchar nController, const KV900_DISK_SMART_INFO_TABLE &table)
{
    if (!IsValidController(nController))
        return false;
    std::unique_lock locker(lockCache);
    controllerTable[nController].smartInfo = table;
    return true;
}

bool CKirsaRaidAPI::StoreRaidStandbyTimer(uchar nController, uchar nRaidPort, uint16_t nValue)
{
    if (!IsValidController(nController) || nRaidPort >= KV900_MAX_RAIDS)
        return false;
    std::unique_lock locker(lockCache);
    controllerTable[nController].ctrlRecord.raidPort[nRaidPort].nStandbyTimer = nValue;
    return true;
}

bool CKirsaRaidAPI::StoreRaidRebuildPriority(uchar nController, uchar nRaidPort, uchar nLevel)
{
    if (!IsValidController(nController) || nRaidPort >= KV900_MAX_RAIDS)
        return false;
    std::unique_lock locker(lockCache);
    controllerTable[nController].ctrlRecord.raidPort[nRaidPort].nRebuildPriority = nLevel;
    return true;
}

// ---- Other operations ---------------------------------------------------------------------

void CKirsaRaidAPI::TraceEventFetch()
{
    // The trace goes to the application directory: a desktop program's working directory
    // may be anywhere, even read-only or shared. It is capped so that it never grows without end.
    const QString strDir = GetCurrentAPPath();
    if (strDir.isEmpty())
        return; // no application directory yet: nothing is written under the root folder
    const QString szPath = strDir + QStringLiteral("/debug.log");
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text;
    // A missing file has size 0 and is created in append mode. Once the file has reached
    // kTraceLogLimit, the next write truncates it and starts over with this one line.
    mode |= QFileInfo(szPath).size() >= kTraceLogLimit ? QIODevice::Truncate : QIODevice::Append;
    QFile file;
    // The line is written only when the open succeeds; a failure is silent.
    if (regularfile::open(file, szPath, mode))
        file.write("In GetControllerEvent\n");
}

bool CKirsaRaidAPI::GetControllerEvent(uchar nController, CONTROLLER *previous, NOTIFICATION_GROUP *group,
                                       EVENT_TYPE *events, uchar *pCount)
{
    // The trace is written before the arguments are checked, so rejected calls are logged too.
    TraceEventFetch();
    if (!IsValidController(nController) || !previous || !group || !events || !pCount)
        return false;
    // A result of 0 means no events and also yields false; 1 to KV900_MAX_EVENTS is true.
    const uchar nResult = ControllerEvent(nController, previous, group, events, pCount);
    // 255 says that the controller could not be read: a failure, not 255 events.
    return nResult != 0 && nResult <= KV900_MAX_EVENTS;
}

void CKirsaRaidAPI::GetReverseString(const uchar *src, QString &text, uchar len)
{
    text.clear();
    // At most 41 bytes plus the terminator fit in the buffer; a longer len leaves the text empty.
    if (!src || len > 41)
        return;
    char szBuffer[42];
    std::memcpy(szBuffer, src, len);
    szBuffer[len] = '\0';
    // fromLatin1 on a char pointer stops at the first NUL byte, and surrounding blanks are
    // trimmed.
    text = QString::fromLatin1(szBuffer).trimmed();
}

void CKirsaRaidAPI::ConvertToString(const uchar *src, QString &text, uchar len)
{
    // Gives the same result as GetReverseString for the same arguments.
    GetReverseString(src, text, len);
}

QString CKirsaRaidAPI::GetCurrentAPPath() const
{
    return strAPPath;
}

void CKirsaRaidAPI::SetCurrentAPPath(const QString &exeDir)
{
    strAPPath.clear();
    // Example: "/Applications/KirsaRaidSetup.app/Contents/MacOS" finds the bundle at 14, so the
    // path becomes left(13) = "/Applications", the folder that holds the bundle.
    const int nAt = exeDir.lastIndexOf(QStringLiteral("KirsaRaidSetup.app"), -1, Qt::CaseInsensitive);
    if (nAt >= 2) {
        strAPPath = exeDir.left(nAt - 1);
        return;
    }
    // Outside an installed bundle the data files live in the per-user data folder, never
    // directly under the root folder.
    const QString strDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // With no writable data location the path stays empty, and TraceEventFetch then writes
    // nothing.
    if (strDir.isEmpty())
        return;
    const QFileInfo dirInfo(strDir);
    if (!dirInfo.exists()) {
        // Parent folders get default permissions; the data folder itself is created with mode
        // 0700, as the umask allows.
        QDir().mkpath(dirInfo.absolutePath());
        ::mkdir(QFile::encodeName(strDir).constData(), 0700);
    }
    strAPPath = strDir;
}

bool CKirsaRaidAPI::GetHostPort(const CONTROLLER *controller, uchar *pPort)
{
    // Set to 255 before the search, so every false result leaves 255.
    if (pPort)
        *pPort = 255;
    if (!controller)
        return false;
    for (uchar p = 0; p < KV900_MAX_PORTS; ++p) {
        // The first port in the host-port state is taken.
        if (controller->sataPort[p].nState == KV900_DISK_HOST_PORT) {
            if (pPort)
                *pPort = p;
            return true;
        }
    }
    return false;
}

void CKirsaRaidAPI::GetValidRaidPage(const KV900_CONTROLLER_INFO *info, uchar nPort, uchar *pPages)
{
    if (!pPages)
        return;
    *pPages = 0;
    if (!info || nPort >= KV900_MAX_PORTS)
        return;
    const CONTROLLER &record = info->ctrlRecord;
    const SATA_PORT &disk = record.sataPort[nPort];
    const uchar pageType[2] = {disk.nPage0Type, disk.nPage1Type};
    const uchar pageRaid[2] = {disk.nPage0Raid, disk.nPage1Raid};
    const uchar pageMember[2] = {disk.nPage0Member, disk.nPage1Member};
    // Bit 0 stands for page 0 and bit 1 for page 1. A bit is set only when the RAID's member entry
    // points back to this same port and page, so a page that names a RAID which does not list it
    // is left out.
    for (uchar page = 0; page < 2; ++page) {
        if (pageType[page] == 0 || pageRaid[page] >= KV900_MAX_RAIDS || pageMember[page] >= KV900_MAX_MEMBERS)
            continue;
        const RAID_PORT &raid = record.raidPort[pageRaid[page]];
        const RAID_MEMBER &member = raid.members[pageMember[page]];
        if (raid.nType == KV900_RAID_TYPE_RAID && raid.nMemberCount > 1 && member.nPort == nPort
            && member.nPage == page)
            *pPages |= uchar(1u << page);
    }
}

// ---- Thin wrappers ------------------------------------------------------------------------

void CKirsaRaidAPI::InitVendorID(uint32_t nValue)
{
    SetVendorID(nValue);
}

void CKirsaRaidAPI::SetNotificationFlag(bool bFlag)
{
    SetNotifyFlag(bFlag ? 1 : 0);
}

bool CKirsaRaidAPI::IsControllerChanged()
{
    return GetControllerChanged() != 0;
}

bool CKirsaRaidAPI::GetRaidInfoForSpecificController(uchar nController, RAID_PORT *out)
{
    if (!out || !IsValidController(nController))
        return false;
    for (uchar r = 0; r < KV900_MAX_RAIDS; ++r) {
        // Stops at the first port that fails, so earlier entries of `out` may already be written;
        // `out` must hold KV900_MAX_RAIDS entries.
        if (!GetRaidPortInfo(nController, r, &out[r]))
            return false;
    }
    return true;
}

bool CKirsaRaidAPI::GetDiskInfoForSpecificController(uchar nController, SATA_PORT *out)
{
    if (!out || !IsValidController(nController))
        return false;
    for (uchar p = 0; p < KV900_MAX_PORTS; ++p) {
        // Same pattern for disks; `out` must hold KV900_MAX_PORTS entries.
        if (!GetSataPortInfo(nController, p, &out[p]))
            return false;
    }
    return true;
}

bool CKirsaRaidAPI::IsDiskOrRaidStatusChanged(uchar nController, NOTIFICATION_GROUP *group,
                                              HW_MONITOR_INFO *hwInfo)
{
    return GetNotificationFlag(nController, group, hwInfo) != 0;
}

bool CKirsaRaidAPI::ReadControllerRecord(uchar nController, CONTROLLER *out)
{
    if (!out || nController >= KV900_MAX_CONTROLLERS)
        return false;
    return GetControllerInfo(nController, out) != 0;
}

bool CKirsaRaidAPI::ConfigureRaid(uchar nController, uchar nCreate, RAID_VOLUME *createVolumes, uchar nDelete,
                                  RAID_VOLUME *deleteVolumes, uchar mode)
{
    return ConfigRaid(nController, nCreate, createVolumes, nDelete, deleteVolumes, mode) != 0;
}

int CKirsaRaidAPI::GetRebuildingPercentage(uchar nController, uchar nRaidPort)
{
    return int(GetRaidRebuildingPercentage(nController, nRaidPort));
}

bool CKirsaRaidAPI::ChangePasswordForSpecificRaid(uchar nController, uchar nRaidPort, const uchar *password)
{
    if (!password)
        return false;
    // Exactly 8 bytes are copied, so `password` must point to at least 8.
    uchar copy[8];
    std::memcpy(copy, password, sizeof(copy));
    return ModifyRaidPassword(nController, nRaidPort, copy) != 0;
}

bool CKirsaRaidAPI::GetControllerFirmwareInfo(uchar nController, FIRMWARE_INFO *info)
{
    return info && GetFirmwareInfo(nController, info) != 0;
}

bool CKirsaRaidAPI::IdentifyPort(bool bStart, uchar nController, const uchar *ports, uchar n)
{
    // Maps the flag to KV900_IDENTIFY_START or KV900_IDENTIFY_STOP; true when the library returns
    // nonzero.
    return IdentifyDisk(bStart ? KV900_IDENTIFY_START : KV900_IDENTIFY_STOP, nController, ports, n) != 0;
}

bool CKirsaRaidAPI::RestoreIdentifiedPorts(uchar nSavedController, uchar nController)
{
    return IdentifyDiskRestore(nSavedController, nController) != 0;
}

int CKirsaRaidAPI::UpdateFirmware(uchar nController, uchar mode, uint32_t size, uchar *image)
{
    return FirmwareUpdate(nController, mode, size, image);
}

int CKirsaRaidAPI::FirmwareUpdateProgressPercentage(uchar nController)
{
    return FirmwareUpdatePercentage(nController);
}

void CKirsaRaidAPI::ResetFirmwareUpdateProgress()
{
    ResetFirmwareUpdatePercentage();
}

bool CKirsaRaidAPI::ReadControllerSerial(uchar nController, uint32_t *pSerial)
{
    if (!pSerial)
        return false;
    CONTROLLER record;
    if (GetControllerInfo(nController, &record) == 0)
        return false;
    *pSerial = record.nSerial;
    return true;
}
