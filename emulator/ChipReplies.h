// Reply payloads of the chip's read commands, encoded from the chip state exactly in the
// layouts the controller library reads (offsets within the payload).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "emulator/ChipState.h"

namespace emulator {

constexpr size_t kChipInfoSize = 500;
constexpr size_t kDiskSummarySize = 80;
constexpr size_t kDiskDetailSize = 388;
constexpr size_t kRaidDetailSize = 420;
constexpr size_t kSmartSectorSize = 362;

void encodeChipInfo(const ChipState &chip, uint8_t *pOut);
void encodeDiskSummary(const DiskState &disk, int nPort, uint8_t *pOut);
void encodeDiskDetail(const DiskState &disk, int nPort, uint8_t *pOut);
void encodeRaidDetail(const RaidState &raid, int nSlot, uint8_t *pOut);
// SMART READ DATA and SMART READ THRESHOLDS sectors of one disk.
void encodeSmartData(const DiskState &disk, uint8_t *pOut);
void encodeSmartThresholds(const DiskState &disk, uint8_t *pOut);

// Writes text into an ATA string field: byte pairs swapped, zero-padded.
void putAtaString(uint8_t *pOut, size_t nLength, const std::string &szText);
// Writes text as it stands, zero-padded and cut to the field.
void putPlainString(uint8_t *pOut, size_t nLength, const std::string &szText);

void putLe16(uint8_t *p, uint16_t v);
void putLe32(uint8_t *p, uint32_t v);
uint16_t getLe16(const uint8_t *p);
uint32_t getLe32(const uint8_t *p);
// Text of a fixed zero-padded field, up to its first zero byte.
std::string fieldString(const uint8_t *p, size_t nLength);

} // namespace emulator
