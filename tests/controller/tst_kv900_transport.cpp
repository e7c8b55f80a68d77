// Command-sector transport: sector choice on real partition tables, the unlock with its
// keep-and-restore, command blocks, replies, retries, CRC and scrambler.
#include <QtTest>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "controller/KirsaRaidInternal.h"
#include "platform/Clock.h"
#include "platform/RawDisk.h"

namespace {

using Block = std::array<uint8_t, KV900_BLOCK_SIZE>;

// Bit-by-bit CRC over the bytes in the order the protocol feeds them: a check of the
// table-driven code that shares none of its code.
uint32_t referenceCrc(const uint8_t *data, int nWords)
{
    // The CRC starts from the same seed constant as the scrambler, and no final inversion or
    // reflection is applied before the value is returned.
    uint32_t crc = KV900_SCRAMBLER_SEED;
    for (int w = 0; w < nWords; ++w) {
        // Each 4-byte word is fed from index 3 down to 0, so the top byte of a little-endian word
        // goes in first.
        for (int b = 3; b >= 0; --b) {
            // The byte enters the top eight bits, so the register is shifted most significant bit
            // first; whenever the bit shifted out is set, the polynomial is XORed in.
            crc ^= static_cast<uint32_t>(data[w * 4 + b]) << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ KV900_CRC_POLYNOMIAL : crc << 1;
        }
    }
    return crc;
}

// A memory disk of a few sectors that can fail its Nth read or write, and can act as a
// chip: `answer` turns a written command block into the block the next read returns.
class TestDevice : public platform::RawDevice {
public:
    // Defaults to 64 zero-filled sectors of KV900_BLOCK_SIZE bytes. Any access reaching past the
    // end fails with -1, just like an injected failure.
    explicit TestDevice(size_t nSectors = 64) : bytes(nSectors * KV900_BLOCK_SIZE, 0) {}

    ssize_t readAt(void *buffer, size_t length, uint64_t offset) override
    {
        // The counter is raised before the comparison, so nFailRead = 1 fails the first read.
        // Resetting nReads to 0 restarts the count.
        ++nReads;
        if (nReads == nFailRead || offset + length > bytes.size())
            return -1;
        // In chip mode, a pending reply is returned whatever the offset. A read does not clear it,
        // so repeated reads return the same reply until the next write.
        if (answer && pending) {
            std::memcpy(buffer, pending->data(), length);
            return static_cast<ssize_t>(length);
        }
        std::memcpy(buffer, bytes.data() + offset, length);
        return static_cast<ssize_t>(length);
    }

    ssize_t writeAt(const void *buffer, size_t length, uint64_t offset) override
    {
        // A failed write stores nothing and adds no entry to `writes`, so `writes.back()` is
        // always the last write that succeeded.
        ++nWrites;
        if (nWrites == nFailWrite || offset + length > bytes.size())
            return -1;
        std::memcpy(bytes.data() + offset, buffer, length);
        Block written;
        std::memcpy(written.data(), buffer, KV900_BLOCK_SIZE);
        // Each successful write is kept as its sector index plus the first block of bytes, so
        // tests can check both where a block went and what it held.
        writes.push_back({offset / KV900_BLOCK_SIZE, written});
        // Each write drops the previous reply. A command that gets no answer therefore leaves
        // reads returning the stored bytes, that is, the block that was just written.
        pending.reset();
        if (answer) {
            Block plain;
            // `answer` sees the descrambled command. Returning nullopt leaves nothing pending, so
            // the chip stays silent for that block.
            _Scrambling(written.data(), plain.data(), KV900_BLOCK_SIZE);
            if (std::optional<Block> reply = answer(plain))
                pending = *reply;
        }
        return static_cast<ssize_t>(length);
    }

    Block sector(uint64_t n) const
    {
        Block b;
        std::memcpy(b.data(), bytes.data() + n * KV900_BLOCK_SIZE, KV900_BLOCK_SIZE);
        return b;
    }

    // The whole disk image. Tests compare copies of it to prove a sector was restored.
    std::vector<uint8_t> bytes;
    struct Write {
        uint64_t nSector;
        Block block;
    };
    std::vector<Write> writes;
    int nReads = 0;
    int nWrites = 0;
    int nFailRead = 0;  // 1-based index of the read that fails, 0: none
    int nFailWrite = 0; // likewise for writes
    // When empty, the device is a plain memory disk and no replies are made.
    std::function<std::optional<Block>(const Block &plainCommand)> answer;
    std::optional<Block> pending;
};

// Hands the library a device owned by the test.
class ProxyDevice : public platform::RawDevice {
public:
    // Only holds a reference. The library can destroy its proxy while the test still inspects the
    // TestDevice's counters and writes, so the TestDevice must outlive every proxy made from it.
    explicit ProxyDevice(TestDevice &target) : m_target(target) {}
    ssize_t readAt(void *buffer, size_t length, uint64_t offset) override { return m_target.readAt(buffer, length, offset); }
    ssize_t writeAt(const void *buffer, size_t length, uint64_t offset) override
    {
        return m_target.writeAt(buffer, length, offset);
    }

private:
    TestDevice &m_target;
};

// A scrambled reply to a plain command block; `edit` changes the plain reply first.
Block makeReply(const Block &command, const std::function<void(Block &)> &edit = {})
{
    Block reply{};
    // The first 12 bytes of the command are echoed, so the reply carries the command's own tag,
    // group and code.
    std::memcpy(reply.data(), command.data(), 12);
    // Overwrites the 0xFF that every command block carries in this byte.
    reply[KV900_OFF_STATUS] = KV900_STATUS_OK;
    // Fills the payload with i*7 modulo 256, a pattern the tests check: byte 12 holds 84 and byte
    // 40 holds 280 mod 256 = 24.
    for (int i = 12; i < KV900_OFF_CRC; ++i)
        reply[i] = static_cast<uint8_t>(i * 7);
    // `edit` runs before the CRC is computed. The CRC still matches, so only the edited field is
    // wrong.
    if (edit)
        edit(reply);
    // The CRC covers KV900_CRC_WORDS words and is stored little-endian at KV900_OFF_CRC, as the
    // transport expects.
    _PutLe32(reply.data() + KV900_OFF_CRC, _CrcFast(reply.data(), KV900_CRC_WORDS));
    Block out;
    _Scrambling(reply.data(), out.data(), KV900_BLOCK_SIZE);
    return out;
}

bool runTool(const QString &szProgram, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(szProgram, arguments);
    if (!process.waitForStarted())
        return false;
    // Closing the write channel after the input lets a tool that reads stdin see end of input.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash or any non-zero exit code counts as failure; the tool's stderr is logged.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << szProgram << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

class SleepRecorder {
public:
    SleepRecorder()
    {
        // Every pause the platform is asked to take is recorded, which lets tests check retry
        // timing.
        platform::setSleepHook([this](std::chrono::microseconds d) { pauses.push_back(d); });
    }
    // The hook is cleared again, so later tests are not affected by this recorder.
    ~SleepRecorder() { platform::setSleepHook({}); }
    std::vector<std::chrono::microseconds> pauses;
};

} // namespace

class TestKv900Transport : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function. It undoes changes such as commandBlockLayout's
    // g_DoReset. g_SeqId is not reset; tests that depend on it either set it or read it first.
    void init()
    {
        g_VendorID = KV900_VENDOR_PRODUCT_ID;
        g_DoReset = 0;
    }

    void scramblerConstantsAreSound()
    {
        // Every selected bit must lie in 0..31, and no bit may be selected twice.
        std::array<bool, 32> used{};
        for (uint8_t bit : kKv900BitSelect) {
            QVERIFY(bit < 32);
            QVERIFY2(!used[bit], "a state bit is selected twice");
            used[bit] = true;
        }
        // Gaussian elimination over GF(2): rank 32 means the state update is invertible.
        std::array<uint32_t, 32> rows;
        std::copy(std::begin(kKv900StateMatrix), std::end(kKv900StateMatrix), rows.begin());
        int nRank = 0;
        for (int col = 0; col < 32; ++col) {
            int pivot = -1;
            // Looks for a row at or below the current rank that has this column's bit set. A
            // column with no such row is skipped and does not add to the rank.
            for (int r = nRank; r < 32 && pivot < 0; ++r)
                if (rows[r] & (1u << col))
                    pivot = r;
            if (pivot < 0)
                continue;
            std::swap(rows[nRank], rows[pivot]);
            // The pivot row is XORed into every other row that has the bit, clearing the bit from
            // the whole column (reduced row echelon form over GF(2)).
            for (int r = 0; r < 32; ++r)
                if (r != nRank && (rows[r] & (1u << col)))
                    rows[r] ^= rows[nRank];
            ++nRank;
        }
        QCOMPARE(nRank, 32);
    }

    void crcMatchesBitwiseReference()
    {
        Block data;
        // Pattern i*31+5 modulo 256: byte 0 holds 5 and byte 1 holds 36.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 31 + 5);
        QCOMPARE(_CrcFast(data.data(), KV900_CRC_WORDS), referenceCrc(data.data(), KV900_CRC_WORDS));
        // With zero words the seed comes back unchanged.
        QCOMPARE(_CrcFast(data.data(), 0), KV900_SCRAMBLER_SEED);
        // Flipping one bit checks that both implementations also agree on a second input.
        data[100] ^= 1;
        QCOMPARE(_CrcFast(data.data(), KV900_CRC_WORDS), referenceCrc(data.data(), KV900_CRC_WORDS));
    }

    void scramblingTwiceGivesBlockBack()
    {
        Block plain;
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<uint8_t>(i ^ 0x5A);
        Block once, twice;
        _Scrambling(plain.data(), once.data(), KV900_BLOCK_SIZE);
        // The scrambled block must differ from the input, so a scrambler that copied its input
        // unchanged would fail here.
        QVERIFY(once != plain);
        _Scrambling(once.data(), twice.data(), KV900_BLOCK_SIZE);
        QCOMPARE(twice, plain);
        // In place, as the reply path uses it.
        Block inPlace = once;
        // Source and destination are the same pointer here.
        _Scrambling(inPlace.data(), inPlace.data(), KV900_BLOCK_SIZE);
        QCOMPARE(inPlace, plain);
        // The key stream changes from word to word: zeros do not scramble to a repeating word.
        Block zeros{}, key;
        _Scrambling(zeros.data(), key.data(), KV900_BLOCK_SIZE);
        // Compares key words 0 and 1.
        QVERIFY(std::memcmp(key.data(), key.data() + 4, 4) != 0);
    }

    void reflectReversesLowBits()
    {
        // _Reflect reverses the low n bits, so bit 0 of 0x1 becomes bit 7 (0x80) over 8 bits and
        // bit 31 over 32 bits.
        QCOMPARE(_Reflect(0x1u, 8), 0x80u);
        QCOMPARE(_Reflect(0xF0u, 8), 0x0Fu);
        QCOMPARE(_Reflect(0x1u, 32), 0x80000000u);
        QCOMPARE(_Swap2(0x1234), uint16_t(0x3412));
        QCOMPARE(_Swap4(0x12345678u), 0x78563412u);
        // The test assumes a little-endian host.
        QCOMPARE(_IsBigEndian(), 0);
    }

    void handshakeBlocks()
    {
        for (int step = 0; step < 4; ++step) {
            Block b;
            _BuildHandshakeBlock(step, b.data());
            // Every step shares the signature at byte 0. Only the step word at byte 4 differs
            // between steps.
            QCOMPARE(_GetLe32(b.data()), KV900_HANDSHAKE_SIGNATURE);
            QCOMPARE(_GetLe32(b.data() + 4), kKv900HandshakeStepWord[step]);
            for (int i = 8; i < 16; ++i)
                QCOMPARE(b[i], uint8_t(0));
            uint32_t sum = 0;
            // Sums the 64 words at offsets 0, 8, ..., 504, modulo 2^32. Word 0 is the signature,
            // word 8 is zero and words 16..496 are fixed by the pattern below. The word at 504 is
            // therefore the only one free to bring the sum to zero.
            for (int off = 0; off <= 504; off += 8)
                sum += _GetLe32(b.data() + off);
            QCOMPARE(sum, 0u);
            // Bytes 16 to 503 each hold their index modulo 256; for example, byte 300 holds 44.
            for (int i = 16; i < 504; ++i)
                QCOMPARE(b[i], uint8_t(i % 256));
            QCOMPARE(b[16], uint8_t(16));
            QCOMPARE(b[503], uint8_t(247));
            // The CRC of each handshake block must match the bitwise reference, just as for
            // command blocks.
            QCOMPARE(_GetLe32(b.data() + KV900_OFF_CRC), referenceCrc(b.data(), KV900_CRC_WORDS));
        }
        // The bytes are the little-endian words 1, 2, 3 and 4. Because of the embedded zero bytes,
        // the length is passed explicitly.
        QCOMPARE(_CalCheckSum("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0", 16, 0), 4u);
        QCOMPARE(_CalCheckSum("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0", 16, 1), 6u);
    }

    // Known answers worked out from the protocol's description (CRC-32 of IEEE 802.3,
    // most significant bit first, seeded, each word fed from its top byte; the scrambler's
    // key stream from the seed), so that a wrong bit in a shared constant or in the code
    // shows here even when both ends of the wire share it.
    void knownAnswers()
    {
        // Builds g_CrcTable before it is read.
        _CrcInit();
        // For an MSB-first table, entry 1 is the polynomial itself. Entry 2 is that value shifted
        // left once: 0x04C11DB7 << 1 = 0x09823B6E.
        QCOMPARE(g_CrcTable[1], 0x04C11DB7u);
        QCOMPARE(g_CrcTable[2], 0x09823B6Eu);
        QCOMPARE(g_CrcTable[128], 0x690CE0EEu);
        QCOMPARE(g_CrcTable[255], 0xB1F740B4u);
        uint8_t counting[16];
        for (int i = 0; i < 16; ++i)
            counting[i] = static_cast<uint8_t>(i);
        // Four words made of bytes 0..15, fed through the table-driven code.
        QCOMPARE(_CrcFast(counting, 4), 0x1CA20FD2u);
        const Block zeros{};
        QCOMPARE(_CrcFast(zeros.data(), KV900_CRC_WORDS), 0xB60E8082u);

        Block keys{};
        // Scrambling zeros yields the key stream itself; its first four words are compared.
        _Scrambling(zeros.data(), keys.data(), KV900_BLOCK_SIZE);
        const uint32_t expected[4] = {0xC19D79A1u, 0x65E25B08u, 0x5D631648u, 0x9403D2B1u};
        for (int w = 0; w < 4; ++w)
            QCOMPARE(_GetLe32(keys.data() + 4 * w), expected[w]);
    }

    void unreadablePartitionSectorSkipsDevice_data()
    {
        // 1-based index of the read that fails. The rows name the sector that read fetches, in the
        // order the sectors are read.
        QTest::addColumn<int>("nFailingRead");
        QTest::newRow("sector 0") << 1;
        QTest::newRow("sector 1") << 2;
        QTest::newRow("sector 2") << 3;
    }

    void unreadablePartitionSectorSkipsDevice()
    {
        QFETCH(int, nFailingRead);
        TestDevice dev;
        // A GPT disk, so that sectors 0, 1 and 2 are all read.
        dev.bytes[446] = 0;
        dev.bytes[450] = 0xEE;
        dev.bytes[454] = 1;
        std::memcpy(dev.bytes.data() + 512, "EFI PART", 8);
        // Byte 32 of the first GPT entry (LBA 2) is its starting LBA, here 40. The sector chosen
        // is 39, the one just before that partition.
        dev.bytes[1024 + 32] = 40;
        QCOMPARE(_FindUnusedSector(&dev), 39);
        // Restarts the count, so the failing index is counted from this call.
        dev.nReads = 0;
        dev.nFailRead = nFailingRead;
        QCOMPARE(_FindUnusedSector(&dev), -1);
        KEPT_SECTOR kept;
        dev.nReads = 0;
        // With the layout unreadable, the unlock gives up before any write. No handshake is sent,
        // and the kept flag stays 0.
        QCOMPARE(_UnlockController(&dev, &kept, 0), -1);
        QCOMPARE(kept.bKept, 0);
        QCOMPARE(dev.nWrites, 0);
    }

    void restoreHappensOnEveryPath_data()
    {
        QTest::addColumn<int>("nFailWrite");
        QTest::addColumn<bool>("bChipAnswers");
        QTest::addColumn<int>("nExpected");
        // Columns: which write fails (0 for none), whether the chip answers, and the result.
        // Writes 1 to 4 are the handshake steps in the order 2, 3, 0, 1.
        QTest::newRow("success") << 0 << true << 1;
        QTest::newRow("chip silent") << 0 << false << -1;
        QTest::newRow("handshake step 2 write fails") << 1 << true << -1;
        QTest::newRow("handshake step 3 write fails") << 2 << true << -1;
        QTest::newRow("handshake step 0 write fails") << 3 << true << -1;
        QTest::newRow("handshake step 1 write fails") << 4 << true << -1;
    }

    void restoreHappensOnEveryPath()
    {
        QFETCH(int, nFailWrite);
        QFETCH(bool, bChipAnswers);
        QFETCH(int, nExpected);
        SleepRecorder sleeps;
        TestDevice dev;
        // Gives sector 39 distinctive content (0xC0 ^ i), so a missing restore shows up in the
        // disk comparison.
        for (size_t i = 0; i < KV900_BLOCK_SIZE; ++i)
            dev.bytes[39 * KV900_BLOCK_SIZE + i] = static_cast<uint8_t>(0xC0 ^ i);
        const std::vector<uint8_t> before = dev.bytes;
        dev.nFailWrite = nFailWrite;
        if (bChipAnswers) {
            // The chip answers each written block except one whose descrambled first word is the
            // handshake signature.
            dev.answer = [](const Block &plain) -> std::optional<Block> {
                if (_GetLe32(plain.data()) == KV900_HANDSHAKE_SIGNATURE)
                    return std::nullopt;
                return makeReply(plain);
            };
        }
        // Opened through the platform seam, as discovery opens its nodes.
        platform::attachRawDevice("/test/node", [&dev] { return std::make_unique<ProxyDevice>(dev); });
        // The callback returns 1 only when _GetChipInfo succeeds. The expected -1 rows cover both
        // a silent chip and an unlock that fails partway through.
        const int nResult = _WithUnlockedNode("/test/node", 0, [](platform::RawDevice *d, int nSector) {
            uint8_t chipInfo[KV900_CHIPINFO_SIZE];
            return _GetChipInfo(d, nSector, g_SeqId, chipInfo) ? 1 : -1;
        });
        platform::detachRawDevice("/test/node");
        QCOMPARE(nResult, nExpected);
        // The whole disk must be byte-for-byte what it was, on success and on every failure path
        // alike.
        QVERIFY(dev.bytes == before);

        // The handshake went out as steps 2, 3, 0, 1 (up to the failing write).
        const int nSteps = nFailWrite ? nFailWrite - 1 : 4;
        const int order[4] = {2, 3, 0, 1};
        QVERIFY(static_cast<int>(dev.writes.size()) >= nSteps);
        for (int i = 0; i < nSteps; ++i) {
            QCOMPARE(dev.writes[i].nSector, uint64_t(39));
            Block expected;
            // Handshake blocks go out unscrambled, so they are compared raw with freshly built
            // ones.
            _BuildHandshakeBlock(order[i], expected.data());
            QCOMPARE(dev.writes[i].block, expected);
        }
        // The last write put the kept content back.
        QCOMPARE(dev.writes.back().nSector, uint64_t(39));
        QVERIFY(std::memcmp(dev.writes.back().block.data(), before.data() + 39 * KV900_BLOCK_SIZE, KV900_BLOCK_SIZE) == 0);
    }

    void commandBlockLayout_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<int>("nDoReset");
        QTest::addColumn<QByteArray>("expectedAt12");
        QTest::addColumn<QByteArray>("expectedAt16");
        // Columns: descriptor (group, code, parameters), reset flag, and the expected bytes 12..19
        // and 16..23. The two windows overlap at 16..19 and must agree there.
        const QByteArray zeros(8, '\0');
        QTest::newRow("(1,1) params from 16") << QByteArray("\x01\x01\xAA\xBB", 4) << 0
                                              << QByteArray("\0\0\0\0\xAA\xBB\0\0", 8)
                                              << QByteArray("\xAA\xBB\0\0\0\0\0\0", 8);
        QTest::newRow("(1,2) chip id at 12") << QByteArray("\x01\x02\x0A\x00", 4) << 0
                                             << QByteArray("\x0A\0\0\0\0\0\0\0", 8) << zeros;
        QTest::newRow("(3,6) params from 12") << QByteArray("\x03\x06\x01\x02\x03\x04\x05\x06", 8) << 0
                                              << QByteArray("\x01\x02\x03\x04\x05\x06\0\0", 8) << QByteArray("\x05\x06\0\0\0\0\0\0", 8);
        QTest::newRow("(1,4) only four bytes") << QByteArray("\x01\x04\x01\x02\x03\x04\x05\x06", 8) << 0
                                               << QByteArray("\x01\x02\x03\x04\0\0\0\0", 8) << zeros;
        QTest::newRow("(2,3) split 4 + rest") << QByteArray("\x02\x03\x01\x02\x03\x04\x05\x06", 8) << 0
                                              << QByteArray("\x01\x02\x03\x04\x05\x06\0\0", 8) << QByteArray("\x05\x06\0\0\0\0\0\0", 8);
        // Two parameters go to 12 and the rest to 16, so bytes 3 and 4 appear both at 14 of the
        // first window and at 16.
        QTest::newRow("(2,4) split 2 + rest") << QByteArray("\x02\x04\x01\x02\x03\x04", 6) << 0
                                              << QByteArray("\x01\x02\0\0\x03\x04\0\0", 8) << QByteArray("\x03\x04\0\0\0\0\0\0", 8);
        QTest::newRow("(2,2) port at 12 and 16") << QByteArray("\x02\x02\x03", 3) << 0
                                                 << QByteArray("\x03\0\0\0\x03\0\0\0", 8) << QByteArray("\x03\0\0\0\0\0\0\0", 8);
        QTest::newRow("(3,2) slot at 12 and 16") << QByteArray("\x03\x02\x04", 3) << 0
                                                 << QByteArray("\x04\0\0\0\x04\0\0\0", 8) << QByteArray("\x04\0\0\0\0\0\0\0", 8);
        QTest::newRow("(3,4) no reset") << QByteArray("\x03\x04\x07\x08", 4) << 0
                                        << QByteArray("\0\0\0\0\x07\x08\0\0", 8) << QByteArray("\x07\x08\0\0\0\0\0\0", 8);
        QTest::newRow("(3,4) reset") << QByteArray("\x03\x04\x07\x08", 4) << 1
                                     << QByteArray("\x01\0\0\0\x07\x08\0\0", 8) << QByteArray("\x07\x08\0\0\0\0\0\0", 8);
        // Opcode 0xC7 also puts 1 in byte 12. Opcode 0x03 in the next row leaves byte 12 at 0.
        QTest::newRow("(4,1) chip erase") << QByteArray("\x04\x01\x00\x00\xC7\x00", 6) << 0
                                          << QByteArray("\x01\0\0\0\0\0\xC7\0", 8) << QByteArray("\0\0\xC7\0\0\0\0\0", 8);
        QTest::newRow("(4,1) other opcode") << QByteArray("\x04\x01\x00\x00\x03\x00", 6) << 0
                                            << QByteArray("\0\0\0\0\0\0\x03\0", 8) << QByteArray("\0\0\x03\0\0\0\0\0", 8);
        QTest::newRow("(1,6) mark at 12") << QByteArray("\x01\x06", 2) << 0
                                          << QByteArray("\x01\0\0\0\0\0\0\0", 8) << zeros;
    }

    void commandBlockLayout()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(int, nDoReset);
        QFETCH(QByteArray, expectedAt12);
        QFETCH(QByteArray, expectedAt16);
        // init() sets this back to 0 before the next test.
        g_DoReset = static_cast<uint8_t>(nDoReset);
        Block scrambled, plain;
        // The tag 0x01020304 reappears as the word at byte 4 of the plain block.
        _BuildCmdData(0x01020304u, scrambled.data(), KV900_BLOCK_SIZE,
                      reinterpret_cast<const uint8_t *>(descriptor.constData()), descriptor.size(), 0);
        _Scrambling(scrambled.data(), plain.data(), KV900_BLOCK_SIZE);
        QCOMPARE(_GetLe32(plain.data()), KV900_VENDOR_PRODUCT_ID);
        QCOMPARE(_GetLe32(plain.data() + 4), 0x01020304u);
        QCOMPARE(plain[8], uint8_t(0));
        QCOMPARE(plain[9], uint8_t(descriptor[0]));
        QCOMPARE(plain[10], uint8_t(descriptor[1]));
        // Every command goes out with 0xFF in byte 11, which a good reply replaces with the OK
        // status.
        QCOMPARE(plain[11], uint8_t(0xFF));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(plain.data() + 12), 8), expectedAt12);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(plain.data() + 16), 8), expectedAt16);
        // No row places anything past byte 23, so the rest of the body up to the CRC must be zero.
        for (int i = 24; i < KV900_OFF_CRC; ++i)
            QCOMPARE(plain[i], uint8_t(0));
        QCOMPARE(_GetLe32(plain.data() + KV900_OFF_CRC), referenceCrc(plain.data(), KV900_CRC_WORDS));
    }

    void oversizedDescriptorNeverTouchesTheCrc()
    {
        // A 600-byte descriptor is longer than the whole block.
        std::vector<uint8_t> descriptor(600, 0xEE);
        descriptor[0] = 1;
        descriptor[1] = 2;
        Block scrambled, plain;
        _BuildCmdData(9, scrambled.data(), KV900_BLOCK_SIZE, descriptor.data(), static_cast<int>(descriptor.size()), 0);
        _Scrambling(scrambled.data(), plain.data(), KV900_BLOCK_SIZE);
        // Parameters fill the block right up to byte 507, yet the CRC that follows still matches
        // the block.
        QCOMPARE(plain[507], uint8_t(0xEE));
        QCOMPARE(_GetLe32(plain.data() + KV900_OFF_CRC), referenceCrc(plain.data(), KV900_CRC_WORDS));
    }

    void goodReplyIsCopied()
    {
        TestDevice dev;
        dev.answer = [](const Block &plain) -> std::optional<Block> { return makeReply(plain); };
        g_SeqId = 77;
        const uint8_t cmd[2] = {2, 1};
        std::array<uint8_t, KV900_BLOCK_SIZE> reply;
        // Returns 0 on success and advances g_SeqId from 77 to 78.
        QCOMPARE(_InvokeCommand(&dev, 39, 77, cmd, 2, reply.data(), KV900_BLOCK_SIZE), 0);
        QCOMPARE(g_SeqId, 78u);
        QCOMPARE(dev.writes.size(), size_t(1));
        QCOMPARE(dev.writes[0].nSector, uint64_t(39));
        // (2,1) carries its payload from byte 16: 496 bytes.
        for (int i = 0; i + 16 < KV900_OFF_CRC; ++i)
            QCOMPARE(reply[i], uint8_t((i + 16) * 7));
        // The tail of the buffer past the payload length is zeroed.
        for (int i = KV900_PAYLOAD_SHORT; i < KV900_BLOCK_SIZE; ++i)
            QCOMPARE(reply[i], uint8_t(0));

        const uint8_t cmd11[2] = {1, 1};
        // The tag 78 now matches g_SeqId. For (1,1), reply[0] is byte 12 of the block: 84.
        QCOMPARE(_InvokeCommand(&dev, 39, 78, cmd11, 2, reply.data(), KV900_BLOCK_SIZE), 0);
        for (int i = 0; i + 12 < KV900_OFF_CRC; ++i)
            QCOMPARE(reply[i], uint8_t((i + 12) * 7));
    }

    void replyNeverOverrunsTheCallersBuffer()
    {
        TestDevice dev;
        dev.answer = [](const Block &plain) -> std::optional<Block> { return makeReply(plain); };
        const uint8_t cmd[2] = {1, 1};
        std::array<uint8_t, 200> buffer;
        buffer.fill(0xA5);
        // Only the 100 bytes the caller asked for are filled, from byte 12 on, and the 0xA5 beyond
        // them stays as it was.
        QCOMPARE(_InvokeCommand(&dev, 39, g_SeqId, cmd, 2, buffer.data(), 100), 0);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(buffer[i], uint8_t((i + 12) * 7));
        for (size_t i = 100; i < buffer.size(); ++i)
            QCOMPARE(buffer[i], uint8_t(0xA5));
    }

    void tagWrapsAfterMaximum()
    {
        TestDevice dev;
        dev.answer = [](const Block &plain) -> std::optional<Block> { return makeReply(plain); };
        const uint8_t cmd[2] = {1, 1};
        uint8_t reply[KV900_BLOCK_SIZE];
        // The tag climbs to 0x7FFFFFFF and then wraps to 1, skipping 0 and never setting the top
        // bit.
        g_SeqId = 0x7FFFFFFE;
        QCOMPARE(_InvokeCommand(&dev, 39, g_SeqId, cmd, 2, reply, sizeof reply), 0);
        QCOMPARE(g_SeqId, 0x7FFFFFFFu);
        QCOMPARE(_InvokeCommand(&dev, 39, g_SeqId, cmd, 2, reply, sizeof reply), 0);
        QCOMPARE(g_SeqId, 1u);
        // The second block carried the tag read before the call.
        Block plain;
        _Scrambling(dev.writes.back().block.data(), plain.data(), KV900_BLOCK_SIZE);
        QCOMPARE(_GetLe32(plain.data() + 4), 0x7FFFFFFFu);
    }

    void badRepliesAreRetriedThreeTimes_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<int>("nOffset");
        QTest::addColumn<int>("nValue");
        QTest::addColumn<bool>("bSilent");
        // Columns: the descriptor, the plain-reply byte to change and its new value, and whether
        // the chip is silent. Offset 7 is the top byte of the echoed tag.
        QTest::newRow("wrong tag") << QByteArray("\x01\x01", 2) << 7 << 0x40 << false;
        QTest::newRow("wrong group") << QByteArray("\x01\x01", 2) << 9 << 2 << false;
        QTest::newRow("wrong code") << QByteArray("\x01\x01", 2) << 10 << 3 << false;
        QTest::newRow("status 0xFF") << QByteArray("\x01\x01", 2) << 11 << 0xFF << false;
        QTest::newRow("status 1") << QByteArray("\x01\x01", 2) << 11 << 1 << false;
        QTest::newRow("(1,2) zero at 506") << QByteArray("\x01\x02\x0A\x00", 4) << 506 << 0 << false;
        // With no answer, the read returns the command block itself, whose byte 11 is 0xFF.
        QTest::newRow("unanswered command") << QByteArray("\x02\x01", 2) << -1 << 0 << true;
    }

    void badRepliesAreRetriedThreeTimes()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(int, nOffset);
        QFETCH(int, nValue);
        QFETCH(bool, bSilent);
        SleepRecorder sleeps;
        TestDevice dev;
        if (!bSilent) {
            dev.answer = [&](const Block &plain) -> std::optional<Block> {
                return makeReply(plain, [&](Block &r) {
                    r[506] = 0x22; // a good (1,2) reply carries a non-zero value here
                    r[nOffset] = static_cast<uint8_t>(nValue);
                    // For this row, byte 507 is cleared as well, so both 506 and 507 are zero.
                    if (nOffset == 506)
                        r[507] = 0;
                });
            };
        }
        std::array<uint8_t, KV900_BLOCK_SIZE> reply;
        reply.fill(0xA5);
        // Captured before the call, because a failed exchange must not advance the tag.
        const uint32_t nTag = g_SeqId;
        QCOMPARE(_InvokeCommand(&dev, 39, nTag, reinterpret_cast<const uint8_t *>(descriptor.constData()),
                                descriptor.size(), reply.data(), KV900_BLOCK_SIZE),
                 -1);
        // Each of the three attempts is one write followed by one read.
        QCOMPARE(dev.nWrites, 3);
        QCOMPARE(dev.nReads, 3);
        QCOMPARE(sleeps.pauses.size(), size_t(3));
        // Every pause is 100 microseconds, one per failed attempt.
        for (auto pause : sleeps.pauses)
            QCOMPARE(pause.count(), 100LL);
        // Every attempt carried the same tag, and nothing was copied.
        for (const auto &w : dev.writes) {
            Block plain;
            _Scrambling(w.block.data(), plain.data(), KV900_BLOCK_SIZE);
            QCOMPARE(_GetLe32(plain.data() + 4), nTag);
        }
        // On failure the buffer is zeroed rather than left holding its 0xA5 fill.
        QVERIFY(std::all_of(reply.begin(), reply.end(), [](uint8_t b) { return b == 0; }));
    }

    void secondAttemptSucceeds()
    {
        SleepRecorder sleeps;
        TestDevice dev;
        int nCalls = 0;
        dev.answer = [&](const Block &plain) -> std::optional<Block> {
            return makeReply(plain, [&](Block &r) {
                // Only the first reply has a bad status.
                if (++nCalls == 1)
                    r[11] = 0xFF;
            });
        };
        const uint8_t cmd[2] = {1, 1};
        uint8_t reply[KV900_BLOCK_SIZE];
        QCOMPARE(_InvokeCommand(&dev, 39, g_SeqId, cmd, 2, reply, sizeof reply), 0);
        QCOMPARE(dev.nWrites, 2);
        // Two attempts but only one pause: as in the three-failure case, a pause follows each
        // failed attempt and none follows a success.
        QCOMPARE(sleeps.pauses.size(), size_t(1));
    }

    void raidConfigurationIsNotReadBack()
    {
        SleepRecorder sleeps;
        TestDevice dev;
        const uint8_t cmd[4] = {3, 4, 1, 2};
        uint8_t reply[KV900_BLOCK_SIZE];
        // A (3,4) command succeeds without any chip answering. It is written once and never read
        // back, so no retry pause is taken.
        QCOMPARE(_InvokeCommand(&dev, 39, g_SeqId, cmd, 4, reply, sizeof reply), 0);
        QCOMPARE(dev.nWrites, 1);
        QCOMPARE(dev.nReads, 0);
        QVERIFY(sleeps.pauses.empty());
    }

    void missingArgumentsFailWithoutIo()
    {
        TestDevice dev;
        const uint8_t cmd[2] = {1, 1};
        uint8_t reply[KV900_BLOCK_SIZE];
        const uint32_t nSeq = g_SeqId;
        // A null descriptor, a zero length and a null reply buffer are each refused before any
        // I/O, and g_SeqId is left unchanged.
        QCOMPARE(_InvokeCommand(&dev, 39, 1, nullptr, 2, reply, sizeof reply), -1);
        QCOMPARE(_InvokeCommand(&dev, 39, 1, cmd, 0, reply, sizeof reply), -1);
        QCOMPARE(_InvokeCommand(&dev, 39, 1, cmd, 2, nullptr, sizeof reply), -1);
        QCOMPARE(g_SeqId, nSeq);
        QCOMPARE(dev.nWrites + dev.nReads, 0);
    }

    void reservedConvertsAtaStrings()
    {
        // 40 characters, every pair swapped, followed by the next field.
        const char szText[] = "WDC WD40EFRX-68N32N0 abcdefghijklmnopqrs";
        QCOMPARE(int(sizeof szText - 1), 40);
        uint8_t source[48];
        // Swaps each byte pair, as strings are stored in ATA identify data.
        for (int i = 0; i < 40; i += 2) {
            source[i] = static_cast<uint8_t>(szText[i + 1]);
            source[i + 1] = static_cast<uint8_t>(szText[i]);
        }
        // The 'N' bytes stand for the next field, which must neither be read into the output nor
        // altered.
        std::memset(source + 40, 'N', 8);
        const std::vector<uint8_t> sourceBefore(source, source + sizeof source);
        char szOut[41];
        std::memset(szOut, 'x', sizeof szOut);
        // A size of 41 takes 40 characters plus the terminator. The pairs are swapped into the
        // output, and the source is left as it was.
        _Reserved(source, szOut, 41);
        QCOMPARE(QByteArray(szOut, 40), QByteArray(szText, 40));
        QCOMPARE(szOut[40], '\0');
        QVERIFY(std::equal(sourceBefore.begin(), sourceBefore.end(), source)); // next field untouched

        char szSerial[21];
        // A size of 21 yields the first 20 characters, and a size of 9 yields the first 8.
        _Reserved(source, szSerial, 21);
        QCOMPARE(QByteArray(szSerial), QByteArray(szText, 20));

        char szFirmware[9];
        _Reserved(source, szFirmware, 9);
        QCOMPARE(QByteArray(szFirmware), QByteArray(szText, 8));

        uint8_t big[64];
        char szUntouched[64];
        std::memset(big, 'A', sizeof big);
        std::memset(szUntouched, 'z', sizeof szUntouched);
        // With a size of 61, nothing at all is written, not even a terminator.
        _Reserved(big, szUntouched, 61);
        QVERIFY(std::all_of(szUntouched, szUntouched + 64, [](char c) { return c == 'z'; }));
    }

    void waitSleepsThroughTheClock()
    {
        SleepRecorder sleeps;
        // The argument is in milliseconds: 1500 becomes a single pause of 1,500,000 microseconds.
        _Wait(1500);
        QCOMPARE(sleeps.pauses.size(), size_t(1));
        QCOMPARE(sleeps.pauses[0].count(), 1500000LL);
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestKv900Transport)
#include "tst_kv900_transport.moc"
