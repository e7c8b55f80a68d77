/*
 * Watches for disks and device nodes coming and going, and raises a flag when they do. run() opens
 * a udev monitor for block disks, an optional inotify watch on the folder named by
 * KIRSA_RAW_DEVICE_PATTERN, and the stop eventfd, then polls all three. Each pass gathers every
 * change it sees and calls raiseFlag once. stop() writes to the eventfd to end the wait; the
 * destructor calls stop() and then wait(). A descriptor that failed to open stays -1, and poll
 * ignores it.
 */
#include "service/NotificationThread.h"

#include "service/KirsaRaidAPI.h"

#include "platform/BlockDevices.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QRegularExpression>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kNodeCount = 16;
// Used as the poll timeout whenever the loop is timed, not only for the presence check.
constexpr int kPresenceCheckMs = 1000;

// A single deleter type, overloaded by pointer type, serves all three udev handle kinds.
struct UdevDeleter {
    void operator()(udev *p) const { udev_unref(p); }
    void operator()(udev_monitor *p) const { udev_monitor_unref(p); }
    void operator()(udev_device *p) const { udev_device_unref(p); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Owns one descriptor, with -1 meaning none; it cannot be copied, so the descriptor is closed
// exactly once.
class FileDescriptor {
public:
    explicit FileDescriptor(int nFd = -1) : nFd(nFd) {}
    ~FileDescriptor()
    {
        if (nFd >= 0)
            ::close(nFd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return nFd; }

private:
    int nFd;
};

// Block disks coming and going, as udev announces them once it has processed them.
UdevPtr<udev_monitor> _openUdevMonitor(UdevPtr<udev> &context)
{
    // The context lives in the caller's pointer; in run() it is declared before the monitor, so it
    // is destroyed after it.
    context.reset(udev_new());
    if (!context)
        return {};
    UdevPtr<udev_monitor> monitor(udev_monitor_new_from_netlink(context.get(), "udev"));
    // Any failure returns an empty monitor, and run() then polls -1 in its place.
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "block", "disk") < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0)
        return {};
    return monitor;
}

// The device nodes named by KIRSA_RAW_DEVICE_PATTERN: their folder, the pattern of their
// file names, and the sixteen paths.
struct NodeFolder {
    bool bActive = false;
    std::string szFolder;
    QRegularExpression nameMatcher;
    std::array<std::string, kNodeCount> szNodes;
    std::array<bool, kNodeCount> bPresent{};
    int nWatch = -1;

    // Only the first "%d" counts. For example, "/dev/ctl%d" gives the folder "/dev", the matcher
    // "^ctl[0-9]+$" and the nodes "/dev/ctl0" to "/dev/ctl15". A pattern without "%d" leaves
    // bActive false.
    explicit NodeFolder(const char *szPattern)
    {
        if (!szPattern)
            return;
        const std::string szFull(szPattern);
        const size_t nSlash = szFull.rfind('/');
        const std::string szName = nSlash == std::string::npos ? szFull : szFull.substr(nSlash + 1);
        const size_t nFormat = szName.find("%d");
        if (nFormat == std::string::npos)
            return;
        szFolder = nSlash == std::string::npos ? std::string(".") : nSlash == 0 ? std::string("/") : szFull.substr(0, nSlash);
        // Prefix and suffix are escaped so that they match literally; the digits part accepts any
        // number, not just 0 to 15.
        nameMatcher.setPattern(QStringLiteral("^%1[0-9]+%2$")
                                   .arg(QRegularExpression::escape(QString::fromStdString(szName.substr(0, nFormat))),
                                        QRegularExpression::escape(QString::fromStdString(szName.substr(nFormat + 2)))));
        for (int n = 0; n < kNodeCount; ++n) {
            char szPath[4096];
            std::snprintf(szPath, sizeof szPath, "%s/%s%d%s", szFolder.c_str(), szName.substr(0, nFormat).c_str(), n,
                          szName.substr(nFormat + 2).c_str());
            szNodes[n] = szPath;
        }
        bActive = true;
        // The first snapshot is taken here, so the first presenceChanged compares against the
        // state at construction.
        bPresent = _presence();
    }

    std::array<bool, kNodeCount> _presence() const
    {
        std::array<bool, kNodeCount> present{};
        struct stat info;
        for (int n = 0; n < kNodeCount; ++n)
            present[n] = ::stat(szNodes[n].c_str(), &info) == 0;
        return present;
    }

    // True when a node appeared or vanished since the last check.
    bool presenceChanged()
    {
        const std::array<bool, kNodeCount> present = _presence();
        const bool bChanged = present != bPresent;
        bPresent = present;
        return bChanged;
    }

    // (Re)arms the inotify watch; the folder may appear only later, e.g. when mounted.
    void watch(int nInotifyFd)
    {
        // A failed add leaves nWatch at -1, and run() retries it on every pass.
        if (nWatch < 0 && nInotifyFd >= 0)
            nWatch = inotify_add_watch(nInotifyFd, szFolder.c_str(),
                                       IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                           IN_MOVE_SELF | IN_UNMOUNT);
    }

    // Drains the inotify events; true when one concerns a device node.
    bool drainInotify(int nInotifyFd)
    {
        bool bNodeChanged = false;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t nRead = ::read(nInotifyFd, buffer, sizeof buffer);
            // The descriptor is non-blocking, so once it is drained, read fails with EAGAIN and
            // the loop ends.
            if (nRead <= 0)
                break;
            for (ssize_t nAt = 0; nAt + static_cast<ssize_t>(sizeof(inotify_event)) <= nRead;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + nAt);
                // IN_IGNORED means the kernel dropped the watch, for example when the folder was
                // deleted or unmounted; clearing nWatch lets watch() add it again.
                if (event->mask & IN_IGNORED)
                    nWatch = -1;
                else if (event->len > 0 &&
                         nameMatcher.match(QString::fromLocal8Bit(event->name, qstrnlen(event->name, event->len)))
                             .hasMatch())
                    bNodeChanged = true;
                // Each record is the header followed by len bytes of NUL-padded name.
                nAt += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return bNodeChanged;
    }
};

} // namespace

// If eventfd fails, nWakeFd stays -1, and run() then polls with a timeout so that it still notices
// the interruption request.
NotificationThread::NotificationThread(QObject *parent)
    : QThread(parent)
    , raiseFlag([] { g_KirsaRaidAPI.SetNotificationFlag(true); })
    , nWakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

NotificationThread::~NotificationThread()
{
    // The acquire load pairs with the release store made by EndMark in run().
    stop();
    wait();
    bRunEnded.load(std::memory_order_acquire);
    if (nWakeFd >= 0)
        ::close(nWakeFd);
}

void NotificationThread::stop()
{
    // requestInterruption alone would not end an untimed poll; the eventfd write makes fds[0]
    // readable.
    requestInterruption();
    if (nWakeFd >= 0) {
        const uint64_t nOne = 1;
        [[maybe_unused]] const ssize_t nWritten = ::write(nWakeFd, &nOne, sizeof nOne);
    }
}

void NotificationThread::setRaiseFlag(std::function<void()> newRaiseFlag)
{
    raiseFlag = std::move(newRaiseFlag);
}

void NotificationThread::run()
{
    // The destructor stores the end mark on every way out of run().
    struct EndMark {
        std::atomic<bool> &bEnded;
        ~EndMark() { bEnded.store(true, std::memory_order_release); }
    } endMark{bRunEnded};

    std::fputs("RegisterNotifyCallback enter\n", stdout);
    std::fflush(stdout);

    UdevPtr<udev> context;
    UdevPtr<udev_monitor> monitor = _openUdevMonitor(context);
    platform::DiskEventFilter diskEvents(platform::probedDiskNames, "/sys/block");
    NodeFolder nodes(std::getenv("KIRSA_RAW_DEVICE_PATTERN"));
    const FileDescriptor inotifyFd(nodes.bActive ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1);
    if (nodes.bActive)
        nodes.watch(inotifyFd.get());

    // Raised once when armed, so the monitor's first pass always re-discovers.
    raiseFlag();

    while (!isInterruptionRequested()) {
        pollfd fds[3] = {{nWakeFd, POLLIN, 0},
                         {monitor ? udev_monitor_get_fd(monitor.get()) : -1, POLLIN, 0},
                         {inotifyFd.get(), POLLIN, 0}};
        // Without a wake-up descriptor the stop request is polled instead.
        const bool bTimed = nodes.bActive || nWakeFd < 0;
        const int nReady = ::poll(fds, 3, bTimed ? kPresenceCheckMs : -1);
        // EINTR simply starts another pass; any other poll error ends run().
        if (nReady < 0 && errno != EINTR)
            break;
        // Any event on the wake descriptor ends the loop.
        if (fds[0].revents)
            break;
        bool bChanged = false;
        if (fds[1].revents & POLLIN) {
            // Reads every queued device until none is left; each one is released at the end of its
            // iteration.
            while (const UdevPtr<udev_device> device{udev_monitor_receive_device(monitor.get())}) {
                const char *szAction = udev_device_get_action(device.get());
                const char *szName = udev_device_get_sysname(device.get());
                if (szAction && szName && diskEvents.concerns(szAction, szName))
                    bChanged = true;
            }
        } else if (fds[1].revents) {
            monitor.reset();  // a broken netlink socket would wake the loop forever
        }
        // The drain is evaluated first, so the queue is emptied even when bChanged is already
        // true.
        if (fds[2].revents & POLLIN)
            bChanged = nodes.drainInotify(inotifyFd.get()) || bChanged;
        if (nodes.bActive) {
            nodes.watch(inotifyFd.get());
            // The presence check runs on every pass, not only on timeouts.
            bChanged = nodes.presenceChanged() || bChanged;
        }
        if (bChanged)
            raiseFlag();
    }
}
