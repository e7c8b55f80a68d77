/*
 * Turns a JSON scenario text into a Scenario: a list of enclosures, each with a fully built
 * ChipState (disks, RAID pages, spares, firmware, sensors, notification bytes) and its volume
 * layouts, plus plain disks that are only volume layouts. Every value passes a bounded reader
 * (number, numberOr, textOr, flagOr, arrayOr, named), and any refusal throws ScenarioError with a
 * dotted path such as "enclosures[0].raids[1].members[2].port". Within an enclosure the disks are
 * parsed before the RAIDs, because RAID members and spares place pages on disks that must already
 * be present. Node numbers are settled only after every enclosure and plain disk is read.
 * loadScenarioFile reads the file under a size cap and puts the file path in front of any parse
 * error.
 */
#include "emulator/Scenario.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "emulator/EmulatorClock.h"
#include "emulator/RaidEngine.h"

namespace emulator {
namespace {

using json = nlohmann::json;

// Capacity units per GB: the default disk capacity of 32000 units is 1000 GB.
constexpr uint32_t kUnitsPerGb = 32;
// Node numbers run from 0 to 15; this bounds volume nodes and the lengths of the enclosure,
// plainDisks and volumes lists.
constexpr int kNodeCount = 16;
// Far above any real scenario; a larger file is no scenario and would only fill memory.
constexpr size_t kMaxFileBytes = 16 << 20;

// Marked noreturn so a reader can end a branch with it and need no value after it, as named does
// before falling back to number.
[[noreturn]] void fail(const std::string &szWhere, const std::string &szWhat)
{
    throw ScenarioError(szWhere + ": " + szWhat);
}

// A number given as a JSON number or as a text such as "0x1A2B".
uint64_t number(const json &j, const std::string &szWhere, uint64_t nMax)
{
    // Every accepted path sets n; the checks below only refuse.
    uint64_t n = 0;
    if (j.is_number_unsigned()) {
        n = j.get<uint64_t>();
    } else if (j.is_number_integer()) {
        if (j.get<int64_t>() < 0)
            fail(szWhere, "must not be negative");
        // The cast cannot change the value because it is not negative.
        n = static_cast<uint64_t>(j.get<int64_t>());
    } else if (j.is_string()) {
        const std::string szText = j.get<std::string>();
        size_t nUsed = 0;
        try {
            // Base 0 takes a 0x prefix as hex, a leading 0 as octal and anything else as decimal:
            // "0x1A2B" gives 6699 and "010" gives 8.
            n = std::stoull(szText, &nUsed, 0);
        } catch (const std::exception &) {
            // A parse failure or an out-of-range text ends with nUsed 0, which the check below
            // turns into a refusal.
            nUsed = 0;
        }
        // nUsed short of the length refuses trailing text such as "12abc". The minus test is
        // needed because stoull accepts a leading minus and wraps it to a huge value.
        if (szText.empty() || nUsed != szText.size() || szText[0] == '-')
            fail(szWhere, "\"" + szText + "\" is not a number");
    } else if (j.is_number_float()) {
        fail(szWhere, "must be a whole number");
    } else {
        fail(szWhere, "must be a number");
    }
    // The bound is checked for every kind of input, so a text cannot get round it.
    if (n > nMax)
        fail(szWhere, "must be at most " + std::to_string(nMax));
    return n;
}

uint64_t numberOr(const json &obj, const char *szKey, const std::string &szWhere, uint64_t nDefault, uint64_t nMax)
{
    // A missing key gives the default unchecked against nMax; a key that is present must pass the
    // range check.
    return obj.contains(szKey) ? number(obj.at(szKey), szWhere + "." + szKey, nMax) : nDefault;
}

std::string textOr(const json &obj, const char *szKey, const std::string &szWhere, const std::string &szDefault,
                   size_t nMaxLength)
{
    if (!obj.contains(szKey))
        return szDefault;
    const json &j = obj.at(szKey);
    if (!j.is_string())
        fail(szWhere + "." + szKey, "must be a text");
    const std::string szText = j.get<std::string>();
    // The bound counts bytes, not characters, so a multibyte UTF-8 text reaches it sooner.
    if (szText.size() > nMaxLength)
        fail(szWhere + "." + szKey, "is longer than " + std::to_string(nMaxLength) + " bytes");
    if (szText.find('\0') != std::string::npos)
        fail(szWhere + "." + szKey, "must not contain a zero byte");
    return szText;
}

bool flagOr(const json &obj, const char *szKey, const std::string &szWhere, bool bDefault)
{
    if (!obj.contains(szKey))
        return bDefault;
    if (!obj.at(szKey).is_boolean())
        fail(szWhere + "." + szKey, "must be true or false");
    return obj.at(szKey).get<bool>();
}

// A list of at most nMax entries: every list of a scenario has a natural bound, and one
// far beyond it is refused before anything is built from its entries.
const json &arrayOr(const json &obj, const char *szKey, const std::string &szWhere, size_t nMax)
{
    // Returned by reference, so it is a static that outlives every call; a missing key reads as an
    // empty list.
    static const json st_empty = json::array();
    if (!obj.contains(szKey))
        return st_empty;
    const json &list = obj.at(szKey);
    if (!list.is_array())
        fail(szWhere + "." + szKey, "must be a list");
    // Checked before any entry is parsed, so an oversized list builds nothing.
    if (list.size() > nMax)
        fail(szWhere + "." + szKey, "holds more than " + std::to_string(nMax) + " entries");
    return list;
}

void requireObject(const json &j, const std::string &szWhere)
{
    if (!j.is_object())
        fail(szWhere, "must be an object");
}

// A code given as a number or as one of its names.
uint8_t named(const json &j, const std::string &szWhere, const std::vector<std::pair<std::string, uint8_t>> &names,
              uint8_t nMax)
{
    if (j.is_string()) {
        std::string szText = j.get<std::string>();
        // Input is lowercased, so "RAID 5" and "Raid 5" both match "raid 5"; the table names must
        // be lowercase to match.
        std::transform(szText.begin(), szText.end(), szText.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const auto &[szName, nValue] : names)
            if (szText == szName)
                return nValue;
        // The refusal lists every accepted name, joined by commas.
        std::string szKnown;
        for (const auto &entry : names)
            szKnown += (szKnown.empty() ? "" : ", ") + entry.first;
        fail(szWhere, "\"" + j.get<std::string>() + "\" is none of " + szKnown);
    }
    // A number bypasses the names and is accepted up to nMax, even when no name has that value.
    return static_cast<uint8_t>(number(j, szWhere, nMax));
}

// RAID 10 is a name a scenario may give; parseRaid stores it as RAID 1 with an even member count.
const std::vector<std::pair<std::string, uint8_t>> st_levels = {
    {"raid 0", Raid0}, {"raid 1", Raid1}, {"large", RaidLarge}, {"raid 3", Raid3},
    {"clone", RaidClone}, {"raid 5", Raid5}, {"raid 10", Raid10}};
const std::vector<std::pair<std::string, uint8_t>> st_raidStates = {
    {"broken", RaidBroken}, {"degraded", RaidDegraded}, {"rebuilding", RaidRebuilding},
    {"normal", RaidNormal}, {"expansion", RaidExpansion}, {"backup", RaidBackup}};
const std::vector<std::pair<std::string, uint8_t>> st_diskStates = {
    {"free", DiskFree}, {"failed", DiskFailed}, {"host", DiskHost}};
const std::vector<std::pair<std::string, uint8_t>> st_templates = {
    {"blank", static_cast<uint8_t>(PartitionTemplate::Blank)},
    {"mbr", static_cast<uint8_t>(PartitionTemplate::Mbr)},
    {"gpt", static_cast<uint8_t>(PartitionTemplate::Gpt)},
    {"apple", static_cast<uint8_t>(PartitionTemplate::Apple)}};

VolumeLayout parseVolume(const json &j, const std::string &szWhere)
{
    requireObject(j, szWhere);
    VolumeLayout layout;
    // A missing node is stored as -1, and parseScenario later gives it the lowest free node.
    layout.nNode = j.contains("node") ? static_cast<int>(number(j.at("node"), szWhere + ".node", kNodeCount - 1)) : -1;
    if (j.contains("sizeMiB"))
        layout.nSectors = number(j.at("sizeMiB"), szWhere + ".sizeMiB", 1ull << 32) * 2048;
    layout.nSectors = numberOr(j, "sectors", szWhere, layout.nSectors, 1ull << 42);
    if (layout.nSectors < 1024)
        fail(szWhere, "a volume needs at least 1024 sectors");
    // Only numbers 0 to 3 or the four names are accepted, so the cast always gives a listed
    // template.
    layout.table = j.contains("template")
                      ? static_cast<PartitionTemplate>(named(j.at("template"), szWhere + ".template", st_templates, 3))
                      : PartitionTemplate::Blank;
    // The default start is 64 for Apple and 2048 otherwise; a given value must be below the sector
    // count.
    layout.nFirstLba = numberOr(j, "firstLba", szWhere, layout.table == PartitionTemplate::Apple ? 64 : 2048,
                              layout.nSectors - 1);
    // Smallest allowed first LBA per template: 34 for GPT, 64 for Apple, 1 for MBR.
    const uint64_t nMinLba = layout.table == PartitionTemplate::Gpt ? 34 : (layout.table == PartitionTemplate::Apple ? 64 : 1);
    // A blank volume skips this check. Otherwise at least 64 sectors must follow the start: a
    // 1024-sector GPT volume with the default start 2048 is refused here.
    if (layout.table != PartitionTemplate::Blank &&
        (layout.nFirstLba < nMinLba || layout.nFirstLba + 64 >= layout.nSectors))
        fail(szWhere + ".firstLba", "must lie between " + std::to_string(nMinLba) + " and the end of the volume");
    return layout;
}

SmartEntry parseSmart(const json &j, const std::string &szWhere)
{
    requireObject(j, szWhere);
    SmartEntry e;
    // A missing id reads as 0 and is refused just below, so every SMART entry must give its id.
    e.nId = static_cast<uint8_t>(number(j.value("id", json(0)), szWhere + ".id", 255));
    if (e.nId == 0)
        fail(szWhere + ".id", "must be 1 to 255");
    e.nFlags = static_cast<uint16_t>(numberOr(j, "flags", szWhere, 0x0032, 0xFFFF));
    e.nCurrent = static_cast<uint8_t>(numberOr(j, "current", szWhere, 100, 255));
    // Worst defaults to the current value just read, not to 100.
    e.nWorst = static_cast<uint8_t>(numberOr(j, "worst", szWhere, e.nCurrent, 255));
    e.nThreshold = static_cast<uint8_t>(numberOr(j, "threshold", szWhere, 0, 255));
    e.nRaw = numberOr(j, "raw", szWhere, 0, 0xFFFFFFFFFFFFull);
    return e;
}

DiskState parseDisk(const json &j, const std::string &szWhere, int nPort, uint32_t nSeed)
{
    DiskState disk;
    // Accepts numbers up to 7, but the next check lets only the free, failed and host states
    // through; in-RAID comes from placePage.
    disk.nState = j.contains("state") ? named(j.at("state"), szWhere + ".state", st_diskStates, 7) : uint8_t{DiskFree};
    if (disk.nState != DiskFree && disk.nState != DiskFailed && disk.nState != DiskHost)
        fail(szWhere + ".state", "must be free, failed or host (RAID membership comes from the raids)");
    char szSerial[21];
    // Default serial: "KVD", the seed as eight hex digits, then the port in decimal; seed 0x12 at
    // port 3 gives "KVD000000123".
    std::snprintf(szSerial, sizeof szSerial, "KVD%08X%d", nSeed, nPort);
    disk.szModel = textOr(j, "model", szWhere, "KIRSA KD1000 SATA", 40);
    disk.szSerial = textOr(j, "serial", szWhere, szSerial, 20);
    disk.szFirmware = textOr(j, "firmware", szWhere, "KD01A100", 8);
    uint64_t nCapacity = 32000;
    if (j.contains("capacityGB"))
        nCapacity = number(j.at("capacityGB"), szWhere + ".capacityGB", 0xFFFFFFFFull / kUnitsPerGb) * kUnitsPerGb;
    disk.nCapacity = static_cast<uint32_t>(numberOr(j, "capacity", szWhere, nCapacity, 0xFFFFFFFFull));
    if (disk.nCapacity == 0)
        fail(szWhere + ".capacity", "must not be 0");
    disk.nPortNumber = static_cast<uint8_t>(nPort);
    disk.nChipByte = static_cast<uint8_t>(numberOr(j, "chipByte", szWhere, 0, 255));
    disk.nChipFlag = static_cast<uint8_t>(numberOr(j, "chipFlag", szWhere, 0, 1));
    disk.nChipWord = static_cast<uint16_t>(numberOr(j, "chipWord", szWhere, 0, 0xFFFF));
    disk.nErrorBits = static_cast<uint16_t>(numberOr(j, "errors", szWhere, 0, 0x3FFF));
    if (j.contains("smart")) {
        // At most kSmartSlots entries; slots after the last given entry keep their default.
        const json &list = arrayOr(j, "smart", szWhere, kSmartSlots);
        for (size_t i = 0; i < list.size(); ++i)
            disk.smart[i] = parseSmart(list[i], szWhere + ".smart[" + std::to_string(i) + "]");
    } else {
        // The port times 7919 is added to the seed, so each port on a chip gets its own default
        // table.
        disk.smart = defaultSmartTable(nSeed + static_cast<uint32_t>(nPort) * 7919u);
    }
    return disk;
}

// Capacity from the level: RAID 0 is size times members; RAID 1 with 4 members of 100 gives 200
// and with 2 gives 100; RAID 3 or 5 with 3 members of 100 gives 200; large is the sum, capped at
// 32 bits; any other level gives 0.
uint32_t plannedCapacity(uint8_t nLevel, int nMembers, uint32_t nSize, uint64_t nSum)
{
    switch (nLevel) {
    case Raid0:
        return nSize * static_cast<uint32_t>(nMembers);
    case Raid1:
        return nMembers >= 4 ? nSize * static_cast<uint32_t>(nMembers / 2) : nSize;
    case RaidClone:
        return nSize;
    case RaidLarge:
        return static_cast<uint32_t>(std::min<uint64_t>(nSum, 0xFFFFFFFFull));
    case Raid3:
    case Raid5:
        return nSize * static_cast<uint32_t>(nMembers - 1);
    default:
        return 0;
    }
}

// Puts one RAID or spare page on a disk and marks the disk as in a RAID.
void placePage(ChipState &chip, const std::string &szWhere, int nPort, int nPage, const DiskPage &page)
{
    DiskState &disk = chip.disks[static_cast<size_t>(nPort)];
    if (!disk.present())
        fail(szWhere, "port " + std::to_string(nPort) + " holds no disk");
    // A disk that already holds a page is in the RAID state and may take its second page.
    if (disk.nState != DiskFree && disk.nState != DiskInRaid)
        fail(szWhere, "the disk at port " + std::to_string(nPort) + " cannot hold RAID pages");
    if (disk.pages[static_cast<size_t>(nPage)].nKind != PageNone)
        fail(szWhere, "page " + std::to_string(nPage) + " of port " + std::to_string(nPort) + " is already used");
    // Written as a subtraction so that start plus size never wraps 32 bits; a start exactly at the
    // capacity passes this test but fails on any nonzero size.
    if (page.nStart > disk.nCapacity || page.nSize > disk.nCapacity - page.nStart || page.nSize == 0)
        fail(szWhere, "the area does not fit the disk at port " + std::to_string(nPort));
    // Each disk has two pages, 0 and 1, so nPage ^ 1 is the other one.
    const DiskPage &other = disk.pages[static_cast<size_t>(nPage ^ 1)];
    // Half-open ranges: [0,100) and [100,200) do not overlap. Both sums stay within the capacity
    // because both pages passed the check above.
    if (other.nKind != PageNone && page.nStart < other.nStart + other.nSize && other.nStart < page.nStart + page.nSize)
        fail(szWhere, "the area overlaps the other page of port " + std::to_string(nPort));
    disk.pages[static_cast<size_t>(nPage)] = page;
    disk.nState = DiskInRaid;
}

// Order matters: the level and members are read first, then the capacity, then the rebuild fields,
// which need both, then the spares, which must not take a member's page.
void parseRaid(ChipState &chip, const json &j, const std::string &szWhere)
{
    requireObject(j, szWhere);
    // A missing slot reads as slot 0.
    const int nSlot = static_cast<int>(number(j.value("slot", json(0)), szWhere + ".slot", kRaidSlots - 1));
    RaidState &raid = chip.raids[static_cast<size_t>(nSlot)];
    if (raid.used())
        fail(szWhere + ".slot", "slot " + std::to_string(nSlot) + " is used twice");
    std::string szType = textOr(j, "type", szWhere, "raid", 10);
    if (szType != "raid" && szType != "single")
        fail(szWhere + ".type", "must be \"raid\" or \"single\"");
    const bool bSingle = szType == "single";
    raid.nType = bSingle ? RaidSingle : RaidArray;
    // A missing level gives RAID 0; numbers up to 6 are accepted.
    uint8_t nLevel = j.contains("level") ? named(j.at("level"), szWhere + ".level", st_levels, 6) : uint8_t{Raid0};
    const json &members = arrayOr(j, "members", szWhere, kMembers);
    const int nMembers = static_cast<int>(members.size());
    // A single-disk volume needs exactly one member; an array needs two up to kMembers.
    if (bSingle ? nMembers != 1 : (nMembers < 2 || nMembers > kMembers))
        fail(szWhere + ".members", bSingle ? "a single-disk volume has one member" : "a RAID has 2 to 5 members");
    if (nLevel == Raid10) {
        if (nMembers < 4 || nMembers % 2 != 0)
            fail(szWhere + ".level", "RAID 10 needs an even number of at least four members");
        nLevel = Raid1;
    }
    raid.nLevel = nLevel;
    raid.nMemberCount = static_cast<uint8_t>(nMembers);
    char szSerial[21];
    // The chip's RAID serial counter advances here even when the scenario gives its own serial.
    std::snprintf(szSerial, sizeof szSerial, "%08X%04X", chip.nSerial, chip.nNextRaidSerial++);
    raid.szName = textOr(j, "name", szWhere, "Volume " + std::to_string(nSlot + 1), 40);
    raid.szSerial = textOr(j, "serial", szWhere, szSerial, 20);
    raid.nState = j.contains("state") ? named(j.at("state"), szWhere + ".state", st_raidStates, 5) : uint8_t{RaidNormal};
    const std::string szPassword = textOr(j, "password", szWhere, "", 8);
    // textOr has capped the password at 8 bytes; array bytes past it are not written here.
    std::copy(szPassword.begin(), szPassword.end(), raid.password.begin());
    const int nPriority = static_cast<int>(numberOr(j, "rebuildPriority", szWhere, 3, 5));
    // Priority 0 gives no bit, 1 gives 0x4000, and each step further halves it: 3, the default,
    // gives 0x1000 and 5 gives 0x0400.
    raid.nPriorityBits = nPriority == 0 ? 0 : static_cast<uint16_t>(0x4000 >> (nPriority - 1));
    raid.nStandbyTimer = static_cast<uint16_t>(numberOr(j, "standbyTimer", szWhere, 0, 0xFFFF));
    raid.nFlags = static_cast<uint16_t>(numberOr(j, "flags", szWhere, 0, 0xFFFF));

    uint64_t nSum = 0;
    uint32_t nFirstSize = 0;
    for (int m = 0; m < nMembers; ++m) {
        const std::string szMember = szWhere + ".members[" + std::to_string(m) + "]";
        const json &jm = members[static_cast<size_t>(m)];
        requireObject(jm, szMember);
        RaidMemberState &member = raid.members[static_cast<size_t>(m)];
        // A missing port reads as port 0.
        member.nPort = static_cast<uint8_t>(number(jm.value("port", json(0)), szMember + ".port", kPorts - 1));
        member.nPage = static_cast<uint8_t>(numberOr(jm, "page", szMember, 0, 1));
        member.bPresent = flagOr(jm, "present", szMember, true);
        member.nStart = static_cast<uint32_t>(numberOr(jm, "start", szMember, 0, 0xFFFFFFFFull));
        const DiskState &disk = chip.disks[member.nPort];
        // Said before the size, whose default comes from the disk.
        if (member.bPresent && !disk.present())
            fail(szMember + ".port", "port " + std::to_string(member.nPort) + " holds no disk");
        // The default size is the disk's space after the start. An absent disk or a start at or
        // beyond the capacity gives 0, which the next check refuses, so such a member must state
        // its size.
        const uint32_t nDefault = disk.present() && disk.nCapacity > member.nStart ? disk.nCapacity - member.nStart : 0;
        member.nSize = static_cast<uint32_t>(numberOr(jm, "size", szMember, nDefault, 0xFFFFFFFFull));
        if (member.nSize == 0)
            fail(szMember + ".size", "must be given and not 0");
        // placePage would still accept a second page on the same disk, so a port listed twice is
        // caught here.
        for (int o = 0; o < m; ++o)
            if (raid.members[static_cast<size_t>(o)].nPort == member.nPort)
                fail(szMember + ".port", "the RAID lists port " + std::to_string(member.nPort) + " twice");
        if (m == 0)
            nFirstSize = member.nSize;
        nSum += member.nSize;
        // A member that is not present gets no page but still counts toward nSum and the first
        // member's size.
        if (member.bPresent)
            placePage(chip, szMember, member.nPort, member.nPage,
                      DiskPage{bSingle ? PageSingle : PageMember, static_cast<uint8_t>(nSlot), static_cast<uint8_t>(m),
                               raid.szName, raid.szSerial, member.nStart, member.nSize});
    }
    // A given capacity replaces the planned one. A single-disk volume defaults to its member's
    // size.
    raid.nCapacity = static_cast<uint32_t>(numberOr(
        j, "capacity", szWhere, bSingle ? nFirstSize : plannedCapacity(raid.nLevel, nMembers, nFirstSize, nSum),
        0xFFFFFFFFull));

    if (raid.nState == RaidRebuilding) {
        // Read only for a rebuilding RAID; a missing member index reads as 0.
        raid.nRebuildMember = static_cast<uint8_t>(number(j.value("rebuildMember", json(0)), szWhere + ".rebuildMember",
                                                          static_cast<uint64_t>(nMembers - 1)));
        if (!raid.members[raid.nRebuildMember].bPresent)
            fail(szWhere + ".rebuildMember", "the member being rebuilt must be present");
        // Bounded by rebuildTotal, so rebuilt progress cannot pass 100 percent; this reads the
        // capacity and members already stored above.
        raid.nRebuilt = static_cast<uint32_t>(numberOr(j, "rebuilt", szWhere, 0, RaidEngine::rebuildTotal(raid)));
    }

    const json &spares = arrayOr(j, "spares", szWhere, kPorts);
    for (size_t s = 0; s < spares.size(); ++s) {
        const std::string szSpare = szWhere + ".spares[" + std::to_string(s) + "]";
        const json &js = spares[s];
        requireObject(js, szSpare);
        const int nPort = static_cast<int>(number(js.value("port", json(0)), szSpare + ".port", kPorts - 1));
        const int nPage = static_cast<int>(numberOr(js, "page", szSpare, 0, 1));
        const uint32_t nStart = static_cast<uint32_t>(numberOr(js, "start", szSpare, 0, 0xFFFFFFFFull));
        // A spare's size defaults to the first member's size, and its page names the RAID but
        // carries the spare slot number.
        const uint32_t nSize = static_cast<uint32_t>(numberOr(js, "size", szSpare, nFirstSize, 0xFFFFFFFFull));
        placePage(chip, szSpare, nPort, nPage,
                  DiskPage{PageSpare, kSpareRaidSlot, 0, raid.szName, raid.szSerial, nStart, nSize});
    }
}

void parseSensors(SensorState &sensors, const json &j, const std::string &szWhere)
{
    requireObject(j, szWhere);
    sensors.bPresent = flagOr(j, "present", szWhere, true);
    sensors.nTemperature = static_cast<uint8_t>(numberOr(j, "temperature", szWhere, sensors.nTemperature, 255));
    sensors.nFanRpm = static_cast<uint32_t>(numberOr(j, "fanRpm", szWhere, sensors.nFanRpm, 100000));
    sensors.nVolt3_3 = static_cast<uint32_t>(numberOr(j, "volt3_3", szWhere, sensors.nVolt3_3, 12750));
    sensors.nVolt5 = static_cast<uint32_t>(numberOr(j, "volt5", szWhere, sensors.nVolt5, 12750));
    sensors.nVolt12 = static_cast<uint32_t>(numberOr(j, "volt12", szWhere, sensors.nVolt12, 15300));
    // Up to three alarm names or numbers, OR-ed together; a repeated name sets the same bit again.
    const json &alarms = arrayOr(j, "alarms", szWhere, 3);
    sensors.nAlarms = 0;
    for (size_t i = 0; i < alarms.size(); ++i)
        sensors.nAlarms |= named(alarms[i], szWhere + ".alarms[" + std::to_string(i) + "]",
                                 {{"voltage", 0x01}, {"fan", 0x02}, {"temperature", 0x04}}, 0x07);
}

void parseFirmware(FirmwareState &fw, const json &j, const std::string &szWhere)
{
    requireObject(j, szWhere);
    fw.nChipVersion = static_cast<uint8_t>(numberOr(j, "chipVersion", szWhere, fw.nChipVersion, 255));
    fw.nFlashBanks = static_cast<uint8_t>(numberOr(j, "flashBanks", szWhere, fw.nFlashBanks, 2));
    fw.nVersionMajor = static_cast<uint8_t>(numberOr(j, "versionMajor", szWhere, fw.nVersionMajor, 255));
    fw.nVersionMinor = static_cast<uint8_t>(numberOr(j, "versionMinor", szWhere, fw.nVersionMinor, 255));
    fw.nCapabilities = static_cast<uint32_t>(numberOr(j, "capabilities", szWhere, fw.nCapabilities, 0xFFFFFFFFull));
    fw.szProduct = textOr(j, "product", szWhere, fw.szProduct, 32);
    fw.szManufacturer = textOr(j, "manufacturer", szWhere, fw.szManufacturer, 32);
    fw.nBuildStamp = static_cast<uint16_t>(numberOr(j, "buildStamp", szWhere, fw.nBuildStamp, 0xFFFF));
    fw.nRunningBank = static_cast<uint8_t>(numberOr(j, "runningBank", szWhere, fw.nRunningBank, 1));
    fw.nBankSize = static_cast<uint32_t>(numberOr(j, "bankSize", szWhere, fw.nBankSize, 16u << 20));
    // The default value is checked as well, so a bad default is refused even when bankSize is not
    // given.
    if (fw.nBankSize < 4096 || fw.nBankSize % 256 != 0)
        fail(szWhere + ".bankSize", "must be a multiple of 256 of at least 4096");
}

EnclosureLayout parseEnclosure(const json &j, const std::string &szWhere, size_t nIndex)
{
    requireObject(j, szWhere);
    EnclosureLayout layout;
    layout.szName = textOr(j, "name", szWhere, "enclosure" + std::to_string(nIndex), 64);
    layout.bPlugged = flagOr(j, "plugged", szWhere, true);
    ChipState &chip = layout.chip;
    // The default serial adds the enclosure index to the base, so enclosures differ unless they
    // give serials of their own.
    chip.nSerial = static_cast<uint32_t>(numberOr(j, "serial", szWhere, 0x4B560000u + nIndex, 0xFFFFFFFFull));
    chip.nChipId = static_cast<uint16_t>(numberOr(j, "chipId", szWhere, 0, 0xFFFF));
    chip.nVendorId = static_cast<uint32_t>(numberOr(j, "vendorId", szWhere, chip.nVendorId, 0xFFFFFFFFull));
    if (j.contains("chipBytes")) {
        const json &bytes = j.at("chipBytes");
        if (!bytes.is_array() || bytes.size() != 8)
            fail(szWhere + ".chipBytes", "must be a list of eight numbers");
        for (size_t i = 0; i < 8; ++i)
            chip.chipBytes[i] = static_cast<uint8_t>(number(bytes[i], szWhere + ".chipBytes", 255));
    } else {
        // Each byte is the inverted serial byte at i mod 4 plus i, so the pattern repeats with an
        // offset after four: serial 0x01020304 gives 0xFB for byte 0 and 0xFD for byte 1.
        for (size_t i = 0; i < 8; ++i)
            chip.chipBytes[i] = static_cast<uint8_t>(~(chip.nSerial >> (8 * (i % 4))) + i);
    }
    if (j.contains("firmware"))
        parseFirmware(chip.firmware, j.at("firmware"), szWhere + ".firmware");
    if (j.contains("sensors"))
        parseSensors(chip.sensors, j.at("sensors"), szWhere + ".sensors");
    chip.bBuzzerSounding = flagOr(j, "buzzerSounding", szWhere, false);
    // Rebuild rate defaults to 64 units per second.
    chip.nRebuildUnitsPerSecond = static_cast<uint32_t>(numberOr(j, "rebuildRate", szWhere, 64, 1u << 24));
    if (j.contains("notification")) {
        const json &bytes = j.at("notification");
        if (!bytes.is_array() || bytes.size() != 10)
            fail(szWhere + ".notification", "must be a list of ten numbers");
        for (size_t i = 0; i < 10; ++i)
            chip.notification[i] = static_cast<uint8_t>(number(bytes[i], szWhere + ".notification", 255));
    }

    const json &disks = arrayOr(j, "disks", szWhere, kPorts);
    for (size_t d = 0; d < disks.size(); ++d) {
        const std::string szDisk = szWhere + ".disks[" + std::to_string(d) + "]";
        requireObject(disks[d], szDisk);
        // A missing port defaults to the list index, so list entry 2 goes to port 2.
        const int nPort = static_cast<int>(number(disks[d].value("port", json(d)), szDisk + ".port", kPorts - 1));
        if (chip.disks[static_cast<size_t>(nPort)].present())
            fail(szDisk + ".port", "port " + std::to_string(nPort) + " holds two disks");
        chip.disks[static_cast<size_t>(nPort)] = parseDisk(disks[d], szDisk, nPort, chip.nSerial);
    }
    // Parsed after every disk, because members and spares need their disks in place.
    const json &raids = arrayOr(j, "raids", szWhere, kRaidSlots);
    for (size_t r = 0; r < raids.size(); ++r)
        parseRaid(chip, raids[r], szWhere + ".raids[" + std::to_string(r) + "]");

    const json &volumes = arrayOr(j, "volumes", szWhere, kNodeCount);
    // An enclosure with no volumes still gets one default layout.
    if (volumes.empty())
        layout.volumes.push_back(VolumeLayout{});
    for (size_t v = 0; v < volumes.size(); ++v)
        layout.volumes.push_back(parseVolume(volumes[v], szWhere + ".volumes[" + std::to_string(v) + "]"));
    return layout;
}

} // namespace

Scenario parseScenario(const std::string &szJson)
{
    json root;
    try {
        root = json::parse(szJson);
    } catch (const json::exception &error) {
        // Also a number beyond every range (1e999), which the parser refuses as well.
        throw ScenarioError(std::string("the scenario is not valid JSON: ") + error.what());
    }
    requireObject(root, "scenario");
    Scenario scenario;
    // The value must be a number and pass IsClockScale; the refusal text names the range from
    // ClockScaleRange.
    if (root.contains("clockScale")) {
        if (!root.at("clockScale").is_number() || !IsClockScale(root.at("clockScale").get<double>()))
            fail("clockScale", "must be a number from " + ClockScaleRange());
        scenario.dClockScale = root.at("clockScale").get<double>();
    }
    // Every enclosure and plain disk takes at least one of the 16 nodes.
    const json &enclosures = arrayOr(root, "enclosures", "scenario", kNodeCount);
    for (size_t e = 0; e < enclosures.size(); ++e)
        scenario.enclosures.push_back(parseEnclosure(enclosures[e], "enclosures[" + std::to_string(e) + "]", e));
    const json &plain = arrayOr(root, "plainDisks", "scenario", kNodeCount);
    for (size_t p = 0; p < plain.size(); ++p)
        scenario.plainDisks.push_back(parseVolume(plain[p], "plainDisks[" + std::to_string(p) + "]"));

    // Node numbers: the given ones must be unique; the others take the lowest free ones.
    std::set<int> used;
    // These pointers point into vectors that are complete by now; nothing may be added to those
    // vectors before the numbering below ends.
    std::vector<VolumeLayout *> unnumbered;
    const auto claim = [&](VolumeLayout &volume, const std::string &szWhere) {
        if (volume.nNode < 0) {
            unnumbered.push_back(&volume);
        } else if (!used.insert(volume.nNode).second) {
            fail(szWhere, "node " + std::to_string(volume.nNode) + " is used twice");
        }
    };
    for (size_t e = 0; e < scenario.enclosures.size(); ++e)
        for (size_t v = 0; v < scenario.enclosures[e].volumes.size(); ++v)
            claim(scenario.enclosures[e].volumes[v],
                  "enclosures[" + std::to_string(e) + "].volumes[" + std::to_string(v) + "].node");
    for (size_t p = 0; p < scenario.plainDisks.size(); ++p)
        claim(scenario.plainDisks[p], "plainDisks[" + std::to_string(p) + "].node");
    // nNext only rises because used only grows: given nodes 0 and 2 with two unnumbered volumes
    // give them 1 and 3.
    int nNext = 0;
    for (VolumeLayout *volume : unnumbered) {
        while (used.count(nNext))
            ++nNext;
        // Refused when an unnumbered volume finds no node left below 16.
        if (nNext >= kNodeCount)
            fail("scenario", "more than 16 volumes and plain disks");
        volume->nNode = nNext;
        used.insert(nNext);
    }
    return scenario;
}

Scenario loadScenarioFile(const std::string &szPath)
{
    std::ifstream in(szPath, std::ios::binary);
    if (!in)
        throw ScenarioError("cannot read the scenario file " + szPath);
    std::string szText;
    char buffer[65536];
    // The last read is short and sets failbit, but gcount is still above 0, so its bytes are
    // appended before the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        szText.append(buffer, static_cast<size_t>(in.gcount()));
        // The size is checked after each chunk, so at most one chunk past the cap is read before
        // the refusal.
        if (szText.size() > kMaxFileBytes)
            throw ScenarioError(szPath + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, no scenario");
    }
    // A read error is told apart from the normal end of the file, which sets only eofbit and
    // failbit.
    if (in.bad())
        throw ScenarioError("cannot read the scenario file " + szPath);
    try {
        return parseScenario(szText);
    } catch (const ScenarioError &error) {
        // Caught and thrown again with the file path in front, so a message reads "path:
        // enclosures[0]...: what".
        throw ScenarioError(szPath + ": " + error.what());
    }
}

} // namespace emulator
