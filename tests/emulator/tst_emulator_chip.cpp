// The emulated chip's command channel: unlock, validation, replies, retries, plain data.
#include <QtTest>

#include "EmulatorTestKit.h"
#include "emulator/InProcessEmulator.h"

using namespace emutest;
using emulator::getLe16;
using emulator::getLe32;

namespace {

// Every unlock, exchange and refusal check in this class goes through this one sector, and
// ordinaryDataIsKept writes plain data straight across it.
constexpr uint64_t kCommandSector = 39; // GPT with its first partition at LBA 2048
// Opened in init for every test, and again after an unplug and under an open fault to show when a
// fresh open works.
const char *const kNode0 = "/emu/rdisk0";

} // namespace

// Drives the emulated chip by hand through a raw device handle, as a bare host would. Each test
// gets a fresh emulator from init and loses it in cleanup, so no unlock, chip id or fault outlives
// a test.
class TestEmulatorChip : public QObject {
    Q_OBJECT

private slots:
    // The emulator is built first because node 0 is served by it: while its enclosure is unplugged
    // the same open fails, as unplugFailsOpenDevicesAndForgetsUnlock shows.
    void init()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(loadScenario("raid5.json"));
        m_dev = platform::openRawDevice(kNode0);
        QVERIFY(m_dev);
    }
    void cleanup()
    {
        // The handle is dropped first, while the emulator that serves it still exists.
        m_dev.reset();
        // These tests drive the chip by hand as a bare host would, leaving replies and
        // data behind; the ledger guards the controller library, not them.
        for (int e = 0; m_emu && e < m_emu->enclosureCount(); ++e)
            m_emu->enclosure(e).takeLedgerViolations();
        // Destroyed only after its ledgers are drained; the loop's m_emu check lets cleanup run
        // even when init stopped before creating it.
        m_emu.reset();
    }

    // A block whose byte 8 is not 0, or whose disk port or RAID slot differs between
    // bytes 12 and 16, is refused.
    void refusesMalformedBlocks()
    {
        // Without the unlock every write below would be plain data and nothing would be refused or
        // answered.
        unlock(*m_dev, kCommandSector);
        // Counts a block as refused when byte 11 of what reads back is not 0. A success reply
        // carries 0 there, while a block kept as plain data still holds the request's 0xFF, so
        // both an error status and an ignored block count.
        const auto refused = [&](Sector plain) {
            writeSector(*m_dev, kCommandSector, rescramble(plain, true));
            return descramble(readSector(*m_dev, kCommandSector))[11] != 0;
        };
        // Group 2, code 2 with payload byte 3 at byte 12; the descrambled copy is the plain block
        // each variant edits. Each variant also gets its own tag at byte 4, so it is a new command
        // and not a same-tag retry that would be served the saved reply.
        const Sector disk = descramble(command(21, {2, 2, 3}));
        // The unchanged block must pass, or the refusals below would prove nothing.
        QVERIFY(!refused(disk));
        Sector byte8 = disk;
        byte8[4] = 22;
        // Tag 22 is new; only byte 8 differs from the accepted block.
        byte8[8] = 1;
        QVERIFY(refused(byte8));
        Sector index = disk;
        index[4] = 23;
        // Byte 12 still holds port 3, so setting byte 16 to 4 makes the two disagree.
        index[16] = 4;
        QVERIFY(refused(index));
        // RAID detail of slot 1 with tag 24; setting byte 12 to 2 leaves byte 16 at 1.
        Sector raid = descramble(command(24, {3, 2, 1}));
        raid[12] = 2;
        QVERIFY(refused(raid));
    }

    void answersUnlockedCommand()
    {
        unlock(*m_dev, kCommandSector);
        // Volume 0's unlocked sector is recorded as the one the handshake used.
        QCOMPARE(m_emu->enclosure(0).unlockedSector(0), std::optional<uint64_t>(kCommandSector));

        // The reply echoes the tag 7 at byte 4, group 1 at byte 9 and code 1 at byte 10; byte 11
        // is the status, 0 on success.
        const Sector info = exchange(*m_dev, kCommandSector, 7, {1, 1});
        QCOMPARE(getLe32(info.data() + 4), 7u);
        QCOMPARE(info[9], uint8_t(1));
        QCOMPARE(info[10], uint8_t(1));
        QCOMPARE(info[11], uint8_t(0));
        QCOMPARE(getLe32(info.data() + 12 + 160), 0x4B560100u);
        QCOMPARE(info[12 + 148], uint8_t(17));
        QCOMPARE(info[12 + 155], uint8_t(136));
        // Bytes 506-507 carry the chip id, still 0 before it is assigned.
        QCOMPARE(getLe16(info.data() + 506), uint16_t(0));

        // Payload 0x0A 0x00 is the little-endian id 10, which then shows both at byte 506 of this
        // reply and in the model state.
        const Sector assigned = exchange(*m_dev, kCommandSector, 8, {1, 2, 0x0A, 0x00});
        QCOMPARE(assigned[11], uint8_t(0));
        QCOMPARE(getLe16(assigned.data() + 506), uint16_t(10));
        QCOMPARE(m_emu->enclosure(0).state().nChipId, uint16_t(10));

        // Disk summary: payload from byte 16, 80 bytes per port.
        const Sector disks = exchange(*m_dev, kCommandSector, 9, {2, 1});
        QCOMPARE(disks[11], uint8_t(0));
        QCOMPARE(getLe32(disks.data() + 16 + 60), 64000u);
        // Byte 72 of each 80-byte port entry: port 3's is at 16 + 240 + 72 = 328, port 4's at 408.
        QCOMPARE(disks[16 + 72], uint8_t(2));
        QCOMPARE(disks[16 + 80 * 3 + 72], uint8_t(1));
        QCOMPARE(disks[16 + 80 * 4 + 72], uint8_t(0));
        char szModel[41];
        // The model text is taken from the start of port 0's entry into a 41-byte buffer.
        _Reserved(disks.data() + 16, szModel, 41);
        QCOMPARE(QByteArray(szModel), QByteArray("KIRSA KD2000 SATA"));

        // RAID detail of slot 0: payload from byte 12.
        const Sector raid = exchange(*m_dev, kCommandSector, 10, {3, 2, 0});
        char szName[41];
        _Reserved(raid.data() + 12 + 4, szName, 41);
        QCOMPARE(QByteArray(szName), QByteArray("Archive"));
        QCOMPARE(raid[12 + 84], uint8_t(5));
        QCOMPARE(raid[12 + 85], uint8_t(3));
        QCOMPARE(getLe32(raid.data() + 12 + 64), 126000u);
        // Entries of 32 bytes begin at payload byte 164; entry 2's byte 7 lies at 12 + 164 + 64 +
        // 7 = 247.
        QCOMPARE(raid[12 + 164 + 32 * 2 + 7], uint8_t(2));

        const auto log = m_emu->commandLog(0);
        // One log entry per exchange above, in order, so entry 1 is the id assignment with its
        // first payload byte at block byte 12.
        QCOMPARE(log.size(), size_t(4));
        QCOMPARE(log[1].nGroup, uint8_t(1));
        QCOMPARE(log[1].nCode, uint8_t(2));
        QCOMPARE(log[1].nTag, 8u);
        QCOMPARE(log[1].block[12], uint8_t(0x0A));
    }

    void refusesInvalidBlocks_data()
    {
        QTest::addColumn<int>("nCase");
        // Each row's number picks a branch of the switch in refusesInvalidBlocks.
        QTest::newRow("not unlocked") << 0;
        QTest::newRow("handshake out of order") << 1;
        QTest::newRow("handshake on another sector") << 2;
        QTest::newRow("bad CRC") << 3;
        QTest::newRow("wrong vendor id") << 4;
        QTest::newRow("status not 0xFF") << 5;
    }
    void refusesInvalidBlocks()
    {
        QFETCH(int, nCase);
        // A valid chip information request with tag 21, descrambled so each case can spoil one
        // part of it.
        Sector plain = descramble(command(21, {1, 1}));
        bool bFixCrc = true;
        switch (nCase) {
        case 1:
            // Cases 1 and 2 never call unlock; they write handshake steps by hand that must leave
            // the sector locked.
            for (int nStep : {0, 1, 2, 3})
                writeSector(*m_dev, kCommandSector, handshake(nStep));
            break;
        case 2:
            // The handshake is split: steps 2 and 3 here, steps 0 and 1 on the next sector.
            for (int nStep : {2, 3})
                writeSector(*m_dev, kCommandSector, handshake(nStep));
            for (int nStep : {0, 1})
                writeSector(*m_dev, kCommandSector + 1, handshake(nStep));
            break;
        case 3:
            // With bFixCrc false, rescramble keeps the old CRC, so the flipped bit leaves it not
            // matching.
            plain[508] ^= 0x01;
            bFixCrc = false;
            unlock(*m_dev, kCommandSector);
            break;
        case 4:
            // The CRC is recomputed, so the flipped vendor id is the only fault.
            plain[0] ^= 0x01;
            unlock(*m_dev, kCommandSector);
            break;
        case 5:
            // A request must carry 0xFF in byte 11, the byte that carries the status in a reply.
            plain[11] = 0x00;
            unlock(*m_dev, kCommandSector);
            break;
        default:
            break;
        }
        const Sector block = rescramble(plain, bFixCrc);
        QVERIFY(writeSector(*m_dev, kCommandSector, block));
        // Refused blocks are plain data: kept as written, never answered.
        QCOMPARE(readSector(*m_dev, kCommandSector), block);
        // Nothing reached the command handler, not even as a retry.
        QVERIFY(m_emu->commandLog(0).empty());
    }

    void sameTagRetryGetsSavedReply()
    {
        emulator::Enclosure &chip = m_emu->enclosure(0);
        unlock(*m_dev, kCommandSector);
        // Only the next reply is sent with a wrong tag, so the host sees it as no answer and sends
        // the same tag again.
        chip.injectReplyFault(emulator::ReplyFault::WrongTag, 1);
        const Sector first = exchange(*m_dev, kCommandSector, 40, {1, 1});
        QVERIFY(getLe32(first.data() + 4) != 40u);

        // A change after the first answer must not show in the retry: it is not re-run.
        QCOMPARE(chip.setNotificationByte(4, 0x01), std::string());
        // The retry gets the answer worked out at the first send, now with its right tag: the byte
        // still reads 0 although it was set to 1 in between.
        const Sector retry = exchange(*m_dev, kCommandSector, 40, {1, 1});
        QCOMPARE(getLe32(retry.data() + 4), 40u);
        QCOMPARE(retry[11], uint8_t(0));
        QCOMPARE(retry[12 + 484 + 4], uint8_t(0));

        // A new tag runs the command again and sees the changed byte.
        const Sector fresh = exchange(*m_dev, kCommandSector, 41, {1, 1});
        QCOMPARE(fresh[12 + 484 + 4], uint8_t(0x01));

        // After a new unlock (a program started again) the same tag is a new command.
        unlock(*m_dev, kCommandSector);
        QCOMPARE(chip.setNotificationByte(4, 0x02), std::string());
        const Sector restarted = exchange(*m_dev, kCommandSector, 41, {1, 1});
        QCOMPARE(restarted[12 + 484 + 4], uint8_t(0x02));

        const auto log = m_emu->commandLog(0);
        // Four entries, and only the repeat of tag 40 is marked as a retry.
        QCOMPARE(log.size(), size_t(4));
        QVERIFY(!log[0].bRetry);
        QVERIFY(log[1].bRetry);
        QVERIFY(!log[2].bRetry);
        QVERIFY(!log[3].bRetry);
    }

    void replyFaults_data()
    {
        QTest::addColumn<int>("nFault");
        // Each kind of reply fault must make the host reject the answer.
        QTest::newRow("withheld") << int(emulator::ReplyFault::Withhold);
        QTest::newRow("corrupt") << int(emulator::ReplyFault::Corrupt);
        QTest::newRow("error status") << int(emulator::ReplyFault::ErrorStatus);
    }
    void replyFaults()
    {
        QFETCH(int, nFault);
        emulator::Enclosure &chip = m_emu->enclosure(0);
        unlock(*m_dev, kCommandSector);
        // Armed for (1,2) only: other commands pass untouched.
        chip.injectReplyFault(static_cast<emulator::ReplyFault>(nFault), 1, 1, 2);
        QCOMPARE(exchange(*m_dev, kCommandSector, 50, {1, 1})[11], uint8_t(0));

        const Sector bad = exchange(*m_dev, kCommandSector, 51, {1, 2, 0x0B, 0x00});
        // A reply is taken only when tag, group and code match the request and the status is 0;
        // each fault kind must break at least one of these.
        const bool bAccepted = getLe32(bad.data() + 4) == 51u && bad[9] == 1 && bad[10] == 2 && bad[11] == 0;
        QVERIFY(!bAccepted);
        // The fault was armed for one reply, so resending tag 51 now gets a proper answer carrying
        // id 0x0B.
        const Sector good = exchange(*m_dev, kCommandSector, 51, {1, 2, 0x0B, 0x00});
        QCOMPARE(getLe32(good.data() + 4), 51u);
        QCOMPARE(good[11], uint8_t(0));
        QCOMPARE(getLe16(good.data() + 506), uint16_t(0x0B));
    }

    void ordinaryDataIsKept()
    {
        // 1636 bytes: three sectors plus 100, with byte i holding (7 * i + 3) mod 256, e.g. 3, 10,
        // 17.
        std::vector<uint8_t> pattern(3 * 512 + 100);
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = static_cast<uint8_t>(i * 7 + 3);
        // Unaligned, spanning sectors, and across the unlocked command sector.
        unlock(*m_dev, kCommandSector);
        // Offset 39 * 512 - 700 = 19268 starts 324 bytes into sector 37 and runs to 20904, 424
        // bytes into sector 41, covering sector 39 whole.
        QCOMPARE(m_dev->writeAt(pattern.data(), pattern.size(), kCommandSector * 512 - 700),
                 ssize_t(pattern.size()));
        std::vector<uint8_t> back(pattern.size());
        QCOMPARE(m_dev->readAt(back.data(), back.size(), kCommandSector * 512 - 700), ssize_t(back.size()));
        QCOMPARE(back, pattern);

        // The library's keep-and-restore of the command sector: old content comes back.
        Sector kept = readSector(*m_dev, kCommandSector);
        exchange(*m_dev, kCommandSector, 60, {1, 1});
        QVERIFY(readSector(*m_dev, kCommandSector) != kept);
        QVERIFY(writeSector(*m_dev, kCommandSector, kept));
        // The backing store holds the restored bytes: the write-back was taken as plain data, not
        // as a command.
        QCOMPARE(m_emu->volumeSector(0, 0, kCommandSector), kept);

        // Far sectors and the end of the volume.
        const uint64_t nLast = 1024ull * 2048 - 1;
        Sector far{};
        far.fill(0xA5);
        QVERIFY(writeSector(*m_dev, nLast, far));
        QCOMPARE(readSector(*m_dev, nLast), far);
        // A write starting one past the end moves 0 bytes and does not report an error.
        QCOMPARE(m_dev->writeAt(far.data(), far.size(), (nLast + 1) * 512), ssize_t(0));
    }

    void unplugFailsOpenDevicesAndForgetsUnlock()
    {
        unlock(*m_dev, kCommandSector);
        // Assigning id 12 first lets the later check show the id is reset to 0.
        exchange(*m_dev, kCommandSector, 70, {1, 2, 0x0C, 0x00});
        m_emu->unplug(0);
        Sector s{};
        // The open handle fails from the moment of the unplug.
        QCOMPARE(m_dev->readAt(s.data(), 512, 0), ssize_t(-1));
        QVERIFY(!platform::openRawDevice(kNode0));
        m_emu->plug(0);
        // A handle from before the unplug stays dead; a new open works.
        QCOMPARE(m_dev->readAt(s.data(), 512, 0), ssize_t(-1));
        auto dev = platform::openRawDevice(kNode0);
        QVERIFY(dev);
        QCOMPARE(dev->readAt(s.data(), 512, 0), ssize_t(512));
        // Power cycling drops the unlock and the assigned chip id.
        QVERIFY(!m_emu->enclosure(0).unlockedSector(0));
        QCOMPARE(m_emu->enclosure(0).state().nChipId, uint16_t(0));
        // Disks and RAIDs survive the power cycle.
        QCOMPARE(m_emu->enclosure(0).state().raids[0].szName, std::string("Archive"));
    }

    void volumeFaults()
    {
        emulator::Enclosure &chip = m_emu->enclosure(0);
        // An empty string means the fault was set; count 1 fails exactly the next open, so the
        // second open succeeds.
        QCOMPARE(chip.setVolumeFault(0, emulator::IoFault::Open, 1), std::string());
        QVERIFY(!platform::openRawDevice(kNode0));
        QVERIFY(platform::openRawDevice(kNode0));
        // Count -1 keeps failing every write until clearFaults, and it also hits the handle opened
        // before the fault was set.
        QCOMPARE(chip.setVolumeFault(0, emulator::IoFault::Write, -1), std::string());
        Sector s{};
        QCOMPARE(m_dev->writeAt(s.data(), 512, 512 * 5), ssize_t(-1));
        QCOMPARE(m_dev->writeAt(s.data(), 512, 512 * 5), ssize_t(-1));
        chip.clearFaults();
        QCOMPARE(m_dev->writeAt(s.data(), 512, 512 * 5), ssize_t(512));
        // A volume index the enclosure does not have is refused with a message.
        QVERIFY(!chip.setVolumeFault(3, emulator::IoFault::Read, 1).empty());
    }

private:
    // Owns the emulator; declared before m_dev, so by default it would also be destroyed after the
    // handle.
    std::unique_ptr<emulator::InProcessEmulator> m_emu;
    // The raw handle on node 0 that most tests write commands through.
    std::unique_ptr<platform::RawDevice> m_dev;
};

// Builds main for a test that needs no GUI application.
QTEST_GUILESS_MAIN(TestEmulatorChip)
#include "tst_emulator_chip.moc"
