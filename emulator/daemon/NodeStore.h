// What the file system front end needs of the emulated enclosures: the sixteen raw
// disk nodes, whether each is present, its size, and sector-level reads and writes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace kv900emu {

constexpr int kNodeCount = 16;

class NodeStore {
public:
    virtual ~NodeStore() = default;
    // A node is present when the scenario populates it and its enclosure is plugged.
    virtual bool present(int nNode) const = 0;
    virtual uint64_t sizeBytes(int nNode) const = 0;
    // False when the node cannot be opened now (unplugged, or an injected open failure).
    virtual bool open(int nNode) = 0;
    // Changes whenever the node's device goes away, so that a handle opened before an
    // unplug stays dead after the next plug, as on a real disk.
    virtual uint32_t generation(int nNode) const = 0;
    // Bytes transferred, or a negative errno (injected failures give -EIO).
    virtual ssize_t read(int nNode, void *pBuffer, size_t nLength, uint64_t nOffset) = 0;
    virtual ssize_t write(int nNode, const void *pBuffer, size_t nLength, uint64_t nOffset) = 0;
};

} // namespace kv900emu
