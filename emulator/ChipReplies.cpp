/*
 * Builds the fixed-layout reply sectors that the emulated chip returns: chip information with
 * sensor readings, disk summary and detail records, RAID detail records, and SMART data and
 * threshold sectors. Each encoder zeroes its whole output first and then writes fields at fixed
 * byte offsets through the little-endian and string helpers, so any field it skips reads as zero.
 * Voltages in millivolts and fan speed in RPM are turned into the raw codes of the reply format.
 * Rails are rounded to steps set by their ratio and the common scale. The encoders only read the
 * state objects passed to them.
 */
#include "emulator/ChipReplies.h"

#include <algorithm>
#include <cstring>

namespace emulator {
namespace {

// The rails are reported as raw bytes times a ratio and a common scale; with a scale of
// 10 a ratio of 5.0 gives steps of 50 mV (3.3 V, 5 V) and 6.0 steps of 60 mV (12 V).
constexpr uint32_t kRailScale = 10;
struct RailCoding {
    uint8_t nRatio;      // BCD: whole part, tenths
    uint32_t nLowMv;     // limits the chip reports
    uint32_t nHighMv;
};
constexpr RailCoding kRail3_3{0x50, 3000, 3600};
constexpr RailCoding kRail5{0x50, 4500, 5500};
constexpr RailCoding kRail12{0x60, 10800, 13200};

// The ratio holds a whole part in the high nibble and tenths in the low nibble, so 0x50 gives 5 ×
// 10 + 0 = 50 mV per raw unit and 0x60 gives 60.
uint32_t railStep(const RailCoding &rail)
{
    return (rail.nRatio >> 4) * kRailScale + (rail.nRatio & 0x0F) * kRailScale / 10;
}

// Rounds to the nearest step and caps at 255. For example, 3300 mV on the 3.3 V rail gives (3300 +
// 25) / 50 = 66.
uint8_t railRaw(const RailCoding &rail, uint32_t nMillivolts)
{
    const uint32_t nStep = railStep(rail);
    return static_cast<uint8_t>(std::min<uint32_t>((nMillivolts + nStep / 2) / nStep, 255));
}

// Both the reading and the limits are quantized before they are compared, so a reading within half
// a step of a limit counts as inside. For example, 2980 mV gives (2980 + 25) / 50 = 60, which is
// 3000 mV and not below the low limit.
bool railOutside(const RailCoding &rail, uint32_t nMillivolts)
{
    const uint32_t nMv = railRaw(rail, nMillivolts) * railStep(rail);
    return nMv < railRaw(rail, rail.nLowMv) * railStep(rail) || nMv > railRaw(rail, rail.nHighMv) * railStep(rail);
}

void putRail(uint8_t *pOut, const RailCoding &rail, uint32_t nMillivolts)
{
    // Each rail takes four bytes: the raw low limit, the raw high limit, the raw reading, then the
    // ratio byte.
    pOut[0] = railRaw(rail, rail.nLowMv);
    pOut[1] = railRaw(rail, rail.nHighMv);
    pOut[2] = railRaw(rail, nMillivolts);
    pOut[3] = rail.nRatio;
}

// Fan count n and divisor exponent d with 1,350,000 / (2^d * n) close to the speed.
void fanCoding(uint32_t nRpm, uint8_t *pExponent, uint8_t *pCount)
{
    // A stopped fan is reported as count 0xFF with exponent 1.
    if (nRpm == 0) {
        *pExponent = 1;
        *pCount = 0xFF;
        return;
    }
    // Picks the smallest exponent whose count fits in 254. For example, 1000 rpm gives 675 for d =
    // 1 and 337 for d = 2, then 1350000 / 8000 = 168 for d = 3.
    for (uint8_t d = 1; d <= 7; ++d) {
        const uint32_t n = 1350000u / ((1u << d) * nRpm);
        if (n <= 254) {
            *pExponent = d;
            *pCount = static_cast<uint8_t>(std::max<uint32_t>(n, 1));
            return;
        }
    }
    *pExponent = 7;
    *pCount = 254;
}

void putPage(uint8_t *pOut, const DiskPage &page)
{
    // The name and serial are written as plain strings, not byte-swapped like disk strings. Byte 3
    // and bytes 64 to 75 are left as the caller zeroed them.
    pOut[0] = page.nKind;
    pOut[1] = page.nRaid;
    pOut[2] = page.nMember;
    putPlainString(pOut + 4, 40, page.szRaidName);
    putPlainString(pOut + 44, 20, page.szRaidSerial);
    putLe32(pOut + 76, page.nStart);
    putLe32(pOut + 80, page.nSize);
}

} // namespace

void putLe16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void putLe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t getLe16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t getLe32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Stops at the first NUL or at nLength, so a field that fills its whole length comes back complete
// with no terminator needed.
std::string fieldString(const uint8_t *p, size_t nLength)
{
    size_t n = 0;
    while (n < nLength && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char *>(p), n);
}

void putPlainString(uint8_t *pOut, size_t nLength, const std::string &szText)
{
    // The field is zero-padded. Text that is too long is cut off with no terminator left in the
    // field.
    std::memset(pOut, 0, nLength);
    std::memcpy(pOut, szText.data(), std::min(nLength, szText.size()));
}

void putAtaString(uint8_t *pOut, size_t nLength, const std::string &szText)
{
    putPlainString(pOut, nLength, szText);
    // ATA identify strings keep two characters per word with the first in the high byte, so each
    // pair is swapped: "AB" is stored as "BA".
    for (size_t i = 0; i + 1 < nLength; i += 2)
        std::swap(pOut[i], pOut[i + 1]);
}

void encodeChipInfo(const ChipState &chip, uint8_t *pOut)
{
    std::memset(pOut, 0, kChipInfoSize);
    const FirmwareState &fw = chip.firmware;
    pOut[0] = fw.nChipVersion;
    // Two or more flash banks are reported as 0x03, one as 0x01 and none as 0x00.
    pOut[1] = fw.nFlashBanks >= 2 ? 0x03 : (fw.nFlashBanks == 1 ? 0x01 : 0x00);
    pOut[2] = fw.nVersionMinor;
    pOut[3] = fw.nVersionMajor;
    putLe32(pOut + 4, fw.nCapabilities);
    putPlainString(pOut + 20, 32, fw.szProduct);
    putPlainString(pOut + 52, 32, fw.szManufacturer);

    const SensorState &s = chip.sensors;
    if (s.bPresent) {
        pOut[84] = 1;
        uint8_t nAlarms = s.nAlarms;
        // Any rail outside its quantized limits forces alarm bit 0, whatever the stored alarms
        // say.
        if (railOutside(kRail3_3, s.nVolt3_3) || railOutside(kRail5, s.nVolt5) || railOutside(kRail12, s.nVolt12))
            nAlarms |= 0x01;
        // Alarm bits 0, 1 and 2 move up to bits 4, 5 and 6 of the reply byte.
        pOut[85] = static_cast<uint8_t>(((nAlarms & 0x01) ? 0x10 : 0) | ((nAlarms & 0x02) ? 0x20 : 0) |
                                        ((nAlarms & 0x04) ? 0x40 : 0));
        putLe32(pOut + 86, kRailScale);
        pOut[94] = s.nTemperature;
        putRail(pOut + 104, kRail3_3, s.nVolt3_3);
        putRail(pOut + 108, kRail5, s.nVolt5);
        putRail(pOut + 112, kRail12, s.nVolt12);
        // The fan code goes into byte 117 (exponent) and byte 118 (count).
        fanCoding(s.nFanRpm, &pOut[117], &pOut[118]);
    }
    std::memcpy(pOut + 148, chip.chipBytes.data(), chip.chipBytes.size());
    putLe16(pOut + 156, fw.nBuildStamp);
    putLe32(pOut + 160, chip.nSerial);
    std::memcpy(pOut + 484, chip.notification.data(), chip.notification.size());
    putLe16(pOut + 494, chip.nChipId);
}

void encodeDiskSummary(const DiskState &disk, int nPort, uint8_t *pOut)
{
    std::memset(pOut, 0, kDiskSummarySize);
    // The port byte is written even for an absent disk; in that case it falls back to the slot
    // index nPort.
    pOut[73] = disk.present() ? disk.nPortNumber : static_cast<uint8_t>(nPort);
    if (!disk.present())
        return;
    putAtaString(pOut, 40, disk.szModel);
    putAtaString(pOut + 40, 20, disk.szSerial);
    putLe32(pOut + 60, disk.nCapacity);
    // Each page takes a kind, RAID and member triple, at bytes 65 to 67 and 69 to 71.
    for (int p = 0; p < 2; ++p) {
        pOut[65 + 4 * p] = disk.pages[static_cast<size_t>(p)].nKind;
        pOut[66 + 4 * p] = disk.pages[static_cast<size_t>(p)].nRaid;
        pOut[67 + 4 * p] = disk.pages[static_cast<size_t>(p)].nMember;
    }
    pOut[72] = disk.nState;
    pOut[74] = disk.nChipByte;
    // The error bits are split: the low 6 bits go to byte 75 and bits 6 to 13 go to byte 77.
    pOut[75] = static_cast<uint8_t>(disk.nErrorBits & 0x3F);
    pOut[76] = disk.nChipFlag & 0x01;
    pOut[77] = static_cast<uint8_t>((disk.nErrorBits >> 6) & 0xFF);
    putLe16(pOut + 78, disk.nChipWord);
}

void encodeDiskDetail(const DiskState &disk, int nPort, uint8_t *pOut)
{
    std::memset(pOut, 0, kDiskDetailSize);
    pOut[0] = disk.present() ? disk.nPortNumber : static_cast<uint8_t>(nPort);
    if (!disk.present())
        return;
    pOut[1] = disk.nState;
    putLe32(pOut + 4, disk.nCapacity);
    putAtaString(pOut + 8, 20, disk.szSerial);
    putAtaString(pOut + 28, 40, disk.szModel);
    putAtaString(pOut + 68, 8, disk.szFirmware);
    putPage(pOut + 128, disk.pages[0]);
    putPage(pOut + 256, disk.pages[1]);
}

void encodeRaidDetail(const RaidState &raid, int nSlot, uint8_t *pOut)
{
    std::memset(pOut, 0, kRaidDetailSize);
    // The slot index is written even for an unused RAID, so every record names its own slot.
    pOut[1] = static_cast<uint8_t>(nSlot);
    if (!raid.used())
        return;
    putAtaString(pOut + 4, 40, raid.szName);
    putAtaString(pOut + 44, 20, raid.szSerial);
    putLe32(pOut + 64, raid.nCapacity);
    pOut[68] = raid.nType;
    uint16_t nFlags = raid.nFlags;
    // A running backup is reported as a rebuild with flag bits 5 and 7.
    if (raid.nState == RaidBackup) {
        pOut[70] = RaidRebuilding;
        nFlags |= 0xA0;
    } else {
        pOut[70] = raid.nState;
        // For any state other than backup these bits are cleared, so stored flags alone cannot
        // make a RAID look like a running backup.
        nFlags &= static_cast<uint16_t>(~0xA0);
    }
    pOut[84] = raid.nLevel;
    pOut[85] = raid.nMemberCount;
    putLe16(pOut + 90, nFlags);
    pOut[93] = raid.nRebuildMember;
    putLe32(pOut + 96, raid.nRebuilt);
    putLe16(pOut + 100, raid.nPriorityBits);
    putLe16(pOut + 102, raid.nStandbyTimer);
    std::memcpy(pOut + 124, raid.password.data(), raid.password.size());
    for (int m = 0; m < kMembers; ++m) {
        const RaidMemberState &member = raid.members[static_cast<size_t>(m)];
        uint8_t *e = pOut + 164 + 32 * m;
        // Entries are 32 bytes each, starting at offset 164. Entries at or beyond nMemberCount
        // stay zero.
        if (m >= raid.nMemberCount)
            continue;
        e[0] = member.bPresent ? 1 : 0;
        e[6] = member.nPage;
        e[7] = member.nPort;
        putLe32(e + 8, member.nStart);
        putLe32(e + 12, member.nSize);
    }
}

void encodeSmartData(const DiskState &disk, uint8_t *pOut)
{
    std::memset(pOut, 0, kSmartSectorSize);
    // The sector starts with the word 0x0010, followed by 12-byte attribute entries from offset 2.
    // An entry with id 0 stays all zero.
    putLe16(pOut, 0x0010);
    for (int i = 0; i < kSmartSlots; ++i) {
        const SmartEntry &a = disk.smart[static_cast<size_t>(i)];
        uint8_t *e = pOut + 2 + 12 * i;
        if (a.nId == 0)
            continue;
        e[0] = a.nId;
        putLe16(e + 1, a.nFlags);
        e[3] = a.nCurrent;
        e[4] = a.nWorst;
        // The raw value is written as 48 bits, little-endian, in bytes 5 to 10 of the entry.
        for (int b = 0; b < 6; ++b)
            e[5 + b] = static_cast<uint8_t>(a.nRaw >> (8 * b));
    }
}

void encodeSmartThresholds(const DiskState &disk, uint8_t *pOut)
{
    std::memset(pOut, 0, kSmartSectorSize);
    putLe16(pOut, 0x0010);
    for (int i = 0; i < kSmartSlots; ++i) {
        const SmartEntry &a = disk.smart[static_cast<size_t>(i)];
        if (a.nId == 0)
            continue;
        // The entries use the same positions as the data sector, so a threshold pairs with its
        // attribute by index.
        pOut[2 + 12 * i] = a.nId;
        pOut[3 + 12 * i] = a.nThreshold;
    }
}

} // namespace emulator
