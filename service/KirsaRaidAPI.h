// The one door through which the GUI reaches the controllers: the controller cache, the
// busy flags that serialise device access, the current selection, the application
// directory, capacity arithmetic, event texts, the event log and mail.
#pragma once

#include "service/KirsaRaidAPIDef.h"
#include "service/MailRefusal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <shared_mutex>

class CKirsaRaidAPI {
public:
    CKirsaRaidAPI();
    virtual ~CKirsaRaidAPI();
    CKirsaRaidAPI(const CKirsaRaidAPI &) = delete;
    CKirsaRaidAPI &operator=(const CKirsaRaidAPI &) = delete;

    // ---- Busy flags; each call holds its lock for its one access only.
    bool IsRaidConfigure();
    void SetRaidConfigureChange(bool bConfiguring);
    bool IsHandleLocked();
    // true: one test-and-set, returns whether this call took the flag. false: releases it.
    bool LockHandle(bool bLock);
    bool IsFirmwareUpdate();
    void SetFirmwareUpdateState(bool bUpdating);
    bool IsRaidMiscUpdate();
    void SetRaidMiscUpdateState(bool bUpdating);

    void SetInitState(bool bState);
    bool GetInitState() const;
    void SetWindowState(bool bState);
    bool GetWindowState() const;

    // ---- Selection (GUI thread).
    void SetCurrentControllerInfo(uchar *pController, uchar *pRaid);
    bool IsCurrentRaidInRebuildingState();
    uchar GetCurrentController() const { return nCurController; }
    uchar GetCurrentRaidPort() const { return nCurRaidPort; }

    // ---- Cache fillers and sensors; the caller holds the device-access flag.
    uchar InitializeAllControllerInfo();
    bool GetSpecificControllerInfo(uchar nController);
    // Reads the error words of the disks at the ports of nPortMask (bit k for port k) into
    // the cache; a whole-controller read leaves them 0.
    bool ReadDiskErrors(uchar nController, uchar nPortMask);
    bool GetAllDiskSmartInfo(uchar nController, KV900_DISK_SMART_INFO_TABLE *table);
    void GetSystemInfo(uchar nControllerCount);
    bool IsSystemInfoFault(HW_MONITOR_INFO *newInfo, int nController, uchar *pFault);
    bool IsUpdateSMARTInfo();

    // ---- Whole-record snapshots of the cache, safe from any thread.
    uchar GetControllerCount() const;
    // Copies all four elements and returns the controller count taken with them.
    uchar GetControllerTable(KV900_CONTROLLER_INFO table[KV900_MAX_CONTROLLERS]) const;
    bool GetControllerInfoCopy(uchar nController, KV900_CONTROLLER_INFO *info) const;
    void GetSystemInfoTable(HW_MONITOR_INFO table[KV900_MAX_CONTROLLERS]) const;
    bool GetSystemInfoCopy(uchar nController, HW_MONITOR_INFO *info) const;

    // ---- Publishing into the cache (the monitor thread and the RAID-settings worker).
    bool StoreSystemInfo(uchar nController, const HW_MONITOR_INFO &info);
    void ClearSystemInfo();
    bool StoreSmartInfo(uchar nController, const KV900_DISK_SMART_INFO_TABLE &table);
    bool StoreRaidStandbyTimer(uchar nController, uchar nRaidPort, uint16_t nValue);
    bool StoreRaidRebuildPriority(uchar nController, uchar nRaidPort, uchar nLevel);

    // ---- Other operations.
    bool GetControllerEvent(uchar nController, CONTROLLER *previous, NOTIFICATION_GROUP *group,
                            EVENT_TYPE *events, uchar *pCount);
    void GetReverseString(const uchar *src, QString &text, uchar len);
    void ConvertToString(const uchar *src, QString &text, uchar len);
    QString GetCurrentAPPath() const;
    void SetCurrentAPPath(const QString &exeDir);
    bool GetHostPort(const CONTROLLER *controller, uchar *pPort);
    void GetValidRaidPage(const KV900_CONTROLLER_INFO *info, uchar nPort, uchar *pPages);

    // ---- Thin wrappers over the controller library.
    void InitVendorID(uint32_t nValue);
    void SetNotificationFlag(bool bFlag);
    bool IsControllerChanged();
    bool GetRaidInfoForSpecificController(uchar nController, RAID_PORT *out);
    // Reads one controller's record afresh without touching the cache; the caller holds the
    // device-access flag.
    bool ReadControllerRecord(uchar nController, CONTROLLER *out);
    bool GetDiskInfoForSpecificController(uchar nController, SATA_PORT *out);
    bool IsDiskOrRaidStatusChanged(uchar nController, NOTIFICATION_GROUP *group, HW_MONITOR_INFO *hwInfo);
    bool ConfigureRaid(uchar nController, uchar nCreate, RAID_VOLUME *createVolumes, uchar nDelete,
                       RAID_VOLUME *deleteVolumes, uchar mode);
    int GetRebuildingPercentage(uchar nController, uchar nRaidPort);
    bool ChangePasswordForSpecificRaid(uchar nController, uchar nRaidPort, const uchar *password);
    bool GetControllerFirmwareInfo(uchar nController, FIRMWARE_INFO *info);
    bool IdentifyPort(bool bStart, uchar nController, const uchar *ports, uchar n);
    // The lights saved by the start on nSavedController, written to the enclosure now at
    // nController (the same enclosure, after a re-discovery moved it).
    bool RestoreIdentifiedPorts(uchar nSavedController, uchar nController);
    int UpdateFirmware(uchar nController, uchar mode, uint32_t size, uchar *image);
    int FirmwareUpdateProgressPercentage(uchar nController);
    // Back to 0 before a new update starts; no device access.
    void ResetFirmwareUpdateProgress();
    // The controller's serial word as the chip reports it now (the caller holds the
    // device-access flag).
    bool ReadControllerSerial(uchar nController, uint32_t *pSerial);

    // ---- Capacity arithmetic and chart sizing (on the caller's copy of an element).
    int GetCapacityInGB(bool bSectors, uint64_t value, QString &text);
    uchar GetAvailDisks(const KV900_CONTROLLER_INFO *info, KV900_DISK_INFO *out);
    uchar GetAvailRaids(const KV900_CONTROLLER_INFO *info, KV900_AVAIL_RAID_INFO *out);
    uchar GetAvailFreeDisks(const KV900_CONTROLLER_INFO *info, DISK_SPACE *out);
    uint32_t GetDiskFreeCapacity(const KV900_CONTROLLER_INFO *info, uchar disk, uchar *pageMask,
                                 uint32_t size[2], uint32_t start[2], uchar owner[2], uchar slot[2]);
    uint32_t GetDiskActualCapacity(const KV900_CONTROLLER_INFO *info, uchar disk, int *pageMask,
                                   uchar owner[2]);
    // Where a member of a new RAID may lie on `disk`: the page that is free, its start
    // and the whole area, without the reserved unit. False when the disk cannot take a
    // member: 32 units or less free, both pages taken, a page it cannot account for, an
    // area under 33 units, a used page 1 that runs to the disk's end, or an area that
    // IsMemberAreaFree refuses. The one rule by which the free-disk list, the level
    // offers, the advanced page's disk choice and the one-click planner count a disk.
    bool GetNewMemberArea(const KV900_CONTROLLER_INFO *info, uchar disk, uchar *page, uint32_t *start,
                          uint32_t *size);
    uint32_t CalculateRaidCapacity(const RAID_VOLUME *volume);
    bool CalculateNewBasicRaidInfo(const KV900_CONTROLLER_INFO *info, int level, RAID_VOLUME *out);
    // Whether a new member area [start, start + size) on `page` of disk `port` is free: the
    // disk can take a member, the area lies inside it, the page is not named by the disk's
    // record and the area touches no spare or member area of that disk (recorded on the
    // disk or by a present member of any RAID). Single-disk volumes do not count: a
    // creation releases them.
    bool IsMemberAreaFree(const KV900_CONTROLLER_INFO *info, uchar port, uchar page, uint32_t start,
                          uint32_t size);
    uchar GetSupportedRaidTypeFromBondingOption(uchar nController, uchar *levels);
    bool IsSupportDeleteAllRaid(const KV900_CONTROLLER_INFO *info, const int *raids, int n,
                                bool *bHasPassword, uchar *password);
    bool DoDiskChartCapacityParser(DISKCAPACITY *dc, bool bKeepTotal, int width, int minWidth);

    // ---- Event texts and the event log (GUI thread).
    void TranslateEventMessage(const EVENTLOG_DATA *eventData, QString &translated, QString &english);
    // Why an event's line is not in the log file.
    struct EventLogFailure {
        QString szPath;  // the file, or its bare name without an application directory
        QString szReason;
    };
    // Queues the event for the event-log page and appends its line to the log file. The
    // run's first line that cannot be written fills *firstFailure (when given), so that
    // the user is told once; later failures leave it untouched.
    void AppendEventLog(const EVENTLOG_DATA *eventData, EventLogFailure *firstFailure = nullptr);
    // The log file, "KirsaRaidEvent.log" in the application directory; empty without one.
    QString EventLogPath() const;

    // ---- Mail, single instance and backup settings (defined beside the mail client).
    void SetEventForEMailNotification(const MAILINFO *info);
    // Sends in the background. outcome, when given, is called once in this thread with
    // whether the server took the mail and its reply, or why it did not, and the
    // recipients it refused (Smtp::finished).
    using MailOutcome = std::function<void(bool bSuccess, const QString &szReason, const MailRefusals &refused)>;
    void SendMail(QString szBody, const MAILINFO *info, MailOutcome outcome = {});
    bool IsAPRunning(bool bWrite);
    bool AccessButtonBackupSettings(bool bWrite, BUTTONBACKUP_SETTING *setting);

private:
    bool bConfiguring = false;      // under lockConfig
    bool bHandleLocked = false;     // under lock: the device-access flag
    bool bFirmwareUpdating = false; // under lockFirmware
    bool bRaidMiscUpdating = false; // under lockRaidMisc
    std::atomic<bool> bInitState{false};
    int nSmartPassCount = 0; // monitor thread only
    QString strAPPath;
    std::atomic<bool> bWindowState{false};

    // The cache, published whole under lockCache, which is never held during device I/O.
    mutable std::shared_mutex lockCache;
    uchar nControllerCount = 0;
    KV900_CONTROLLER_INFO controllerTable[KV900_MAX_CONTROLLERS];
    HW_MONITOR_INFO hwMonitorInfo[KV900_MAX_CONTROLLERS];

    // Selection, GUI thread only.
    uchar nCurController = 0;
    uchar nCurRaidPort = KV900_NO_RAID;

    bool bEventLogFailureReported = false;

    // Tests put fixture records into the cache through this peer.
    friend struct KirsaRaidAPITestPeer;

    // Reads the SMART tables of the member disks of `record` (no cache access).
    bool ReadDiskSmartInfo(uchar nController, const CONTROLLER &record, KV900_DISK_SMART_INFO_TABLE *table);
    void TraceEventFetch();

public:
    // Events logged since the event-log page last took them, oldest first (GUI thread).
    QList<EVENTLOG_DATA> eventLogList;
    // The mail settings in force (GUI thread).
    MAILINFO mailInfo;
};

// The one service object, alive from before main until after it returns.
extern CKirsaRaidAPI g_KirsaRaidAPI;

// Holds the device-access flag for a scope. The constructor makes one attempt; a poller
// calls tryTake() again after its pause. The flag is released on every path out.
class DeviceAccessGuard {
public:
    explicit DeviceAccessGuard(CKirsaRaidAPI &api = g_KirsaRaidAPI) : m_api(api) { tryTake(); }
    ~DeviceAccessGuard() { release(); }
    DeviceAccessGuard(const DeviceAccessGuard &) = delete;
    DeviceAccessGuard &operator=(const DeviceAccessGuard &) = delete;

    bool tryTake()
    {
        if (!m_bOwned)
            m_bOwned = m_api.LockHandle(true);
        return m_bOwned;
    }
    bool owns() const { return m_bOwned; }
    void release()
    {
        if (m_bOwned) {
            m_api.LockHandle(false);
            m_bOwned = false;
        }
    }

private:
    CKirsaRaidAPI &m_api;
    bool m_bOwned = false;
};
