// The emulated SPI flash: NOR semantics, busy time on the emulator's clock, injected
// faults, and a whole firmware update through the library.
#include <QtTest>

#include "EmulatorTestKit.h"
#include "controller/KirsaRaid.h"
#include "emulator/InProcessEmulator.h"
#include "emulator/SpiFlash.h"
#include "platform/Clock.h"
#include "tests/support/FirmwareImage.h"

using namespace emutest;
using emulator::SpiFlash;
using Us = std::chrono::microseconds;

namespace {

// Describes one enclosure with two flash banks, bank 0 running, and one 8 MiB volume on node 0.
// Discovery therefore finds exactly one controller, and the serial given here is what the update
// test later finds at offset 248 of the image.
const char *const kOneEnclosure = R"({
  "enclosures": [{ "serial": "0x4B56F1A5", "firmware": { "flashBanks": 2, "runningBank": 0 },
                   "volumes": [{ "node": 0, "sizeMiB": 8 }] }]
})";

// A firmware image whose header the chip of kOneEnclosure accepts: chip version 0x21,
// interface type 12 (capability bits 0-1 are clear).
std::vector<uint8_t> firmwareImage(size_t nSize)
{
    // Passes nSize, narrowed to uint32_t, together with the chip version and interface type
    // described above.
    return emutest::firmwareImage({static_cast<uint32_t>(nSize), 0x21, 12});
}

} // namespace

class TestEmulatorFlash : public QObject {
    Q_OBJECT

private slots:
    // Checks that programming can only clear bits, that write enable gates erase, that erase keeps
    // the status busy on the emulated clock, and that reads are bounds-checked.
    void norSemantics()
    {
        // Two banks of 4096 bytes each. Fresh banks read 0xFF, the erased state.
        SpiFlash flash(2, 4096);
        // The emulated time is passed explicitly to every timed operation, so the test controls
        // the busy window exactly.
        Us now{0};
        QCOMPARE(flash.bank(1)[100], uint8_t(0xFF));
        const uint8_t first[2] = {0xF0, 0x3C};
        QVERIFY(flash.program(1, 100, first, 2, true, now));
        const uint8_t second[2] = {0x0F, 0xFF};
        // Moves time on before the second program, so any busy time left by the first has passed.
        now += Us(1000);
        QVERIFY(flash.program(1, 100, second, 2, true, now));
        // Programming only clears bits: 0xF0 & 0x0F, 0x3C & 0xFF.
        QCOMPARE(flash.bank(1)[100], uint8_t(0x00));
        QCOMPARE(flash.bank(1)[101], uint8_t(0x3C));
        // The same offset in bank 0 is untouched, so banks are independent.
        QCOMPARE(flash.bank(0)[100], uint8_t(0xFF));

        // Without write enable nothing changes, though the command is accepted.
        now += Us(1000);
        // Erase without write enable still returns true, but the data below stays 0x00.
        QVERIFY(flash.erase(1, false, now));
        QCOMPARE(flash.bank(1)[100], uint8_t(0x00));

        // The erase shows in the data at once, while the chip stays busy for kEraseTime.
        QVERIFY(flash.erase(1, true, now));
        QCOMPARE(flash.bank(1)[100], uint8_t(0xFF));
        uint8_t nStatus = 0;
        // Status bit 0x01 reads busy one microsecond before the erase time is up.
        QVERIFY(flash.readStatus(&nStatus, now + SpiFlash::kEraseTime - Us(1)));
        QCOMPARE(nStatus, uint8_t(0x01));
        // A program issued while busy is refused, even with write enable.
        QVERIFY(!flash.program(1, 0, first, 2, true, now + Us(10))); // busy
        // At exactly now + kEraseTime the busy bit clears, so busy covers [now, now + kEraseTime).
        QVERIFY(flash.readStatus(&nStatus, now + SpiFlash::kEraseTime));
        QCOMPARE(nStatus, uint8_t(0x00));

        // Out of the bank, or a bank the chip lacks.
        uint8_t buffer[16];
        // 4090 + 16 = 4106 runs past the 4096-byte bank, so the read is refused.
        QVERIFY(!flash.read(0, 4090, buffer, 16));
        // A two-bank chip has banks 0 and 1 only.
        QVERIFY(!flash.read(2, 0, buffer, 1));
        // 4080 + 16 = 4096 ends exactly on the bank's last byte, so it is accepted.
        QVERIFY(flash.read(0, 4080, buffer, 16));
    }

    // One row per fault kind. The enum is stored as int for the data column.
    void injectedFaults_data()
    {
        QTest::addColumn<int>("nFault");
        QTest::newRow("erase") << int(emulator::FlashFault::Erase);
        QTest::newRow("program") << int(emulator::FlashFault::Program);
        QTest::newRow("read") << int(emulator::FlashFault::Read);
        QTest::newRow("status read") << int(emulator::FlashFault::StatusRead);
    }
    void injectedFaults()
    {
        QFETCH(int, nFault);
        SpiFlash flash(1, 4096);
        // A count of 1 arms the fault for one matching operation.
        flash.injectFault(static_cast<emulator::FlashFault>(nFault), 1);
        const uint8_t data[1] = {0x12};
        uint8_t nOut = 0;
        // Issues the single operation that the row's fault targets. The default branch covers
        // StatusRead.
        const auto attempt = [&]() {
            switch (static_cast<emulator::FlashFault>(nFault)) {
            case emulator::FlashFault::Erase:
                return flash.erase(0, true, Us(0));
            case emulator::FlashFault::Program:
                return flash.program(0, 0, data, 1, true, Us(0));
            case emulator::FlashFault::Read:
                return flash.read(0, 0, &nOut, 1);
            default:
                return flash.readStatus(&nOut, Us(0));
            }
        };
        QVERIFY(!attempt());
        QVERIFY(attempt()); // a count of one fails once
    }

    // Runs a full update through the library against the emulator, with a verify mismatch and busy
    // polls injected, then checks both banks.
    void firmwareUpdateWritesBothBanks()
    {
        emulator::InProcessEmulator emu(kOneEnclosure);
        // Routes the library's sleeps to the emulated clock, so busy waits advance chip time
        // instantly instead of sleeping.
        platform::setSleepHook([&emu](std::chrono::microseconds d) { emu.clock().advance(d); });
        // Points the library's raw device paths at the emulator's nodes.
        qputenv("KIRSA_RAW_DEVICE_PATTERN", "/emu/rdisk%d");
        SetVendorID(KV900_VENDOR_PRODUCT_ID);
        // Forces discovery to rescan for this new emulator.
        SetNotifyFlag(1);
        CONTROLLER ctrl[4] = {};
        QCOMPARE(InitAllController(ctrl), uint8_t(1));

        emulator::Enclosure &chip = emu.enclosure(0);
        // One verify mismatch and a stretch of busy polls: both are retried and pass.
        chip.injectFlashFault(emulator::FlashFault::Verify, 1);
        // The next five busy polls report busy; the update must keep polling through them.
        chip.injectFlashFault(emulator::FlashFault::StuckBusy, 5);
        std::vector<uint8_t> image = firmwareImage(1000);
        const int nResult = FirmwareUpdate(0, 2, static_cast<uint32_t>(image.size()), image.data());
        // The hook is cleared before any check, so a failing QCOMPARE cannot leave it capturing
        // the emulator after the emulator is destroyed.
        platform::setSleepHook({});
        QCOMPARE(nResult, 0);
        // The caller's buffer now holds the enclosure serial at offset 248. The banks are compared
        // against this modified buffer.
        QCOMPARE(emulator::getLe32(image.data() + 248), 0x4B56F1A5u);
        for (int nBank = 0; nBank < 2; ++nBank) {
            const std::vector<uint8_t> bank = chip.flashBank(nBank);
            QVERIFY(std::equal(image.begin(), image.end(), bank.begin()));
            // The byte just past the image is still erased, so nothing was programmed beyond the
            // image length.
            QCOMPARE(bank[image.size()], uint8_t(0xFF));
        }
    }

    void firmwareUpdateReportsAFailingErase()
    {
        emulator::InProcessEmulator emu(kOneEnclosure);
        platform::setSleepHook([&emu](std::chrono::microseconds d) { emu.clock().advance(d); });
        qputenv("KIRSA_RAW_DEVICE_PATTERN", "/emu/rdisk%d");
        SetVendorID(KV900_VENDOR_PRODUCT_ID);
        SetNotifyFlag(1);
        CONTROLLER ctrl[4] = {};
        QCOMPARE(InitAllController(ctrl), uint8_t(1));
        // A count of -1 keeps erase failing, here across every attempt the update makes.
        emu.enclosure(0).injectFlashFault(emulator::FlashFault::Erase, -1);
        std::vector<uint8_t> image = firmwareImage(600);
        const int nResult = FirmwareUpdate(0, 2, static_cast<uint32_t>(image.size()), image.data());
        platform::setSleepHook({});
        // The update gives up and returns 10.
        QCOMPARE(nResult, 10);
        // The running bank (0) was never erased or programmed: the first pass failed.
        int nEraseTries = 0;
        // Only first attempts of group-4 commands are checked. Retries are skipped.
        for (const emulator::CommandRecord &record : emu.commandLog(0)) {
            if (record.nGroup != 4 || record.bRetry)
                continue;
            // Byte 16 + 2 of the block holds the opcode, and 16 + 3 the target bank.
            const uint8_t nOpcode = record.block[16 + 2];
            if (nOpcode == 0xC7 || nOpcode == 0x02)
                QCOMPARE(record.block[16 + 3], uint8_t(1));
            // Opcode 0xC7 is what this test counts as an erase attempt.
            nEraseTries += nOpcode == 0xC7 ? 1 : 0;
        }
        // The update tried the erase at least five times before reporting failure.
        QVERIFY(nEraseTries >= 5);
    }
};

QTEST_GUILESS_MAIN(TestEmulatorFlash)
#include "tst_emulator_flash.moc"
