// An emulated enclosure in process for the configuration tests, a service object that
// found it, and the RAID configuration blocks the chip received.
#pragma once

#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"
#include "service/KirsaRaidAPI.h"
#include "tests/config/ConfigScenarios.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace configtest {

// One in-process enclosure and a service object that discovered it.
struct Bench {
    std::unique_ptr<emulator::InProcessEmulator> emu;
    std::unique_ptr<CKirsaRaidAPI> api;

    explicit Bench(const char *szScenario, const char *szPattern = "/emu/config/rdisk%d")
    {
        emu = std::make_unique<emulator::InProcessEmulator>(szScenario, szPattern);
        qputenv("KIRSA_RAW_DEVICE_PATTERN", szPattern);
        api = std::make_unique<CKirsaRaidAPI>();
        api->InitVendorID(KV900_VENDOR_PRODUCT_ID);
        // A fresh chip: the library scans again instead of keeping what it knew.
        api->SetNotificationFlag(true);
        DeviceAccessGuard guard(*api);
        api->InitializeAllControllerInfo();
    }
    ~Bench()
    {
        api.reset();
        emu.reset();
        qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
    }

    KV900_CONTROLLER_INFO snapshot() const
    {
        KV900_CONTROLLER_INFO info{};
        api->GetControllerInfoCopy(0, &info);
        return info;
    }

    // The RAID configuration blocks (3,4) the chip received.
    std::vector<emulator::CommandRecord> configBlocks() const
    {
        std::vector<emulator::CommandRecord> blocks;
        for (const emulator::CommandRecord &record : emu->commandLog(0))
            if (record.nGroup == 3 && record.nCode == 4)
                blocks.push_back(record);
        return blocks;
    }
};

// Operation i of a configuration block.
struct Op {
    uint8_t nCode, nVolume, nPort, nPage;
    uint32_t nStart, nSize;
};
inline Op BlockOp(const emulator::CommandRecord &record, int i)
{
    const uint8_t *p = record.block.data() + 16 + 16 * i;
    auto le32 = [](const uint8_t *q) { return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24; };
    return Op{p[0], p[1], p[4], p[5], le32(p + 8), le32(p + 12)};
}

} // namespace configtest
