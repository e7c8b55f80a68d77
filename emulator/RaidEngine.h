// How the emulated chip changes its disks and RAIDs: the RAID configuration block (3,4),
// page names (2,4), RAID parameters (3,6), disks that come, go or fail, degraded RAIDs
// that take a spare, and rebuilds. Every change raises the notification bits the
// library polls: byte 4 bit n for a change at disk port or RAID slot n, byte 0 = 2 x port
// for a spare page that appeared, byte 2 bit n for disk errors at port n, byte 5 bit n
// for rebuild progress of RAID slot n.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "emulator/ChipState.h"

namespace emulator {

class RaidEngine {
public:
    explicit RaidEngine(ChipState &chip) : m_chip(chip) {}

    // The 480 parameter bytes of (3,4). The block is applied whole or not at all; false
    // when the chip refuses it.
    bool applyConfiguration(const uint8_t *pBlock, bool bResetMark);
    bool setPageName(int nPort, int nPage, const uint8_t *pName32);
    // The 80 parameter bytes of (3,6).
    bool applyParameter(const uint8_t *pBlock);

    std::string pullDisk(int nPort, std::optional<DiskState> *pPulled);
    std::string insertDisk(int nPort, DiskState disk);
    std::string failDisk(int nPort);
    std::string setDiskErrors(int nPort, uint16_t nErrorBits);
    std::string degradeRaid(int nSlot);
    std::string breakRaid(int nSlot);
    std::string startRebuild(int nSlot, int nPort);
    std::string setRaidState(int nSlot, uint8_t nState);

    // Moves every running rebuild on by nUnits of rebuilt capacity.
    void advanceRebuilds(uint64_t nUnits);

    // Amount a rebuild of the slot runs to (the library's percentage reaches 100 there).
    static uint32_t rebuildTotal(const RaidState &raid);
    // Members the level can lose and still serve data.
    static int redundancy(const RaidState &raid);

private:
    void notifyPort(int nPort);
    void notifySlot(int nSlot);
    void notifySpare(int nPort);
    void recomputeState(int nSlot);
    void takeSpareIfDegraded(int nSlot);
    void dropDiskFromRaids(int nPort);
    void clearPage(int nPort, int nPage);
    void dissolveSingle(int nPort);
    bool rebuildOnto(int nSlot, int nMember, int nPort, int nPage, uint32_t nStart);
    int missingMember(const RaidState &raid) const;
    uint32_t memberSize(const RaidState &raid) const;
    std::string newRaidSerial();

    ChipState &m_chip;
};

} // namespace emulator
