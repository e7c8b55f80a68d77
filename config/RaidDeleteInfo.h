// The description of a RAID deletion that the configuration pages hand to the main
// window, which keeps a copy and marks each member area as its deletion is seen.
#pragma once

#include "controller/KirsaRaid.h"

#include <cstdint>

#pragma pack(push, 1)

// One RAID's members within a deletion request.
typedef struct RAID_DELETE_MEMBERS {
    char szModel[KV900_MAX_MEMBERS][41];
    char szSerial[KV900_MAX_MEMBERS][21];
    uint8_t diskPort[KV900_MAX_MEMBERS];
    uint8_t bMember[KV900_MAX_MEMBERS]; // page of the RAID's area on that disk: 0 or 1
    uint8_t bDone[KV900_MAX_MEMBERS];   // 1 once the deletion of that area has been seen
} RAID_DELETE_MEMBERS;

typedef struct RAID_DELETEINFO {
    uint8_t nRaidCount; // the pages leave 0; the main window's copy holds the count
    char szRaidName[KV900_MAX_RAIDS][41];
    char szRaidSerial[KV900_MAX_RAIDS][21];
    RAID_DELETE_MEMBERS raidMembers[KV900_MAX_RAIDS];
    uint8_t nMemberCount[KV900_MAX_RAIDS];
    uint8_t nCopied[KV900_MAX_RAIDS]; // member entries filled in raidMembers
} RAID_DELETEINFO;

#pragma pack(pop)

static_assert(sizeof(RAID_DELETE_MEMBERS) == 325, "RAID_DELETE_MEMBERS is 325 bytes");
static_assert(sizeof(RAID_DELETEINFO) == 1946, "RAID_DELETEINFO is 1946 bytes");
