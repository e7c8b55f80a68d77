/* Command-sector transport: sector choice, unlock, CRC, scrambler, command and reply
 * blocks, one exchange with its retries, and reaching a controller's device. */
#include "controller/KirsaRaidInternal.h"

#include "platform/Clock.h"

#include <chrono>
#include <cstdio>
#include <mutex>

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

int _FindUnusedSector(platform::RawDevice *dev)
{
    if (!dev)
        return -1;
    /* Fresh buffers for every device: a failed read must never decide on another
     * device's partition data. */
    uint8_t mbr[KV900_BLOCK_SIZE] = {};
    if (!_ReadSector(dev, 0, mbr))
        return -1;
    _HexDump(mbr, KV900_BLOCK_SIZE);

    int nSector;
    if (mbr[446] == 0x00 && mbr[450] == 0xEE && mbr[454] == 0x01) {
        uint8_t gpt_header[KV900_BLOCK_SIZE] = {};
        if (!_ReadSector(dev, 1, gpt_header))
            return -1;
        _HexDump(gpt_header, KV900_BLOCK_SIZE);
        if (std::memcmp(gpt_header, "EFI PART", 8) == 0) {
            uint8_t entry[KV900_BLOCK_SIZE] = {};
            if (!_ReadSector(dev, 2, entry))
                return -1;
            _HexDump(entry, KV900_BLOCK_SIZE);
            nSector = static_cast<int>(entry[32]) - 1;
        } else {
            nSector = KV900_DEFAULT_COMMAND_SECTOR;
        }
    } else if (mbr[510] == 0x55 && mbr[511] == 0xAA) {
        nSector = static_cast<int>(mbr[454]) - 1;
    } else if (mbr[0] == 0x45 && mbr[1] == 0x52 && mbr[2] == 0x02 && mbr[3] == 0x00) {
        nSector = KV900_APPLE_MAP_COMMAND_SECTOR;
    } else {
        nSector = KV900_DEFAULT_COMMAND_SECTOR;
    }
    if (nSector <= KV900_MIN_COMMAND_SECTOR)
        nSector = KV900_DEFAULT_COMMAND_SECTOR;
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
        /* A lost write shows up as a reply that fails the checks. */
        (void)_WriteSector(dev, static_cast<uint64_t>(nSector), block);
        if (bWriteOnly)
            return 0;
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

int _RestoreCommandSector(platform::RawDevice *dev, KEPT_SECTOR *kept)
{
    if (!kept || !kept->bKept)
        return 0;
    kept->bKept = 0;
    if (!dev)
        return -1;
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
    return body(dev.get(), static_cast<int>(entry.nSector));
}

int _WithUnlockedNode(const char *path, int reportReadFailure, const KV900ControllerBody &body)
{
    if (!path)
        return -1;
    std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(path);
    if (!dev)
        return -1;
    KEPT_SECTOR kept;
    int nResult = -1;
    if (_UnlockController(dev.get(), &kept, reportReadFailure) == 0)
        nResult = body(dev.get(), kept.nSector);
    _RestoreCommandSector(dev.get(), &kept);
    return nResult;
}
