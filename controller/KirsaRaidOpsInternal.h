/* Internal helpers of the event, configuration, device and firmware code of the KV900
 * library, shared with its tests. Pure helpers take records and never touch a device. */
#ifndef KIRSA_RAID_OPS_INTERNAL_H
#define KIRSA_RAID_OPS_INTERNAL_H

#include <functional>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidInternal.h"

extern "C" {

/* ---- Notifications and events ---- */

/* Latched notification byte 0 (index 0 used) and whether the latch is armed. */
extern uint8_t g_aNotificationField[KV900_CHIPINFO_NOTIFICATION_SIZE];
extern uint8_t g_bUpdateNotification;

/* Rebuild priority and stand-by timer of each RAID slot as last seen, per controller.
 * A memory is seeded from the earlier record the first time its controller (known by
 * its serial word) is analysed. */
typedef struct RAID_SETTINGS_MEMORY {
    uint8_t bSeeded;
    uint32_t nSerial;
    uint8_t nPriority[KV900_MAX_RAIDS];
    uint16_t nStandbyTimer[KV900_MAX_RAIDS];
} RAID_SETTINGS_MEMORY;
extern RAID_SETTINGS_MEMORY g_RaidSettingsMemory[KV900_MAX_CONTROLLERS];

/* Decides a poll from the 10-byte notification field: fills `group`, latches byte 0 and
 * writes the mask that clears what is pending. 1 when something is pending. */
int _DecideNotification(const uint8_t field[KV900_CHIPINFO_NOTIFICATION_SIZE], NOTIFICATION_GROUP *group,
                        uint8_t clearMask[KV900_CHIPINFO_NOTIFICATION_SIZE]);

/* Page bits (bit 0 page 0, bit 1 page 1) of the disk's pages that belong to a RAID. */
void _GetValidRaidPage(const CONTROLLER *record, uint8_t nPort, uint8_t *pageBits);

/* Compares the RAID pages of fresh port a with earlier port b; codes 0, 11, 17, 20, 22. */
int _IsRaidUpdate(const CONTROLLER *fresh, uint8_t a, const CONTROLLER *earlier, uint8_t b, uint8_t *code0,
                  uint8_t *code1);

/* Number of ports at which both records hold a disk of the same model and serial. */
int _CountSameDisks(const CONTROLLER *a, const CONTROLLER *b);

/* The comparison of ControllerEvent on records already read. `slotReads` holds the five
 * one-slot reads for kind 4 (NULL otherwise). Returns the event count (0..10). */
uint8_t _FindControllerEvents(uint8_t nController, const CONTROLLER *fresh, const CONTROLLER *earlier,
                              const NOTIFICATION_GROUP *group, const RAID_PORT *slotReads,
                              EVENT_TYPE events[KV900_MAX_EVENTS]);

/* ---- RAID configuration ---- */

extern uint32_t g_PrePercentage;

/* Builds the configuration block of a request against the controller's fresh record.
 * 0 when it fits (block and reset mark written), -1 when the request cannot fit one
 * block, in which case nothing is to be sent. */
int _BuildRaidConfigBlock(const CONTROLLER *fresh, uint8_t nFirst, const RAID_VOLUME *firstVolumes, uint8_t nSecond,
                          const RAID_VOLUME *secondVolumes, uint8_t mode, RAID_CONFIG_BLOCK *block,
                          uint8_t *resetMark);

int _SetRaidConfig(platform::RawDevice *dev, int nSector, uint32_t tag, const RAID_CONFIG_BLOCK *block,
                   uint8_t reset);
int _SetSataPageName(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t nPort, uint8_t nPage,
                     const char name[32]);
int _ModifyRaidParam(platform::RawDevice *dev, int nSector, uint32_t tag, const RAID_PARAM_BLOCK *param);

/* Free capacity of one disk (library rule, no reserved unit); every output may be NULL. */
uint32_t _GetDiskFreeCapacity(const CONTROLLER *controller, uint8_t nDisk, uint8_t *pageMask, uint32_t size[2],
                              uint32_t start[2], uint8_t owner[2], uint8_t slot[2]);

/* Asks the system to re-probe its disks after a configuration. */
void _RescanDevice(void);

/* ---- Device services ---- */

/* The hardware-monitor record of a chip-information payload. */
void _HwMonitorFromChipInfo(const uint8_t chipInfo[KV900_CHIPINFO_SIZE], HW_MONITOR_INFO *info);
/* Fan speed: 1,350,000 / (2^exponent * count); 0 when it cannot be computed. */
uint32_t _FanRpm(uint8_t exponent, uint8_t count);
/* One rail in millivolts from its raw byte, BCD ratio and scale. */
uint32_t _RailMillivolts(uint8_t raw, uint8_t ratioBcd, uint32_t scale);
/* Firmware and capability information of a chip-information payload. */
void _FirmwareInfoFromChipInfo(const uint8_t chipInfo[KV900_CHIPINFO_SIZE], FIRMWARE_INFO *info);

int _SentFisCmd(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t area[480], uint8_t nPort, uint8_t c1,
                uint8_t c2, uint8_t c3);
int _AccessChipCmd(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t mode, uint16_t address,
                   uint8_t *value);

/* ---- Firmware ---- */

int _SentSpiConfig(platform::RawDevice *dev, int nSector, uint32_t tag, SPI_TRANSACTION *transaction, uint8_t code);
int _FlashReadData(platform::RawDevice *dev, uint8_t bank, int nSector, uint32_t tag, uint16_t length,
                   uint32_t address, uint8_t *out);
int _FlashReadStatus(platform::RawDevice *dev, uint8_t bank, int nSector, uint32_t tag, uint8_t *status);
int _FlashWriteData(platform::RawDevice *dev, uint8_t bank, int nSector, uint32_t tag, uint16_t length,
                    uint32_t address, const uint8_t *data);
int _FlashErase(platform::RawDevice *dev, uint8_t bank, int nSector, uint32_t tag);
/* The bank the chip runs from, 127 when the register cannot be read. */
uint8_t _GetFlashLoadIndex(uint8_t nController, platform::RawDevice *dev, int nSector);

} // extern "C"

#endif
