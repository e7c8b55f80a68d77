/* Per-controller queries and small actions: SMART attributes, the enclosure's hardware
 * monitor, firmware and capability information, disk lights, buzzer and restart. */
#ifndef KIRSARAIDDEVICE_H
#define KIRSARAIDDEVICE_H

#include "KirsaRaid.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Attributes kept per disk by the service; the library fills the first 20. */
#define KV900_SMART_ATTRIBUTES_READ 20

/* Capability word (FIRMWARE_INFO::nBondingOption). */
#define KV900_CAP_BASIC_LEVELS 0x01u  /* RAID 0, RAID 1, LARGE */
#define KV900_CAP_RAID10 0x02u
#define KV900_CAP_RAID3_RAID5 0x04u
#define KV900_CAP_CLONE 0x08u
#define KV900_CAP_BIT22 0x10u
#define KV900_CAP_BIT7 0x20u
#define KV900_CAP_BIT8 0x40u
#define KV900_CAP_TWO_PAGES 0x80u     /* a disk may hold RAID pages in both of its pages */
#define KV900_CAP_BIT12 0x100u
#define KV900_CAP_BUZZER 0x400u
#define KV900_CAP_BIT23 0x800u

/* Hardware-monitor alarm bits (HW_MONITOR_INFO::nAlarm). */
#define KV900_ALARM_VOLTAGE 0x01u
#define KV900_ALARM_FAN 0x02u
#define KV900_ALARM_TEMPERATURE 0x04u

/* Supply rails (HW_MONITOR_INFO::nVoltFault, nVoltPresent). */
#define KV900_RAIL_1V2 0x01u
#define KV900_RAIL_3V3 0x02u
#define KV900_RAIL_5V 0x04u
#define KV900_RAIL_12V 0x08u

/* IdentifyDisk modes. */
#define KV900_IDENTIFY_START 1
#define KV900_IDENTIFY_STOP 0

/* Number of disk lights the chip drives (ports 0..5). */
#define KV900_LIGHT_COUNT 6

#pragma pack(push, 1)

typedef struct FIRMWARE_INFO {
    uint8_t nFwMinor;
    uint8_t nFwMajor;
    uint8_t nFlashCount; /* 0 no flash, 1 or 2 banks; the firmware update's mode */
    uint8_t nChipVersion;
    uint32_t nBondingOption; /* KV900_CAP_* */
    uint32_t nProductID;     /* always 0 */
    char szProduct[32];
    char szManufacturer[32];
    uint16_t nBuildStamp;
} FIRMWARE_INFO;

typedef struct SMART_ATTRIBUTE {
    uint8_t nID; /* 0: empty entry */
    uint16_t nFlags;
    uint8_t nCurrent;
    uint8_t nWorst;
    uint8_t nThreshold;
    uint8_t rawValue[6];
} SMART_ATTRIBUTE;

typedef struct HW_MONITOR_INFO {
    uint8_t bValid;
    uint8_t nAlarm;       /* KV900_ALARM_* */
    uint8_t nTemperature; /* degrees Celsius */
    uint8_t nVoltFault;   /* KV900_RAIL_* */
    uint8_t nVoltPresent; /* KV900_RAIL_* */
    uint32_t nVolt1_2;    /* millivolts, always 0 */
    uint32_t nVolt3_3;
    uint32_t nVolt5;
    uint32_t nVolt12;
    uint32_t nFanRPM;
} HW_MONITOR_INFO;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FIRMWARE_INFO) == 78, "FIRMWARE_INFO is 78 bytes");
static_assert(sizeof(SMART_ATTRIBUTE) == 12, "SMART_ATTRIBUTE is 12 bytes");
static_assert(sizeof(HW_MONITOR_INFO) == 25, "HW_MONITOR_INFO is 25 bytes");
#endif

/* Fills entries 0..19 of one disk's SMART attributes; entries untouched on failure. */
int GetDiskSmartInfo(uint8_t nController, uint8_t nPort, SMART_ATTRIBUTE *entries);

/* Reads the hardware monitor; an enclosure without one gives an all-zero record and 1. */
int GetHwMonitorInfo(uint8_t nController, HW_MONITOR_INFO *info);

/* Reads firmware version and capability information. */
int GetFirmwareInfo(uint8_t nController, FIRMWARE_INFO *info);

/* Silences the enclosure's buzzer. */
int SetAlarmMute(uint8_t nController);

/* Mode KV900_IDENTIFY_START saves the controller's lights and blinks the listed ports;
 * any other mode restores the lights saved by the last successful start of that
 * controller (and writes nothing when there is none). */
int IdentifyDisk(uint8_t mode, uint8_t nController, const uint8_t *ports, uint8_t nPorts);

/* Writes the lights saved by the last successful start on index nSavedController to the
 * controller now at index nController: after a re-discovery an enclosure may sit at
 * another index than when its lights were saved. 0 when nothing was saved there. */
int IdentifyDiskRestore(uint8_t nSavedController, uint8_t nController);

/* Asks the session manager to restart the computer. 0 when the request was accepted,
 * -1 when it was refused or could not be made (the reason goes to standard error). */
int RebootSystem(void);

#ifdef __cplusplus
}
#endif

#endif
