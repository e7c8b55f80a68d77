// One block device as the host sees it: a sparse store of 512-byte sectors whose first
// sectors start out as a partition-table template. Everything written is kept.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace emulator {

constexpr size_t kSectorSize = 512;
using Sector = std::array<uint8_t, kSectorSize>;

enum class PartitionTemplate { Blank, Mbr, Gpt, Apple };

struct VolumeLayout {
    int nNode = -1;               // node number 0..15; -1 lets the scenario number it
    uint64_t nSectors = 2097152;  // 1 GiB
    PartitionTemplate table = PartitionTemplate::Blank;
    uint64_t nFirstLba = 2048;    // start of the first partition (not used by Blank)
};

// Failures injected at the device level of one volume. A count of -1 fails until
// cleared; a positive count fails that many times.
enum class IoFault { Open = 0, Read = 1, Write = 2 };

class Volume {
public:
    explicit Volume(const VolumeLayout &layout);

    const VolumeLayout &layout() const { return m_layout; }
    uint64_t sizeBytes() const { return m_layout.nSectors * kSectorSize; }

    // Byte-granular access within the volume. Returns the bytes moved (short at the end
    // of the volume, 0 at or beyond it).
    size_t read(void *pBuffer, size_t nLength, uint64_t nOffset) const;
    size_t write(const void *pBuffer, size_t nLength, uint64_t nOffset);

    Sector sector(uint64_t nLba) const;
    void setSector(uint64_t nLba, const Sector &data);

    void setFault(IoFault fault, int nCount);
    // True when the operation is to fail now; consumes one count of a limited fault.
    bool consumeFault(IoFault fault);

    // Number of sectors that hold anything but zeros or were ever written.
    size_t storedSectorCount() const;

private:
    Sector sectorLocked(uint64_t nLba) const;

    VolumeLayout m_layout;
    mutable std::mutex m_mutex;
    std::unordered_map<uint64_t, Sector> m_sectors;
    std::array<int, 3> m_faults{};
};

// Builds the template sectors of a layout for a volume of nSectors sectors.
std::unordered_map<uint64_t, Sector> buildPartitionTemplate(PartitionTemplate layout, uint64_t nSectors,
                                                            uint64_t nFirstLba);

const char *partitionTemplateName(PartitionTemplate layout);

} // namespace emulator
