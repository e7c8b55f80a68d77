/* Per-controller queries and small actions: SMART, hardware monitor, firmware
 * information, disk lights, buzzer, chip registers and the restart request. */
#include <cstdio>
#include <cstring>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidInternal.h"
#include "controller/KirsaRaidOpsInternal.h"
#include "platform/system/System.h"

namespace {

// Bytes of the pass-through area: _SentFisCmd sends them after a six-byte header and overwrites
// the caller's copy with the same number of reply bytes.
constexpr int kPassThroughArea = 480;
// Bytes of each SMART reply that smartRead keeps, counted from kSmartDataOffset in the area;
// GetDiskSmartInfo decodes its 12-byte entries from these.
constexpr int kSmartKeep = 362;
constexpr int kSmartDataOffset = 16; /* the data sector follows the task-file registers */
// The light command's parameter block: byte p is a set flag for port p and byte kLightValues + p
// is its light value; the chip's reply carries the current values at the same offset kLightValues.
constexpr int kLightParams = 64;
constexpr uint8_t kLightSet = 4;
constexpr uint8_t kLightBlink = 0x0A;
constexpr int kLightValues = 32;

/* Lights as saved by the last successful start of an identification, per controller. */
struct SavedLights {
    // True once values holds a successful read; IdentifyDisk resets the whole entry at each start
    // before reading again.
    bool bSaved = false;
    uint8_t values[KV900_LIGHT_COUNT] = {};
};
// Indexed by controller number; IdentifyDisk fills an entry, and IdentifyDiskRestore may apply
// that entry to any controller.
SavedLights st_savedLights[KV900_MAX_CONTROLLERS];

// True only when _ReachController yields 1; chipInfo holds whatever _GetChipInfo wrote.
bool readChipInfo(uint8_t nController, uint8_t chipInfo[KV900_CHIPINFO_SIZE]) {
    return _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
               return _GetChipInfo(dev, nSector, g_SeqId, chipInfo);
           }) == 1;
}

// Builds a fresh zeroed area in which only `feature` differs between calls, sends it to nPort
// through _SentFisCmd, and keeps kSmartKeep bytes of the reply; out is untouched on failure.
bool smartRead(platform::RawDevice *dev, int nSector, uint8_t nPort, uint8_t feature, uint8_t out[kSmartKeep]) {
    uint8_t area[kPassThroughArea] = {};
    _PutLe16(area + 2, feature);
    _PutLe16(area + 8, 0x4F);
    _PutLe16(area + 10, 0xC2);
    area[12] = 0xA0;
    area[14] = 0xB0;
    if (!_SentFisCmd(dev, nSector, g_SeqId, area, nPort, 2, 0, 0xE0)) return false;
    std::memcpy(out, area + kSmartDataOffset, kSmartKeep);
    return true;
}

/* One light command; `lights` receives the chip's current light values of ports 0..5. */
bool lightCommand(platform::RawDevice *dev, int nSector, const uint8_t params[kLightParams],
                  uint8_t lights[KV900_LIGHT_COUNT]) {
    uint8_t cmd[2 + kLightParams] = {2, 6};
    std::memcpy(cmd + 2, params, kLightParams);
    uint8_t reply[KV900_BLOCK_SIZE] = {};
    if (_InvokeCommand(dev, nSector, g_SeqId, cmd, sizeof cmd, reply, sizeof reply) != 0) return false;
    // lights may be null when only the command matters; values are copied from the reply only on
    // success.
    if (lights) std::memcpy(lights, reply + kLightValues, KV900_LIGHT_COUNT);
    return true;
}

} // namespace

extern "C" {

// ratioBcd holds a whole part in its high nibble and tenths in its low one. For example, raw 100,
// ratio 0x25 and scale 16 give 2*100*16 + (5*100*16)/10 = 3200 + 800 = 4000.
uint32_t _RailMillivolts(uint8_t raw, uint8_t ratioBcd, uint32_t scale) {
    const uint32_t whole = ratioBcd >> 4;
    const uint32_t tenths = ratioBcd & 0x0F;
    return whole * raw * scale + (tenths * raw * scale) / 10;
}

// A count of 0 or 0xFF, or exponent 0, yields 0. Otherwise the result is 1350000 / (2^exponent *
// count); for example, exponent 1 and count 100 give 1350000 / 200 = 6750.
uint32_t _FanRpm(uint8_t exponent, uint8_t count) {
    if (count == 0 || count == 0xFF || exponent == 0) return 0;
    /* The chip reports small exponents; a divisor beyond 31 bits means no usable reading. */
    if (exponent >= 31) return 0;
    // Computed in 64 bits because 2^30 * 254 already exceeds 32 bits, so the product cannot
    // overflow before the range check.
    const uint64_t divisor = (uint64_t{1} << exponent) * count;
    if (divisor > 0x7FFFFFFFu) return 0;
    return static_cast<uint32_t>(1350000u / divisor);
}

void _HwMonitorFromChipInfo(const uint8_t chipInfo[KV900_CHIPINFO_SIZE], HW_MONITOR_INFO *info) {
    // Zeroed first, so when byte 84 is zero the result is bValid 0 with every field 0.
    std::memset(info, 0, sizeof *info);
    if (chipInfo[84] == 0) return;
    info->bValid = 1;
    const uint8_t alarm = chipInfo[85];
    if (alarm & 0x10) info->nAlarm |= KV900_ALARM_VOLTAGE;
    if (alarm & 0x20) info->nAlarm |= KV900_ALARM_FAN;
    if (alarm & 0x40) info->nAlarm |= KV900_ALARM_TEMPERATURE;
    info->nTemperature = chipInfo[94];
    info->nVoltPresent = KV900_RAIL_3V3 | KV900_RAIL_5V | KV900_RAIL_12V;
    // One 32-bit multiplier shared by all three rails and by their limits.
    const uint32_t scale = _GetLe32(chipInfo + 86);

    /* Low limit, high limit, reading and ratio of each rail follow one another. */
    static const struct {
        int nBase;
        uint8_t bit;
    } st_rails[] = {{104, KV900_RAIL_3V3}, {108, KV900_RAIL_5V}, {112, KV900_RAIL_12V}};
    uint32_t readings[3];
    for (int r = 0; r < 3; ++r) {
        const int base = st_rails[r].nBase;
        const uint8_t ratio = chipInfo[base + 3];
        readings[r] = _RailMillivolts(chipInfo[base + 2], ratio, scale);
        // Limits are compared only when the chip raised the voltage alarm, so without that alarm
        // nVoltFault stays 0 even for a reading outside its limits.
        if (info->nAlarm & KV900_ALARM_VOLTAGE) {
            const uint32_t low = _RailMillivolts(chipInfo[base], ratio, scale);
            const uint32_t high = _RailMillivolts(chipInfo[base + 1], ratio, scale);
            if (readings[r] < low || readings[r] > high) info->nVoltFault |= st_rails[r].bit;
        }
    }
    info->nVolt3_3 = readings[0];
    info->nVolt5 = readings[1];
    info->nVolt12 = readings[2];
    info->nFanRPM = _FanRpm(chipInfo[117], chipInfo[118]);
}

void _FirmwareInfoFromChipInfo(const uint8_t chipInfo[KV900_CHIPINFO_SIZE], FIRMWARE_INFO *info) {
    std::memset(info, 0, sizeof *info);
    info->nFwMinor = chipInfo[2];
    info->nFwMajor = chipInfo[3];
    // Bit 1 wins over bit 0: a chipInfo[1] of 3 gives 2, of 1 gives 1, and of 0 gives 0.
    info->nFlashCount = (chipInfo[1] & 0x02) ? 2 : (chipInfo[1] & 0x01) ? 1 : 0;
    info->nChipVersion = chipInfo[0];
    const uint32_t c = _GetLe32(chipInfo + 4);
    // RAID10 is withheld only when bits 0 and 4 are both set: c = 0x11 gives the basic levels
    // alone, while c = 0x01 gives the basic levels and RAID10.
    uint32_t word = ((c & 0x11u) == 0x11u) ? KV900_CAP_BASIC_LEVELS : (KV900_CAP_BASIC_LEVELS | KV900_CAP_RAID10);
    static const struct {
        int nChipBit;
        uint32_t nCapability;
    } st_map[] = {{5, KV900_CAP_RAID3_RAID5}, {6, KV900_CAP_CLONE},      {22, KV900_CAP_BIT22},
                  {7, KV900_CAP_BIT7},         {8, KV900_CAP_BIT8},        {11, KV900_CAP_TWO_PAGES},
                  {12, KV900_CAP_BIT12},       {24, KV900_CAP_BUZZER},     {23, KV900_CAP_BIT23}};
    for (const auto &entry : st_map)
        if (c & (1u << entry.nChipBit)) word |= entry.nCapability;
    info->nBondingOption = word;
    info->nProductID = 0;
    std::memcpy(info->szProduct, chipInfo + 20, sizeof info->szProduct);
    std::memcpy(info->szManufacturer, chipInfo + 52, sizeof info->szManufacturer);
    info->nBuildStamp = _GetLe16(chipInfo + 156);
}

int _SentFisCmd(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t area[480], uint8_t nPort, uint8_t c1,
                uint8_t c2, uint8_t c3) {
    // Six-byte header of 2, 3, the port and the three command bytes, followed by the caller's
    // area.
    uint8_t cmd[6 + kPassThroughArea] = {2, 3, nPort, c1, c2, c3};
    std::memcpy(cmd + 6, area, kPassThroughArea);
    uint8_t reply[KV900_BLOCK_SIZE] = {};
    if (_InvokeCommand(dev, nSector, tag, cmd, sizeof cmd, reply, sizeof reply) != 0) return 0;
    // The caller's area becomes the output: on success its 480 bytes are replaced by the reply's
    // first 480; on failure it is left as it was sent.
    std::memcpy(area, reply, kPassThroughArea);
    return 1;
}

int _AccessChipCmd(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t mode, uint16_t address,
                   uint8_t *value) {
    // With value null a 0 is sent and the reply byte is not returned; the address goes low byte
    // first.
    const uint8_t cmd[6] = {1, 4, mode, value ? *value : uint8_t{0}, static_cast<uint8_t>(address & 0xFF),
                            static_cast<uint8_t>(address >> 8)};
    uint8_t reply[KV900_BLOCK_SIZE] = {};
    if (_InvokeCommand(dev, nSector, tag, cmd, sizeof cmd, reply, sizeof reply) != 0) return 0;
    if (value) *value = reply[1];
    return 1;
}

int GetDiskSmartInfo(uint8_t nController, uint8_t nPort, SMART_ATTRIBUTE *entries) {
    if (nController >= KV900_MAX_CONTROLLERS || nPort >= KV900_MAX_PORTS || !entries) return 0;
    uint8_t values[kSmartKeep] = {};
    uint8_t thresholds[kSmartKeep] = {};
    const int result = _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
        // Two reads within one reach: the values with feature 0xD0 and, only if that read
        // succeeded, the thresholds with 0xD1. Either failure makes the whole call return 0.
        if (!smartRead(dev, nSector, nPort, 0xD0, values)) return 0;
        _HexDump(values, kSmartKeep);
        return smartRead(dev, nSector, nPort, 0xD1, thresholds) ? 1 : 0;
    });
    if (result != 1) return 0;
    // Entry i lies at 2 + 12*i of the values; entry 3, for example, starts at byte 38 with the ID,
    // two flag bytes, current, worst and then the raw bytes. Its threshold sits at 3 + 12*i of the
    // threshold read, which is byte 39 for entry 3.
    for (int i = 0; i < KV900_SMART_ATTRIBUTES_READ; ++i) {
        const uint8_t *entry = values + 2 + 12 * i;
        SMART_ATTRIBUTE &out = entries[i];
        out.nID = entry[0];
        out.nFlags = _GetLe16(entry + 1);
        out.nCurrent = entry[3];
        out.nWorst = entry[4];
        std::memcpy(out.rawValue, entry + 5, sizeof out.rawValue);
        out.nThreshold = thresholds[3 + 12 * i];
    }
    return 1;
}

int GetHwMonitorInfo(uint8_t nController, HW_MONITOR_INFO *info) {
    if (nController >= KV900_MAX_CONTROLLERS || !info) return 0;
    uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
    if (!readChipInfo(nController, chipInfo)) return 0;
    // Decoded into a local and copied out only after the read succeeded, so *info is untouched on
    // failure.
    HW_MONITOR_INFO reading;
    _HwMonitorFromChipInfo(chipInfo, &reading);
    *info = reading;
    return 1;
}

int GetFirmwareInfo(uint8_t nController, FIRMWARE_INFO *info) {
    if (nController >= KV900_MAX_CONTROLLERS || !info) return 0;
    uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
    if (!readChipInfo(nController, chipInfo)) return 0;
    FIRMWARE_INFO firmware;
    _FirmwareInfoFromChipInfo(chipInfo, &firmware);
    *info = firmware;
    return 1;
}

int SetAlarmMute(uint8_t nController) {
    if (nController >= KV900_MAX_CONTROLLERS) return 0;
    return _ReachController(nController, [](platform::RawDevice *dev, int nSector) {
               // The header {1, 6} alone; success is a zero result from _InvokeCommand, and the
               // reply's content is not used.
               const uint8_t cmd[2] = {1, 6};
               uint8_t reply[KV900_BLOCK_SIZE];
               return _InvokeCommand(dev, nSector, g_SeqId, cmd, sizeof cmd, reply, sizeof reply) == 0 ? 1 : 0;
           }) == 1
               ? 1
               : 0;
}

int IdentifyDisk(uint8_t mode, uint8_t nController, const uint8_t *ports, uint8_t nPorts) {
    if (nController >= KV900_MAX_CONTROLLERS) return 0;
    SavedLights &saved = st_savedLights[nController];
    if (mode == KV900_IDENTIFY_START) {
        // Reset before the read, so a failed start leaves nothing to restore and a later stop
        // returns 0.
        saved = SavedLights{};
        return _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
                   const uint8_t query[kLightParams] = {};
                   uint8_t current[KV900_LIGHT_COUNT] = {};
                   if (!lightCommand(dev, nSector, query, current)) return 0;
                   std::memcpy(saved.values, current, KV900_LIGHT_COUNT);
                   saved.bSaved = true;
                   uint8_t blink[kLightParams] = {};
                   // A null ports list adds nothing, and neither does any port at or beyond
                   // KV900_LIGHT_COUNT; each port that is kept gets the set flag and the blink
                   // value.
                   for (uint8_t i = 0; ports && i < nPorts; ++i) {
                       const uint8_t port = ports[i];
                       if (port >= KV900_LIGHT_COUNT) continue;
                       blink[port] = kLightSet;
                       blink[kLightValues + port] = kLightBlink;
                   }
                   return lightCommand(dev, nSector, blink, nullptr) ? 1 : 0;
               }) == 1
                   ? 1
                   : 0;
    }
    // Any mode other than start restores this controller's own saved lights.
    return IdentifyDiskRestore(nController, nController);
}

int IdentifyDiskRestore(uint8_t nSavedController, uint8_t nController) {
    if (nSavedController >= KV900_MAX_CONTROLLERS || nController >= KV900_MAX_CONTROLLERS) return 0;
    const SavedLights &saved = st_savedLights[nSavedController];
    /* Restoring lights that were never read would switch off every light. */
    if (!saved.bSaved) return 0;
    // Every port's set flag is raised and its saved value written back; bSaved stays true, so the
    // same values can be restored again.
    return _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
               uint8_t restore[kLightParams] = {};
               for (int port = 0; port < KV900_LIGHT_COUNT; ++port) {
                   restore[port] = kLightSet;
                   restore[kLightValues + port] = saved.values[port];
               }
               return lightCommand(dev, nSector, restore, nullptr) ? 1 : 0;
           }) == 1
               ? 1
               : 0;
}

int RebootSystem(void) {
    const platform::RebootOutcome outcome = platform::requestReboot();
    // Returns 0 when the platform accepted the request, and -1 with the reason on stderr when it
    // refused.
    if (outcome.bAccepted) return 0;
    std::fprintf(stderr, "RebootSystem: the restart was refused: %s\n", outcome.szReason.c_str());
    return -1;
}

} // extern "C"
