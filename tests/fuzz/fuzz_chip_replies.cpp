// The chip's replies: a device that answers every command block the library writes with
// a well-framed reply (the command's tag, group and code, so that the transport takes it)
// whose status and payload come from the fuzz input. Discovery, the per-controller
// queries and the event comparison then decode whatever the "chip" said; device values
// must be range-checked before they index anything.
#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidDevice.h"
#include "controller/KirsaRaidEvents.h"
#include "controller/KirsaRaidInternal.h"
#include "platform/Clock.h"
#include "platform/RawDisk.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

using Block = std::array<uint8_t, KV900_BLOCK_SIZE>;

// The fuzz input, handed out front to back; once it is used up the chip answers zeros.
class Script {
public:
    Script(const uint8_t *pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    uint8_t byte() { return m_nUsed < m_nSize ? m_pData[m_nUsed++] : 0; }
    void fill(uint8_t *pOut, size_t nLength)
    {
        const size_t nTake = std::min(nLength, m_nSize - m_nUsed);
        std::memcpy(pOut, m_pData + m_nUsed, nTake);
        std::memset(pOut + nTake, 0, nLength - nTake);
        m_nUsed += nTake;
    }

private:
    const uint8_t *m_pData;
    size_t m_nSize;
    size_t m_nUsed = 0;
};

class ScriptedChip : public platform::RawDevice {
public:
    explicit ScriptedChip(Script &script) : m_script(script) {}

    ssize_t readAt(void *pBuffer, size_t nLength, uint64_t nOffset) override
    {
        if (nLength % KV900_BLOCK_SIZE != 0 || nOffset % KV900_BLOCK_SIZE != 0)
            return -1;
        auto *pOut = static_cast<uint8_t *>(pBuffer);
        for (size_t n = 0; n < nLength; n += KV900_BLOCK_SIZE) {
            const auto it = m_sectors.find((nOffset + n) / KV900_BLOCK_SIZE);
            if (it == m_sectors.end())
                std::memset(pOut + n, 0, KV900_BLOCK_SIZE);
            else
                std::memcpy(pOut + n, it->second.data(), KV900_BLOCK_SIZE);
        }
        return static_cast<ssize_t>(nLength);
    }

    ssize_t writeAt(const void *pBuffer, size_t nLength, uint64_t nOffset) override
    {
        if (nLength % KV900_BLOCK_SIZE != 0 || nOffset % KV900_BLOCK_SIZE != 0)
            return -1;
        const auto *pIn = static_cast<const uint8_t *>(pBuffer);
        for (size_t n = 0; n < nLength; n += KV900_BLOCK_SIZE) {
            Block &sector = m_sectors[(nOffset + n) / KV900_BLOCK_SIZE];
            std::memcpy(sector.data(), pIn + n, KV900_BLOCK_SIZE);
            Block plain;
            _Scrambling(sector.data(), plain.data(), KV900_BLOCK_SIZE);
            if (_GetLe32(plain.data() + KV900_OFF_VENDOR) == KV900_VENDOR_PRODUCT_ID)
                answer(plain, sector);
        }
        return static_cast<ssize_t>(nLength);
    }

private:
    // Keeps tag, group and code of the command; status and everything after the header
    // are the script's. A status byte of 0..0xEF counts as success, so that most replies
    // reach the decoders.
    void answer(Block &plain, Block &sector)
    {
        const uint8_t nStatus = m_script.byte();
        plain[KV900_OFF_STATUS] = nStatus < 0xF0 ? KV900_STATUS_OK : nStatus;
        m_script.fill(plain.data() + KV900_OFF_HEADER, KV900_BLOCK_SIZE - KV900_OFF_HEADER);
        _Scrambling(plain.data(), sector.data(), KV900_BLOCK_SIZE);
    }

    Script &m_script;
    std::map<uint64_t, Block> m_sectors;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static const bool st_bReady = [] {
        setenv("KIRSA_RAW_DEVICE_PATTERN", "/fuzz/rdisk%d", 1);
        platform::setSleepHook([](std::chrono::microseconds) {});
        SetVendorID(KV900_VENDOR_PRODUCT_ID);
        return true;
    }();
    (void)st_bReady;

    Script script(pData, nSize);
    // One device for the whole input: the sectors it keeps between opens are the disk's.
    auto chip = std::make_shared<ScriptedChip>(script);
    struct Handle : platform::RawDevice {
        std::shared_ptr<ScriptedChip> chip;
        ssize_t readAt(void *p, size_t n, uint64_t o) override { return chip->readAt(p, n, o); }
        ssize_t writeAt(const void *p, size_t n, uint64_t o) override { return chip->writeAt(p, n, o); }
    };
    platform::attachRawDevice("/fuzz/rdisk0", [chip] {
        auto handle = std::make_unique<Handle>();
        handle->chip = chip;
        return handle;
    });

    CONTROLLER controllers[KV900_MAX_CONTROLLERS];
    SetNotifyFlag(1);
    const uint8_t nFound = InitAllController(controllers);
    for (uint8_t c = 0; c < nFound && c < KV900_MAX_CONTROLLERS; ++c) {
        CONTROLLER record;
        GetControllerInfo(c, &record);
        FIRMWARE_INFO firmware;
        GetFirmwareInfo(c, &firmware);
        HW_MONITOR_INFO monitor;
        GetHwMonitorInfo(c, &monitor);
        for (uint8_t nPort = 0; nPort < KV900_MAX_PORTS; ++nPort) {
            SMART_ATTRIBUTE smart[KV900_SMART_ATTRIBUTES_READ];
            GetDiskSmartInfo(c, nPort, smart);
        }
        NOTIFICATION_GROUP group {};
        if (GetNotificationFlag(c, &group, &monitor) == 1) {
            CONTROLLER previous;
            EVENT_TYPE events[KV900_MAX_EVENTS];
            uint8_t nEvents = 0;
            const uint8_t nResult = ControllerEvent(c, &previous, &group, events, &nEvents);
            if (nResult != 255 && (nResult > KV900_MAX_EVENTS || nEvents > KV900_MAX_EVENTS))
                std::abort();
        }
    }
    platform::detachAllRawDevices();
    return 0;
}
