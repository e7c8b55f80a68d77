// What an emulated KV900 chip knows: its identity, firmware, the five disk ports, the
// five RAID slots, sensors, lights, buzzer, registers and pending notifications. Plain
// values; the enclosure owns one and guards it with its mutex.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/kv900_protocol.h"

namespace emulator {

constexpr int kPorts = 5;
constexpr int kRaidSlots = 5;
constexpr int kMembers = 5;
constexpr int kLights = 6;
constexpr int kSmartSlots = 30;
constexpr uint8_t kNoRebuildMember = 15;
constexpr uint8_t kSpareRaidSlot = 5;

// Disk states as the chip reports them.
enum DiskStateCode : uint8_t { DiskAbsent = 0, DiskFree = 1, DiskInRaid = 2, DiskFailed = 4, DiskHost = 7 };
// Page kinds: 2 a member page of a RAID, 1 the page of a single-disk volume, 3 with RAID
// slot 5 a spare page of the RAID named in the page.
enum PageKind : uint8_t { PageNone = 0, PageSingle = 1, PageMember = 2, PageSpare = 3 };
enum RaidType : uint8_t { RaidEmpty = 0, RaidArray = 1, RaidSingle = 0x81 };
enum RaidStateCode : uint8_t { RaidBroken = 0, RaidDegraded = 1, RaidRebuilding = 2, RaidNormal = 3,
                               RaidExpansion = 4, RaidBackup = 5 };
enum RaidLevelCode : uint8_t { Raid0 = 0, Raid1 = 1, RaidLarge = 2, Raid3 = 3, RaidClone = 4, Raid5 = 5,
                               Raid10 = 6 };

struct SmartEntry {
    uint8_t nId = 0;
    uint16_t nFlags = 0;
    uint8_t nCurrent = 0;
    uint8_t nWorst = 0;
    uint8_t nThreshold = 0;
    uint64_t nRaw = 0; // low 48 bits are reported
};

struct DiskPage {
    uint8_t nKind = PageNone;
    uint8_t nRaid = 0;
    uint8_t nMember = 0;
    std::string szRaidName;   // up to 40 bytes, reported as they stand
    std::string szRaidSerial; // up to 20 bytes
    uint32_t nStart = 0;
    uint32_t nSize = 0;
};

struct DiskState {
    uint8_t nState = DiskAbsent;
    std::string szModel;    // up to 40 characters
    std::string szSerial;   // up to 20
    std::string szFirmware; // up to 8
    uint32_t nCapacity = 0; // units of 1/32 GB
    uint8_t nPortNumber = 0;
    uint8_t nChipByte = 0;
    uint8_t nChipFlag = 0;
    uint16_t nChipWord = 0;
    uint16_t nErrorBits = 0; // 14 bits: summary byte 75 bits 0-5, byte 77 bits 6-13
    std::array<DiskPage, 2> pages{};
    std::array<SmartEntry, kSmartSlots> smart{};
    // Names that (2,4) gave to the pages before a RAID takes them, 32 bytes each.
    std::array<std::string, 2> pendingPageName{};

    bool present() const { return nState != DiskAbsent; }
};

struct RaidMemberState {
    bool bPresent = false;
    uint8_t nPage = 0;
    uint8_t nPort = 0;
    uint32_t nStart = 0;
    uint32_t nSize = 0;
};

struct RaidState {
    uint8_t nType = RaidEmpty;
    std::string szName;   // up to 40 characters
    std::string szSerial; // up to 20
    uint32_t nCapacity = 0;
    uint8_t nState = RaidNormal;
    uint8_t nLevel = Raid0; // chip code: a RAID 10 is level 1 with four or more members
    uint8_t nMemberCount = 0;
    std::array<RaidMemberState, kMembers> members{};
    uint16_t nFlags = 0;
    uint8_t nRebuildMember = kNoRebuildMember;
    uint32_t nRebuilt = 0;
    uint16_t nPriorityBits = 0x1000; // level 3
    uint16_t nStandbyTimer = 0;
    std::array<uint8_t, 8> password{};

    bool used() const { return nType != RaidEmpty; }
};

struct SensorState {
    bool bPresent = true;
    uint8_t nTemperature = 38;  // degrees Celsius
    uint32_t nFanRpm = 2500;
    uint32_t nVolt3_3 = 3300;   // millivolts
    uint32_t nVolt5 = 5000;
    uint32_t nVolt12 = 12000;
    uint8_t nAlarms = 0;        // 0x01 voltage, 0x02 fan, 0x04 temperature
};

struct FirmwareState {
    uint8_t nChipVersion = 0x21;
    uint8_t nFlashBanks = 2;     // 0, 1 or 2
    uint8_t nVersionMajor = 0x12;
    uint8_t nVersionMinor = 0x05;
    uint32_t nCapabilities = (1u << 5) | (1u << 6) | (1u << 11) | (1u << 24);
    std::string szProduct = "KV900 RAID Controller";
    std::string szManufacturer = "Kirsa Technology";
    uint16_t nBuildStamp = 0x0C11;
    uint8_t nRunningBank = 0;
    uint32_t nBankSize = 128 * 1024;
};

struct ChipState {
    uint32_t nSerial = 0;
    std::array<uint8_t, 8> chipBytes{};
    uint16_t nChipId = 0;
    FirmwareState firmware;
    std::array<DiskState, kPorts> disks{};
    std::array<RaidState, kRaidSlots> raids{};
    SensorState sensors;
    uint32_t nVendorId = KV900_VENDOR_PRODUCT_ID; // the identifier this chip accepts in command blocks
    bool bBuzzerSounding = false;
    std::array<uint8_t, kLights> lights{};
    std::array<uint8_t, 10> notification{};
    uint32_t nRebuildUnitsPerSecond = 64; // 2 GB of a member per emulated second
    uint32_t nNextRaidSerial = 1;
};

// 20 typical attributes of a healthy disk, used when a scenario gives none.
std::array<SmartEntry, kSmartSlots> defaultSmartTable(uint32_t nSeed);

} // namespace emulator
