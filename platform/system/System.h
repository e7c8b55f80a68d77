// Machine-wide actions: asking the session manager to restart the computer, and asking
// the kernel to re-probe its disks after the RAID layout changed. Both go through hooks
// so that tests and the emulated enclosures never touch the real machine.
#pragma once

#include <functional>
#include <string>

class QObject;

namespace platform {

struct RebootOutcome {
    bool bAccepted = false;
    std::string szReason; // why the restart was refused, when it was
};

// Asks systemd-logind to restart the computer and waits for the answer (interactive, so
// an authorisation prompt may appear). Never calls reboot(2).
RebootOutcome requestReboot();

using RebootDone = std::function<void(const RebootOutcome &)>;
// The same request without waiting: logind may first ask the user to authorise, for as
// long as that takes. `done` gets the answer later on the event loop of `context`'s
// thread, never from inside this call, and not at all when `context` is gone by then.
void requestRebootAsync(QObject *context, RebootDone done);

using RebootHook = std::function<RebootOutcome()>;
// Replaces logind's answer to both requests; an empty hook restores the real one.
void setRebootHook(RebootHook hook);

// Re-probes every SCSI disk (sysfs rescan) and re-reads the partition tables of their
// whole-disk block devices (BLKRRPART), printing the progress lines on standard output.
// With KIRSA_RAW_DEVICE_PATTERN set (emulated enclosures) the host's disks are left alone.
void rescanBlockDevices();

using RescanHook = std::function<void()>;
// Replaces the re-probe; an empty hook restores the real one.
void setRescanHook(RescanHook hook);

} // namespace platform
