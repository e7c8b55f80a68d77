// The chip's SPI flash: one or two banks with NOR semantics. An erase sets a whole bank
// to 0xFF, programming can only clear bits, and both keep the flash busy for a while on
// the emulator's clock. Injected faults make single operations fail.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "emulator/EmulatorClock.h"

namespace emulator {

enum class FlashFault { Erase = 0, Program = 1, Read = 2, Verify = 3, StatusRead = 4, StuckBusy = 5 };

class SpiFlash {
public:
    static constexpr EmulatorClock::Duration kEraseTime{1500000};  // 1.5 s per bank
    static constexpr EmulatorClock::Duration kProgramTime{700};    // per page

    SpiFlash(int nBanks, uint32_t nBankSize);

    int bankCount() const { return static_cast<int>(m_banks.size()); }
    uint32_t bankSize() const { return m_nBankSize; }
    const std::vector<uint8_t> &bank(int nBank) const { return m_banks.at(static_cast<size_t>(nBank)); }

    // Each returns false when the chip refuses the transaction (its reply then carries an
    // error status). A program or erase without the write-enable prefix is accepted but,
    // as on a real NOR part, changes nothing.
    bool erase(int nBank, bool bWriteEnable, EmulatorClock::Duration now);
    bool program(int nBank, uint32_t nAddress, const uint8_t *pData, uint32_t nLength, bool bWriteEnable,
                 EmulatorClock::Duration now);
    bool read(int nBank, uint32_t nAddress, uint8_t *pOut, uint32_t nLength);
    bool readStatus(uint8_t *pStatus, EmulatorClock::Duration now);

    // Count -1 fails until cleared, n > 0 the next n operations of that kind.
    void injectFault(FlashFault fault, int nCount);
    void clearFaults();

private:
    bool consume(FlashFault fault);
    bool validRange(int nBank, uint32_t nAddress, uint32_t nLength) const;

    uint32_t m_nBankSize;
    std::vector<std::vector<uint8_t>> m_banks;
    EmulatorClock::Duration m_busyUntil{0};
    std::array<int, 6> m_faults{};
};

} // namespace emulator
