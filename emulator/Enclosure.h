// One emulated KV900 enclosure: the chip model and the volumes it presents. It has no I/O
// of its own; a front end (the in-process backend or the file system daemon) hands it the
// host's sector reads and writes. A write of the four handshake blocks (steps 2, 3, 0, 1)
// to one sector unlocks that sector of that volume; from then on a valid command block
// written there is answered synchronously in the same sector, and everything else written
// anywhere is kept as ordinary data. Every public member is thread-safe (one mutex).
//
// The enclosure also keeps a ledger of what its owner keeps on the volumes. A host write
// that changes a byte outside the current command sector is a violation when it is a
// handshake or command block, or when it comes through a session (an open device) that
// talks to the chip (a session that never wrote a handshake or command block is the
// owner's: a file system, a copy tool), as is a handshake on a sector that the owner's partition table
// uses, and a session that unlocked the chip but closes with the command sector not
// holding what it held before (zeros in place of a never answered command block). Data
// the owner writes (writeOwnerData) is no violation.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "emulator/ChipState.h"
#include "emulator/EmulatorClock.h"
#include "emulator/SpiFlash.h"
#include "emulator/Volume.h"

namespace emulator {

struct EnclosureLayout {
    std::string szName;      // label used by the control tools; "" gives "enclosure<i>"
    bool bPlugged = true;
    ChipState chip;
    std::vector<VolumeLayout> volumes;
};

// A command block that the chip accepted, descrambled.
struct CommandRecord {
    int nVolume = 0;
    uint64_t nSector = 0;
    uint32_t nTag = 0;
    uint8_t nGroup = 0;
    uint8_t nCode = 0;
    bool bRetry = false; // answered from the saved reply of the same tag
    Sector block{};      // the whole block; parameters start at byte 12 or 16

    std::vector<uint8_t> bytes(size_t nOffset, size_t nLength) const;
};

// How the chip mishandles replies while a fault is armed: it ignores the command (the
// sector keeps the unanswered block), writes garbage, echoes a wrong tag, or answers
// with a non-zero status.
enum class ReplyFault { Withhold = 0, Corrupt = 1, WrongTag = 2, ErrorStatus = 3 };

enum class Rail { Volt3_3, Volt5, Volt12 };

class Enclosure {
public:
    static constexpr size_t kCommandLogLimit = 4096;

    Enclosure(EnclosureLayout layout, std::shared_ptr<EmulatorClock> clock);

    const std::string &name() const { return m_szName; }

    // ---- Host side ----
    int volumeCount() const { return static_cast<int>(m_volumes.size()); }
    VolumeLayout volumeLayout(int nVolume) const;
    uint64_t volumeSizeBytes(int nVolume) const;
    // False when the enclosure is unplugged or an open fault is armed.
    bool open(int nVolume);
    // Bytes moved or a negative errno (-EIO unplugged or injected, -EINVAL bad volume).
    ssize_t read(int nVolume, void *pBuffer, size_t nLength, uint64_t nOffset);
    // nSession: the open device the write comes through (openSession), 0 for none.
    ssize_t write(int nVolume, const void *pBuffer, size_t nLength, uint64_t nOffset, uint64_t nSession = 0);
    // An open device of a volume, for the ledger; closeSession checks the command sector.
    uint64_t openSession(int nVolume);
    void closeSession(uint64_t nSession);
    // Raw stored bytes, without the chip and without faults.
    Sector volumeSector(int nVolume, uint64_t nLba) const;
    // Data the volume's owner keeps there (a file system, a partition table): written as
    // it stands, past the chip, and recorded as the content the owner expects back.
    void writeOwnerData(int nVolume, const void *pBuffer, size_t nLength, uint64_t nOffset);

    bool plugged() const;
    // Grows with every unplug: a handle opened under an older value belongs to a device
    // that has vanished and must keep failing, also after the next plug.
    uint64_t plugGeneration() const;
    // Unplugging powers the chip down: it forgets its id, its unlock and its volatile
    // state (lights, buzzer, pending replies); disks, RAIDs and flash stay.
    void setPlugged(bool bPlugged);

    // ---- Ledger ----
    // What was written where against the owner's content, one line per violation.
    std::vector<std::string> ledgerViolations() const;
    // Returns the violations and forgets them (for tests that cause them on purpose).
    std::vector<std::string> takeLedgerViolations();
    // When enforced (the default), violations left when the enclosure goes are written to
    // standard error and end the process, so that no test using the emulator can pass
    // over damaged host data. The daemon keeps that and reports them before as well, as
    // they happen, in the status of its control socket.
    void setLedgerEnforced(bool bEnforced);
    ~Enclosure();

    // ---- Inspection ----
    // A copy of the chip state, brought up to the clock first.
    ChipState state();
    std::optional<uint64_t> unlockedSector(int nVolume) const;
    std::vector<CommandRecord> commandLog() const;
    // How many commands of each (group, code) the chip took since it was built; unlike
    // the log it has no limit.
    std::map<std::pair<uint8_t, uint8_t>, uint64_t> commandCounts() const;
    void clearCommandLog();
    std::vector<uint8_t> flashBank(int nBank) const;
    uint8_t chipRegister(uint16_t nAddress) const;

    // ---- Fault injection and changes; each returns "" on success, else the reason ----
    std::string setVolumeFault(int nVolume, IoFault fault, int nCount);
    void injectReplyFault(ReplyFault fault, int nCount, uint8_t nGroup = 0, uint8_t nCode = 0);
    void injectFlashFault(FlashFault fault, int nCount);
    void clearFaults();

    std::string pullDisk(int nPort);
    // Inserts the given disk, or the one last pulled from that port when none is given.
    std::string insertDisk(int nPort, const std::optional<DiskState> &disk = std::nullopt);
    std::string failDisk(int nPort);
    std::string setDiskErrors(int nPort, uint16_t nErrorBits);
    std::string setSmartAttribute(int nPort, const SmartEntry &entry);
    std::string degradeRaid(int nSlot);
    std::string breakRaid(int nSlot);
    // Rebuilds the RAID's missing member onto nPort, or onto a spare or free disk.
    std::string startRebuild(int nSlot, int nPort = -1);
    std::string setRaidState(int nSlot, uint8_t nState);

    void setTemperature(uint8_t nCelsius);
    void setFanRpm(uint32_t nRpm);
    void setRail(Rail rail, uint32_t nMillivolts);
    void setAlarms(uint8_t nAlarms);
    void setSensorsPresent(bool bPresent);
    void setBuzzerSounding(bool bSounding);
    std::string setNotificationByte(int nIndex, uint8_t nValue);
    void setChipRegister(uint16_t nAddress, uint8_t nValue);
    void setRebuildRate(uint32_t nUnitsPerSecond);

    // Brings time-driven work (rebuilds) up to the clock; also done on every host access.
    void tick();

private:
    struct Handshake {
        uint64_t nSector = 0;
        int nProgress = 0; // handshake blocks of the 2, 3, 0, 1 sequence seen so far
    };
    struct ArmedReplyFault {
        ReplyFault fault;
        int nCount;
        uint8_t nGroup;
        uint8_t nCode;
    };
    struct SavedReply {
        bool bValid = false;
        uint32_t nTag = 0;
        uint8_t nGroup = 0;
        uint8_t nCode = 0;
        Sector block{};
    };

    struct Session {
        int nVolume = 0;
        uint64_t nGeneration = 0;
        bool bFaulted = false;               // an I/O of it failed: it could not restore
        bool bProtocol = false;              // it wrote a handshake or a command block
        std::vector<uint64_t> unlocks;       // sectors it wrote handshakes to
        std::map<uint64_t, Sector> before;   // content of each sector before its first write
    };

    void writeSectorLocked(int nVolume, uint64_t nLba, const Sector &data);
    void ledgerWriteLocked(int nVolume, uint64_t nLba, size_t nInSector, const uint8_t *pData, size_t nLength,
                           Session *session);
    std::string ownerUseLocked(int nVolume, uint64_t nLba) const;
    void violationLocked(int nVolume, uint64_t nLba, const std::string &szWhat);
    bool handleHandshakeLocked(int nVolume, uint64_t nLba, const Sector &data);
    bool handleCommandLocked(int nVolume, uint64_t nLba, const Sector &data);
    // Fills the reply payload; returns the status byte (0 success).
    uint8_t executeLocked(const Sector &command, Sector &reply);
    std::optional<ReplyFault> takeReplyFaultLocked(uint8_t nGroup, uint8_t nCode);
    void tickLocked();
    void powerOnLocked();

    uint8_t cmdChipInfo(Sector &reply);
    uint8_t cmdAssignChipId(const Sector &command, Sector &reply);
    uint8_t cmdClearNotification(const Sector &command, Sector &reply);
    uint8_t cmdRegister(const Sector &command, Sector &reply);
    uint8_t cmdBuzzer(const Sector &command, Sector &reply);
    uint8_t cmdPassThrough(const Sector &command, Sector &reply);
    uint8_t cmdPageName(const Sector &command, Sector &reply);
    uint8_t cmdLights(const Sector &command, Sector &reply);
    uint8_t cmdRaidConfig(const Sector &command, Sector &reply);
    uint8_t cmdRaidParam(const Sector &command, Sector &reply);
    uint8_t cmdSpi(const Sector &command, Sector &reply);

    std::string m_szName;
    std::shared_ptr<EmulatorClock> m_clock;
    mutable std::mutex m_mutex;
    bool m_bPlugged;
    uint64_t m_nPlugGeneration = 0;
    ChipState m_chip;
    SpiFlash m_flash;
    std::vector<std::unique_ptr<Volume>> m_volumes;
    std::vector<Handshake> m_handshakes;
    std::vector<std::optional<uint64_t>> m_unlocked;
    std::array<std::optional<DiskState>, kPorts> m_pulled;
    std::vector<ArmedReplyFault> m_replyFaults;
    std::array<uint8_t, 0x10000> m_registers{};
    SavedReply m_saved;
    std::deque<CommandRecord> m_log;
    std::map<std::pair<uint8_t, uint8_t>, uint64_t> m_commandCounts;
    EmulatorClock::Duration m_lastTick{0};
    uint64_t m_nRebuildCarry = 0; // fractions of a unit, in unit-microseconds
    std::map<uint64_t, Session> m_sessions;
    uint64_t m_nNextSession = 1;
    std::vector<std::optional<uint64_t>> m_commandSector; // per volume, survives power cycles
    std::vector<std::string> m_violations;
    bool m_bLedgerEnforced = true;
};

} // namespace emulator
