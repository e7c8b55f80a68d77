// Selection of the enclosure disks that discovery may talk to. Split from RawDisk.cpp so
// that the rules can be checked against a made-up sysfs tree.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Names (e.g. "sdb") of the whole-disk block devices under sysBlockDir whose identity is
// on the enclosure allow-list and that hold no mounted filesystem (per mountInfoPath, in
// the format of /proc/self/mountinfo), sorted by name, at most kRawDeviceNodeCount.
std::vector<std::string> enclosureDiskNames(const std::string &sysBlockDir,
                                            const std::string &mountInfoPath);

// The pattern of KIRSA_RAW_DEVICE_PATTERN is usable: exactly one %d and no other
// conversion ("%%" stands for a literal percent sign).
bool isValidNodePattern(const std::string &pattern);

} // namespace platform
