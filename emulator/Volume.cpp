/*
 * Keeps a volume's contents in a hash map from LBA to sector, seeded from the partition template
 * at construction; sectors missing from the map read as zeros. Every access, including the fault
 * counters, takes m_mutex, so callers on different threads see whole operations. read and write
 * split a byte range into chunks that stop at sector boundaries, and write adds a map entry for
 * each sector it touches, so the stored count never shrinks.
 */
#include "emulator/Volume.h"

#include <algorithm>
#include <cstring>

namespace emulator {

Volume::Volume(const VolumeLayout &layout)
    : m_layout(layout), m_sectors(buildPartitionTemplate(layout.table, layout.nSectors, layout.nFirstLba))
{
}

Sector Volume::sectorLocked(uint64_t nLba) const
{
    const auto it = m_sectors.find(nLba);
    // Returns an all-zero sector for an LBA never stored; the caller must already hold m_mutex.
    return it == m_sectors.end() ? Sector{} : it->second;
}

size_t Volume::read(void *pBuffer, size_t nLength, uint64_t nOffset) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (nOffset >= sizeBytes())
        return 0;
    // Clamps the length to the end of the volume: on a 1024-byte volume, 600 bytes at offset 700
    // become 324.
    nLength = static_cast<size_t>(std::min<uint64_t>(nLength, sizeBytes() - nOffset));
    auto *pOut = static_cast<uint8_t *>(pBuffer);
    size_t nDone = 0;
    while (nDone < nLength) {
        const uint64_t nPos = nOffset + nDone;
        const size_t nInSector = static_cast<size_t>(nPos % kSectorSize);
        // Each chunk stays inside one sector: 30 bytes at offset 500 give 12 bytes from LBA 0,
        // starting at byte 500, then 18 bytes from LBA 1.
        const size_t nChunk = std::min(kSectorSize - nInSector, nLength - nDone);
        const auto it = m_sectors.find(nPos / kSectorSize);
        if (it == m_sectors.end())
            std::memset(pOut + nDone, 0, nChunk);
        else
            std::memcpy(pOut + nDone, it->second.data() + nInSector, nChunk);
        nDone += nChunk;
    }
    return nDone;
}

size_t Volume::write(const void *pBuffer, size_t nLength, uint64_t nOffset)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (nOffset >= sizeBytes())
        return 0;
    nLength = static_cast<size_t>(std::min<uint64_t>(nLength, sizeBytes() - nOffset));
    const auto *pIn = static_cast<const uint8_t *>(pBuffer);
    size_t nDone = 0;
    while (nDone < nLength) {
        const uint64_t nPos = nOffset + nDone;
        const size_t nInSector = static_cast<size_t>(nPos % kSectorSize);
        const size_t nChunk = std::min(kSectorSize - nInSector, nLength - nDone);
        // operator[] inserts a zero-filled sector for a missing LBA, so a partial write leaves the
        // rest of that sector zero, and even a write of zeros adds an entry.
        Sector &stored = m_sectors[nPos / kSectorSize];
        std::memcpy(stored.data() + nInSector, pIn + nDone, nChunk);
        nDone += nChunk;
    }
    return nDone;
}

Sector Volume::sector(uint64_t nLba) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return sectorLocked(nLba);
}

void Volume::setSector(uint64_t nLba, const Sector &data)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // An LBA past the end is dropped without error.
    if (nLba < m_layout.nSectors)
        m_sectors[nLba] = data;
}

void Volume::setFault(IoFault fault, int nCount)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Any count below -1 becomes -1, so it fails until cleared.
    m_faults[static_cast<size_t>(fault)] = nCount < -1 ? -1 : nCount;
}

bool Volume::consumeFault(IoFault fault)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Same counting as the flash faults; the lock makes two concurrent callers unable to both
    // spend the last count.
    int &nCount = m_faults[static_cast<size_t>(fault)];
    if (nCount == 0)
        return false;
    if (nCount > 0)
        --nCount;
    return true;
}

size_t Volume::storedSectorCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_sectors.size();
}

} // namespace emulator
