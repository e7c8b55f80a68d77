/*
 * Emulates one enclosure: volumes the host reads and writes, and a chip that talks to the host
 * through sectors of those volumes. A whole-sector write first passes through a ledger that
 * records damage to host data, then through writeSectorLocked. That step tracks the four-step
 * handshake for each volume and, in the unlocked sector, descrambles command blocks, executes them
 * against the ChipState (often through a RaidEngine built for the call), and leaves the scrambled
 * reply in the same sector for the host to read back. One mutex guards all state; methods ending
 * in Locked expect it held, and most operations first call tickLocked so rebuilds catch up with
 * the emulated clock. Test hooks inject I/O, reply and flash faults and change disks, RAIDs,
 * sensors and registers.
 */
#include "emulator/Enclosure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "controller/KirsaRaidInternal.h"
#include "controller/kv900_protocol.h"
#include "emulator/ChipReplies.h"
#include "emulator/ChipWire.h"
#include "emulator/RaidEngine.h"

namespace emulator {
namespace {

// Block layout: vendor identifier at 0, tag at 4, group at 9, code at 10, status at 11, header
// from 12, parameters from 16, and the CRC in the last four bytes.
constexpr size_t kOffTag = 4;
constexpr size_t kOffGroup = 9;
constexpr size_t kOffCode = 10;
constexpr size_t kOffStatus = 11;
constexpr size_t kOffHeader = 12;
constexpr size_t kOffParams = 16;
constexpr size_t kOffCrc = 508;
// Status the chip puts in a reply it refuses; a refused command changes no state.
constexpr uint8_t kStatusRefused = 0x01;
// Reads of this address report the firmware's running bank instead of m_registers, and protocol
// writes to it are ignored.
constexpr uint16_t kRunningBankRegister = 0xFCD7;
// The order in which the handshake steps unlock a sector.
constexpr int kHandshakeOrder[4] = {2, 3, 0, 1};

// Covers bytes 0 to 507, the area in front of the stored CRC.
uint32_t blockCrc(const Sector &block)
{
    return wireCrc(block.data());
}

// Serves for both directions, descrambling incoming blocks and scrambling replies, because the
// scrambler undoes itself.
Sector scrambled(const Sector &plain)
{
    Sector out{};
    wireScramble(plain.data(), out.data(), kSectorSize);
    return out;
}

// The handshake block of one step, as the chip expects it byte for byte.
Sector handshakeBlock(int nStep)
{
    Sector block{};
    putLe32(block.data(), KV900_HANDSHAKE_SIGNATURE);
    putLe32(block.data() + 4, kKv900HandshakeStepWord[nStep]);
    // Bytes 16 to 503 hold fixed filler, i mod 256.
    for (size_t i = 16; i < 504; ++i)
        block[i] = static_cast<uint8_t>(i % 256);
    // Sums only the words at every eighth byte (0, 8, ... 496). The word at 504 gets the negation,
    // so those 64 words together sum to 0 modulo 2^32.
    uint32_t nSum = 0;
    for (size_t i = 0; i < 504; i += 8)
        nSum += getLe32(block.data() + i);
    putLe32(block.data() + 504, 0u - nSum);
    // The CRC comes last so that it covers the checksum word.
    putLe32(block.data() + kOffCrc, blockCrc(block));
    return block;
}

const std::array<Sector, 4> &handshakeBlocks()
{
    // Built on first use and reused for every comparison.
    static const std::array<Sector, 4> st_blocks = {handshakeBlock(0), handshakeBlock(1), handshakeBlock(2),
                                                    handshakeBlock(3)};
    return st_blocks;
}

int handshakeStep(const Sector &data)
{
    // The signature is a quick filter; the exact 512-byte comparison below decides, so a block
    // that differs anywhere gives -1.
    if (getLe32(data.data()) != KV900_HANDSHAKE_SIGNATURE)
        return -1;
    const auto &blocks = handshakeBlocks();
    for (int s = 0; s < 4; ++s)
        if (data == blocks[static_cast<size_t>(s)])
            return s;
    return -1;
}

// What a sector holds, in words, for the ledger's messages.
std::string describe(const Sector &data, uint32_t nVendorId)
{
    // Zeros are tested first, so an all-zero sector is never reported as any kind of block.
    if (std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0; }))
        return "zeros";
    const int nStep = handshakeStep(data);
    if (nStep >= 0)
        return "handshake block of step " + std::to_string(nStep);
    // Counts as a protocol block only when the descrambled vendor identifier and CRC both match;
    // the status byte then decides between command and reply.
    const Sector plain = scrambled(data);
    if (getLe32(plain.data()) == nVendorId && getLe32(plain.data() + kOffCrc) == blockCrc(plain)) {
        std::ostringstream text;
        text << (plain[kOffStatus] == KV900_STATUS_COMMAND ? "command" : "reply") << " block (" << int(plain[kOffGroup])
             << "," << int(plain[kOffCode]) << ") tag " << getLe32(plain.data() + kOffTag);
        return text.str();
    }
    return "other data";
}

// A block that the chip would take as a command.
bool isCommandBlock(const Sector &data, uint32_t nVendorId)
{
    // Same three tests that handleCommandLocked applies before executing a block.
    const Sector plain = scrambled(data);
    return getLe32(plain.data()) == nVendorId && plain[kOffStatus] == KV900_STATUS_COMMAND &&
           getLe32(plain.data() + kOffCrc) == blockCrc(plain);
}

// Where a command's reply payload begins.
size_t replyPayloadOffset(uint8_t nGroup, uint8_t nCode)
{
    // For (2,1), (2,3), (2,6) and (4,1) the payload starts after the parameter area at 16; every
    // other reply's payload starts at 12.
    if ((nGroup == 2 && (nCode == 1 || nCode == 3 || nCode == 6)) || (nGroup == 4 && nCode == 1))
        return kOffParams;
    return kOffHeader;
}

} // namespace

// Clamps to the block: an offset past the end gives an empty vector, and offset 500 with length 20
// gives 12 bytes.
std::vector<uint8_t> CommandRecord::bytes(size_t nOffset, size_t nLength) const
{
    if (nOffset >= block.size())
        return {};
    nLength = std::min(nLength, block.size() - nOffset);
    return std::vector<uint8_t>(block.begin() + static_cast<long>(nOffset),
                                block.begin() + static_cast<long>(nOffset + nLength));
}

Enclosure::Enclosure(EnclosureLayout layout, std::shared_ptr<EmulatorClock> clock)
    : m_szName(std::move(layout.szName)), m_clock(std::move(clock)), m_bPlugged(layout.bPlugged),
      m_chip(std::move(layout.chip)), m_flash(m_chip.firmware.nFlashBanks, m_chip.firmware.nBankSize)
{
    for (const VolumeLayout &volume : layout.volumes)
        m_volumes.push_back(std::make_unique<Volume>(volume));
    // The per-volume side tables are sized to the volume list and indexed by volume number.
    m_handshakes.resize(m_volumes.size());
    m_unlocked.resize(m_volumes.size());
    m_commandSector.resize(m_volumes.size());
    // Starting point for the first tick, so time before construction rebuilds nothing.
    m_lastTick = m_clock->now();
}

VolumeLayout Enclosure::volumeLayout(int nVolume) const
{
    return m_volumes.at(static_cast<size_t>(nVolume))->layout();
}

uint64_t Enclosure::volumeSizeBytes(int nVolume) const
{
    return m_volumes.at(static_cast<size_t>(nVolume))->sizeBytes();
}

// A pending Open fault is used up and makes this one attempt fail.
bool Enclosure::open(int nVolume)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_bPlugged || nVolume < 0 || nVolume >= volumeCount())
        return false;
    return !m_volumes[static_cast<size_t>(nVolume)]->consumeFault(IoFault::Open);
}

ssize_t Enclosure::read(int nVolume, void *pBuffer, size_t nLength, uint64_t nOffset)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The range check comes before the plug check, so a bad volume number gives -EINVAL even when
    // the enclosure is unplugged.
    if (nVolume < 0 || nVolume >= volumeCount())
        return -EINVAL;
    if (!m_bPlugged || m_volumes[static_cast<size_t>(nVolume)]->consumeFault(IoFault::Read))
        return -EIO;
    // Ticks first, so that state read after the I/O reflects elapsed time.
    tickLocked();
    return static_cast<ssize_t>(m_volumes[static_cast<size_t>(nVolume)]->read(pBuffer, nLength, nOffset));
}

ssize_t Enclosure::write(int nVolume, const void *pBuffer, size_t nLength, uint64_t nOffset, uint64_t nSession)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (nVolume < 0 || nVolume >= volumeCount())
        return -EINVAL;
    Volume &volume = *m_volumes[static_cast<size_t>(nVolume)];
    // An unknown session id leaves session null: the write still goes through but is not tracked
    // for closeSession.
    const auto itSession = m_sessions.find(nSession);
    Session *session = itSession == m_sessions.end() ? nullptr : &itSession->second;
    // A failed write marks the session, so that closeSession skips its restore checks.
    if (!m_bPlugged || volume.consumeFault(IoFault::Write)) {
        if (session)
            session->bFaulted = true;
        return -EIO;
    }
    tickLocked();
    // A write starting at or past the end writes nothing and returns 0; one running past the end
    // is cut to fit.
    if (nOffset >= volume.sizeBytes())
        return 0;
    nLength = static_cast<size_t>(std::min<uint64_t>(nLength, volume.sizeBytes() - nOffset));
    const auto *pIn = static_cast<const uint8_t *>(pBuffer);
    size_t nDone = 0;
    // Splits the write at sector boundaries. Offset 1000 with length 600 gives 24 bytes into LBA 1
    // at byte 488, all 512 bytes of LBA 2, then 64 bytes into LBA 3.
    while (nDone < nLength) {
        const uint64_t nPos = nOffset + nDone;
        const size_t nInSector = static_cast<size_t>(nPos % kSectorSize);
        const size_t nChunk = std::min(kSectorSize - nInSector, nLength - nDone);
        // The ledger runs before the data lands, so it compares against the old contents.
        ledgerWriteLocked(nVolume, nPos / kSectorSize, nInSector, pIn + nDone, nChunk, session);
        if (nInSector == 0 && nChunk == kSectorSize) {
            Sector data;
            std::memcpy(data.data(), pIn + nDone, kSectorSize);
            writeSectorLocked(nVolume, nPos / kSectorSize, data);
        } else {
            // Only whole sectors can carry the protocol; a partial write is plain data.
            volume.write(pIn + nDone, nChunk, nPos);
            // Any partial write into the sector being handshaken restarts the handshake sequence.
            if (m_handshakes[static_cast<size_t>(nVolume)].nSector == nPos / kSectorSize)
                m_handshakes[static_cast<size_t>(nVolume)].nProgress = 0;
        }
        nDone += nChunk;
    }
    return static_cast<ssize_t>(nDone);
}

Sector Enclosure::volumeSector(int nVolume, uint64_t nLba) const
{
    return m_volumes.at(static_cast<size_t>(nVolume))->sector(nLba);
}

uint64_t Enclosure::openSession(int nVolume)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Session ids rise one by one; each session remembers the plug generation it was opened in.
    const uint64_t nSession = m_nNextSession++;
    m_sessions[nSession] = Session{nVolume, m_nPlugGeneration, false, false, {}, {}};
    return nSession;
}

// For each sector the session unlocked, checks that the sector again holds what it held before the
// session first wrote it, or zeros when that was a command block.
void Enclosure::closeSession(uint64_t nSession)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto it = m_sessions.find(nSession);
    if (it == m_sessions.end())
        return;
    // The session is removed before the checks, so the same id is checked at most once.
    const Session session = std::move(it->second);
    m_sessions.erase(it);
    // A device that vanished or failed under the session could not put anything back.
    if (session.bFaulted || session.nGeneration != m_nPlugGeneration || session.nVolume >= volumeCount())
        return;
    const Volume &volume = *m_volumes[static_cast<size_t>(session.nVolume)];
    for (const uint64_t nLba : session.unlocks) {
        const Sector &before = session.before.at(nLba);
        const Sector expected = isCommandBlock(before, m_chip.nVendorId) ? Sector{} : before;
        const Sector now = volume.sector(nLba);
        if (now != expected)
            violationLocked(session.nVolume, nLba,
                            "after the unlock there the device was closed with " + describe(now, m_chip.nVendorId) +
                                " in the sector instead of what it held before: " +
                                describe(expected, m_chip.nVendorId));
    }
}

// Messages accumulate until taken; the destructor aborts when the ledger is enforced and any
// remain.
void Enclosure::violationLocked(int nVolume, uint64_t nLba, const std::string &szWhat)
{
    m_violations.push_back("enclosure \"" + m_szName + "\" volume " + std::to_string(nVolume) + " sector " +
                           std::to_string(nLba) + ": " + szWhat);
}

// Which part of the owner's partition table uses the sector, or "" when it is free.
std::string Enclosure::ownerUseLocked(int nVolume, uint64_t nLba) const
{
    const Volume &volume = *m_volumes[static_cast<size_t>(nVolume)];
    // Sector 0 counts as used even when it holds no valid table.
    if (nLba == 0)
        return "holds the partition table";
    const Sector mbr = volume.sector(0);
    // A half-open range that an empty range never matches; writing the test as nLba - nFirst <
    // nCount avoids overflowing nFirst + nCount.
    const auto inside = [&](uint64_t nFirst, uint64_t nCount) { return nCount > 0 && nLba >= nFirst && nLba - nFirst < nCount; };
    // MBR boot signature. The four primary entries sit at 446 + 16 × i, with type at +4, first LBA
    // at +8 and count at +12; type 0xEE marks a protective entry for GPT.
    if (mbr[510] == 0x55 && mbr[511] == 0xAA) {
        bool bGpt = false;
        for (int i = 0; i < 4; ++i) {
            const uint8_t *entry = mbr.data() + 446 + 16 * i;
            if (entry[4] == 0xEE)
                bGpt = true;
            else if (entry[4] != 0 && inside(getLe32(entry + 8), getLe32(entry + 12)))
                return "lies in MBR partition " + std::to_string(i + 1);
        }
        const Sector header = volume.sector(1);
        // The GPT header is only honoured when a protective entry was seen and sector 1 carries
        // the "EFI PART" signature.
        if (bGpt && std::memcmp(header.data(), "EFI PART", 8) == 0) {
            if (nLba == 1)
                return "holds the GPT header";
            // Entry-array LBA at 72 (64-bit), entry count at 80, entry size at 84.
            const uint64_t nEntries = getLe32(header.data() + 72) | uint64_t(getLe32(header.data() + 76)) << 32;
            const uint32_t nCount = getLe32(header.data() + 80);
            const uint32_t nSize = getLe32(header.data() + 84);
            // An entry size of 0 or one larger than a sector ends the search with the sector
            // counted as free.
            if (nSize == 0 || nSize > kSectorSize)
                return "";
            // Rounds up: 128 entries of 128 bytes give 16384 bytes, or 32 sectors.
            const uint64_t nArraySectors = (uint64_t(nCount) * nSize + kSectorSize - 1) / kSectorSize;
            if (inside(nEntries, nArraySectors))
                return "lies in the GPT partition-entry array";
            for (uint32_t e = 0; e < nCount; ++e) {
                // Entry e lies at sector nEntries + e × size / 512, byte (e × size) % 512. With
                // size 128, entry 5 is at sector +1, byte 128.
                const Sector array = volume.sector(nEntries + uint64_t(e) * nSize / kSectorSize);
                const uint8_t *entry = array.data() + (uint64_t(e) * nSize) % kSectorSize;
                const uint64_t nFirst = getLe32(entry + 32) | uint64_t(getLe32(entry + 36)) << 32;
                const uint64_t nLast = getLe32(entry + 40) | uint64_t(getLe32(entry + 44)) << 32;
                // An entry with an all-zero type GUID (first 16 bytes) is unused. First and last
                // LBA at 32 and 40 are inclusive, so the count is last − first + 1.
                if (!std::all_of(entry, entry + 16, [](uint8_t b) { return b == 0; }) && nLast >= nFirst &&
                    inside(nFirst, nLast - nFirst + 1))
                    return "lies in GPT partition " + std::to_string(e + 1);
            }
        }
    } else if (mbr[0] == 'E' && mbr[1] == 'R') {
        // The Apple partition map stores its fields big-endian.
        const auto be32 = [](const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; };
        // Map entry count taken from the first map entry in sector 1, offset 4.
        const uint32_t nMapEntries = be32(volume.sector(1).data() + 4);
        // Entries lie in sectors 1 to the count, capped at 255. The walk stops at the first sector
        // without the "PM" signature.
        for (uint32_t i = 1; i <= nMapEntries && i < 256; ++i) {
            const Sector entry = volume.sector(i);
            if (entry[0] != 'P' || entry[1] != 'M')
                break;
            if (nLba == i)
                return "holds an entry of the Apple partition map";
            // Type name at 48, up to 32 bytes; start at 8 and count at 12. The map's own entry and
            // free space do not count as owner use.
            const std::string szType(reinterpret_cast<const char *>(entry.data() + 48), strnlen(reinterpret_cast<const char *>(entry.data() + 48), 32));
            if (szType != "Apple_partition_map" && szType != "Apple_Free" && inside(be32(entry.data() + 8), be32(entry.data() + 12)))
                return "lies in Apple partition " + std::to_string(i);
        }
    }
    return "";
}

void Enclosure::ledgerWriteLocked(int nVolume, uint64_t nLba, size_t nInSector, const uint8_t *pData, size_t nLength,
                                  Session *session)
{
    // Read before the write lands, giving the ledger the old contents.
    const Sector current = m_volumes[static_cast<size_t>(nVolume)]->sector(nLba);
    // emplace keeps only the first before-image of a sector within a session, which closeSession
    // compares against.
    if (session)
        session->before.emplace(nLba, current);
    Sector whole{};
    const bool bWhole = nInSector == 0 && nLength == kSectorSize;
    if (bWhole)
        std::memcpy(whole.data(), pData, kSectorSize);
    // A handshake block moves the command sector. Only a move to a new LBA is checked against the
    // owner's partition layout, and handshake writes are never byte-checked.
    if (bWhole && handshakeStep(whole) >= 0) {
        if (m_commandSector[static_cast<size_t>(nVolume)] != nLba) {
            const std::string szUse = ownerUseLocked(nVolume, nLba);
            if (!szUse.empty())
                violationLocked(nVolume, nLba, "a handshake went to a sector that " + szUse);
        }
        m_commandSector[static_cast<size_t>(nVolume)] = nLba;
        if (session)
            session->bProtocol = true;
        if (session && std::find(session->unlocks.begin(), session->unlocks.end(), nLba) == session->unlocks.end())
            session->unlocks.push_back(nLba);
        return;
    }
    const bool bCommand = bWhole && isCommandBlock(whole, m_chip.nVendorId);
    if (session && bCommand)
        session->bProtocol = true;
    // Writes to the current command sector are not judged.
    if (m_commandSector[static_cast<size_t>(nVolume)] == nLba)
        return;
    // A non-command write from a session that never used the protocol is taken as the owner's own
    // data.
    if (!bCommand && !(session && session->bProtocol))
        return; // the owner's own data
    // Reports only the first changed byte, as one violation; rewriting identical bytes reports
    // nothing.
    for (size_t i = 0; i < nLength; ++i) {
        if (current[nInSector + i] == pData[i])
            continue;
        const std::string szCommand = m_commandSector[static_cast<size_t>(nVolume)]
                                          ? "the command sector is " + std::to_string(*m_commandSector[static_cast<size_t>(nVolume)])
                                          : "no sector was unlocked";
        violationLocked(nVolume, nLba,
                        "a write of " + std::to_string(nLength) + " bytes at byte " + std::to_string(nInSector) +
                            " changed byte " + std::to_string(nInSector + i) + " (" + szCommand + "); it wrote " +
                            (bWhole ? describe(whole, m_chip.nVendorId) : std::string("part of a sector")) +
                            " over " + describe(current, m_chip.nVendorId));
        return;
    }
}

std::vector<std::string> Enclosure::ledgerViolations() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_violations;
}

std::vector<std::string> Enclosure::takeLedgerViolations()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<std::string> violations;
    // Swapping hands back everything recorded and leaves the list empty.
    violations.swap(m_violations);
    return violations;
}

void Enclosure::setLedgerEnforced(bool bEnforced)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bLedgerEnforced = bEnforced;
}

Enclosure::~Enclosure()
{
    // With the ledger enforced and any violation recorded, the messages go to stderr and the
    // process aborts.
    if (!m_bLedgerEnforced || m_violations.empty())
        return;
    std::fprintf(stderr, "\nThe emulated enclosure \"%s\" saw host data damaged:\n", m_szName.c_str());
    for (const std::string &szViolation : m_violations)
        std::fprintf(stderr, "  %s\n", szViolation.c_str());
    std::fflush(stderr);
    std::abort();
}

// Writes straight to the volume, bypassing the plug state, faults, ledger and protocol handling.
void Enclosure::writeOwnerData(int nVolume, const void *pBuffer, size_t nLength, uint64_t nOffset)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_volumes.at(static_cast<size_t>(nVolume))->write(pBuffer, nLength, nOffset);
}

void Enclosure::writeSectorLocked(int nVolume, uint64_t nLba, const Sector &data)
{
    Volume &volume = *m_volumes[static_cast<size_t>(nVolume)];
    // The handshake check comes first, so a handshake block written into the unlocked sector
    // restarts the sequence instead of being taken as a command.
    if (handleHandshakeLocked(nVolume, nLba, data))
        return;
    const std::optional<uint64_t> &unlocked = m_unlocked[static_cast<size_t>(nVolume)];
    // Only the unlocked LBA can carry commands; a block that fails validation there falls through
    // and is stored as data.
    if (unlocked && *unlocked == nLba && handleCommandLocked(nVolume, nLba, data))
        return;
    volume.setSector(nLba, data);
}

bool Enclosure::handleHandshakeLocked(int nVolume, uint64_t nLba, const Sector &data)
{
    Handshake &hs = m_handshakes[static_cast<size_t>(nVolume)];
    const int nStep = handshakeStep(data);
    // A non-handshake write into the tracked sector resets progress.
    if (nStep < 0) {
        if (hs.nSector == nLba)
            hs.nProgress = 0;
        return false;
    }
    // The block is stored like any data; the sequence is tracked beside it.
    m_volumes[static_cast<size_t>(nVolume)]->setSector(nLba, data);
    // Progress advances only within the same sector and in kHandshakeOrder; a first-step block
    // anywhere restarts at 1. On LBA 100, steps 2, 3, 0, 1 give progress 1, 2, 3, 4 and unlock
    // 100. Steps 2, 3, 1 drop progress to 0.
    if (hs.nProgress > 0 && hs.nSector == nLba && nStep == kHandshakeOrder[hs.nProgress]) {
        ++hs.nProgress;
    } else if (nStep == kHandshakeOrder[0]) {
        hs.nSector = nLba;
        hs.nProgress = 1;
    } else {
        hs.nProgress = 0;
    }
    if (hs.nProgress == 4) {
        // Only one sector per volume is unlocked; a new unlock replaces the old one.
        m_unlocked[static_cast<size_t>(nVolume)] = nLba;
        hs.nProgress = 0;
        // A new session: its tags start afresh, so an old reply must never answer them.
        m_saved = SavedReply{};
    }
    return true;
}

std::optional<ReplyFault> Enclosure::takeReplyFaultLocked(uint8_t nGroup, uint8_t nCode)
{
    // Takes the first armed fault that matches. Group 0 matches any command; code 0 matches any
    // code in its group.
    for (auto it = m_replyFaults.begin(); it != m_replyFaults.end(); ++it) {
        if (it->nGroup != 0 && (it->nGroup != nGroup || (it->nCode != 0 && it->nCode != nCode)))
            continue;
        const ReplyFault fault = it->fault;
        // A positive count is used up and the entry removed at zero; a count of -1 never runs out.
        if (it->nCount > 0 && --it->nCount == 0)
            m_replyFaults.erase(it);
        return fault;
    }
    return std::nullopt;
}

bool Enclosure::handleCommandLocked(int nVolume, uint64_t nLba, const Sector &data)
{
    const Sector command = scrambled(data);
    // An invalid block returns false, so the caller stores it as plain data.
    if (getLe32(command.data() + kOffCrc) != blockCrc(command) || getLe32(command.data()) != m_chip.nVendorId ||
        command[kOffStatus] != KV900_STATUS_COMMAND)
        return false;
    // Byte 8 is always 0, and a disk port or RAID slot stands at both 12 and 16.
    const bool bIndexed = command[kOffGroup] * 16 + command[kOffCode] == 0x22 || command[kOffGroup] * 16 + command[kOffCode] == 0x32;
    const bool bMalformed = command[8] != 0 || (bIndexed && command[kOffHeader] != command[kOffParams]);

    const uint32_t nTag = getLe32(command.data() + kOffTag);
    const uint8_t nGroup = command[kOffGroup];
    const uint8_t nCode = command[kOffCode];
    // The fault is used up even when the command later turns out malformed.
    const std::optional<ReplyFault> fault = takeReplyFaultLocked(nGroup, nCode);
    Volume &volume = *m_volumes[static_cast<size_t>(nVolume)];
    // Withhold leaves the command block in the sector unanswered; it is neither logged nor
    // counted.
    if (fault == ReplyFault::Withhold) {
        volume.setSector(nLba, data);
        return true;
    }

    CommandRecord record;
    record.nVolume = nVolume;
    record.nSector = nLba;
    record.nTag = nTag;
    record.nGroup = nGroup;
    record.nCode = nCode;
    record.block = command;

    Sector reply{};
    // A refused reply carries only the header fields; its CRC is added below. It is not saved, so
    // a retry with the same tag is executed afresh.
    if (fault == ReplyFault::ErrorStatus || bMalformed) {
        // A refused command has no effect; its retry is carried out afresh.
        putLe32(reply.data(), m_chip.nVendorId);
        putLe32(reply.data() + kOffTag, nTag);
        reply[kOffGroup] = nGroup;
        reply[kOffCode] = nCode;
        reply[kOffStatus] = kStatusRefused;
    } else if (m_saved.bValid && m_saved.nTag == nTag && m_saved.nGroup == nGroup && m_saved.nCode == nCode) {
        reply = m_saved.block;
        record.bRetry = true;
    } else {
        putLe32(reply.data(), m_chip.nVendorId);
        putLe32(reply.data() + kOffTag, nTag);
        reply[kOffGroup] = nGroup;
        reply[kOffCode] = nCode;
        // The status comes from execution, so the CRC can only be computed after it.
        reply[kOffStatus] = executeLocked(command, reply);
        putLe32(reply.data() + kOffCrc, blockCrc(reply));
        // The saved copy is the reply before any fault, so a later retry gets the undamaged reply.
        m_saved = SavedReply{true, nTag, nGroup, nCode, reply};
    }
    // Flipping bit 30 gives a reply for a tag the host did not send.
    if (fault == ReplyFault::WrongTag)
        putLe32(reply.data() + kOffTag, nTag ^ 0x40000000u);
    // The CRC is recomputed so these replies still pass the CRC check and fail only on content.
    if (fault == ReplyFault::ErrorStatus || fault == ReplyFault::WrongTag || bMalformed)
        putLe32(reply.data() + kOffCrc, blockCrc(reply));
    Sector onWire = scrambled(reply);
    // Corrupt XORs every scrambled byte with 0x5A, so the host's CRC check fails.
    if (fault == ReplyFault::Corrupt)
        for (uint8_t &b : onWire)
            b ^= 0x5A;
    volume.setSector(nLba, onWire);

    // Counts and log include retries and refused commands. The log keeps the newest
    // kCommandLogLimit records.
    ++m_commandCounts[{nGroup, nCode}];
    m_log.push_back(record);
    while (m_log.size() > kCommandLogLimit)
        m_log.pop_front();
    return true;
}

uint8_t Enclosure::executeLocked(const Sector &command, Sector &reply)
{
    const uint8_t nGroup = command[kOffGroup];
    const uint8_t nCode = command[kOffCode];
    const size_t nPayload = replyPayloadOffset(nGroup, nCode);
    uint8_t *pPayload = reply.data() + nPayload;
    // Dispatch key is group × 16 + code; group 3 code 2 gives 0x32. Unlisted keys are refused.
    switch (nGroup * 16 + nCode) {
    case 0x11:
        return cmdChipInfo(reply);
    case 0x12:
        return cmdAssignChipId(command, reply);
    case 0x13:
        return cmdClearNotification(command, reply);
    case 0x14:
        return cmdRegister(command, reply);
    case 0x16:
        return cmdBuzzer(command, reply);
    case 0x21:
        // Five 80-byte summaries back to back from offset 16: port p at 16 + 80 × p, the last
        // ending at byte 416.
        for (int p = 0; p < kPorts; ++p)
            encodeDiskSummary(m_chip.disks[static_cast<size_t>(p)], p, pPayload + kDiskSummarySize * static_cast<size_t>(p));
        return KV900_STATUS_OK;
    case 0x22: {
        const uint8_t nPort = command[kOffHeader];
        // The port comes from header byte 12; a port of 5 or more is refused.
        if (nPort >= kPorts)
            return kStatusRefused;
        encodeDiskDetail(m_chip.disks[nPort], nPort, pPayload);
        return KV900_STATUS_OK;
    }
    case 0x23:
        return cmdPassThrough(command, reply);
    case 0x24:
        return cmdPageName(command, reply);
    case 0x26:
        return cmdLights(command, reply);
    case 0x32: {
        const uint8_t nSlot = command[kOffHeader];
        if (nSlot >= kRaidSlots)
            return kStatusRefused;
        encodeRaidDetail(m_chip.raids[nSlot], nSlot, pPayload);
        return KV900_STATUS_OK;
    }
    case 0x34:
        return cmdRaidConfig(command, reply);
    case 0x36:
        return cmdRaidParam(command, reply);
    case 0x41:
        return cmdSpi(command, reply);
    default:
        return kStatusRefused;
    }
}

uint8_t Enclosure::cmdChipInfo(Sector &reply)
{
    // The encoder fills 500 bytes, but only the 496 from 12 to 507 fit in the reply.
    uint8_t info[kChipInfoSize];
    encodeChipInfo(m_chip, info);
    // The last four bytes of the payload share the block with the CRC.
    std::memcpy(reply.data() + kOffHeader, info, kOffCrc - kOffHeader);
    return KV900_STATUS_OK;
}

uint8_t Enclosure::cmdAssignChipId(const Sector &command, Sector &reply)
{
    const uint16_t nId = getLe16(command.data() + kOffHeader);
    // Id 0 is refused; it is the value powerOnLocked sets. An accepted id is answered with the
    // chip info that now shows it.
    if (nId == 0)
        return kStatusRefused;
    m_chip.nChipId = nId;
    return cmdChipInfo(reply);
}

uint8_t Enclosure::cmdClearNotification(const Sector &command, Sector &reply)
{
    // Bits set in parameter bytes 16 to 25 clear the matching notification bits; 0x0F with mask
    // 0x05 leaves 0x0A.
    for (size_t i = 0; i < m_chip.notification.size(); ++i)
        m_chip.notification[i] &= static_cast<uint8_t>(~command[kOffParams + i]);
    return cmdChipInfo(reply);
}

uint8_t Enclosure::cmdRegister(const Sector &command, Sector &reply)
{
    // Mode 0 reads, mode 1 writes header byte 13 and reads back, and any other mode is refused.
    // The address is little-endian at 14.
    const uint8_t nMode = command[kOffHeader];
    const uint16_t nAddress = getLe16(command.data() + kOffHeader + 2);
    if (nMode == 1 && nAddress != kRunningBankRegister)
        m_registers[nAddress] = command[kOffHeader + 1];
    else if (nMode > 1)
        return kStatusRefused;
    reply[kOffHeader] = nMode;
    reply[kOffHeader + 1] = nAddress == kRunningBankRegister ? m_chip.firmware.nRunningBank : m_registers[nAddress];
    putLe16(reply.data() + kOffHeader + 2, nAddress);
    return KV900_STATUS_OK;
}

uint8_t Enclosure::cmdBuzzer(const Sector &command, Sector &reply)
{
    // Header byte 1 silences the buzzer; any other value only reports its state.
    if (command[kOffHeader] == 1)
        m_chip.bBuzzerSounding = false;
    reply[kOffHeader] = m_chip.bBuzzerSounding ? 1 : 0;
    return KV900_STATUS_OK;
}

uint8_t Enclosure::cmdPassThrough(const Sector &command, Sector &reply)
{
    const uint8_t nPort = command[kOffHeader];
    const uint8_t *area = command.data() + kOffParams;
    // Refuses ports out of range, empty or failed.
    if (nPort >= kPorts || !m_chip.disks[nPort].present() || m_chip.disks[nPort].nState == DiskFailed)
        return kStatusRefused;
    const uint16_t nFeature = getLe16(area + 2);
    // Accepts only the ATA SMART command (0xB0 with 0x4F and 0xC2 in the LBA fields), feature 0xD0
    // (read data) or 0xD1 (read thresholds). The reply echoes the 16-byte task file and then the
    // 362-byte sector from offset 32.
    const bool bSmart = area[14] == 0xB0 && getLe16(area + 8) == 0x4F && getLe16(area + 10) == 0xC2;
    if (!bSmart || (nFeature != 0xD0 && nFeature != 0xD1))
        return kStatusRefused;
    uint8_t *out = reply.data() + kOffParams;
    std::memcpy(out, area, 16);
    if (nFeature == 0xD0)
        encodeSmartData(m_chip.disks[nPort], out + 16);
    else
        encodeSmartThresholds(m_chip.disks[nPort], out + 16);
    return KV900_STATUS_OK;
}

uint8_t Enclosure::cmdPageName(const Sector &command, Sector &reply)
{
    RaidEngine engine(m_chip);
    // RaidEngine decides whether the port (byte 12), page (byte 13) and name from 16 are accepted;
    // the reply echoes port and page.
    if (!engine.setPageName(command[kOffHeader], command[kOffHeader + 1], command.data() + kOffParams))
        return kStatusRefused;
    reply[kOffHeader] = command[kOffHeader];
    reply[kOffHeader + 1] = command[kOffHeader + 1];
    return KV900_STATUS_OK;
}

uint8_t Enclosure::cmdLights(const Sector &command, Sector &reply)
{
    const uint8_t *params = command.data() + kOffParams;
    // Light i changes only when its selector byte is 4, taking its new value from params[32 + i].
    // The reply reports all six lights at offset 48.
    for (int i = 0; i < kLights; ++i)
        if (params[i] == 4)
            m_chip.lights[static_cast<size_t>(i)] = params[32 + i];
    std::memcpy(reply.data() + kOffParams + 32, m_chip.lights.data(), kLights);
    return KV900_STATUS_OK;
}

uint8_t Enclosure::cmdRaidConfig(const Sector &command, Sector &)
{
    RaidEngine engine(m_chip);
    // Header byte 1 set to 1 is passed as the flag; the reply carries only the status.
    return engine.applyConfiguration(command.data() + kOffParams, command[kOffHeader] == 1) ? KV900_STATUS_OK
                                                                                            : kStatusRefused;
}

uint8_t Enclosure::cmdRaidParam(const Sector &command, Sector &reply)
{
    RaidEngine engine(m_chip);
    if (!engine.applyParameter(command.data() + kOffHeader))
        return kStatusRefused;
    // Echoes the 80 bytes of the request from offset 12.
    std::memcpy(reply.data() + kOffHeader, command.data() + kOffHeader, 80);
    return KV900_STATUS_OK;
}

uint8_t Enclosure::cmdSpi(const Sector &command, Sector &reply)
{
    // Task layout: opcode at 2, bank at 3, length at 10, address at 12, data from 16. Write enable
    // needs byte 4 equal to 1 and byte 6 equal to 0x06.
    const uint8_t *t = command.data() + kOffParams;
    uint8_t *out = reply.data() + kOffParams;
    std::memcpy(out, t, 16);
    const uint8_t nOpcode = t[2];
    const int nBank = t[3];
    const bool bWriteEnable = t[4] == 1 && t[6] == 0x06;
    const uint16_t nLength = getLe16(t + 10);
    const uint32_t nAddress = getLe32(t + 12);
    // The emulated time is passed so that flash busy periods are measured on the emulated clock.
    const auto now = m_clock->now();
    switch (nOpcode) {
    case 0x03:
        // At most 464 bytes: 32 + 464 = 496 stays in front of the CRC.
        if (nLength > 464 || !m_flash.read(nBank, nAddress, out + 16, nLength))
            return kStatusRefused;
        return KV900_STATUS_OK;
    case 0x05:
        return m_flash.readStatus(out + 16, now) ? KV900_STATUS_OK : kStatusRefused;
    case 0x02:
        if (nLength > 256 || !m_flash.program(nBank, nAddress, t + 16, nLength, bWriteEnable, now))
            return kStatusRefused;
        return KV900_STATUS_OK;
    case 0xC7:
        // Erase also needs header byte 1.
        if (command[kOffHeader] != 1 || !m_flash.erase(nBank, bWriteEnable, now))
            return kStatusRefused;
        return KV900_STATUS_OK;
    default:
        return kStatusRefused;
    }
}

void Enclosure::tickLocked()
{
    const auto now = m_clock->now();
    // An unmoved or backward clock adds nothing.
    if (now <= m_lastTick)
        return;
    const uint64_t nMicros = static_cast<uint64_t>((now - m_lastTick).count());
    m_lastTick = now;
    // Units rebuilt = rate x seconds; keep the remainder so slow steps still add up.
    const uint64_t nScaled = m_nRebuildCarry + nMicros * m_chip.nRebuildUnitsPerSecond;
    m_nRebuildCarry = nScaled % 1000000u;
    RaidEngine(m_chip).advanceRebuilds(nScaled / 1000000u);
}

void Enclosure::tick()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    tickLocked();
}

void Enclosure::powerOnLocked()
{
    // Resets only the chip's volatile state. Disks, RAIDs, flash and registers survive, but the
    // host must handshake again.
    m_chip.nChipId = 0;
    m_chip.lights = {};
    m_saved = SavedReply{};
    for (auto &unlocked : m_unlocked)
        unlocked.reset();
    for (auto &hs : m_handshakes)
        hs = Handshake{};
}

bool Enclosure::plugged() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_bPlugged;
}

void Enclosure::setPlugged(bool bPlugged)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Only a change acts. The tick first counts rebuild progress up to the change.
    if (bPlugged == m_bPlugged)
        return;
    tickLocked();
    m_bPlugged = bPlugged;
    // Unplugging raises the generation, so sessions opened before it skip their restore checks.
    if (!bPlugged)
        ++m_nPlugGeneration;
    powerOnLocked();
}

uint64_t Enclosure::plugGeneration() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_nPlugGeneration;
}

ChipState Enclosure::state()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Ticks first so that the copy shows rebuild progress up to now.
    tickLocked();
    return m_chip;
}

std::optional<uint64_t> Enclosure::unlockedSector(int nVolume) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (nVolume < 0 || nVolume >= volumeCount())
        return std::nullopt;
    return m_unlocked[static_cast<size_t>(nVolume)];
}

std::vector<CommandRecord> Enclosure::commandLog() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // At most kCommandLogLimit records; clearCommandLog leaves commandCounts untouched.
    return std::vector<CommandRecord>(m_log.begin(), m_log.end());
}

std::map<std::pair<uint8_t, uint8_t>, uint64_t> Enclosure::commandCounts() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_commandCounts;
}

void Enclosure::clearCommandLog()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_log.clear();
}

std::vector<uint8_t> Enclosure::flashBank(int nBank) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // An out-of-range bank gives an empty vector.
    if (nBank < 0 || nBank >= m_flash.bankCount())
        return {};
    return m_flash.bank(nBank);
}

uint8_t Enclosure::chipRegister(uint16_t nAddress) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return nAddress == kRunningBankRegister ? m_chip.firmware.nRunningBank : m_registers[nAddress];
}

std::string Enclosure::setVolumeFault(int nVolume, IoFault fault, int nCount)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (nVolume < 0 || nVolume >= volumeCount())
        return "no such volume";
    m_volumes[static_cast<size_t>(nVolume)]->setFault(fault, nCount);
    return "";
}

void Enclosure::injectReplyFault(ReplyFault fault, int nCount, uint8_t nGroup, uint8_t nCode)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // A count of 0 arms nothing; any negative count becomes -1, which lasts until clearFaults.
    if (nCount == 0)
        return;
    m_replyFaults.push_back(ArmedReplyFault{fault, nCount < 0 ? -1 : nCount, nGroup, nCode});
}

void Enclosure::injectFlashFault(FlashFault fault, int nCount)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_flash.injectFault(fault, nCount);
}

void Enclosure::clearFaults()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_replyFaults.clear();
    m_flash.clearFaults();
    for (auto &volume : m_volumes)
        for (IoFault fault : {IoFault::Open, IoFault::Read, IoFault::Write})
            volume->setFault(fault, 0);
}

std::string Enclosure::pullDisk(int nPort)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    tickLocked();
    std::optional<DiskState> pulled;
    std::string szError = RaidEngine(m_chip).pullDisk(nPort, &pulled);
    // The pulled disk is kept per port, so insertDisk without a disk can put it back.
    if (szError.empty())
        m_pulled[static_cast<size_t>(nPort)] = std::move(pulled);
    return szError;
}

std::string Enclosure::insertDisk(int nPort, const std::optional<DiskState> &disk)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    tickLocked();
    if (nPort < 0 || nPort >= kPorts)
        return "no such port";
    // A given disk takes precedence; the kept one is dropped only when it was the one inserted.
    std::optional<DiskState> chosen = disk ? disk : m_pulled[static_cast<size_t>(nPort)];
    if (!chosen)
        return "no disk given and none was pulled from that port";
    std::string szError = RaidEngine(m_chip).insertDisk(nPort, *chosen);
    if (szError.empty() && !disk)
        m_pulled[static_cast<size_t>(nPort)].reset();
    return szError;
}

std::string Enclosure::failDisk(int nPort)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    tickLocked();
    return RaidEngine(m_chip).failDisk(nPort);
}

std::string Enclosure::setDiskErrors(int nPort, uint16_t nErrorBits)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return RaidEngine(m_chip).setDiskErrors(nPort, nErrorBits);
}

std::string Enclosure::setSmartAttribute(int nPort, const SmartEntry &entry)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (nPort < 0 || nPort >= kPorts || !m_chip.disks[static_cast<size_t>(nPort)].present())
        return "no disk at that port";
    if (entry.nId == 0)
        return "attribute id 0 is not an attribute";
    auto &table = m_chip.disks[static_cast<size_t>(nPort)].smart;
    // Replaces the entry with the same id, otherwise fills the first slot with id 0; when all 30
    // slots hold other ids the table is full.
    auto it = std::find_if(table.begin(), table.end(), [&](const SmartEntry &e) { return e.nId == entry.nId; });
    if (it == table.end())
        it = std::find_if(table.begin(), table.end(), [](const SmartEntry &e) { return e.nId == 0; });
    if (it == table.end())
        return "the SMART table is full";
    *it = entry;
    return "";
}

std::string Enclosure::degradeRaid(int nSlot)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    tickLocked();
    return RaidEngine(m_chip).degradeRaid(nSlot);
}

std::string Enclosure::breakRaid(int nSlot)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    tickLocked();
    return RaidEngine(m_chip).breakRaid(nSlot);
}

std::string Enclosure::startRebuild(int nSlot, int nPort)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    tickLocked();
    return RaidEngine(m_chip).startRebuild(nSlot, nPort);
}

std::string Enclosure::setRaidState(int nSlot, uint8_t nState)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return RaidEngine(m_chip).setRaidState(nSlot, nState);
}

void Enclosure::setTemperature(uint8_t nCelsius)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_chip.sensors.nTemperature = nCelsius;
}

void Enclosure::setFanRpm(uint32_t nRpm)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_chip.sensors.nFanRpm = nRpm;
}

void Enclosure::setRail(Rail rail, uint32_t nMillivolts)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    switch (rail) {
    case Rail::Volt3_3:
        m_chip.sensors.nVolt3_3 = nMillivolts;
        break;
    case Rail::Volt5:
        m_chip.sensors.nVolt5 = nMillivolts;
        break;
    case Rail::Volt12:
        m_chip.sensors.nVolt12 = nMillivolts;
        break;
    }
}

void Enclosure::setAlarms(uint8_t nAlarms)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Only the three low alarm bits are kept.
    m_chip.sensors.nAlarms = nAlarms & 0x07;
}

void Enclosure::setSensorsPresent(bool bPresent)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_chip.sensors.bPresent = bPresent;
}

void Enclosure::setBuzzerSounding(bool bSounding)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_chip.bBuzzerSounding = bSounding;
}

std::string Enclosure::setNotificationByte(int nIndex, uint8_t nValue)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_chip.notification.size()))
        return "the notification field has bytes 0 to 9";
    m_chip.notification[static_cast<size_t>(nIndex)] = nValue;
    return "";
}

void Enclosure::setChipRegister(uint16_t nAddress, uint8_t nValue)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Unlike protocol writes, this hook can change the running bank.
    if (nAddress == kRunningBankRegister)
        m_chip.firmware.nRunningBank = nValue;
    else
        m_registers[nAddress] = nValue;
}

void Enclosure::setRebuildRate(uint32_t nUnitsPerSecond)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Ticks first so that time already passed is rebuilt at the old rate.
    tickLocked();
    m_chip.nRebuildUnitsPerSecond = nUnitsPerSecond;
}

} // namespace emulator
