/*
 * Builds the SMART table a disk gets when its scenario gives none: twenty fixed rows fill the
 * first slots of a 30-slot table, and a few raw counters are shifted by the seed so that disks
 * differ.
 */
#include "emulator/ChipState.h"

namespace emulator {

std::array<SmartEntry, kSmartSlots> defaultSmartTable(uint32_t nSeed)
{
    struct Row {
        uint8_t nId;
        uint16_t nFlags;
        uint8_t nValue;
        uint8_t nThreshold;
        uint64_t nRaw;
    };
    // Raw values that vary per disk are offset by the seed so that disks differ.
    const Row st_rows[20] = {
        {1, 0x000F, 100, 51, 0},         {3, 0x0027, 180, 21, 4000 + nSeed % 500},
        {4, 0x0032, 100, 0, 40 + nSeed % 20}, {5, 0x0033, 200, 140, 0},
        {7, 0x002E, 200, 0, 0},          {9, 0x0032, 95, 0, 3000 + nSeed % 2000},
        {10, 0x0032, 100, 0, 0},         {11, 0x0032, 100, 0, 0},
        {12, 0x0032, 100, 0, 40 + nSeed % 20}, {183, 0x0032, 100, 0, 0},
        {184, 0x0032, 100, 97, 0},       {187, 0x0032, 100, 0, 0},
        {188, 0x0032, 100, 0, 0},        {190, 0x0022, 64, 45, 36},
        {192, 0x0032, 200, 0, 12},       {193, 0x0032, 199, 0, 500 + nSeed % 300},
        {194, 0x0022, 112, 0, 36},       {197, 0x0032, 200, 0, 0},
        {198, 0x0030, 100, 0, 0},        {199, 0x0032, 200, 0, 0},
    };
    std::array<SmartEntry, kSmartSlots> table{};
    // Rows go into slots 0 to 19; slots 20 to 29 keep id 0, which setSmartAttribute in the
    // enclosure treats as a free slot.
    for (size_t i = 0; i < 20; ++i)
        table[i] = SmartEntry{st_rows[i].nId, st_rows[i].nFlags, st_rows[i].nValue, st_rows[i].nValue,
                              st_rows[i].nThreshold, st_rows[i].nRaw};
    return table;
}

} // namespace emulator
