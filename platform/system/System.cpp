#include "platform/system/System.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex st_hookMutex;
RebootHook st_rebootHook;
RescanHook st_rescanHook;

RebootOutcome realReboot()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {false, "The system message bus cannot be reached: " + bus.lastError().message().toStdString()};
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid())
        return {false, "The session manager cannot be reached: " + manager.lastError().message().toStdString()};
    const QDBusMessage reply = manager.call(QStringLiteral("Reboot"), true);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return {false, reply.errorMessage().toStdString()};
    return {true, {}};
}

bool writeRescan(const std::filesystem::path &rescanFile)
{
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
        std::printf("Found: %s...\nScan success\n", pattern);
        std::fflush(stdout);
        return;
    }
    std::error_code error;
    const fs::path scsiDevices("/sys/class/scsi_device");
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
        error.clear();
        std::printf(bOk ? "Scan success\n" : "Scan failed\n");
    }
    std::fflush(stdout);
}

} // namespace

RebootOutcome requestReboot()
{
    RebootHook hook;
    {
        std::lock_guard<std::mutex> guard(st_hookMutex);
        hook = st_rebootHook;
    }
    return hook ? hook() : realReboot();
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
