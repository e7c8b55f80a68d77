/*
 * Sends restart requests to logind over the system D-Bus and re-probes the SCSI disks through
 * sysfs and BLKRRPART, each replaceable by a hook stored in file-scope state under one mutex.
 * Every public entry copies its hook out under that mutex and calls the copy unlocked, so a hook
 * may itself call a setter without deadlocking the non-recursive mutex. requestReboot blocks on
 * the bus call. requestRebootAsync answers through a queued invocation or through a pending-call
 * watcher owned by `context`. realRescan returns at once when the emulator pattern is set.
 */
#include "platform/system/System.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <utility>

namespace platform {
namespace {

// One mutex guards both hooks; it is held only while a hook is copied or replaced, never while one
// runs.
std::mutex st_hookMutex;
RebootHook st_rebootHook;
RescanHook st_rescanHook;

// Returns a copy, so a concurrent setRebootHook cannot change the function while the caller is
// running it.
RebootHook currentRebootHook()
{
    std::lock_guard<std::mutex> guard(st_hookMutex);
    return st_rebootHook;
}

RebootOutcome unreachableBus(const QDBusConnection &bus)
{
    // The refusal text carries the bus library's last error message, so the caller can show why no
    // request was sent.
    return {false, "The system message bus cannot be reached: " + bus.lastError().message().toStdString()};
}

QDBusMessage rebootCall()
{
    // Both the blocking and the asynchronous request build the same Reboot call, so they differ
    // only in how the answer arrives.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Reboot"));
    call << true;  // interactive: logind may ask the user to authorise
    // Lets the bus peer start an authorisation prompt instead of refusing at once for lack of
    // permission.
    call.setInteractiveAuthorizationAllowed(true);
    return call;
}

RebootOutcome outcomeOf(const QDBusMessage &reply)
{
    // Only an error reply counts as a refusal, with logind's text as the reason; any other reply
    // is accepted with an empty reason.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return {false, reply.errorMessage().toStdString()};
    return {true, {}};
}

RebootOutcome realReboot()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return unreachableBus(bus);
    // Blocks the calling thread until logind replies or the bus call times out; either way the
    // reply passes through outcomeOf.
    return outcomeOf(bus.call(rebootCall()));
}

void deliverLater(QObject *context, RebootDone done, RebootOutcome outcome)
{
    // The queued connection means `done` runs on a later pass of `context`'s event loop and never
    // inside the caller; the outcome is captured by value, so it outlives this frame.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); }, Qt::QueuedConnection);
}

bool writeRescan(const std::filesystem::path &rescanFile)
{
    // Success is read from the stream state after the flush, so a file that cannot be opened or
    // written makes this false.
    std::ofstream out(rescanFile);
    out << "1";
    out.flush();
    return static_cast<bool>(out);
}

bool rereadPartitions(const std::string &blockName)
{
    const std::string node = "/dev/" + blockName;
    const int fd = ::open(node.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // BLKRRPART fails, and this returns false, when the kernel refuses to re-read, for example
    // while a partition is in use.
    const bool bOk = ::ioctl(fd, BLKRRPART) == 0;
    ::close(fd);
    return bOk;
}

void realRescan()
{
    namespace fs = std::filesystem;
    // Emulated enclosures are files of the emulator, not SCSI disks of this machine:
    // re-probing the host's disks for them would only disturb the host.
    if (const char *pattern = std::getenv("KIRSA_RAW_DEVICE_PATTERN"); pattern && *pattern) {
        // Prints the same "Found" and "Scan success" lines as a real scan, so whatever reads
        // standard output sees one success for the emulated enclosures.
        std::printf("Found: %s...\nScan success\n", pattern);
        std::fflush(stdout);
        return;
    }
    std::error_code error;
    const fs::path scsiDevices("/sys/class/scsi_device");
    // The error_code overload does not throw; a missing sysfs class only prints a message.
    fs::directory_iterator it(scsiDevices, error);
    if (error) {
        std::printf("No SCSI devices to probe: %s\n", error.message().c_str());
        return;
    }
    for (const fs::directory_entry &entry : it) {
        const fs::path device = entry.path() / "device";
        std::printf("Found: %s...\n", entry.path().filename().c_str());
        bool bOk = writeRescan(device / "rescan");
        fs::directory_iterator blocks(device / "block", error);
        if (!error) {
            for (const fs::directory_entry &block : blocks)
                bOk = rereadPartitions(block.path().filename().string()) && bOk;
        }
        // Reset so the next SCSI device's block listing starts without this one's error.
        error.clear();
        std::printf(bOk ? "Scan success\n" : "Scan failed\n");
    }
    std::fflush(stdout);
}

} // namespace

RebootOutcome requestReboot()
{
    const RebootHook hook = currentRebootHook();
    return hook ? hook() : realReboot();
}

void requestRebootAsync(QObject *context, RebootDone done)
{
    if (const RebootHook hook = currentRebootHook()) {
        // A hook's answer is also delivered through the queue, so callers see the same ordering as
        // with a real bus answer.
        deliverLater(context, std::move(done), hook());
        return;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        deliverLater(context, std::move(done), unreachableBus(bus));
        return;
    }
    // No time-out of our own: the answer comes once the user has decided at logind's
    // prompt, however long that takes; a vanished bus ends the call with an error.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(rebootCall(), std::numeric_limits<int>::max()), context);
    // The watcher belongs to `context`: if `context` is destroyed first, the watcher and this
    // connection go with it and `done` is never called.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         // deleteLater, because the watcher is still emitting `finished` while
                         // this runs.
                         finished->deleteLater();
                         done(outcomeOf(finished->reply()));
                     });
}

void setRebootHook(RebootHook hook)
{
    std::lock_guard<std::mutex> guard(st_hookMutex);
    st_rebootHook = std::move(hook);
}

void rescanBlockDevices()
{
    RescanHook hook;
    {
        // The lock ends with this block, so the hook, or the real rescan, runs without it.
        std::lock_guard<std::mutex> guard(st_hookMutex);
        hook = st_rescanHook;
    }
    if (hook)
        hook();
    else
        realRescan();
}

void setRescanHook(RescanHook hook)
{
    std::lock_guard<std::mutex> guard(st_hookMutex);
    st_rescanHook = std::move(hook);
}

} // namespace platform
