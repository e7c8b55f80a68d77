// The in-process backend: builds the enclosures and plain disks of a scenario and
// attaches every volume of every plugged enclosure, and every plain disk, to a raw-disk
// node name through platform::attachRawDevice, so that the controller library finds
// them as it finds real disks. Everything is detached again in the destructor.
//
//     emulator::InProcessEmulator emu(szScenarioJson);       // nodes "/emu/rdisk%d"
//     emu.enclosure(0).pullDisk(2);                          // state and fault hooks
//     emu.clock().advance(std::chrono::seconds(30));         // run rebuilds, flash work
//     emu.commandLog(0);                                     // blocks the chip received
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatorClock.h"
#include "emulator/Enclosure.h"
#include "emulator/Scenario.h"
#include "emulator/Volume.h"

namespace emulator {

class InProcessEmulator {
public:
    // Throws ScenarioError when the scenario is malformed, std::invalid_argument when the
    // pattern is not a path with exactly one %d. Devices opened from its nodes must be
    // closed before it is destroyed.
    explicit InProcessEmulator(const std::string &szScenarioJson,
                               const std::string &szNodePattern = "/emu/rdisk%d");
    ~InProcessEmulator();
    InProcessEmulator(const InProcessEmulator &) = delete;
    InProcessEmulator &operator=(const InProcessEmulator &) = delete;

    int enclosureCount() const { return static_cast<int>(m_enclosures.size()); }
    Enclosure &enclosure(int nIndex);
    // Attaches (plug) or detaches (unplug) the nodes of one enclosure; an unplugged chip
    // loses its id and unlock, and devices still open on it fail their I/O.
    void plug(int nIndex);
    void unplug(int nIndex);

    int plainDiskCount() const { return static_cast<int>(m_plainDisks.size()); }
    Volume &plainDisk(int nIndex);

    // Node path of a node number ("" for a number outside 0..15).
    std::string nodePath(int nNode) const;
    // Node number of a volume of an enclosure or of a plain disk.
    int enclosureNode(int nEnclosure, int nVolume) const;
    int plainDiskNode(int nIndex) const;

    // Stored bytes of one sector, without the chip and without faults.
    Sector volumeSector(int nEnclosure, int nVolume, uint64_t nLba) const;
    std::vector<CommandRecord> commandLog(int nEnclosure) const;

    EmulatorClock &clock() { return *m_clock; }
    std::shared_ptr<EmulatorClock> sharedClock() const { return m_clock; }

private:
    void attachEnclosure(int nIndex);
    void detachEnclosure(int nIndex);

    std::string m_szPattern;
    std::shared_ptr<EmulatorClock> m_clock;
    std::vector<std::unique_ptr<Enclosure>> m_enclosures;
    std::vector<std::unique_ptr<Volume>> m_plainDisks;
    std::vector<std::vector<int>> m_enclosureNodes;
    std::vector<int> m_plainNodes;
};

} // namespace emulator
