// Scenario files: any text is a scenario or a ScenarioError, never another exception,
// a crash or a hang.
#include "emulator/Scenario.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    try {
        emulator::parseScenario(std::string(reinterpret_cast<const char *>(pData), nSize));
    } catch (const emulator::ScenarioError &) {
    }
    return 0;
}
