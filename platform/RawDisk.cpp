/*
 * Chooses the whole disks that discovery may use and opens them. Enclosure disks are found in a
 * sysfs block tree by SCSI vendor and model, or by the IDs of the nearest USB device. A disk is
 * dropped when it holds a root, boot or swap device; the sorted survivors, or the paths an
 * environment pattern gives, map node indexes to paths. DiskEventFilter compares partition layouts
 * to decide which udev events matter. openRawDevice returns a factory's device for an attached
 * path; otherwise it opens the node, with O_DIRECT for block devices, under an exclusive flock.
 */
#include "platform/RawDisk.h"
#include "platform/BlockDevices.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The enclosure allow-list; packaging/70-kv900-enclosure.rules names the same identities.
constexpr ScsiIdentity st_scsiIdentities[] = {
    {"KIRSA", "KV900"},
    {"KV900", ""},
};

// Compared with idVendor and idProduct as read from sysfs and parsed as hexadecimal.
constexpr UsbIdentity st_usbIdentities[] = {
    {0x0900, 0x1D6B},
};

// For O_DIRECT, the bounce buffers' address and allocated size are both multiples of this.
constexpr size_t kDirectAlignment = 4096;

// What attachRawDevice registered under a path: a factory that openRawDevice calls instead of
// opening the node.
struct Attachment {
    RawDeviceFactory factory;
    uint64_t nSerial; // a new attachment under the same name is another device
};
// Guards st_attached and st_nAttachSerial. openRawDevice copies an entry under it and calls the
// factory after releasing it, so a factory may attach or detach without deadlock.
std::mutex st_attachMutex;
std::map<std::string, Attachment> st_attached;
uint64_t st_nAttachSerial = 0;

std::string trimmed(std::string text)
{
    const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
    text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
    return text;
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Only the first line, trimmed; a missing or unreadable file gives an empty string.
std::string readSysfsValue(const fs::path &path)
{
    std::ifstream in(path);
    std::string value;
    std::getline(in, value);
    return trimmed(value);
}

// Both sysfs values are upper-cased; the vendor must equal an entry's vendor and the model must
// start with its prefix, so an empty prefix accepts any model. Vendor " kirsa " with model "kv900
// raid" becomes "KIRSA" and "KV900 RAID" and matches the first entry, while an unreadable vendor
// never matches.
bool matchesScsiIdentity(const fs::path &disk)
{
    const std::string szVendor = upper(readSysfsValue(disk / "device" / "vendor"));
    const std::string szModel = upper(readSysfsValue(disk / "device" / "model"));
    if (szVendor.empty())
        return false;
    for (const ScsiIdentity &id : st_scsiIdentities) {
        if (szVendor == id.szVendor && szModel.rfind(id.szModelPrefix, 0) == 0)
            return true;
    }
    return false;
}

// The nearest USB device above the disk decides; farther ancestors are hubs.
bool matchesUsbIdentity(const fs::path &disk)
{
    std::error_code ec;
    // canonical follows the device link into the physical device tree, so each parent_path step
    // climbs to the real parent device.
    fs::path dir = fs::canonical(disk / "device", ec);
    if (ec)
        return false;
    // At most 16 levels, stopping at the root; a directory without both ID files is passed over.
    for (int nLevel = 0; nLevel < 16 && dir.has_relative_path(); ++nLevel, dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec) || !fs::exists(dir / "idProduct", ec))
            continue;
        // Text that does not parse as hexadecimal gives 0.
        const unsigned long nVendor = std::strtoul(readSysfsValue(dir / "idVendor").c_str(), nullptr, 16);
        const unsigned long nProduct = std::strtoul(readSysfsValue(dir / "idProduct").c_str(), nullptr, 16);
        for (const UsbIdentity &id : st_usbIdentities) {
            if (nVendor == id.nVendor && nProduct == id.nProduct)
                return true;
        }
        return false;
    }
    return false;
}

// Writes "major:minor" as sysfs dev files do, for example "8:16", so holdsDevice can compare the
// two directly.
std::string deviceNumber(dev_t nDevice)
{
    return std::to_string(major(nDevice)) + ":" + std::to_string(minor(nDevice));
}

// Device numbers ("major:minor") of the file systems the computer runs from ("/",
// "/boot" and below) and of its swap areas. Other mounted file systems do not count: an
// enclosure's RAID volume is normally mounted.
std::set<std::string> systemDevices(const std::string &mountInfoPath, const std::string &swapsPath)
{
    std::set<std::string> devices;
    std::ifstream in(mountInfoPath);
    std::string szLine;
    while (std::getline(in, szLine)) {
        std::istringstream fields(szLine);
        std::string szId, szParent, szDevice, szRoot, szMountPoint;
        // A mountinfo line starts with the mount ID, the parent ID, major:minor, the root and the
        // mount point.
        fields >> szId >> szParent >> szDevice >> szRoot >> szMountPoint;
        // Accepts "/", "/boot" and anything under "/boot/", such as "/boot/efi", but not
        // "/bootfs".
        if (szMountPoint != "/" && szMountPoint != "/boot" && szMountPoint.rfind("/boot/", 0) != 0)
            continue;
        if (!szDevice.empty())
            devices.insert(szDevice);
        // File systems such as btrfs report an anonymous number; their source names the disk.
        const size_t nSeparator = szLine.find(" - ");
        if (nSeparator == std::string::npos)
            continue;
        std::istringstream tail(szLine.substr(nSeparator + 3));
        std::string szType, szSource;
        tail >> szType >> szSource;
        struct stat st {};
        // Only a source that is a block device node under /dev adds its number.
        if (szSource.rfind("/dev/", 0) == 0 && ::stat(szSource.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
            devices.insert(deviceNumber(st.st_rdev));
    }
    // A swap partition is its device; a swap file lies on the file system's device.
    std::ifstream swaps(swapsPath);
    std::getline(swaps, szLine); // heading
    while (std::getline(swaps, szLine)) {
        std::istringstream fields(szLine);
        std::string szName;
        fields >> szName;
        struct stat st {};
        if (!szName.empty() && ::stat(szName.c_str(), &st) == 0)
            devices.insert(deviceNumber(S_ISBLK(st.st_mode) ? st.st_rdev : st.st_dev));
    }
    return devices;
}

// A block device (disk, partition or a device stacked on them) holds one of the devices.
bool holdsDevice(const fs::path &dir, const std::set<std::string> &mounted, int nDepth)
{
    if (nDepth > 8)
        return true; // deeper stacks than this are not expected; stay away from them
    // The sysfs dev file gives this device's "major:minor"; a match with a system device excludes
    // the disk.
    if (mounted.count(readSysfsValue(dir / "dev")))
        return true;
    std::error_code ec;
    // holders lists the devices stacked on this one, and each is searched in turn; a missing
    // directory only leaves the loop empty.
    for (const auto &holder : fs::directory_iterator(dir / "holders", ec)) {
        if (holdsDevice(holder.path(), mounted, nDepth + 1))
            return true;
    }
    for (const auto &child : fs::directory_iterator(dir, ec)) {
        if (fs::exists(child.path() / "partition", ec) && holdsDevice(child.path(), mounted, nDepth + 1))
            return true;
    }
    return false;
}

// A block device is its device number and the kernel's path to the disk behind it (a
// disk plugged in again gets a new SCSI host, so a new path) with its identifier; a
// file is its file system and inode.
std::string nodeIdentity(const struct stat &st)
{
    if (!S_ISBLK(st.st_mode))
        return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    const std::string szNumber = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    const fs::path sysfs = fs::path("/sys/dev/block") / szNumber;
    std::error_code ec;
    const fs::path disk = fs::canonical(sysfs, ec);
    return "block " + szNumber + " " + (ec ? std::string() : disk.string()) + " " +
           readSysfsValue(sysfs / "device" / "wwid") + " " + readSysfsValue(sysfs / "loop" / "backing_file");
}

class FileRawDevice final : public RawDevice {
public:
    // Owns fd and closes it on destruction; copying is deleted so the descriptor is closed only
    // once.
    FileRawDevice(int fd, bool bDirect) : m_fd(fd), m_bDirect(bDirect) {}
    ~FileRawDevice() override { ::close(m_fd); }
    FileRawDevice(const FileRawDevice &) = delete;
    FileRawDevice &operator=(const FileRawDevice &) = delete;

    ssize_t readAt(void *buffer, size_t length, uint64_t offset) override
    {
        if (!m_bDirect)
            return retry([&] { return ::pread(m_fd, buffer, length, static_cast<off_t>(offset)); });
        // Direct reads go through a bounce buffer rounded up to whole sectors: a 100-byte read
        // fetches 512 bytes, copies 100 and returns 100.
        Bounce bounce(length);
        if (!bounce.data)
            return -1;
        const ssize_t nRead = retry([&] { return ::pread(m_fd, bounce.data, bounce.size, static_cast<off_t>(offset)); });
        if (nRead > 0)
            std::memcpy(buffer, bounce.data, std::min(length, static_cast<size_t>(nRead)));
        // Never reports more than the caller's length; a failed pread comes back as its negative
        // result.
        return nRead < 0 ? nRead : std::min(static_cast<ssize_t>(length), nRead);
    }

    ssize_t writeAt(const void *buffer, size_t length, uint64_t offset) override
    {
        if (!m_bDirect)
            return retry([&] { return ::pwrite(m_fd, buffer, length, static_cast<off_t>(offset)); });
        Bounce bounce(length);
        // A length that is not a multiple of 512, such as 100 (bounce size 512), is refused with
        // -1 before anything is written.
        if (!bounce.data || bounce.size != length)
            return -1; // direct I/O moves whole sectors; a partial sector would clobber its tail
        std::memcpy(bounce.data, buffer, length);
        return retry([&] { return ::pwrite(m_fd, bounce.data, length, static_cast<off_t>(offset)); });
    }

private:
    // O_DIRECT needs a buffer aligned to the page; lengths are whole sectors.
    struct Bounce {
        // The size rounds up to a multiple of 512, then the allocation rounds up to 4096, because
        // aligned_alloc needs a size that is a multiple of the alignment. A length of 1000 gives
        // size 1024 and a 4096-byte buffer; data is null when allocation fails.
        explicit Bounce(size_t length)
            : size((length + 511) / 512 * 512),
              data(std::aligned_alloc(kDirectAlignment, (size + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment))
        {
        }
        ~Bounce() { std::free(data); }
        Bounce(const Bounce &) = delete;
        Bounce &operator=(const Bounce &) = delete;
        size_t size;
        void *data;
    };

    // Repeats the call while it fails with EINTR, so a signal never ends an I/O call early.
    template <typename Io>
    static ssize_t retry(Io io)
    {
        ssize_t n;
        do {
            n = io();
        } while (n < 0 && errno == EINTR);
        return n;
    }

    int m_fd;
    bool m_bDirect;
};

} // namespace

// Walks the pattern, skipping "%%" pairs and failing on a lone trailing '%' or on any conversion
// other than d. "/dev/kv%d" and "/x%%/n%d" pass; "/dev/kv%d%d", "/dev/kv" and "/dev/%s%d" fail.
bool isValidNodePattern(const std::string &pattern)
{
    int nConversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        if (i + 1 >= pattern.size())
            return false;
        const char next = pattern[++i];
        if (next == '%')
            continue;
        if (next != 'd')
            return false;
        ++nConversions;
    }
    return nConversions == 1;
}

std::span<const ScsiIdentity> enclosureScsiIdentities()
{
    return st_scsiIdentities;
}

std::span<const UsbIdentity> enclosureUsbIdentities()
{
    return st_usbIdentities;
}

std::vector<std::string> enclosureDiskNames(const std::string &sysBlockDir, const std::string &mountInfoPath,
                                            const std::string &swapsPath)
{
    const std::set<std::string> system = systemDevices(mountInfoPath, swapsPath);
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable sysBlockDir gives an empty list, since the error code ends the
    // iteration.
    for (const auto &entry : fs::directory_iterator(sysBlockDir, ec)) {
        const fs::path disk = entry.path();
        if (!matchesScsiIdentity(disk) && !matchesUsbIdentity(disk))
            continue;
        if (holdsDevice(disk, system, 0))
            continue;
        names.push_back(disk.filename().string());
    }
    // Sorted as strings, so "sdaa" comes before "sdb"; names beyond kRawDeviceNodeCount are
    // dropped after sorting.
    std::sort(names.begin(), names.end());
    if (names.size() > static_cast<size_t>(kRawDeviceNodeCount))
        names.resize(kRawDeviceNodeCount);
    return names;
}

// Maps a node index to a path. The environment pattern is used when it is set, valid and fits in
// 4096 bytes; otherwise the path is the index-th enclosure disk as scanned at this call, so an
// index can name another disk after disks come or go.
std::string rawDeviceNodePath(int n)
{
    // An index out of range gives an empty path, which openRawDevice refuses.
    if (n < 0 || n >= kRawDeviceNodeCount)
        return {};
    if (const char *pattern = std::getenv("KIRSA_RAW_DEVICE_PATTERN"); pattern && *pattern) {
        char szPath[4096];
        int nLength = -1;
        if (isValidNodePattern(pattern))
            nLength = std::snprintf(szPath, sizeof szPath, pattern, n);
        // snprintf returns the untruncated length, so a result as long as the buffer or longer
        // means truncation and falls through to the scan.
        if (nLength > 0 && static_cast<size_t>(nLength) < sizeof szPath)
            return szPath;
        // Said once per run: discovery asks for every node twice per scan.
        static std::once_flag st_warned;
        std::call_once(st_warned, [] {
            std::fprintf(stderr, "KIRSA_RAW_DEVICE_PATTERN must be a path with exactly one %%d and no other %% "
                                 "conversion; it is ignored and the enclosure disks are scanned.\n");
        });
    }
    const std::vector<std::string> names = enclosureDiskNames("/sys/block", "/proc/self/mountinfo", "/proc/swaps");
    if (static_cast<size_t>(n) >= names.size())
        return {};
    return "/dev/" + names[static_cast<size_t>(n)];
}

std::vector<std::string> probedDiskNames()
{
    // Without the variable, the probed disks are the enclosure scan. With it, each node path is
    // resolved and kept only when it leads to a block device directly under /dev, so a link
    // /dev/kv0 to /dev/sdc gives "sdc".
    if (!std::getenv("KIRSA_RAW_DEVICE_PATTERN"))
        return enclosureDiskNames("/sys/block", "/proc/self/mountinfo", "/proc/swaps");
    std::vector<std::string> names;
    for (int n = 0; n < kRawDeviceNodeCount; ++n) {
        std::error_code ec;
        const fs::path target = fs::canonical(rawDeviceNodePath(n), ec);
        struct stat st {};
        if (!ec && target.parent_path() == "/dev" && ::stat(target.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
            names.push_back(target.filename().string());
    }
    return names;
}

DiskEventFilter::DiskEventFilter(NameLister listProbed, std::string sysBlockDir)
    : m_listProbed(std::move(listProbed)), m_szSysBlockDir(std::move(sysBlockDir))
{
    // Records the layout of each disk probed at construction, so the first "change" of such a disk
    // is compared with that layout.
    for (const std::string &szName : m_listProbed())
        m_layouts[szName] = layoutOf(szName);
}

bool DiskEventFilter::probed(const std::string &szName) const
{
    // Asks the lister on every call, so the answer follows the disks present now.
    const std::vector<std::string> names = m_listProbed();
    return std::find(names.begin(), names.end(), szName) != names.end();
}

// The disk's size and the start and size of each of its partitions.
std::string DiskEventFilter::layoutOf(const std::string &szName) const
{
    // Partition entries go into a set, so their order does not depend on directory order: a disk
    // of size 1000 with one partition at 8 of size 500 gives "1000 8+500".
    const fs::path disk = fs::path(m_szSysBlockDir) / szName;
    std::set<std::string> partitions;
    std::error_code ec;
    for (const auto &child : fs::directory_iterator(disk, ec)) {
        if (fs::exists(child.path() / "partition", ec))
            partitions.insert(readSysfsValue(child.path() / "start") + "+" + readSysfsValue(child.path() / "size"));
    }
    std::string szLayout = readSysfsValue(disk / "size");
    for (const std::string &szPartition : partitions)
        szLayout += " " + szPartition;
    return szLayout;
}

bool DiskEventFilter::concerns(const std::string &szAction, const std::string &szName)
{
    // A removal matters only for a disk that is tracked; erase returns 1 for it and 0 for any
    // other name.
    if (szAction == "remove")
        return m_layouts.erase(szName) > 0;
    if (szAction != "add" && szAction != "change")
        return false;
    // A disk that is no longer probed is forgotten, so its next event counts if it becomes probed
    // again.
    if (!probed(szName)) {
        m_layouts.erase(szName);
        return false;
    }
    const std::string szLayout = layoutOf(szName);
    const auto it = m_layouts.find(szName);
    // An "add" of a probed disk always counts; a "change" counts only when no layout is stored or
    // the layout differs. The layout stored here is what the next change is compared with.
    if (szAction == "change" && it != m_layouts.end() && it->second == szLayout)
        return false;
    m_layouts[szName] = szLayout;
    return true;
}

std::unique_ptr<RawDevice> openRawDevice(const std::string &path)
{
    if (path.empty())
        return nullptr;
    {
        Attachment attached{};
        {
            std::lock_guard<std::mutex> guard(st_attachMutex);
            const auto it = st_attached.find(path);
            if (it != st_attached.end())
                attached = it->second;
        }
        if (attached.factory) {
            std::unique_ptr<RawDevice> device = attached.factory();
            // A device without its own identity gets one from the path and the attachment serial,
            // such as "attached /dev/x #3", so a new attachment under the same path is told apart.
            if (device && device->identity().empty())
                device->setIdentity("attached " + path + " #" + std::to_string(attached.nSerial));
            if (device)
                device->setNodePath(path);
            // When the factory returns null, the result is null; the node is not opened from the
            // file system then.
            return device;
        }
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    bool bDirect = false;
    // Only block devices get O_DIRECT; regular files stay buffered and use the plain pread and
    // pwrite paths.
    if (::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode)) {
        // Replies must come from the chip, not from the page cache.
        const int nFlags = ::fcntl(fd, F_GETFL);
        if (nFlags < 0 || ::fcntl(fd, F_SETFL, nFlags | O_DIRECT) < 0) {
            ::close(fd);
            return nullptr;
        }
        bDirect = true;
    }
    // Another process talking to the same chip would interleave its blocks with ours.
    const auto deadline = std::chrono::steady_clock::now() + kRawDeviceLockWait;
    // A non-blocking flock is retried every 20 ms until kRawDeviceLockWait has passed; an error
    // other than EWOULDBLOCK or EINTR fails at once and closes the descriptor.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto device = std::make_unique<FileRawDevice>(fd, bDirect);
    device->setIdentity(nodeIdentity(st));
    device->setNodePath(path);
    return device;
}

void attachRawDevice(const std::string &path, RawDeviceFactory factory)
{
    std::lock_guard<std::mutex> guard(st_attachMutex);
    // Each attach takes a new serial, even one that replaces a factory under the same path, so
    // devices from the new factory get a different default identity.
    st_attached[path] = Attachment{std::move(factory), ++st_nAttachSerial};
}

void detachRawDevice(const std::string &path)
{
    std::lock_guard<std::mutex> guard(st_attachMutex);
    st_attached.erase(path);
}

void detachAllRawDevices()
{
    std::lock_guard<std::mutex> guard(st_attachMutex);
    st_attached.clear();
}

} // namespace platform
