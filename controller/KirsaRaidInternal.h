/* Internal interface of the KV900 controller library, shared by its source files and by
 * the emulated chip: the command-sector transport, the library state and the helpers
 * that open, unlock and reach a controller. Not for use outside controller/, emulator/
 * and their tests. Every call into the library must be serialised by the caller. */
#ifndef KIRSA_RAID_INTERNAL_H
#define KIRSA_RAID_INTERNAL_H

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "controller/KirsaRaid.h"
#include "controller/kv900_protocol.h"
#include "platform/RawDisk.h"

/* Byte offsets of the fixed command/reply header and the two payload starts. */
#define KV900_OFF_VENDOR 0
#define KV900_OFF_TAG 4
#define KV900_OFF_BYTE8 8
#define KV900_OFF_GROUP 9
#define KV900_OFF_CODE 10
#define KV900_OFF_STATUS 11
#define KV900_OFF_HEADER 12
#define KV900_OFF_PARAMS 16
#define KV900_OFF_CHIPID_CHECK 506
#define KV900_OFF_CRC 508
#define KV900_CRC_WORDS 127
#define KV900_PAYLOAD_LONG 500  /* reply payload from byte 12 */
#define KV900_PAYLOAD_SHORT 496 /* reply payload from byte 16 */

/* Lowest command sector the library will ever use: sectors 0..10 hold partition data. */
#define KV900_MIN_COMMAND_SECTOR 10
#define KV900_DEFAULT_COMMAND_SECTOR 39
#define KV900_APPLE_MAP_COMMAND_SECTOR 63
#define KV900_SECTOR_UNREADABLE (-1)
#define KV900_NO_COMMAND_SECTOR (-2)

#define KV900_MAX_SEEN_CHIPS 16
#define KV900_FIRST_CHIP_ID 10
#define KV900_RETRY_PAUSE_US 100
#define KV900_ATTEMPTS 3

/* Reply layouts read by discovery (byte offsets within the payload). */
#define KV900_CHIPINFO_SIZE 500
#define KV900_CHIPINFO_PASSWORD 148
#define KV900_CHIPINFO_SERIAL 160
#define KV900_CHIPINFO_NOTIFICATION 484
#define KV900_CHIPINFO_NOTIFICATION_SIZE 10
#define KV900_CHIPINFO_CHIPID 494
#define KV900_DISK_SUMMARY_SIZE 80
#define KV900_ALL_SATA_SIZE 400
#define KV900_DISK_DETAIL_SIZE 388
#define KV900_RAID_DETAIL_SIZE 420

#ifdef __cplusplus
extern "C" {
#endif

/* One entry of the command-sector table: how controller index nController is reached.
 * An entry whose nSector is not above KV900_MIN_COMMAND_SECTOR is unusable. */
typedef struct LOCK_SECTOR {
    uint32_t nSector;
    uint32_t nController;
    char szDevicePath[128];
    uint16_t nChipID;
} LOCK_SECTOR;

/* Content of a command sector kept across an unlock. bKept is 1 once the content was
 * read; _RestoreCommandSector writes it back then and is a no-op otherwise. */
typedef struct KEPT_SECTOR {
    int nSector;
    int bKept;
    uint8_t content[KV900_BLOCK_SIZE];
} KEPT_SECTOR;

/* ---- Library state ---- */
extern LOCK_SECTOR g_LockSector[KV900_MAX_CONTROLLERS]; /* written only by discovery */
extern uint32_t g_SeqId;                                /* next tag, 1..0x7FFFFFFF */
extern uint32_t g_VendorID;                             /* carried by every command block */
extern uint32_t g_CrcTable[256];
extern uint8_t g_DoReset;                               /* reset mark of the RAID configuration */

extern CONTROLLER g_CtrlInfo[KV900_MAX_CONTROLLERS];    /* current records */
extern CONTROLLER g_PreCtrlInfo[KV900_MAX_CONTROLLERS]; /* previous records, for event detection */
extern uint8_t g_nControllers;                          /* controllers found by the last scan */
extern uint16_t g_chipid;                               /* next chip id to hand out, from 10 */
extern uint16_t g_UsedChipID;                           /* id handed back at the next scan ... */
extern uint8_t g_CreateRaid;                            /* ... when this is 1 */
extern std::atomic<uint8_t> g_Notification;             /* hot-plug flag, set from any thread */
extern uint32_t DoScan;                                 /* 1: the next discovery scans */
extern uint32_t FirstInit;                              /* discovery calls so far */
extern uint8_t UpdatePreviousInfo;
extern uint8_t g_PreRebuildPriority[KV900_MAX_RAIDS];
extern uint16_t g_PreStandbyTimer[KV900_MAX_RAIDS];

/* ---- Byte order ---- */
int _IsBigEndian(void);
uint16_t _Swap2(uint16_t value);
uint32_t _Swap4(uint32_t value);

/* ---- CRC and scrambler ---- */
void _CrcInit(void);
/* CRC of nWords little-endian 32-bit words starting at data (any alignment). */
uint32_t _CrcFast(const void *data, int nWords);
uint32_t _Reflect(uint32_t value, int width);
/* Scrambles or descrambles length bytes (a multiple of 4); src may equal dst. */
void _Scrambling(const void *src, void *dst, int length);
uint32_t _CalCheckSum(const void *block, int length, int startFlag);

/* ---- Blocks ---- */
/* Builds the scrambled command block for descriptor cmd (group, code, parameters). */
void _BuildCmdData(uint32_t tag, uint8_t *out, int outLength, const uint8_t *cmd, int cmdLength,
                   uint8_t byte8);
/* The unscrambled handshake block of step 0..3. */
void _BuildHandshakeBlock(int step, uint8_t out[KV900_BLOCK_SIZE]);
/* Offset of the reply payload for a command: 16 or 12. */
int _ReplyPayloadOffset(uint8_t group, uint8_t code);

/* ---- Device I/O (0 on success, -1 on failure) ---- */
/* The command sector of an open device: a free sector in front of the first partition.
 * KV900_SECTOR_UNREADABLE when a partition-table sector can't be read,
 * KV900_NO_COMMAND_SECTOR when the disk has no free sector there (said on stderr with the
 * node's name, once per disk at that node until the disk has a free sector again).
 * *pFirstPartition (when given) becomes the first partition's start sector, UINT64_MAX
 * when the table names none or can't be read. */
int _FindUnusedSector(platform::RawDevice *dev, uint64_t *pFirstPartition = nullptr);
int _HandShakeCmd(platform::RawDevice *dev, int nSector, int step);
int _InvokeCommand(platform::RawDevice *dev, int nSector, uint32_t tag, const uint8_t *cmd,
                   int cmdLength, uint8_t *reply, int replyLength);
int _ReadReturnData(platform::RawDevice *dev, int nSector, uint32_t tag, const uint8_t *cmd,
                    int cmdLength, uint8_t *reply, int replyLength);

/* Unlock procedure on an open device: choose the sector, keep its content, write the
 * handshake steps 2, 3, 0, 1. Whatever the result, the caller must later call
 * _RestoreCommandSector with the same KEPT_SECTOR (kept->bKept says whether a restore is
 * due). Returns 0 when unlocked. reportReadFailure prints the read diagnostic. */
int _UnlockController(platform::RawDevice *dev, KEPT_SECTOR *kept, int reportReadFailure);
/* Writes the kept content back; a kept block that would pass as a command (vendor id,
 * CRC, status 0xFF) is never handed to the chip: the sector gets zeros instead. */
int _RestoreCommandSector(platform::RawDevice *dev, KEPT_SECTOR *kept);
/* 1 when a scrambled block passes the chip's command checks. */
int _IsCommandBlock(const uint8_t *block);

/* ---- Small helpers ---- */
void _Reserved(const void *src, void *dst, int length);
void _Wait(uint32_t milliseconds);
void _HexDump(const void *buffer, int length);

/* ---- Command wrappers of discovery (1 on success, 0 on failure) ---- */
int _GetChipInfo(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t *out);
int _GetAllSataInfo(platform::RawDevice *dev, int nSector, uint32_t tag, uint8_t *out);
/* Inside a call: (1,1), and when the chip does not answer, a new unlock (_UnlockAgain)
 * and (1,1) again; *nSector becomes the sector that answered. */
int _GetChipInfoUnlocking(platform::RawDevice *dev, int *nSector, uint8_t *out, const char *szReadFailure);
int _GetSataPortInfo(platform::RawDevice *dev, int nSector, uint8_t nPort, uint32_t tag,
                     uint8_t *out);
int _GetRaidPortInfo(platform::RawDevice *dev, int nSector, uint8_t nRaidPort, uint32_t tag,
                     uint8_t *out);

/* Fills a RAID_PORT from a RaidDetail payload (as GetControllerInfo does, Backup rule
 * included). Used by the RAID configuration code as well. */
void _FillRaidPort(RAID_PORT *raid, const uint8_t *detail);

#ifdef __cplusplus
}
#endif

/* ---- Little-endian field access on byte buffers ---- */
inline uint16_t _GetLe16(const uint8_t *p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return _IsBigEndian() ? _Swap2(v) : v;
}
inline uint32_t _GetLe32(const uint8_t *p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return _IsBigEndian() ? _Swap4(v) : v;
}
inline void _PutLe16(uint8_t *p, uint16_t v) {
    if (_IsBigEndian()) v = _Swap2(v);
    std::memcpy(p, &v, sizeof v);
}
inline void _PutLe32(uint8_t *p, uint32_t v) {
    if (_IsBigEndian()) v = _Swap4(v);
    std::memcpy(p, &v, sizeof v);
}

/* ---- Reaching a controller ---- */
/* Body of a call that talks to a controller: gets the open device and its command sector,
 * returns the call's result. */
using KV900ControllerBody = std::function<int(platform::RawDevice *dev, int nSector)>;

/* Opens the node of command-sector table entry nController (below the count of the last
 * scan, sector above 10) and checks that it still leads to the disk that discovery
 * recorded (another disk raises the hot-plug flag), keeps the command sector's content,
 * runs body, writes the kept content back and closes the device on every path. Returns
 * body's result, or -1 without any write when the controller can't be reached. */
int _ReachController(uint8_t nController, const KV900ControllerBody &body);

/* Remembers what controller nController's node leads to; discovery calls it for every
 * node it registers. */
void _RecordNodeIdentity(uint8_t nController, const platform::RawDevice *dev);

/* Inside a call's body: unlocks the chip again on a freshly chosen sector, keeping that
 * sector's content first for the call's final write-back. On success *nSector is the
 * sector to use from now on. szReadFailure (or nullptr) goes to stderr when the sector
 * can't be read. */
int _UnlockAgain(platform::RawDevice *dev, int *nSector, const char *szReadFailure);
/* Inside a call: writes what the call kept of nSector back now (the call writes it back
 * again at its end). */
int _WriteBackKept(platform::RawDevice *dev, int nSector);

/* Opens a node, runs the unlock procedure, runs body when unlocked (keeping the sector's
 * content again for body's commands), then writes the kept sector content back and closes. Returns body's result, -1 when the open or the unlock
 * failed (the kept content is restored in every case it was read). */
int _WithUnlockedNode(const char *path, int reportReadFailure, const KV900ControllerBody &body);

#endif
