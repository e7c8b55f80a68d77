/*
 * Implements the flash banks as byte vectors that share one busy deadline and hold a fault counter
 * per operation kind. Erase and program check the bank or range, refuse while the clock is before
 * m_busyUntil, and only then spend a pending fault of their kind. Only a write-enabled call
 * changes bytes and moves the deadline forward. Read ignores the busy deadline, while readStatus
 * reports busy from the deadline or from a StuckBusy count that it spends one per poll.
 */
#include "emulator/SpiFlash.h"

#include <algorithm>

namespace emulator {

// The bank count is clamped to 0..2, so asking for 3 banks gives 2 and a negative count gives
// none; every byte starts erased at 0xFF.
SpiFlash::SpiFlash(int nBanks, uint32_t nBankSize)
    : m_nBankSize(nBankSize), m_banks(static_cast<size_t>(std::clamp(nBanks, 0, 2)),
                                       std::vector<uint8_t>(nBankSize, 0xFF))
{
}

// A count of 0 means no fault, -1 fires on every call without changing, and a positive count fires
// and drops by one, so a count of 2 fails exactly the next two calls.
bool SpiFlash::consume(FlashFault fault)
{
    int &nCount = m_faults[static_cast<size_t>(fault)];
    if (nCount == 0)
        return false;
    if (nCount > 0)
        --nCount;
    return true;
}

bool SpiFlash::validRange(int nBank, uint32_t nAddress, uint32_t nLength) const
{
    // Testing nAddress first keeps m_nBankSize - nAddress from wrapping: in a 4096-byte bank,
    // address 4000 with length 96 passes and length 97 fails.
    return nBank >= 0 && nBank < bankCount() && nAddress <= m_nBankSize && nLength <= m_nBankSize - nAddress;
}

void SpiFlash::injectFault(FlashFault fault, int nCount) { m_faults[static_cast<size_t>(fault)] = std::max(nCount, -1); }

void SpiFlash::clearFaults() { m_faults.fill(0); }

bool SpiFlash::erase(int nBank, bool bWriteEnable, EmulatorClock::Duration now)
{
    // consume comes last in the ||, so a call refused for a bad bank or while busy leaves the
    // injected fault for the next attempt.
    if (nBank < 0 || nBank >= bankCount() || now < m_busyUntil || consume(FlashFault::Erase))
        return false;
    // Without write enable the call succeeds, but neither the bank nor the busy deadline changes.
    if (!bWriteEnable)
        return true;
    std::fill(m_banks[static_cast<size_t>(nBank)].begin(), m_banks[static_cast<size_t>(nBank)].end(), 0xFF);
    m_busyUntil = now + kEraseTime;
    return true;
}

bool SpiFlash::program(int nBank, uint32_t nAddress, const uint8_t *pData, uint32_t nLength, bool bWriteEnable,
                       EmulatorClock::Duration now)
{
    if (!validRange(nBank, nAddress, nLength) || now < m_busyUntil || consume(FlashFault::Program))
        return false;
    if (!bWriteEnable)
        return true;
    auto &bank = m_banks[static_cast<size_t>(nBank)];
    // NOR cells only go from 1 to 0; raising a bit needs an erase.
    for (uint32_t i = 0; i < nLength; ++i)
        bank[nAddress + i] &= pData[i];
    m_busyUntil = now + kProgramTime;
    return true;
}

bool SpiFlash::read(int nBank, uint32_t nAddress, uint8_t *pOut, uint32_t nLength)
{
    if (!validRange(nBank, nAddress, nLength) || consume(FlashFault::Read))
        return false;
    const auto &bank = m_banks[static_cast<size_t>(nBank)];
    std::copy_n(bank.begin() + nAddress, nLength, pOut);
    // A Verify fault lets the read succeed but flips the low bit of the middle byte (byte 2 of a
    // 5-byte read); a zero-length read leaves the fault unspent.
    if (nLength > 0 && consume(FlashFault::Verify))
        pOut[nLength / 2] ^= 0x01;
    return true;
}

bool SpiFlash::readStatus(uint8_t *pStatus, EmulatorClock::Duration now)
{
    if (consume(FlashFault::StatusRead))
        return false;
    // StuckBusy is read directly rather than through consume: -1 reports busy until cleared, and a
    // positive count reports busy for that many polls.
    const bool bBusy = now < m_busyUntil || m_faults[static_cast<size_t>(FlashFault::StuckBusy)] != 0;
    if (m_faults[static_cast<size_t>(FlashFault::StuckBusy)] > 0)
        --m_faults[static_cast<size_t>(FlashFault::StuckBusy)];
    *pStatus = bBusy ? 0x01 : 0x00;
    return true;
}

} // namespace emulator
