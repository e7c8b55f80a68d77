// Start-up's discovery for tests that run the real window over the emulator daemon: the
// service looks only at the daemon's nodes and records whether it found a controller.
#pragma once

#include "controller/kv900_protocol.h"
#include "service/KirsaRaidAPI.h"
#include "tests/support/EmulatorDaemon.h"

namespace emutest {

// True when the service found a controller behind the daemon's nodes.
inline bool DiscoverControllers(const EmulatorDaemon &daemon)
{
    qputenv("KIRSA_RAW_DEVICE_PATTERN", daemon.nodePattern().toLocal8Bit());
    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    DeviceAccessGuard guard;
    if (!guard.owns())
        return false;
    g_KirsaRaidAPI.SetInitState(g_KirsaRaidAPI.InitializeAllControllerInfo() != 0);
    return g_KirsaRaidAPI.GetInitState();
}

} // namespace emutest
