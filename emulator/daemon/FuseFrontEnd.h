// The FUSE file system that shows the emulated raw disks as files "rdisk0".."rdisk15".
#pragma once

#define FUSE_USE_VERSION 312
#include <fuse.h>

#include "emulator/daemon/NodeStore.h"

namespace kv900emu {

// The operations; fuse_new gets the NodeStore as private data, which outlives the mount.
const fuse_operations &fuseOperations();

// Node number of "/rdiskN" (N 0..15 without leading zeros), -1 for any other path.
int nodeFromPath(const char *szPath);

} // namespace kv900emu
