// kv900-probe: discovers the KV900 controllers and prints their firmware, sensor
// readings, disks and RAIDs. The raw disks scanned are the enclosure disks of this
// machine, or the nodes named by KIRSA_RAW_DEVICE_PATTERN (for example the files of the
// emulator daemon). Exit status 0 when a controller was found, 1 otherwise.
#include <cstdio>
#include <cstring>
#include <string>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidDevice.h"
#include "controller/kv900_protocol.h"

namespace {

// Indexed by the chip's RAID level; index 6 is reached only through raidLevel's RAID 10 remap.
const char *const st_szRaidLevel[] = {"RAID 0", "RAID 1", "LARGE", "RAID 3", "CLONE", "RAID 5", "RAID 10"};
// Indexed by the chip's RAID state; raidState prints any value past the end as a number.
const char *const st_szRaidState[] = {"Broken", "Degraded", "Rebuilding", "Normal", "Expansion", "Backup"};

// Chip strings are fixed-size arrays that the chip may fill to the last byte.
std::string text(const char *sz, size_t nSize)
{
    // strnlen stops at nSize, so an array without a terminating NUL yields all nSize bytes and the
    // read never runs past the array.
    return std::string(sz, strnlen(sz, nSize));
}

// Divides by 32, so 64000 units print as "2000.00 GB".
std::string capacityInGB(uint32_t nUnits)
{
    char szText[32];
    std::snprintf(szText, sizeof szText, "%.2f GB", nUnits / 32.0);
    return szText;
}

// Values 3, 5, 6 and anything above 7 fall through to "Unknown".
const char *diskState(uint8_t nState)
{
    switch (nState) {
    case 0: return "No disk";
    case 1: return "Free";
    case 2: return "In RAID";
    case 4: return "Unusable";
    case 7: return "Host port";
    default: return "Unknown";
    }
}

// Level 1 with 4 members prints "RAID 10", level 1 with 2 members prints "RAID 1", and level 9
// prints "level 9".
std::string raidLevel(const RAID_PORT &raid)
{
    uint8_t nLevel = raid.nLevel;
    if (nLevel == 1 && raid.nMemberCount > 3)
        nLevel = 6; // the chip reports a RAID 10 as level 1
    if (nLevel < sizeof st_szRaidLevel / sizeof st_szRaidLevel[0])
        return st_szRaidLevel[nLevel];
    return "level " + std::to_string(nLevel);
}

std::string raidState(uint8_t nState)
{
    if (nState < sizeof st_szRaidState / sizeof st_szRaidState[0])
        return st_szRaidState[nState];
    return "state " + std::to_string(nState);
}

// The major byte gives the two digits around the point, and the build stamp splits into its high
// and low bytes. Major 0x12, minor 3 and stamp 0x0A1F print as "V1.23 [a/1f]".
void printFirmware(int nIndex)
{
    FIRMWARE_INFO info {};
    if (GetFirmwareInfo(static_cast<uint8_t>(nIndex), &info) != 1) {
        std::printf("  Firmware: cannot be read\n");
        return;
    }
    // Written as the program's firmware page writes it.
    std::printf("  Firmware: V%x.%x%x [%x/%x], %s\n", info.nFwMajor >> 4u, info.nFwMajor & 0xFu,
                static_cast<unsigned>(info.nFwMinor), info.nBuildStamp >> 8u, info.nBuildStamp & 0xFFu,
                text(info.szProduct, sizeof info.szProduct).c_str());
}

// A failed read and a reading marked not valid each print their own line. Otherwise the three rail
// fields are divided by 1000, so 3312 prints as 3.31 V, and the alarm bits are named or reported
// as none.
void printSensors(int nIndex)
{
    HW_MONITOR_INFO info {};
    if (GetHwMonitorInfo(static_cast<uint8_t>(nIndex), &info) != 1) {
        std::printf("  Sensors: cannot be read\n");
        return;
    }
    if (!info.bValid) {
        std::printf("  Sensors: none\n");
        return;
    }
    std::string szAlarms;
    if (info.nAlarm & KV900_ALARM_VOLTAGE)
        szAlarms += " voltage";
    if (info.nAlarm & KV900_ALARM_FAN)
        szAlarms += " fan";
    if (info.nAlarm & KV900_ALARM_TEMPERATURE)
        szAlarms += " temperature";
    std::printf("  Sensors: %u C, fan %u rpm, 3.3 V rail %.2f V, 5 V rail %.2f V, 12 V rail %.2f V, alarms:%s\n",
                static_cast<unsigned>(info.nTemperature), static_cast<unsigned>(info.nFanRPM), info.nVolt3_3 / 1000.0,
                info.nVolt5 / 1000.0, info.nVolt12 / 1000.0, szAlarms.empty() ? " none" : szAlarms.c_str());
}

// Ports are labelled by the chip's nPortNumber, not by the array index, and a port in state 0
// prints only its number.
void printController(int nIndex, const CONTROLLER &ctrl)
{
    std::printf("Controller %d: %s\n", nIndex, text(ctrl.szDevicePath, sizeof ctrl.szDevicePath).c_str());
    std::printf("  Chip ID: %u\n", static_cast<unsigned>(ctrl.nChipID));
    std::printf("  Serial: %08X\n", static_cast<unsigned>(ctrl.nSerial));
    printFirmware(nIndex);
    printSensors(nIndex);
    std::printf("  Disks:\n");
    for (int p = 0; p < KV900_MAX_PORTS; ++p) {
        const SATA_PORT &disk = ctrl.sataPort[p];
        if (disk.nState == 0) {
            std::printf("    P%u: no disk\n", static_cast<unsigned>(disk.nPortNumber));
            continue;
        }
        std::printf("    P%u: %s, S/N %s, %s, %s\n", static_cast<unsigned>(disk.nPortNumber),
                    text(disk.szModel, sizeof disk.szModel).c_str(),
                    text(disk.szSerial, sizeof disk.szSerial).c_str(), capacityInGB(disk.nCapacity).c_str(),
                    diskState(disk.nState));
    }
    std::printf("  RAIDs:\n");
    int nShown = 0;
    // Slots of type 0 are empty and skipped. nShown lets the section print "none" when every slot
    // was empty.
    for (int r = 0; r < KV900_MAX_RAIDS; ++r) {
        const RAID_PORT &raid = ctrl.raidPort[r];
        if (raid.nType == 0)
            continue;
        ++nShown;
        std::string szMembers;
        // Caps the member count at KV900_MAX_MEMBERS so that a larger value from the chip cannot
        // index past members.
        const int nMembers = raid.nMemberCount < KV900_MAX_MEMBERS ? raid.nMemberCount : KV900_MAX_MEMBERS;
        for (int m = 0; m < nMembers; ++m) {
            const RAID_MEMBER &member = raid.members[m];
            szMembers += " P" + std::to_string(member.nPort) + (member.bPresent ? "" : " (missing)");
        }
        // Type 0x81 prints as a single disk in place of the level name.
        std::printf("    Slot %d: %s, %s, %s, %s, members:%s\n", r, text(raid.szName, sizeof raid.szName).c_str(),
                    raid.nType == 0x81 ? "Single disk" : raidLevel(raid).c_str(), raidState(raid.nState).c_str(),
                    capacityInGB(raid.nCapacity).c_str(), szMembers.empty() ? " none" : szMembers.c_str());
    }
    if (nShown == 0)
        std::printf("    none\n");
}

// The nodes that discovery leaves alone because nothing may be written to them: without
// this the user only sees no controller.
void printLeftAloneNodes()
{
    // A node whose check does not return 1, or whose verdict is neither of the two handled here,
    // prints nothing.
    for (int n = 0; n < KV900_NODE_COUNT; ++n) {
        KV900_NODE_CHECK check {};
        if (CheckNode(static_cast<uint8_t>(n), &check) != 1)
            continue;
        const std::string szPath = text(check.szPath, sizeof check.szPath);
        if (check.nVerdict == KV900_NODE_NO_COMMAND_SECTOR)
            std::printf("Left alone: %s: the partition table leaves no free sector in front of the first "
                        "partition (at sector %llu) for controller commands, so nothing is written to this disk.\n",
                        szPath.c_str(), static_cast<unsigned long long>(check.nFirstPartition));
        else if (check.nVerdict == KV900_NODE_UNREADABLE)
            std::printf("Left alone: %s: its partition table cannot be read.\n", szPath.c_str());
    }
}

} // namespace

// Any argument stops the probe. --help or -h prints the usage to stdout with status 0; anything
// else prints it to stderr with status 1.
int main(int argc, char **argv)
{
    if (argc > 1) {
        const bool bHelp = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fprintf(bHelp ? stdout : stderr,
                     "usage: kv900-probe\n"
                     "Finds the KV900 enclosure controllers and prints each one's firmware, sensor\n"
                     "readings, disks and RAIDs. It scans this machine's enclosure disks, or the nodes\n"
                     "named by KIRSA_RAW_DEVICE_PATTERN (a path with one %%d, such as the emulator's\n"
                     "/run/kv900/rdisk%%d). It names every disk it leaves alone, with the reason.\n"
                     "Exit status 1 when no controller is found.\n");
        return bHelp ? 0 : 1;
    }
    // The vendor ID is set before InitAllController, which fills the array and returns how many
    // controllers it found.
    SetVendorID(KV900_VENDOR_PRODUCT_ID);
    CONTROLLER controllers[KV900_MAX_CONTROLLERS];
    const uint8_t nFound = InitAllController(controllers);
    if (nFound == 0)
        std::printf("No controller found.\n");
    else
        std::printf("Found %u controller(s).\n", static_cast<unsigned>(nFound));
    // Bounded by the array size as well as by the returned count.
    for (int i = 0; i < nFound && i < KV900_MAX_CONTROLLERS; ++i)
        printController(i, controllers[i]);
    // Runs whether or not a controller was found, so skipped nodes are named in both cases.
    printLeftAloneNodes();
    return nFound == 0 ? 1 : 0;
}
