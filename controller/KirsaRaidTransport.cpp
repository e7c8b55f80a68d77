/* Command-sector transport: sector choice, unlock, CRC, scrambler, command and reply
 * blocks, one exchange with its retries, and reaching a controller's device. */
#include "controller/KirsaRaidInternal.h"

#include "platform/Clock.h"

#include <algorithm>
#include <climits>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

extern "C" {

uint32_t g_SeqId = 1;
uint32_t g_VendorID = 0;
uint32_t g_CrcTable[256];
uint8_t g_DoReset = 0;
LOCK_SECTOR g_LockSector[KV900_MAX_CONTROLLERS];

int _IsBigEndian(void)
{
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

uint16_t _Swap2(uint16_t value)
{
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t _Swap4(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

uint32_t _Reflect(uint32_t value, int width)
{
    uint32_t result = 0;
    for (int i = 0; i < width && i < 32; ++i) {
        if (value & (1u << i))
            result |= 1u << (width - 1 - i);
    }
    return result;
}

void _CrcInit(void)
{
    /* The table never changes; building it once keeps concurrent users (the emulated
     * chip serving another thread) from racing on identical writes. */
    static std::once_flag st_built;
    std::call_once(st_built, [] {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t crc = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ KV900_CRC_POLYNOMIAL : crc << 1;
            g_CrcTable[i] = crc;
        }
    });
}

uint32_t _CrcFast(const void *data, int nWords)
{
    _CrcInit();
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    uint32_t crc = KV900_SCRAMBLER_SEED;
    for (int w = 0; w < nWords; ++w) {
        for (int b = 3; b >= 0; --b)
            crc = g_CrcTable[((crc >> 24) ^ bytes[w * 4 + b]) & 0xFFu] ^ (crc << 8);
    }
    return crc;
}

/* One step of the key stream: the key word of the current state, then the state update. */
static uint32_t _NextKeyWord(uint32_t *state)
{
    uint32_t key = 0;
    for (int j = 0; j < 32; ++j)
        key |= ((*state >> kKv900BitSelect[j]) & 1u) << j;
    uint32_t next = 0;
    for (int i = 0; i < 32; ++i)
        next |= static_cast<uint32_t>(__builtin_parity(*state & kKv900StateMatrix[i])) << i;
    *state = next;
    return key;
}

void _Scrambling(const void *src, void *dst, int length)
{
    /* The key stream depends only on the seed and the word position, so the words of one
     * block are computed once; longer buffers continue the stream word by word. */
    static uint32_t st_keys[KV900_BLOCK_SIZE / 4];
    static uint32_t st_stateAfterBlock;
    static std::once_flag st_keysBuilt;
    std::call_once(st_keysBuilt, [] {
        uint32_t state = KV900_SCRAMBLER_SEED;
        for (uint32_t &key : st_keys)
            key = _NextKeyWord(&state);
        st_stateAfterBlock = state;
    });

    const uint8_t *in = static_cast<const uint8_t *>(src);
    uint8_t *out = static_cast<uint8_t *>(dst);
    uint32_t state = st_stateAfterBlock;
    for (int offset = 0, word = 0; offset + 4 <= length; offset += 4, ++word) {
        const uint32_t key = word < KV900_BLOCK_SIZE / 4 ? st_keys[word] : _NextKeyWord(&state);
        _PutLe32(out + offset, _GetLe32(in + offset) ^ key);
    }
}

uint32_t _CalCheckSum(const void *block, int length, int startFlag)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(block);
    uint32_t sum = 0;
    for (int offset = startFlag ? 4 : 0; offset + 4 <= length; offset += 8)
        sum += _GetLe32(bytes + offset);
    return sum;
}

int _ReplyPayloadOffset(uint8_t group, uint8_t code)
{
    if ((group == 2 && (code == 1 || code == 3 || code == 6)) || (group == 4 && code == 1))
        return KV900_OFF_PARAMS;
    return KV900_OFF_HEADER;
}

/* Copies up to `count` descriptor bytes to the block without ever reaching the CRC. */
static void _PlaceParams(uint8_t *block, int at, const uint8_t *from, int count)
{
    if (count <= 0 || at >= KV900_OFF_CRC)
        return;
    if (count > KV900_OFF_CRC - at)
        count = KV900_OFF_CRC - at;
    std::memcpy(block + at, from, static_cast<size_t>(count));
}

void _BuildCmdData(uint32_t tag, uint8_t *out, int outLength, const uint8_t *cmd, int cmdLength, uint8_t byte8)
{
    if (!out || outLength < KV900_BLOCK_SIZE || !cmd || cmdLength < 2)
        return;
    uint8_t block[KV900_BLOCK_SIZE] = {};
    const uint8_t group = cmd[0];
    const uint8_t code = cmd[1];
    const uint8_t *params = cmd + 2;
    const int nParams = cmdLength - 2;

    _PutLe32(block + KV900_OFF_VENDOR, g_VendorID);
    _PutLe32(block + KV900_OFF_TAG, tag);
    block[KV900_OFF_BYTE8] = byte8;
    block[KV900_OFF_GROUP] = group;
    block[KV900_OFF_CODE] = code;
    block[KV900_OFF_STATUS] = KV900_STATUS_COMMAND;

    if ((group == 1 && code == 2) || (group == 3 && code == 6)) {
        _PlaceParams(block, KV900_OFF_HEADER, params, nParams);
    } else if (group == 1 && code == 4) {
        _PlaceParams(block, KV900_OFF_HEADER, params, nParams < 4 ? nParams : 4);
    } else if (group == 2 && code == 3) {
        _PlaceParams(block, KV900_OFF_HEADER, params, nParams < 4 ? nParams : 4);
        _PlaceParams(block, KV900_OFF_PARAMS, params + 4, nParams - 4);
    } else if (group == 2 && code == 4) {
        _PlaceParams(block, KV900_OFF_HEADER, params, nParams < 2 ? nParams : 2);
        _PlaceParams(block, KV900_OFF_PARAMS, params + 2, nParams - 2);
    } else if ((group == 2 && code == 2) || (group == 3 && code == 2)) {
        if (nParams > 0)
            block[KV900_OFF_HEADER] = params[0];
        _PlaceParams(block, KV900_OFF_PARAMS, params, nParams);
    } else if (group == 3 && code == 4) {
        block[KV900_OFF_HEADER] = g_DoReset == 1 ? 1 : 0;
        _PlaceParams(block, KV900_OFF_PARAMS, params, nParams);
    } else if (group == 4 && code == 1) {
        _PlaceParams(block, KV900_OFF_PARAMS, params, nParams);
        if (block[18] == 0xC7) /* SPI chip erase */
            block[KV900_OFF_HEADER] = 1;
    } else if (group == 1 && code == 6) {
        block[KV900_OFF_HEADER] = 1;
    } else {
        _PlaceParams(block, KV900_OFF_PARAMS, params, nParams);
    }

    _PutLe32(block + KV900_OFF_CRC, _CrcFast(block, KV900_CRC_WORDS));
    _Scrambling(block, out, KV900_BLOCK_SIZE);
}

void _BuildHandshakeBlock(int step, uint8_t out[KV900_BLOCK_SIZE])
{
    std::memset(out, 0, KV900_BLOCK_SIZE);
    _PutLe32(out + 0, KV900_HANDSHAKE_SIGNATURE);
    _PutLe32(out + 4, kKv900HandshakeStepWord[step & 3]);
    for (int i = 16; i < 504; ++i)
        out[i] = static_cast<uint8_t>(i % 256);
    _PutLe32(out + 504, 0u - _CalCheckSum(out, 508, 0));
    _PutLe32(out + KV900_OFF_CRC, _CrcFast(out, KV900_CRC_WORDS));
}

void _HexDump(const void *buffer, int length)
{
    (void)buffer; /* diagnostic hook: kept silent in normal builds */
    (void)length;
}

static bool _ReadSector(platform::RawDevice *dev, uint64_t nSector, uint8_t *buffer)
{
    return dev->readAt(buffer, KV900_BLOCK_SIZE, nSector * KV900_BLOCK_SIZE) == KV900_BLOCK_SIZE;
}

static bool _WriteSector(platform::RawDevice *dev, uint64_t nSector, const uint8_t *buffer)
{
    return dev->writeAt(buffer, KV900_BLOCK_SIZE, nSector * KV900_BLOCK_SIZE) == KV900_BLOCK_SIZE;
}

namespace {

/* Sectors that the owner's partition table uses: its own structures and every partition.
 * Ranges are inclusive. */
struct _UsedSectors {
    struct Range {
        uint64_t nFirst;
        uint64_t nLast;
    };
    std::vector<Range> ranges;
    uint64_t nFirstPartition = UINT64_MAX;

    void structure(uint64_t nFirst, uint64_t nLast) { ranges.push_back({nFirst, nLast}); }
    void partition(uint64_t nFirst, uint64_t nLast)
    {
        if (nLast < nFirst)
            return;
        ranges.push_back({nFirst, nLast});
        nFirstPartition = std::min(nFirstPartition, nFirst);
    }
    /* The range holding the sector, or nullptr when the sector is free. */
    const Range *holding(uint64_t nSector) const
    {
        for (const Range &range : ranges) {
            if (nSector >= range.nFirst && nSector <= range.nLast)
                return &range;
        }
        return nullptr;
    }
};

uint64_t _GetLe64(const uint8_t *p)
{
    return static_cast<uint64_t>(_GetLe32(p)) | static_cast<uint64_t>(_GetLe32(p + 4)) << 32;
}

uint32_t _GetBe32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool _IsZero(const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (p[i])
            return false;
    }
    return true;
}

constexpr uint32_t kMaxGptEntries = 1024;
constexpr uint32_t kMaxAppleEntries = 256;
/* Where the search for a free sector ends on a disk without partitions. */
constexpr uint64_t kUnpartitionedLimit = 2048;

/* The GPT at sector 1: its header, its partition-entry array and its partitions.
 * 0 when done (also when sector 1 holds no GPT), -1 when a sector can't be read. */
int _AddGpt(platform::RawDevice *dev, const uint8_t *header, _UsedSectors *used)
{
    if (std::memcmp(header, "EFI PART", 8) != 0)
        return 0;
    used->structure(1, 1);
    const uint64_t nEntriesLba = _GetLe64(header + 72);
    const uint32_t nEntries = std::min(_GetLe32(header + 80), kMaxGptEntries);
    const uint32_t nEntrySize = _GetLe32(header + 84);
    if (nEntriesLba < 2 || nEntrySize < 128 || nEntrySize > KV900_BLOCK_SIZE || KV900_BLOCK_SIZE % nEntrySize != 0)
        return 0;
    const uint32_t nPerSector = KV900_BLOCK_SIZE / nEntrySize;
    const uint64_t nSectors = (static_cast<uint64_t>(nEntries) + nPerSector - 1) / nPerSector;
    if (nSectors == 0)
        return 0;
    used->structure(nEntriesLba, nEntriesLba + nSectors - 1);
    uint8_t entries[KV900_BLOCK_SIZE];
    for (uint64_t s = 0; s < nSectors; ++s) {
        if (!_ReadSector(dev, nEntriesLba + s, entries))
            return -1;
        _HexDump(entries, KV900_BLOCK_SIZE);
        for (uint32_t e = 0; e < nPerSector && s * nPerSector + e < nEntries; ++e) {
            const uint8_t *entry = entries + e * nEntrySize;
            if (!_IsZero(entry, 16))
                used->partition(_GetLe64(entry + 32), _GetLe64(entry + 40));
        }
    }
    return 0;
}

/* The Apple partition map from sector 1 on: its used entries and its partitions (the
 * map's own entry and free areas are no partitions). */
int _AddAppleMap(platform::RawDevice *dev, _UsedSectors *used)
{
    uint8_t entry[KV900_BLOCK_SIZE];
    uint32_t nEntries = 1;
    for (uint32_t i = 1; i <= nEntries && i <= kMaxAppleEntries; ++i) {
        if (!_ReadSector(dev, i, entry))
            return -1;
        _HexDump(entry, KV900_BLOCK_SIZE);
        if (entry[0] != 'P' || entry[1] != 'M')
            break;
        used->structure(i, i);
        if (i == 1)
            nEntries = _GetBe32(entry + 4);
        const uint32_t nStart = _GetBe32(entry + 8);
        const uint32_t nCount = _GetBe32(entry + 12);
        const char *szType = reinterpret_cast<const char *>(entry + 48);
        const bool bMap = nStart == 1 || std::strncmp(szType, "Apple_partition_map", 32) == 0;
        if (!bMap && std::strncmp(szType, "Apple_Free", 32) != 0 && nCount > 0)
            used->partition(nStart, static_cast<uint64_t>(nStart) + nCount - 1);
    }
    return 0;
}

/* Nodes whose disk was said to leave no free command sector, with that disk's identity.
 * Discovery reads every node twice per scan and scans after every hot-plug notice: the
 * line is said once per disk, and again only for another disk at the node or after the
 * disk had a free sector in between. */
std::map<std::string, std::string> g_NoSectorNodes;

void _NoteCommandSector(const platform::RawDevice &dev, int nSector)
{
    if (nSector >= 0) {
        g_NoSectorNodes.erase(dev.nodePath());
        return;
    }
    if (nSector != KV900_NO_COMMAND_SECTOR)
        return; /* an unreadable table says nothing about the layout */
    const auto it = g_NoSectorNodes.find(dev.nodePath());
    if (it != g_NoSectorNodes.end() && it->second == dev.identity())
        return;
    g_NoSectorNodes[dev.nodePath()] = dev.identity();
    std::fprintf(stderr,
                 "No free sector in front of the first partition of %s for controller commands: this disk is not "
                 "used.\n",
                 dev.nodePath().c_str());
}

int _ChooseCommandSector(platform::RawDevice *dev, uint64_t *pFirstPartition)
{
    /* Fresh buffers for every device: a failed read must never decide on another
     * device's partition data. */
    uint8_t mbr[KV900_BLOCK_SIZE] = {};
    if (!_ReadSector(dev, 0, mbr))
        return KV900_SECTOR_UNREADABLE;
    _HexDump(mbr, KV900_BLOCK_SIZE);

    _UsedSectors used;
    used.structure(0, 0);
    uint8_t gpt_header[KV900_BLOCK_SIZE] = {};
    bool bGptRead = false;
    const bool bMbr = mbr[510] == 0x55 && mbr[511] == 0xAA;
    const bool bApple = mbr[0] == 0x45 && mbr[1] == 0x52 && mbr[2] == 0x02 && mbr[3] == 0x00;
    if (bMbr) {
        bool bProtective = false;
        for (int i = 0; i < 4; ++i) {
            const uint8_t *record = mbr + 446 + 16 * i;
            const uint32_t nStart = _GetLe32(record + 8);
            const uint32_t nCount = _GetLe32(record + 12);
            if (record[4] == 0xEE)
                bProtective = true; /* protective or hybrid: the GPT describes the disk */
            else if (record[4] != 0 && nCount > 0)
                used.partition(nStart, static_cast<uint64_t>(nStart) + nCount - 1);
        }
        if (bProtective) {
            if (!_ReadSector(dev, 1, gpt_header))
                return KV900_SECTOR_UNREADABLE;
            _HexDump(gpt_header, KV900_BLOCK_SIZE);
            bGptRead = true;
            if (_AddGpt(dev, gpt_header, &used) != 0)
                return KV900_SECTOR_UNREADABLE;
        }
    } else if (bApple && _AddAppleMap(dev, &used) != 0) {
        return KV900_SECTOR_UNREADABLE;
    }

    if (pFirstPartition)
        *pFirstPartition = used.nFirstPartition;

    /* The traditional choice, from the lowest byte of the first partition's start. */
    int nSector;
    if (mbr[446] == 0x00 && mbr[450] == 0xEE && mbr[454] == 0x01) {
        if (!bGptRead && !_ReadSector(dev, 1, gpt_header))
            return KV900_SECTOR_UNREADABLE;
        if (std::memcmp(gpt_header, "EFI PART", 8) == 0) {
            uint8_t entry[KV900_BLOCK_SIZE] = {};
            if (!_ReadSector(dev, 2, entry))
                return KV900_SECTOR_UNREADABLE;
            nSector = static_cast<int>(entry[32]) - 1;
        } else {
            nSector = KV900_DEFAULT_COMMAND_SECTOR;
        }
    } else if (bMbr) {
        nSector = static_cast<int>(mbr[454]) - 1;
    } else if (bApple) {
        nSector = KV900_APPLE_MAP_COMMAND_SECTOR;
    } else {
        nSector = KV900_DEFAULT_COMMAND_SECTOR;
    }
    if (nSector <= KV900_MIN_COMMAND_SECTOR)
        nSector = KV900_DEFAULT_COMMAND_SECTOR;
    if (!used.holding(static_cast<uint64_t>(nSector)))
        return nSector;

    /* That sector holds the owner's data: take the highest free one in front of the
     * first partition instead. */
    const uint64_t nLimit =
        used.nFirstPartition == UINT64_MAX ? kUnpartitionedLimit : std::min<uint64_t>(used.nFirstPartition, INT32_MAX);
    for (uint64_t nCandidate = nLimit - 1; nCandidate > KV900_MIN_COMMAND_SECTOR && nLimit > 0;) {
        const _UsedSectors::Range *range = used.holding(nCandidate);
        if (!range)
            return static_cast<int>(nCandidate);
        if (range->nFirst == 0)
            break;
        nCandidate = range->nFirst - 1;
    }
    return KV900_NO_COMMAND_SECTOR;
}

} // namespace

int _FindUnusedSector(platform::RawDevice *dev, uint64_t *pFirstPartition)
{
    if (pFirstPartition)
        *pFirstPartition = UINT64_MAX;
    if (!dev)
        return KV900_SECTOR_UNREADABLE;
    const int nSector = _ChooseCommandSector(dev, pFirstPartition);
    _NoteCommandSector(*dev, nSector);
    return nSector;
}

int _HandShakeCmd(platform::RawDevice *dev, int nSector, int step)
{
    if (!dev || nSector <= KV900_MIN_COMMAND_SECTOR || step < 0 || step > 3)
        return -1;
    uint8_t block[KV900_BLOCK_SIZE];
    _BuildHandshakeBlock(step, block);
    return _WriteSector(dev, static_cast<uint64_t>(nSector), block) ? 0 : -1;
}

int _ReadReturnData(platform::RawDevice *dev, int nSector, uint32_t tag, const uint8_t *cmd, int cmdLength,
                    uint8_t *reply, int replyLength)
{
    if (!dev || !cmd || cmdLength < 2 || !reply || replyLength <= 0 || nSector < 0)
        return -1;
    std::memset(reply, 0, static_cast<size_t>(replyLength));
    uint8_t block[KV900_BLOCK_SIZE];
    if (!_ReadSector(dev, static_cast<uint64_t>(nSector), block))
        return -1;
    _Scrambling(block, block, KV900_BLOCK_SIZE);

    const uint8_t group = cmd[0];
    const uint8_t code = cmd[1];
    if (_GetLe32(block + KV900_OFF_TAG) != tag)
        return -1;
    if (block[KV900_OFF_GROUP] != group || block[KV900_OFF_CODE] != code)
        return -1;
    if (block[KV900_OFF_STATUS] != KV900_STATUS_OK)
        return -1;
    if (group == 1 && code == 2 && _GetLe16(block + KV900_OFF_CHIPID_CHECK) == 0)
        return -1;

    const int nOffset = _ReplyPayloadOffset(group, code);
    int nPayload = nOffset == KV900_OFF_PARAMS ? KV900_PAYLOAD_SHORT : KV900_PAYLOAD_LONG;
    if (nPayload > replyLength)
        nPayload = replyLength;
    std::memcpy(reply, block + nOffset, static_cast<size_t>(nPayload));
    return 0;
}

int _InvokeCommand(platform::RawDevice *dev, int nSector, uint32_t tag, const uint8_t *cmd, int cmdLength,
                   uint8_t *reply, int replyLength)
{
    if (!cmd || !reply || cmdLength <= 0 || replyLength <= 0 || !dev || cmdLength < 2 || nSector < 0)
        return -1;
    g_SeqId = g_SeqId > 0x7FFFFFFEu ? 1 : g_SeqId + 1;

    const bool bWriteOnly = cmd[0] == 3 && cmd[1] == 4;
    uint8_t block[KV900_BLOCK_SIZE];
    for (int attempt = 0; attempt < KV900_ATTEMPTS; ++attempt) {
        _BuildCmdData(tag, block, KV900_BLOCK_SIZE, cmd, cmdLength, 0);
        /* A lost write shows up as a reply that fails the checks; the configuration
         * block has no reply, so its write is all there is to check. */
        const bool bWritten = _WriteSector(dev, static_cast<uint64_t>(nSector), block);
        if (bWriteOnly)
            return bWritten ? 0 : -1;
        if (_ReadReturnData(dev, nSector, tag, cmd, cmdLength, reply, replyLength) == 0)
            return 0;
        platform::sleepFor(std::chrono::microseconds(KV900_RETRY_PAUSE_US));
    }
    return -1;
}

int _UnlockController(platform::RawDevice *dev, KEPT_SECTOR *kept, int reportReadFailure)
{
    if (!kept)
        return -1;
    kept->bKept = 0;
    kept->nSector = -1;
    if (!dev)
        return -1;
    const int nSector = _FindUnusedSector(dev);
    if (nSector < 0)
        return -1;
    kept->nSector = nSector;
    if (!_ReadSector(dev, static_cast<uint64_t>(nSector), kept->content)) {
        if (reportReadFailure)
            std::fputs("pread() failed!!\n", stderr);
        return -1;
    }
    kept->bKept = 1;
    static const int st_steps[4] = {2, 3, 0, 1};
    for (int step : st_steps) {
        if (_HandShakeCmd(dev, nSector, step) != 0)
            return -1;
    }
    return 0;
}

int _IsCommandBlock(const uint8_t *block)
{
    uint8_t plain[KV900_BLOCK_SIZE];
    _Scrambling(block, plain, KV900_BLOCK_SIZE);
    return _GetLe32(plain + KV900_OFF_VENDOR) == g_VendorID && plain[KV900_OFF_STATUS] == KV900_STATUS_COMMAND &&
           _GetLe32(plain + KV900_OFF_CRC) == _CrcFast(plain, KV900_CRC_WORDS);
}

int _RestoreCommandSector(platform::RawDevice *dev, KEPT_SECTOR *kept)
{
    if (!kept || !kept->bKept)
        return 0;
    kept->bKept = 0;
    if (!dev)
        return -1;
    /* A command that the chip never answered (its sender died mid-command) must not be
     * handed to the now unlocked chip: it would run it. */
    if (_IsCommandBlock(kept->content))
        std::memset(kept->content, 0, sizeof kept->content);
    return _WriteSector(dev, static_cast<uint64_t>(kept->nSector), kept->content) ? 0 : -1;
}

void _Reserved(const void *src, void *dst, int length)
{
    if (!src || !dst || length <= 0 || length > 60)
        return;
    /* Work on a copy: the source is never written, so the terminator can never land in
     * the field that follows it. */
    uint8_t text[60] = {};
    std::memcpy(text, src, static_cast<size_t>(length - length % 2));
    for (int i = 0; i + 1 < length; i += 2) {
        const uint8_t first = text[i];
        text[i] = text[i + 1];
        text[i + 1] = first;
    }
    text[length - 1] = 0;
    std::memcpy(dst, text, static_cast<size_t>(length));
}

void _Wait(uint32_t milliseconds)
{
    platform::sleepFor(std::chrono::milliseconds(milliseconds));
}

} /* extern "C" */

namespace {

/* What the node of each controller led to at discovery. */
std::string st_nodeIdentity[KV900_MAX_CONTROLLERS];

/* The sectors that the running call keeps and writes back before its device closes. */
struct _Call {
    platform::RawDevice *dev;
    KEPT_SECTOR kept[2];
    int nKept = 0;
};
_Call *st_pCall = nullptr;

/* Keeps a sector for the running call unless it keeps it already. */
int _CallKeeps(_Call *call, int nSector, const char *szReadFailure)
{
    for (int i = 0; i < call->nKept; ++i) {
        if (call->kept[i].nSector == nSector)
            return 0;
    }
    if (call->nKept >= 2)
        return -1;
    KEPT_SECTOR &kept = call->kept[call->nKept];
    kept.nSector = nSector;
    kept.bKept = 0;
    if (!_ReadSector(call->dev, static_cast<uint64_t>(nSector), kept.content)) {
        if (szReadFailure)
            std::fputs(szReadFailure, stderr);
        return -1;
    }
    kept.bKept = 1;
    ++call->nKept;
    return 0;
}

/* Runs body on an open device with the sector kept (already by the caller when
 * `kept` holds it), then writes back what was kept. */
int _RunCall(platform::RawDevice *dev, int nSector, const KV900ControllerBody &body, const KEPT_SECTOR *kept)
{
    _Call call{dev, {}, 0};
    if (kept && kept->bKept) {
        call.kept[0] = *kept;
        call.nKept = 1;
    } else if (_CallKeeps(&call, nSector, nullptr) != 0) {
        return -1;
    }
    _Call *outer = st_pCall;
    st_pCall = &call;
    const int nResult = body(dev, nSector);
    st_pCall = outer;
    for (int i = call.nKept - 1; i >= 0; --i)
        _RestoreCommandSector(dev, &call.kept[i]);
    return nResult;
}

} // namespace

void _RecordNodeIdentity(uint8_t nController, const platform::RawDevice *dev)
{
    if (nController < KV900_MAX_CONTROLLERS)
        st_nodeIdentity[nController] = dev ? dev->identity() : std::string();
}

int _ReachController(uint8_t nController, const KV900ControllerBody &body)
{
    if (nController >= KV900_MAX_CONTROLLERS || nController >= g_nControllers)
        return -1;
    const LOCK_SECTOR &entry = g_LockSector[nController];
    if (entry.nSector <= KV900_MIN_COMMAND_SECTOR)
        return -1;
    std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(entry.szDevicePath);
    if (!dev)
        return -1;
    if (dev->identity() != st_nodeIdentity[nController]) {
        /* The name now leads to another disk: never write to it, and find the
         * controllers again. */
        SetNotifyFlag(1);
        return -1;
    }
    return _RunCall(dev.get(), static_cast<int>(entry.nSector), body, nullptr);
}

int _UnlockAgain(platform::RawDevice *dev, int *nSector, const char *szReadFailure)
{
    if (!dev || !nSector || !st_pCall || st_pCall->dev != dev)
        return -1;
    const int nChosen = _FindUnusedSector(dev);
    if (nChosen < 0 || _CallKeeps(st_pCall, nChosen, szReadFailure) != 0)
        return -1;
    static const int st_steps[4] = {2, 3, 0, 1};
    for (int step : st_steps) {
        if (_HandShakeCmd(dev, nChosen, step) != 0)
            return -1;
    }
    *nSector = nChosen;
    return 0;
}

int _WriteBackKept(platform::RawDevice *dev, int nSector)
{
    if (!st_pCall || st_pCall->dev != dev)
        return -1;
    for (int i = 0; i < st_pCall->nKept; ++i) {
        KEPT_SECTOR copy = st_pCall->kept[i];
        if (copy.nSector == nSector)
            return _RestoreCommandSector(dev, &copy);
    }
    return -1;
}

int _WithUnlockedNode(const char *path, int reportReadFailure, const KV900ControllerBody &body)
{
    if (!path)
        return -1;
    std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(path);
    if (!dev)
        return -1;
    KEPT_SECTOR kept;
    if (_UnlockController(dev.get(), &kept, reportReadFailure) != 0) {
        _RestoreCommandSector(dev.get(), &kept);
        return -1;
    }
    return _RunCall(dev.get(), kept.nSector, body, &kept);
}
