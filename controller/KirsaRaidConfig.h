/* RAID configuration (create, delete, spare), RAID parameters, and the pure planning
 * helpers on a controller record: planned capacity, usable disks and RAIDs, free space. */
#ifndef KIRSARAIDCONFIG_H
#define KIRSARAIDCONFIG_H

#include "KirsaRaid.h"

#ifdef __cplusplus
extern "C" {
#endif

/* RAID level codes. The chip stores a RAID 10 as level 1 with four or more members. */
#define KV900_LEVEL_RAID0 0
#define KV900_LEVEL_RAID1 1
#define KV900_LEVEL_LARGE 2
#define KV900_LEVEL_RAID3 3
#define KV900_LEVEL_CLONE 4
#define KV900_LEVEL_RAID5 5
#define KV900_LEVEL_RAID10 6

/* ConfigRaid modes. */
#define KV900_CONFIG_CREATE 1
#define KV900_CONFIG_DELETE 2

/* Limits of one configuration block. */
#define KV900_MAX_VOLUMES 5
#define KV900_MAX_MEMBER_OPS 20
#define KV900_MIN_MEMBERS 2

/* A disk with no more free capacity than this (1 GB) is never offered for a new RAID. */
#define KV900_MIN_FREE_UNITS 32u

#pragma pack(push, 1)

/* A request to create or delete one RAID. */
typedef struct RAID_VOLUME {
    uint8_t nLevel;
    uint8_t nOption;
    uint32_t nCapacity;
    uint16_t nOptionValue;
    char szName[32];
    uint8_t nMemberCount;
    uint8_t memberOption[KV900_MAX_MEMBERS];
    uint8_t memberPort[KV900_MAX_MEMBERS];
    uint32_t memberSize[KV900_MAX_MEMBERS];
    uint8_t memberPage[KV900_MAX_MEMBERS];
    uint32_t memberStart[KV900_MAX_MEMBERS];
    uint8_t raidPassword[8];
} RAID_VOLUME;

/* The free disks of a controller; only the first `count` entries are meaningful. */
typedef struct DISK_SPACE {
    uint8_t diskPort[KV900_MAX_PORTS];
    uint8_t pageBits[KV900_MAX_PORTS];
    uint32_t freeCapacity[KV900_MAX_PORTS];
} DISK_SPACE;

/* One member operation of the configuration block. */
typedef struct RAID_MEMBER_OP {
    uint8_t nOpCode;
    uint8_t nVolume;
    uint8_t nMember;
    uint8_t nReserved;
    uint8_t nPort;
    uint8_t nPage;
    uint16_t nOpWord;
    uint32_t nStart;
    uint32_t nSize;
} RAID_MEMBER_OP;

/* One volume entry of the configuration block (only volumes being created). */
typedef struct RAID_VOLUME_ENTRY {
    uint8_t bInUse;
    uint8_t nLevel;
    uint8_t nMemberCount;
    uint8_t bOption;
    uint8_t nPort0;
    uint8_t nPage0;
    uint16_t nOptionMark;
    uint16_t nReserved1;
    uint16_t nOptionValue;
    uint32_t nCapacity;
    uint8_t reserved2[8];
    uint8_t raidPassword[8];
} RAID_VOLUME_ENTRY;

/* Parameter area of the RAID configuration command. */
typedef struct RAID_CONFIG_BLOCK {
    RAID_MEMBER_OP ops[KV900_MAX_MEMBER_OPS];
    RAID_VOLUME_ENTRY volumes[KV900_MAX_VOLUMES];
} RAID_CONFIG_BLOCK;

/* Parameter area of the RAID parameter command. */
typedef struct RAID_PARAM_BLOCK {
    uint8_t nRaid;
    uint8_t nSubOp; /* KV900_PARAM_* */
    uint8_t reserved[2];
    uint8_t name[64];
    uint8_t password[8];
    uint16_t nPriorityWord;
    uint16_t nStandbyTimer;
} RAID_PARAM_BLOCK;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(RAID_VOLUME) == 104, "RAID_VOLUME is 104 bytes");
static_assert(sizeof(DISK_SPACE) == 30, "DISK_SPACE is 30 bytes");
static_assert(sizeof(RAID_MEMBER_OP) == 16, "RAID_MEMBER_OP is 16 bytes");
static_assert(sizeof(RAID_VOLUME_ENTRY) == 32, "RAID_VOLUME_ENTRY is 32 bytes");
static_assert(sizeof(RAID_CONFIG_BLOCK) == 480, "RAID_CONFIG_BLOCK is 480 bytes");
static_assert(sizeof(RAID_PARAM_BLOCK) == 80, "RAID_PARAM_BLOCK is 80 bytes");
#endif

/* Member operation codes. */
#define KV900_OP_CREATE_MEMBER 0xF4u
#define KV900_OP_CREATE_OPTION_MEMBER 0xB5u
#define KV900_OP_CREATE_MEMBER_OPTION2 0x04u
#define KV900_OP_DELETE_MIRROR_MEMBER 0x98u
#define KV900_OP_DELETE_MEMBER 0xD8u
#define KV900_OP_DELETE_OPTION_MEMBER 0x99u
#define KV900_OP_SECOND_LIST_MEMBER 0x48u
#define KV900_OP_SECOND_LIST_OPTION_MEMBER 0x09u
#define KV900_OP_FREE_DISK 0x90u
#define KV900_OP_SPARE 0x92u

/* RAID parameter sub-operations. */
#define KV900_PARAM_NAME 1
#define KV900_PARAM_PASSWORD 2
#define KV900_PARAM_PRIORITY 4
#define KV900_PARAM_STANDBY 8

/* Creates (mode 1) the volumes of the first list, or deletes (mode 2) them. A request
 * that does not fit one configuration block, or a controller whose record cannot be
 * read, is refused with 0 before anything is sent. */
int ConfigRaid(uint8_t nController, uint8_t nFirst, const RAID_VOLUME *firstVolumes, uint8_t nSecond,
               const RAID_VOLUME *secondVolumes, uint8_t mode);

/* Marks a spare area for a RAID slot. */
int SetSpareDisk(uint8_t nController, uint8_t nPort, uint8_t nPage, uint8_t nRaid, uint32_t start, uint32_t size);

int ModifyRaidPassword(uint8_t nController, uint8_t nRaid, const uint8_t *password8);
/* Sends bytes 8..71 of `record` as the RAID's name data. */
int ModifyRaidModelName(uint8_t nController, uint8_t nRaid, const uint8_t *record);
/* Level 1 (highest) to 5; any other level sends 0. */
int SetRebuildPriority(uint8_t nController, uint8_t nRaid, uint8_t level);
int SetStandbyTimer(uint8_t nController, uint8_t nRaid, uint16_t value);

/* Capacity of a planned RAID in units; 0 for a request that cannot form a RAID. */
uint32_t CalculateRaidSize(const RAID_VOLUME *volume);

/* Rebuild percentage of a RAID as read from the chip; the last returned value when the
 * chip cannot be read. */
uint32_t GetRaidRebuildingPercentage(uint8_t nController, uint8_t nRaid);

/* Rebuild percentage of a RAID record as it was last read (no I/O). */
uint32_t RebuiltPercentageOf(const RAID_PORT *raid);

/* Lists of a controller record (no I/O); a NULL output only counts. */
uint8_t GetAvailableDisks(const CONTROLLER *controller, uint8_t *ports);
uint8_t GetAvailableRaids(const CONTROLLER *controller, uint8_t *slots);
uint8_t GetAvailableFreeDisks(const CONTROLLER *controller, uint32_t capabilityWord, DISK_SPACE *space);

#ifdef __cplusplus
}
#endif

#endif
