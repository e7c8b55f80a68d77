/* Public interface of the KV900 controller library: packed wire records and the
 * C-linkage functions that discover and drive the controllers. Every call into the
 * library must be serialised by the caller. */
#ifndef KIRSA_RAID_H
#define KIRSA_RAID_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KV900_MAX_CONTROLLERS 4
#define KV900_MAX_PORTS 5
#define KV900_MAX_RAIDS 5
#define KV900_MAX_MEMBERS 5
#define KV900_NO_REBUILD_MEMBER 15

#pragma pack(push, 1)

typedef struct RAID_MEMBER {
    uint8_t bPresent;
    uint8_t nChipByte;
    uint8_t nPage;
    uint8_t nPort;
    uint32_t nStart;
    uint32_t nSize;
} RAID_MEMBER;

typedef struct SATA_PORT {
    char szModel[41];
    char szSerial[21];
    char szFirmware[9];
    uint8_t nChipFlag;
    uint8_t nPortNumber;
    uint32_t nCapacity;
    uint16_t nChipWord;
    uint8_t nState;
    uint8_t nChipByte;
    uint8_t nPage0Type;
    uint8_t nPage0Raid;
    uint8_t nPage0Member;
    uint8_t nPage1Type;
    uint8_t nPage1Raid;
    uint8_t nPage1Member;
    char szPage0RaidName[41];
    char szPage0RaidSerial[21];
    char szPage1RaidName[41];
    char szPage1RaidSerial[21];
    uint32_t nPage0Start;
    uint32_t nPage0Size;
    uint32_t nPage1Start;
    uint32_t nPage1Size;
    uint8_t bPage0NoReserve;
    uint8_t bPage1NoReserve;
    uint16_t nErrorBits;
} SATA_PORT;

typedef struct RAID_PORT {
    char szName[41];
    char szSerial[21];
    uint8_t bNoReserve;
    uint8_t nPortNumber;
    uint32_t nCapacity;
    uint16_t nReserved;
    uint8_t nType;
    uint8_t nState;
    uint8_t nLevel;
    uint8_t raidPassword[8];
    uint8_t nChipByte;
    uint8_t nRebuildMember;
    uint32_t nRebuiltSize;
    uint8_t nRebuildPriority;
    uint16_t nStandbyTimer;
    uint8_t nMemberCount;
    RAID_MEMBER members[KV900_MAX_MEMBERS];
} RAID_PORT;

typedef struct CONTROLLER {
    uint16_t nChipID;
    uint8_t nRegistered;
    uint8_t ctrlPassword[8];
    char szDevicePath[128];
    uint32_t nSerial;
    SATA_PORT sataPort[KV900_MAX_PORTS];
    RAID_PORT raidPort[KV900_MAX_RAIDS];
} CONTROLLER;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(RAID_MEMBER) == 12, "RAID_MEMBER is 12 bytes on the wire");
static_assert(sizeof(SATA_PORT) == 231, "SATA_PORT is 231 bytes");
static_assert(sizeof(RAID_PORT) == 151, "RAID_PORT is 151 bytes");
static_assert(sizeof(CONTROLLER) == 2053, "CONTROLLER is 2053 bytes");
#endif

/* Discovery and controller records. */
uint8_t InitAllController(CONTROLLER controllers[KV900_MAX_CONTROLLERS]);
int GetControllerChanged(void);
int SetNotifyFlag(uint8_t value);
void SetVendorID(uint32_t value);
int GetControllerInfo(uint8_t nController, CONTROLLER *controller);
int GetSataPortInfo(uint8_t nController, uint8_t nPort, SATA_PORT *port);
int GetRaidPortInfo(uint8_t nController, uint8_t nRaidPort, RAID_PORT *raid);

/* What discovery makes of the disk behind a node: whether it has a sector for controller
 * commands, or is left alone, and why. */
#define KV900_NODE_COUNT 16
#define KV900_NODE_ABSENT 0            /* no such node, or it cannot be opened */
#define KV900_NODE_USABLE 1            /* commands go to nCommandSector */
#define KV900_NODE_NO_COMMAND_SECTOR 2 /* the partition table leaves no free sector in front of the first partition */
#define KV900_NODE_UNREADABLE 3        /* the partition table cannot be read */
typedef struct KV900_NODE_CHECK {
    char szPath[128];
    uint8_t nVerdict;
    int32_t nCommandSector;    /* when usable, else -1 */
    uint64_t nFirstPartition;  /* start sector of the first partition, UINT64_MAX when none is known */
} KV900_NODE_CHECK;
/* Looks at node nNode (below KV900_NODE_COUNT) as discovery does, reading only; never writes. Returns 1
 * when the node was looked at (check filled), 0 for a node number out of range. */
int CheckNode(uint8_t nNode, KV900_NODE_CHECK *check);

#ifdef __cplusplus
}
#endif

/* Events, RAID configuration, device services and firmware flashing. */
#include "KirsaRaidEvents.h"
#include "KirsaRaidConfig.h"
#include "KirsaRaidDevice.h"
#include "KirsaRaidFirmware.h"

#endif
