// Scenario files: any text is a scenario or a ScenarioError, never another exception,
// a crash or a hang; and the clock a scenario asks for reads sensibly after an hour of
// real time, never overflowing.
#include "emulator/EmulatorClock.h"
#include "emulator/Scenario.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    try {
        const emulator::Scenario scenario =
            emulator::parseScenario(std::string(reinterpret_cast<const char *>(pData), nSize));
        const emulator::EmulatorClock clock(scenario.dClockScale,
                                            std::chrono::steady_clock::now() - std::chrono::hours(1));
        if (clock.now().count() < 0)
            std::abort();
    } catch (const emulator::ScenarioError &) {
    }
    return 0;
}
