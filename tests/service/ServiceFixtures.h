// Small controller records for the service tests, and the peer that puts them into a
// service object's cache.
#pragma once

#include "service/KirsaRaidAPI.h"

#include <cstring>
#include <memory>
#include <mutex>

struct KirsaRaidAPITestPeer {
    static void SetController(CKirsaRaidAPI &api, uchar nController, const KV900_CONTROLLER_INFO &info,
                              uchar nCount)
    {
        std::unique_lock locker(api.lockCache);
        api.controllerTable[nController] = info;
        api.nControllerCount = nCount;
    }
};

namespace fixture {

// Whether every byte of a record (or a run of records) is zero.
inline bool IsZero(const void *data, size_t nSize)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < nSize; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

inline std::unique_ptr<KV900_CONTROLLER_INFO> Controller()
{
    auto info = std::make_unique<KV900_CONTROLLER_INFO>();
    std::memset(info.get(), 0, sizeof(*info));
    return info;
}

inline void FreeDisk(KV900_CONTROLLER_INFO &info, uchar nPort, uint32_t nCapacity)
{
    SATA_PORT &disk = info.ctrlRecord.sataPort[nPort];
    disk.nState = KV900_DISK_FREE;
    disk.nCapacity = nCapacity;
}

inline void Raid(KV900_CONTROLLER_INFO &info, uchar nSlot, uchar nType, uchar nMembers, uchar bNoReserve = 0)
{
    RAID_PORT &raid = info.ctrlRecord.raidPort[nSlot];
    raid.nType = nType;
    raid.nMemberCount = nMembers;
    raid.bNoReserve = bNoReserve;
    raid.nRebuildMember = KV900_NO_REBUILD_MEMBER;
}

// Writes a text into a fixed, zero-padded character field.
inline void SetText(char *field, size_t nSize, const char *szText)
{
    std::memset(field, 0, nSize);
    std::strncpy(field, szText, nSize - 1);
}

// A two-member RAID in slot nSlot with its name, serial, level and capacity.
inline RAID_PORT &NamedRaid(KV900_CONTROLLER_INFO &info, uchar nSlot, uchar nLevel, const char *szName,
                            const char *szSerial, uint32_t nCapacity)
{
    Raid(info, nSlot, KV900_RAID_TYPE_RAID, 2);
    RAID_PORT &raid = info.ctrlRecord.raidPort[nSlot];
    SetText(raid.szName, sizeof(raid.szName), szName);
    SetText(raid.szSerial, sizeof(raid.szSerial), szSerial);
    raid.nLevel = nLevel;
    raid.nCapacity = nCapacity;
    return raid;
}

// Puts an area of RAID slot nRaid, member nMember, on page nPage of disk nPort, with the
// member entry pointing back at it.
inline void MemberArea(KV900_CONTROLLER_INFO &info, uchar nPort, uint32_t nCapacity, uchar nPage, uchar nRaid,
                       uchar nMember, uint32_t nStart, uint32_t nSize)
{
    SATA_PORT &disk = info.ctrlRecord.sataPort[nPort];
    disk.nState = KV900_DISK_RAID_PAGES;
    disk.nCapacity = nCapacity;
    (nPage == 0 ? disk.nPage0Type : disk.nPage1Type) = 1;
    (nPage == 0 ? disk.nPage0Raid : disk.nPage1Raid) = nRaid;
    (nPage == 0 ? disk.nPage0Member : disk.nPage1Member) = nMember;
    if (nRaid < KV900_MAX_RAIDS && nMember < KV900_MAX_MEMBERS) {
        RAID_MEMBER &member = info.ctrlRecord.raidPort[nRaid].members[nMember];
        member.bPresent = 1;
        member.nPort = nPort;
        member.nPage = nPage;
        member.nStart = nStart;
        member.nSize = nSize;
    }
}

// Puts a spare area on page nPage of disk nPort that names the RAID it stands by.
inline void SpareArea(KV900_CONTROLLER_INFO &info, uchar nPort, uint32_t nCapacity, uchar nPage, uint32_t nStart,
                      uint32_t nSize, const char *szRaidName = "", const char *szRaidSerial = "")
{
    SATA_PORT &disk = info.ctrlRecord.sataPort[nPort];
    disk.nState = KV900_DISK_RAID_PAGES;
    disk.nCapacity = nCapacity;
    (nPage == 0 ? disk.nPage0Type : disk.nPage1Type) = KV900_PAGE_SPARE;
    (nPage == 0 ? disk.nPage0Raid : disk.nPage1Raid) = 5;
    (nPage == 0 ? disk.nPage0Start : disk.nPage1Start) = nStart;
    (nPage == 0 ? disk.nPage0Size : disk.nPage1Size) = nSize;
    char *szName = nPage == 0 ? disk.szPage0RaidName : disk.szPage1RaidName;
    char *szSerial = nPage == 0 ? disk.szPage0RaidSerial : disk.szPage1RaidSerial;
    std::strncpy(szName, szRaidName, sizeof(disk.szPage0RaidName) - 1);
    std::strncpy(szSerial, szRaidSerial, sizeof(disk.szPage0RaidSerial) - 1);
}

} // namespace fixture
