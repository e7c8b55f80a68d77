// Partition-table templates for the first sectors of a volume, laid out as the usual
// tools write them, so that the library's choice of the command sector meets real tables.
#include "emulator/Volume.h"
#include "emulator/ChipReplies.h"

#include <cstring>
#include <vector>

namespace emulator {
namespace {

// 128 entries of 128 bytes make 16384 bytes, which is the 32 sectors given by the trailing
// comment.
constexpr uint64_t kGptEntries = 128;
constexpr uint64_t kGptEntrySize = 128;
constexpr uint64_t kGptEntrySectors = kGptEntries * kGptEntrySize / kSectorSize; // 32

// Writes the low byte first, so 0x0102 stored by putLe64 starts with 0x02.
void putLe64(uint8_t *p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// These big-endian writers serve the Apple map, whose fields are stored with the high byte first.
void putBe16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
void putBe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}

// CRC-32 as GPT uses it (reflected IEEE polynomial, inverted in and out).
uint32_t gptCrc(const uint8_t *p, size_t n)
{
    // The CRC works bitwise, with no lookup table. The mask 0u - (crc & 1u) is all ones when the
    // low bit is set and zero otherwise, so the polynomial is applied without a branch.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Clamps to the 32-bit field limit, so 5,000,000,000 sectors are stored as 0xFFFFFFFF.
uint32_t clamp32(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

void writeMbrEntry(Sector &mbr, int nEntry, uint8_t nBoot, uint8_t nType, uint64_t nStart, uint64_t nCount)
{
    // The MBR partition table starts at byte 446 with 16 bytes per entry, so entry 1 begins at
    // byte 462.
    uint8_t *e = mbr.data() + 446 + 16 * nEntry;
    e[0] = nBoot;
    // CHS fields hold the "beyond CHS" marker, as partitioning tools write for large disks.
    e[1] = 0xFE;
    e[2] = 0xFF;
    e[3] = 0xFF;
    e[4] = nType;
    e[5] = 0xFE;
    e[6] = 0xFF;
    e[7] = 0xFF;
    putLe32(e + 8, clamp32(nStart));
    putLe32(e + 12, clamp32(nCount));
    // Every call writes the 0x55 0xAA boot signature in the last two bytes of the sector.
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
}

// Entries and header of one GPT copy; returns the entries' CRC.
void buildGpt(std::unordered_map<uint64_t, Sector> &out, uint64_t nSectors, uint64_t nFirstLba)
{
    // The last sector holds the backup header and the 32 before it hold the backup entries. For
    // 1000 sectors, that gives backup entries at 967..998, a header at 999 and a last usable LBA
    // of 966.
    const uint64_t nLastUsable = nSectors - 1 - kGptEntrySectors - 1;
    std::vector<uint8_t> entries(kGptEntries * kGptEntrySize, 0);
    // Linux filesystem data type GUID 0FC63DAF-8483-4772-8E79-3D69D8477DE4, mixed endian.
    static const uint8_t st_linuxType[16] = {0xAF, 0x3D, 0xC6, 0x0F, 0x83, 0x84, 0x72, 0x47,
                                             0x8E, 0x79, 0x3D, 0x69, 0xD8, 0x47, 0x7D, 0xE4};
    static const uint8_t st_partGuid[16] = {0x6B, 0x1D, 0x00, 0x09, 0x39, 0x4B, 0x00, 0x4E,
                                            0x9A, 0x21, 0x4B, 0x56, 0x39, 0x30, 0x30, 0x01};
    std::memcpy(entries.data(), st_linuxType, 16);
    std::memcpy(entries.data() + 16, st_partGuid, 16);
    // Only the first entry is filled in: its first LBA is the caller's nFirstLba and its last LBA
    // is the last usable one.
    putLe64(entries.data() + 32, nFirstLba);
    putLe64(entries.data() + 40, nLastUsable);
    static const char st_name[] = "data";
    for (size_t i = 0; i < sizeof st_name - 1; ++i)
        putLe16(entries.data() + 56 + 2 * i, static_cast<uint16_t>(st_name[i]));
    // The entries' CRC is taken over all 128 entries, including the empty ones, and both header
    // copies store it.
    const uint32_t nEntriesCrc = gptCrc(entries.data(), entries.size());

    static const uint8_t st_diskGuid[16] = {0x4B, 0x56, 0x39, 0x30, 0x30, 0x45, 0x4D, 0x55,
                                            0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    const auto header = [&](uint64_t nMyLba, uint64_t nAltLba, uint64_t nEntriesLba) {
        Sector h{};
        // The header starts as all zeros, so its own CRC field at offset 16 is still zero when the
        // CRC over the 92-byte header is computed last. The entries' CRC must already be in place
        // at offset 88 by then.
        std::memcpy(h.data(), "EFI PART", 8);
        putLe32(h.data() + 8, 0x00010000u);
        putLe32(h.data() + 12, 92);
        putLe64(h.data() + 24, nMyLba);
        putLe64(h.data() + 32, nAltLba);
        // The first usable LBA is 34: the header is at LBA 1, followed by 32 entry sectors.
        putLe64(h.data() + 40, 2 + kGptEntrySectors);
        putLe64(h.data() + 48, nLastUsable);
        std::memcpy(h.data() + 56, st_diskGuid, 16);
        putLe64(h.data() + 72, nEntriesLba);
        putLe32(h.data() + 80, static_cast<uint32_t>(kGptEntries));
        putLe32(h.data() + 84, static_cast<uint32_t>(kGptEntrySize));
        putLe32(h.data() + 88, nEntriesCrc);
        putLe32(h.data() + 16, gptCrc(h.data(), 92));
        return h;
    };
    const uint64_t nBackupEntries = nSectors - 1 - kGptEntrySectors;
    // Only entry sectors that hold a nonzero byte go into the map. With one entry in use, only the
    // first sector of each copy is stored.
    for (uint64_t s = 0; s < kGptEntrySectors; ++s) {
        Sector part{};
        std::memcpy(part.data(), entries.data() + s * kSectorSize, kSectorSize);
        bool bUsed = false;
        for (uint8_t b : part)
            bUsed = bUsed || b != 0;
        if (bUsed) {
            out[2 + s] = part;
            out[nBackupEntries + s] = part;
        }
    }
    // The primary and backup headers point at each other and at their own entry arrays.
    out[1] = header(1, nSectors - 1, 2);
    out[nSectors - 1] = header(nSectors - 1, 1, nBackupEntries);
}

void buildApple(std::unordered_map<uint64_t, Sector> &out, uint64_t nSectors, uint64_t nFirstLba)
{
    Sector ddm{};
    ddm[0] = 0x45; // "ER"
    ddm[1] = 0x52;
    putBe16(ddm.data() + 2, 512);
    // The block size is 512, and the disk's block count is clamped to 32 bits.
    putBe32(ddm.data() + 4, clamp32(nSectors));
    out[0] = ddm;

    const auto entry = [&](uint32_t nStart, uint32_t nCount, const char *szName, const char *szType) {
        Sector pm{};
        pm[0] = 0x50; // "PM"
        pm[1] = 0x4D;
        putBe32(pm.data() + 4, 2); // entries in the map
        putBe32(pm.data() + 8, nStart);
        putBe32(pm.data() + 12, nCount);
        // The name fields are 32 bytes. Copying at most 31 into a zeroed sector leaves a
        // terminating zero.
        std::strncpy(reinterpret_cast<char *>(pm.data() + 16), szName, 31);
        std::strncpy(reinterpret_cast<char *>(pm.data() + 48), szType, 31);
        putBe32(pm.data() + 84, nCount); // data area length
        putBe32(pm.data() + 88, 0x37);  // valid, allocated, readable, writable
        return pm;
    };
    // The partition map itself claims blocks 1..63.
    out[1] = entry(1, 63, "Apple", "Apple_partition_map");
    // The data partition starts at 64 or at nFirstLba, whichever is later, and runs to the end.
    // With nFirstLba 2048, it starts at 2048 and spans nSectors - 2048 blocks.
    const uint64_t nStart = nFirstLba < 64 ? 64 : nFirstLba;
    out[2] = entry(clamp32(nStart), clamp32(nSectors - nStart), "data", "Apple_HFS");
}

} // namespace

std::unordered_map<uint64_t, Sector> buildPartitionTemplate(PartitionTemplate layout, uint64_t nSectors,
                                                            uint64_t nFirstLba)
{
    // Sectors the template does not write are absent from the returned map. Blank therefore
    // returns an empty map.
    std::unordered_map<uint64_t, Sector> out;
    switch (layout) {
    case PartitionTemplate::Blank:
        break;
    case PartitionTemplate::Mbr: {
        Sector mbr{};
        writeMbrEntry(mbr, 0, 0x00, 0x83, nFirstLba, nSectors - nFirstLba);
        out[0] = mbr;
        break;
    }
    case PartitionTemplate::Gpt: {
        Sector mbr{};
        // The single entry spans sector 1 to the end of the disk, in the form GPT places in sector
        // 0 ahead of its own header.
        writeMbrEntry(mbr, 0, 0x00, 0xEE, 1, nSectors - 1);
        out[0] = mbr;
        buildGpt(out, nSectors, nFirstLba);
        break;
    }
    case PartitionTemplate::Apple:
        buildApple(out, nSectors, nFirstLba);
        break;
    }
    return out;
}

const char *partitionTemplateName(PartitionTemplate layout)
{
    switch (layout) {
    case PartitionTemplate::Blank:
        return "blank";
    case PartitionTemplate::Mbr:
        return "mbr";
    case PartitionTemplate::Gpt:
        return "gpt";
    case PartitionTemplate::Apple:
        return "apple";
    }
    // This is reached only for a value outside the four enumerators.
    return "blank";
}

} // namespace emulator
