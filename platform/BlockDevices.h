// Selection of the enclosure disks that discovery may talk to. Split from RawDisk.cpp so
// that the rules can be checked against a made-up sysfs tree.
#pragma once

#include <string>
#include <vector>

namespace platform {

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

} // namespace platform
