// Scenario files: the JSON description of the emulated enclosures (chip identity,
// firmware, disks, RAIDs, sensors, volumes with their partition templates) and of plain
// disks with no chip behind them. The format is described in emulator/README.md.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/Enclosure.h"
#include "emulator/Volume.h"

namespace emulator {

class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Scenario {
    std::vector<EnclosureLayout> enclosures;
    std::vector<VolumeLayout> plainDisks;
    double dClockScale = 0.0; // 0: the clock moves only when stepped
};

// Parses scenario JSON text. Every node number (0..15) is unique after parsing: volumes
// and plain disks without one get the lowest free numbers in file order. Throws
// ScenarioError with a message naming the offending entry.
Scenario parseScenario(const std::string &szJson);
// Reads and parses a scenario file; throws ScenarioError when it cannot be read.
Scenario loadScenarioFile(const std::string &szPath);

} // namespace emulator
