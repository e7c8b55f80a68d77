// Test fixture: emulated enclosures from a scenario, discovered by the library through
// the raw-disk seam. Library sleeps advance the emulated clock instead of waiting, the
// re-probe after a configuration is counted instead of run, and every node goes through
// a watching device so that a test can act on each write the library makes (it sees the
// block as written, before the chip does).
#pragma once

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidInternal.h"
#include "emulator/InProcessEmulator.h"
#include "platform/Clock.h"
#include "platform/RawDisk.h"
#include "platform/system/System.h"

namespace emutest {

using WriteHook = std::function<void(const uint8_t *data, size_t length)>;

class WatchedDevice : public platform::RawDevice {
public:
    WatchedDevice(std::unique_ptr<platform::RawDevice> inner, const WriteHook *onWrite)
        : m_inner(std::move(inner)), m_onWrite(onWrite)
    {
    }
    ssize_t readAt(void *buffer, size_t length, uint64_t offset) override
    {
        return m_inner->readAt(buffer, length, offset);
    }
    std::string identity() const override { return m_inner->identity(); }
    ssize_t writeAt(const void *buffer, size_t length, uint64_t offset) override
    {
        if (*m_onWrite)
            (*m_onWrite)(static_cast<const uint8_t *>(buffer), length);
        return m_inner->writeAt(buffer, length, offset);
    }

private:
    std::unique_ptr<platform::RawDevice> m_inner;
    const WriteHook *m_onWrite;
};

class EmulatedControllers {
public:
    explicit EmulatedControllers(const std::string &szScenario) : emu(szScenario, "/emu/rdisk%d")
    {
        ::setenv("KIRSA_RAW_DEVICE_PATTERN", "/watch/rdisk%d", 1);
        for (int n = 0; n < platform::kRawDeviceNodeCount; ++n) {
            const std::string inner = "/emu/rdisk" + std::to_string(n);
            platform::attachRawDevice("/watch/rdisk" + std::to_string(n), [this, inner]() -> std::unique_ptr<platform::RawDevice> {
                auto device = platform::openRawDevice(inner);
                if (!device)
                    return nullptr;
                return std::make_unique<WatchedDevice>(std::move(device), &onWrite);
            });
        }
        platform::setSleepHook([this](std::chrono::microseconds duration) {
            sleptUs += duration.count();
            emu.clock().advance(duration);
        });
        platform::setRescanHook([this] { ++nRescans; });
        platform::setRebootHook([this] {
            ++nReboots;
            return rebootOutcome;
        });
        SetVendorID(KV900_VENDOR_PRODUCT_ID);
        SetNotifyFlag(1);
        nControllers = InitAllController(controllers);
    }

    ~EmulatedControllers()
    {
        platform::setRescanHook({});
        platform::setRebootHook([] { return platform::RebootOutcome{false, "tests never restart the machine"}; });
        platform::setSleepHook({});
        for (int n = 0; n < platform::kRawDeviceNodeCount; ++n)
            platform::detachRawDevice("/watch/rdisk" + std::to_string(n));
    }

    // Commands of one group and code that enclosure e received, in order.
    std::vector<emulator::CommandRecord> commands(int nEnclosure, uint8_t nGroup, uint8_t nCode) const
    {
        std::vector<emulator::CommandRecord> out;
        for (const emulator::CommandRecord &record : emu.commandLog(nEnclosure))
            if (record.nGroup == nGroup && record.nCode == nCode && !record.bRetry)
                out.push_back(record);
        return out;
    }

    // A written command block as the chip reads it (descrambled).
    static std::array<uint8_t, KV900_BLOCK_SIZE> decode(const uint8_t *data)
    {
        std::array<uint8_t, KV900_BLOCK_SIZE> block{};
        _Scrambling(data, block.data(), KV900_BLOCK_SIZE);
        return block;
    }

    emulator::InProcessEmulator emu;
    CONTROLLER controllers[KV900_MAX_CONTROLLERS] = {};
    uint8_t nControllers = 0;
    WriteHook onWrite;
    long long sleptUs = 0;
    int nRescans = 0;
    int nReboots = 0;
    platform::RebootOutcome rebootOutcome{false, "refused by the test"};
};

} // namespace emutest
