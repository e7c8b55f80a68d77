// Selection of the enclosure disks that discovery may talk to. Split from RawDisk.cpp so
// that the rules can be checked against a made-up sysfs tree.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The enclosure allow-list: the identities under which KV900 enclosures present their
// volumes. The udev rule of packaging/ grants access to disks of the same identities.
struct ScsiIdentity {
    const char *szVendor;      // sysfs device/vendor, compared without case, blanks trimmed
    const char *szModelPrefix; // start of sysfs device/model, compared without case
};
struct UsbIdentity {
    unsigned nVendor;  // idVendor of the nearest USB device above the disk
    unsigned nProduct; // its idProduct
};
std::span<const ScsiIdentity> enclosureScsiIdentities();
std::span<const UsbIdentity> enclosureUsbIdentities();

// Names (e.g. "sdb") of the whole-disk block devices under sysBlockDir whose identity is
// on the enclosure allow-list and that hold neither the file systems the computer runs
// from ("/", "/boot", per mountInfoPath in the format of /proc/self/mountinfo) nor a
// swap area (per swapsPath, as /proc/swaps), sorted by name, at most kRawDeviceNodeCount.
// Disks with other mounted file systems are listed: the command sector lies outside
// every partition.
std::vector<std::string> enclosureDiskNames(const std::string &sysBlockDir, const std::string &mountInfoPath,
                                            const std::string &swapsPath);

// The pattern of KIRSA_RAW_DEVICE_PATTERN is usable: exactly one %d and no other
// conversion ("%%" stands for a literal percent sign).
bool isValidNodePattern(const std::string &pattern);

// Names of the whole disks that discovery probes: those of the allow-list or, with
// KIRSA_RAW_DEVICE_PATTERN, the block devices its nodes lead to.
std::vector<std::string> probedDiskNames();

// Which udev events of whole block disks concern the controllers: the arrival of a disk
// that discovery would probe, the removal of one that it could, and a "change" of one
// whose partitions moved (so that the next discovery chooses its command sector afresh).
// A "change" that leaves the partitions as they were (udev raises one whenever a disk
// opened for writing is closed, as every controller call does) concerns nobody, nor does
// any event of another disk (a USB stick, a loop device).
class DiskEventFilter {
public:
    using NameLister = std::function<std::vector<std::string>()>;
    // listProbed gives the probed disk names as they are now; sysBlockDir is "/sys/block"
    // (or a made-up tree in tests).
    DiskEventFilter(NameLister listProbed, std::string sysBlockDir);
    bool concerns(const std::string &szAction, const std::string &szName);

private:
    std::string layoutOf(const std::string &szName) const;
    bool probed(const std::string &szName) const;

    NameLister m_listProbed;
    std::string m_szSysBlockDir;
    std::map<std::string, std::string> m_layouts; // probed disks as last seen
};

} // namespace platform
