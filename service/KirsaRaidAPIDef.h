// Records and text tables shared by the service and every page: the cached controller
// element, the event record that is shown, logged and mailed, the mail and backup
// settings, the capacity-bar record, and the English vocabulary that is translated at use.
#pragma once

#include "controller/KirsaRaid.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// SMART attributes of the five disks of one controller: the library fills slots 0..19 of
// a disk it reads, the rest stay zero; an entry with id 0 is empty.
#define KV900_SMART_SLOTS 30
typedef struct KV900_DISK_SMART_INFO_TABLE {
    SMART_ATTRIBUTE diskAttributes[KV900_MAX_PORTS][KV900_SMART_SLOTS];
} KV900_DISK_SMART_INFO_TABLE;

// One controller as the service caches it.
typedef struct KV900_CONTROLLER_INFO {
    CONTROLLER ctrlRecord;
    FIRMWARE_INFO firmwareInfo;
    KV900_DISK_SMART_INFO_TABLE smartInfo;
} KV900_CONTROLLER_INFO;

// One controller's events of one monitor pass, handed to the GUI thread by value.
typedef struct KV900_EVENTINFO {
    CONTROLLER prevController;
    EVENT_TYPE events[KV900_MAX_EVENTS];
    uint8_t nEventCount;
} KV900_EVENTINFO;

// The usable disks of a controller: copies of their records and their ports.
typedef struct KV900_DISK_INFO {
    SATA_PORT diskRecord[KV900_MAX_PORTS];
    uint8_t diskPort[KV900_MAX_PORTS];
} KV900_DISK_INFO;

// The usable RAIDs of a controller: copies of their records and their slots.
typedef struct KV900_AVAIL_RAID_INFO {
    RAID_PORT raidRecord[KV900_MAX_RAIDS];
    uint8_t raidIndex[KV900_MAX_RAIDS];
} KV900_AVAIL_RAID_INFO;

// A capacity bar: total and up to four consecutive areas in, tile widths in pixels out.
typedef struct DISKCAPACITY {
    int32_t nTotal;
    int32_t areaSize[4];
    int32_t tileWidth[4];
} DISKCAPACITY;

#pragma pack(pop)

static_assert(sizeof(KV900_DISK_SMART_INFO_TABLE) == 1800, "KV900_DISK_SMART_INFO_TABLE is 1800 bytes");
static_assert(sizeof(KV900_CONTROLLER_INFO) == 3931, "KV900_CONTROLLER_INFO is 3931 bytes");
static_assert(sizeof(KV900_EVENTINFO) == 2124, "KV900_EVENTINFO is 2124 bytes");
static_assert(sizeof(KV900_DISK_INFO) == 1160, "KV900_DISK_INFO is 1160 bytes");
static_assert(sizeof(KV900_AVAIL_RAID_INFO) == 760, "KV900_AVAIL_RAID_INFO is 760 bytes");
static_assert(sizeof(DISKCAPACITY) == 36, "DISKCAPACITY is 36 bytes");

// Event codes reported outside the controller library.
enum {
    EV_CONTROLLER_PLUGGED = 1,
    EV_CONTROLLER_UNPLUGGED = 2,
    EV_CONTROLLER_CHANGED = 23,
    EV_VOLTAGE_ABNORMAL = 25,
    EV_FAN_ABNORMAL = 26,
    EV_TEMPERATURE_ABNORMAL = 27,
    // A notification mail could not be sent; logged, never mailed.
    EV_MAIL_FAILED = 28,
    // A notification mail was sent, but some recipients were refused; logged, never mailed.
    EV_MAIL_PARTLY_REFUSED = 29
};

// No current RAID; also the "not applicable" byte of an item key.
#define KV900_NO_RAID 127
// Disk states of SATA_PORT::nState and RAID slot types of RAID_PORT::nType.
#define KV900_DISK_FREE 1
#define KV900_DISK_RAID_PAGES 2
#define KV900_DISK_HOST_PORT 7
#define KV900_RAID_TYPE_RAID 1
#define KV900_RAID_TYPE_SINGLE 0x81
#define KV900_PAGE_SPARE 3
// RAID states of RAID_PORT::nState.
#define KV900_RAID_STATE_REBUILDING 2
#define KV900_RAID_STATE_BACKUP 5

// One event as shown, logged and mailed. "NULL" in strRaid, strDisk or strController
// means that the event has no such text.
struct EVENTLOG_DATA {
    QDateTime eventTime;
    uint8_t nEventType = 0; // 0 information, 1 warning, 2 error
    int32_t nCode = 0;
    uint8_t nDisk = 0;
    QString strModule;
    QString strRaid;
    QString strDisk;
    QString strController;
    uint8_t nController = 0;
};

// Mail event classes: the index into MAILINFO::eventFlag.
enum MailEvent {
    MAIL_RAID_BROKEN = 0,
    MAIL_REBUILD_FAILS,
    MAIL_DATA_RW_FAILS,
    MAIL_RAID_DEGRADE,
    MAIL_TEMPERATURE,
    MAIL_VOLTAGE,
    MAIL_FAN_SPEED,
    MAIL_DISK_UNPLUGGED,
    MAIL_RAID_DELETED,
    MAIL_DISK_INSERTED,
    MAIL_REBUILD_FINISHES,
    MAIL_RAID_CREATED,
    MAIL_EVENT_COUNT
};

// The mail settings in force; the password is plain only in memory.
struct MAILINFO {
    QString strServer;
    int32_t nSmtpPort = 0;
    QString strSender;
    QString strRecipients; // addresses separated by ";"
    int32_t eventFlag[MAIL_EVENT_COUNT] = {};
    QString strUser; // empty: no authentication
    QString strPassword;
};

// The backup-button settings of one controller.
struct BUTTONBACKUP_SETTING {
    uint8_t nController = 0;
    QString strPath;
    QString strArgument;
};

// ---- Text tables -----------------------------------------------------------------------
// English entries, translated at use in their context; the English entry is what mail
// carries. An index outside a table has no entry: KirsaTableText gives the empty text.

inline constexpr const char *st_szCommonText[28] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Disk"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Controller"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Port"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Unused"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Information"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Configuration"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Version"),
    "", // 7: no text; kept so that every later index stays where it is
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "RAID and Disk Information"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Event Log Viewer"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Basic RAID Configuration"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "SMART Information"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Email Notification and Event Settings"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Advanced RAID Configuration"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Firmware Information"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "System Information"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "No Controller"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Configure RAID"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Support Password"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "New Volume"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "No RAID!"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Spare"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "One button Backup Settings"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Bad"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Source"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Target"),
    "", // 26: no text
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "RAID Settings"),
};

inline constexpr const char *st_szButtonText[6] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "&Apply"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "&Cancel"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "OK"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "OK button"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Apply the specified RAID configuration..."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Cancel the specified RAID configuration..."),
};

inline constexpr const char *st_szPageMsgText[6] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The previous RAID Configuration has not finished yet.\nPlease do it again when the previous RAID Configuration has finished."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The deleted RAID(s) have the password.\nYou could NOT uncheck it and should enter the password."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Please enter the following characters for the password."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Please enter the password of the deleted RAID(s) before doing the RAID configuration."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The password is wrong. Please enter the correct password for the deleted RAID(s)."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The password is too long. Please enter at most 8 characters for the password."),
};

inline constexpr const char *st_szRaidLevel[8] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "RAID 0"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "RAID 1"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "LARGE"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "RAID 3"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "CLONE"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "RAID 5"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "RAID 10"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "DELETE ALL RAID"),
};

inline constexpr const char *st_szRaidState[6] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Broken"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Degraded"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Rebuilding"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Normal"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Expansion"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Backup"),
};

inline constexpr const char *st_szRaidTableText[5] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "No."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Raid Name"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Raid Level"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Capacity"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Disk No."),
};

// Mail event classes, listed errors first; position i is MAILINFO::eventFlag[i].
inline constexpr const char *st_szErrorEvent[3] = {
    QT_TRANSLATE_NOOP("EmailPage", "RAID in broken mode"),
    QT_TRANSLATE_NOOP("EmailPage", "Rebuilding process fails"),
    QT_TRANSLATE_NOOP("EmailPage", "Data Read/write fails"),
};

inline constexpr const char *st_szWarningEvent[6] = {
    QT_TRANSLATE_NOOP("EmailPage", "RAID in degrade mode"),
    QT_TRANSLATE_NOOP("EmailPage", "The temperature is abnormal"),
    QT_TRANSLATE_NOOP("EmailPage", "The voltage is abnormal"),
    QT_TRANSLATE_NOOP("EmailPage", "The fan speed is abnormal"),
    QT_TRANSLATE_NOOP("EmailPage", "Disk unplugged"),
    QT_TRANSLATE_NOOP("EmailPage", "A RAID is deleted"),
};

inline constexpr const char *st_szInfoEvent[3] = {
    QT_TRANSLATE_NOOP("EmailPage", "Disk Inserted"),
    QT_TRANSLATE_NOOP("EmailPage", "Rebuilding process finishes"),
    QT_TRANSLATE_NOOP("EmailPage", "A new RAID is created"),
};

inline constexpr const char *st_szEventType[3] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Info"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Warning"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Error"),
};

// Pieces of the event texts; 4 to 11 begin with a blank because they follow a RAID text.
inline constexpr const char *st_szEventMsg[16] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "A member disk is plugged in."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "A member disk is unplugged."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The disk is plugged in."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The disk is unplugged."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", " is in NORMAL state."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", " is in DEGRADED state."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", " is in BROKEN state."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", " is in REBUILDING state."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", " is in Backup state."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", " has been rebuilt successfully."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", " is created."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", " is deleted."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The rebuilding process is suspended."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The voltage is abnormal."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The fan speed is abnormal."),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The temperature is abnormal."),
};

// Entry 0 heads a disk error event; entry k + 1 names bit k of SATA_PORT::nErrorBits.
inline constexpr const char *st_DiskError[15] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "This disk has the following error(s):"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Access Disk Signature Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Initialize RAID Info Sector Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "PIO Read Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "PIO Write Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Read Disk Log Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Read Disk SMART Info Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Disk Damage Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Bad Sector Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Page 0 is NULL Member"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Page 1 is NULL Member"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Page 0 Damage Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Page 1 Damage Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Access Page 0 RAID Info Sector Error"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Access Page 1 RAID Info Sector Error"),
};

inline constexpr const char *st_SMARTAttributeName[16] = {
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Raw Read Error Rate"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Spin up Time"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Start/Stop Count"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Reallocated sectors Count"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Seek Error Rate"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Power-On Hours"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Spin Retry Count"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Device Power Cycle Count"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Airflow Temperature"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Temperature"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Hardware ECC recovered"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Current Pending Sector Count"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Uncorrectable Sector Count"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "UltraDMA CRC Error Count"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Write Error Rate (Multi Zone Error Rate)"),
    QT_TRANSLATE_NOOP("CKirsaRaidAPI", "Data Address Mark Errors"),
};

inline constexpr uint8_t st_SMARTAttributeID[16] = {
    1, 3, 4, 5, 7, 9, 10, 12, 190, 194, 195, 197, 198, 199, 200, 202};

inline constexpr const char *st_szDiskInfo[5] = {
    QT_TRANSLATE_NOOP("RaidDiskPage", "Model Name"),
    QT_TRANSLATE_NOOP("RaidDiskPage", "Serial Number"),
    QT_TRANSLATE_NOOP("RaidDiskPage", "Firmware Version"),
    QT_TRANSLATE_NOOP("RaidDiskPage", "Capacity"),
    QT_TRANSLATE_NOOP("RaidDiskPage", "Unused Capacity"),
};

inline constexpr const char *st_szRaidInfo[4] = {
    QT_TRANSLATE_NOOP("RaidDiskPage", "RAID Level"),
    QT_TRANSLATE_NOOP("RaidDiskPage", "Status"),
    QT_TRANSLATE_NOOP("RaidDiskPage", "Capacity"),
    QT_TRANSLATE_NOOP("RaidDiskPage", "Plugged Member(s)"),
};

// Colours of RAID areas in the charts: entry r for RAID slot r, entry 5 for an area whose
// RAID is not found.
inline const QColor st_chartColor[6] = {
    QColor(QStringLiteral("orange")),          QColor(QStringLiteral("lightpink")),
    QColor(QStringLiteral("mediumslateblue")), QColor(QStringLiteral("lightskyblue")),
    QColor(QStringLiteral("orchid")),          QColor(QStringLiteral("slategray")),
};
#define KV900_CHART_COLOR_NOT_FOUND 5

// The characters a RAID password may hold, in the order they are shown to the user.
inline const QString szKirsaPassword = QStringLiteral(
    "0123456789"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "abcdefghijklmnopqrstuvwxyz"
    "`-=[]\\;',./~!@#$%^&*()_+{}|:\"<>?");

// The entry at index, or the empty text when the index lies outside the table; values
// read from a device or a file pick entries through here.
template <std::size_t N>
constexpr const char *KirsaTableText(const char *const (&table)[N], long long nIndex)
{
    return (nIndex >= 0 && static_cast<unsigned long long>(nIndex) < N) ? table[nIndex] : "";
}

// The translation of a table entry in its context; an index outside the table gives the
// empty text.
template <std::size_t N>
QString KirsaTableTr(const char *context, const char *const (&table)[N], long long nIndex)
{
    const char *szEntry = KirsaTableText(table, nIndex);
    return *szEntry ? QCoreApplication::translate(context, szEntry) : QString();
}
