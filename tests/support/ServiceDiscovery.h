// Start-up's discovery for tests that run the real window over the emulator daemon: the
// service looks only at the daemon's nodes and records whether it found a controller.
#pragma once

#include "controller/kv900_protocol.h"
#include "service/KirsaRaidAPI.h"
#include "tests/support/EmulatorDaemon.h"

namespace emutest {

// True when the service found a controller behind the nodes of `pattern` (a path with one
// %d). The library scans afresh even when an earlier test of the process scanned.
inline bool DiscoverControllersAt(const QByteArray &pattern)
{
    qputenv("KIRSA_RAW_DEVICE_PATTERN", pattern);
    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    g_KirsaRaidAPI.SetNotificationFlag(true);
    DeviceAccessGuard guard;
    if (!guard.owns())
        return false;
    g_KirsaRaidAPI.SetInitState(g_KirsaRaidAPI.InitializeAllControllerInfo() != 0);
    return g_KirsaRaidAPI.GetInitState();
}

// True when the service found a controller behind the daemon's nodes.
inline bool DiscoverControllers(const EmulatorDaemon &daemon)
{
    return DiscoverControllersAt(daemon.nodePattern().toLocal8Bit());
}

} // namespace emutest
