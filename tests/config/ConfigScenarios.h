// Emulated enclosures for the configuration tests (scenario JSON).
#pragma once

namespace configtest {

// Ports 0 and 1 hold the RAID 1 "Mirror" (30000 units each) with a spare area on port 2;
// ports 3 and 4 are free. Every disk has 64000 units.
inline const char *kMirrorScenario = R"({
  "enclosures": [{
    "name": "desk", "serial": "0x4B560100",
    "disks": [
      { "port": 0, "capacity": 64000, "model": "KD-A", "serial": "SA0" },
      { "port": 1, "capacity": 64000, "model": "KD-A", "serial": "SA1" },
      { "port": 2, "capacity": 64000, "model": "KD-A", "serial": "SA2" },
      { "port": 3, "capacity": 64000, "model": "KD-B", "serial": "SB3" },
      { "port": 4, "capacity": 64000, "model": "KD-B", "serial": "SB4" }
    ],
    "raids": [
      { "slot": 0, "name": "Mirror", "level": "RAID 1", "password": "pw",
        "members": [ { "port": 0, "size": 30000 }, { "port": 1, "size": 30000 } ],
        "spares": [ { "port": 2, "page": 0, "start": 0, "size": 30000 } ] }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  }]
})";

// Three free disks of 64000 units on ports 0-2 and a small one on port 3.
inline const char *kFreeDisksScenario = R"({
  "enclosures": [{
    "name": "desk", "serial": "0x4B560100",
    "disks": [
      { "port": 0, "capacity": 64000 }, { "port": 1, "capacity": 64000 },
      { "port": 2, "capacity": 64000 }, { "port": 3, "capacity": 20 }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  }]
})";

} // namespace configtest
