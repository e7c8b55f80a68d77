// Control socket requests: every line goes through the daemon's command table on a fresh
// two-enclosure emulator. Any line gets a reply of one line, "ok" or "error ...".
#include "emulator/Scenario.h"
#include "emulator/control/CommandTable.h"
#include "emulator/daemon/DaemonCommands.h"
#include "emulator/daemon/EmulatorTarget.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char st_szScenario[] = R"({
  "enclosures": [
    { "name": "left",
      "disks": [ { "port": 0 }, { "port": 1 }, { "port": 2 }, { "port": 3, "capacityGB": 500 } ],
      "raids": [ { "slot": 0, "level": "RAID 5", "members": [ { "port": 0 }, { "port": 1 }, { "port": 2 } ] } ],
      "volumes": [ { "node": 0, "sectors": 4096 } ] },
    { "name": "right", "plugged": false,
      "disks": [ { "port": 0 }, { "port": 1 } ],
      "raids": [ { "slot": 1, "level": "RAID 1", "members": [ { "port": 0 }, { "port": 1 } ] } ],
      "volumes": [ { "node": 1, "sectors": 4096 } ] }
  ],
  "plainDisks": [ { "node": 2, "sectors": 2048 } ]
})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static const emulator::Scenario st_scenario = emulator::parseScenario(st_szScenario);
    kv900emu::EmulatorTarget target(st_scenario, 0.0);
    kv900emu::CommandTable table;
    kv900emu::addEmulatorCommands(table, target);
    const std::string szInput(reinterpret_cast<const char *>(pData), nSize);
    // The server splits requests at line ends and never hands a line break on.
    size_t nStart = 0;
    while (nStart <= szInput.size()) {
        size_t nEnd = szInput.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = szInput.size();
        const std::string szReply = table.dispatch(szInput.substr(nStart, nEnd - nStart));
        if (szReply.rfind("ok", 0) != 0 && szReply.rfind("error ", 0) != 0)
            std::abort();
        nStart = nEnd + 1;
    }
    return 0;
}
