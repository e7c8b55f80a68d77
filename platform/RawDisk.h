// Raw access to the disks behind which enclosure controllers answer. Every open goes
// through here so that tests can attach an emulated device to a node name.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// One open raw disk. Reads and writes are whole 512-byte sectors at sector offsets.
class RawDevice {
public:
    virtual ~RawDevice() = default;
    virtual ssize_t readAt(void *buffer, size_t length, uint64_t offset) = 0;
    virtual ssize_t writeAt(const void *buffer, size_t length, uint64_t offset) = 0;
    // What the node led to when it was opened: the same text for the same disk, another
    // one for any other disk that is later given the same name.
    virtual std::string identity() const { return m_szIdentity; }
    void setIdentity(std::string szIdentity) { m_szIdentity = std::move(szIdentity); }
    // The node name it was opened under, for messages ("" for a device made directly).
    const std::string &nodePath() const { return m_szNodePath; }
    void setNodePath(std::string szPath) { m_szNodePath = std::move(szPath); }

private:
    std::string m_szIdentity;
    std::string m_szNodePath;
};

constexpr int kRawDeviceNodeCount = 16;

// Path of node n (0..15) that discovery scans, or "" when there is no such node.
// KIRSA_RAW_DEVICE_PATTERN (a path with one %d) replaces the enclosure allow-list.
std::string rawDeviceNodePath(int n);

// Opens a node read-write and locks it exclusively until the device is closed, waiting up
// to kRawDeviceLockWait for another holder; attached devices come first. nullptr on failure.
constexpr auto kRawDeviceLockWait = std::chrono::seconds(1);
std::unique_ptr<RawDevice> openRawDevice(const std::string &path);

// Test seam: an in-process device answers opens of `path`. The factory may return
// nullptr to make the open fail.
using RawDeviceFactory = std::function<std::unique_ptr<RawDevice>()>;
void attachRawDevice(const std::string &path, RawDeviceFactory factory);
void detachRawDevice(const std::string &path);
void detachAllRawDevices();

} // namespace platform
