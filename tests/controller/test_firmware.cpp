// Firmware update end to end on the emulated chip: header checks, bank order, progress,
// retries, injected flash faults and the image as it ends up in the flash.
#include <QtTest>

#include <cstring>
#include <optional>
#include <vector>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidOpsInternal.h"
#include "tests/controller/EmulatedController.h"
#include "tests/support/FirmwareImage.h"

namespace {

constexpr uint32_t kSerial = 0x4B561234;

std::string scenario(int nBanks, int nRunning)
{
    return R"({"enclosures":[{"serial":)" + std::to_string(kSerial) + R"(,"firmware":{"flashBanks":)" +
           std::to_string(nBanks) + R"(,"runningBank":)" + std::to_string(nRunning) +
           R"(,"chipVersion":33,"capabilities":"0x01000862"},
           "disks":[{"port":0}],"volumes":[{"template":"gpt"}]}]})";
}

// An image the emulated chip accepts: version 33, interface 12 + (0x62 & 3) = 14.
std::vector<uint8_t> image(uint32_t size)
{
    return emutest::firmwareImage({size, 33, 14});
}

// The image as it must stand in the flash: the controller's serial word at 248.
std::vector<uint8_t> flashed(std::vector<uint8_t> bytes)
{
    _PutLe32(&bytes[KV900_FW_SERIAL_OFFSET], kSerial);
    return bytes;
}

std::vector<uint8_t> bankPrefix(emutest::EmulatedControllers &env, int nBank, size_t nLength)
{
    const std::vector<uint8_t> bank = env.emu.enclosure(0).flashBank(nBank);
    return std::vector<uint8_t>(bank.begin(), bank.begin() + static_cast<long>(nLength));
}

// The banks of the erase commands the chip received, in order.
std::vector<int> erasedBanks(const emutest::EmulatedControllers &env)
{
    std::vector<int> banks;
    for (const emulator::CommandRecord &record : env.commands(0, 4, 1))
        if (record.block[KV900_OFF_PARAMS + 2] == KV900_SPI_CHIP_ERASE)
            banks.push_back(record.block[KV900_OFF_PARAMS + 3]);
    return banks;
}

// Every distinct percentage seen, in order: sampled at each device write of the update
// and once after it returned.
class ProgressTrace {
public:
    explicit ProgressTrace(emutest::EmulatedControllers &env) : m_env(env)
    {
        env.onWrite = [this](const uint8_t *, size_t) { note(FirmwareUpdatePercentage(0)); };
    }
    ~ProgressTrace() { m_env.onWrite = nullptr; }
    void note(int nValue)
    {
        if (values.isEmpty() || values.last() != nValue)
            values.append(nValue);
    }
    QList<int> values;

private:
    emutest::EmulatedControllers &m_env;
};

} // namespace

class TestFirmware : public QObject {
    Q_OBJECT

private slots:
    void oneBankProgressAndContent()
    {
        emutest::EmulatedControllers env(scenario(1, 0));
        QCOMPARE(env.nControllers, uint8_t{1});
        std::vector<uint8_t> bytes = image(1000);
        const std::vector<uint8_t> expected = flashed(bytes);
        ProgressTrace trace(env);
        QCOMPARE(FirmwareUpdate(0, 1, 1000, bytes.data()), 0);
        trace.note(FirmwareUpdatePercentage(0));
        QCOMPARE(trace.values, (QList<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
        QCOMPARE(bytes, expected);
        QCOMPARE(bankPrefix(env, 0, 1000), expected);
        QCOMPARE(erasedBanks(env), (std::vector<int>{0}));
        // Four chunks at 0, 256, 512 and 768, the last one 232 bytes.
        std::vector<std::pair<uint32_t, uint16_t>> chunks;
        for (const emulator::CommandRecord &record : env.commands(0, 4, 1))
            if (record.block[KV900_OFF_PARAMS + 2] == KV900_SPI_PAGE_PROGRAM)
                chunks.emplace_back(_GetLe32(&record.block[KV900_OFF_PARAMS + 12]),
                                    _GetLe16(&record.block[KV900_OFF_PARAMS + 10]));
        QCOMPARE(chunks, (std::vector<std::pair<uint32_t, uint16_t>>{{0, 256}, {256, 256}, {512, 256}, {768, 232}}));
        QCOMPARE(FirmwareUpdatePercentage(4), 0);
    }

    void twoBanksIdleBankFirst_data()
    {
        QTest::addColumn<int>("nRunning");
        QTest::newRow("running bank 0") << 0;
        QTest::newRow("running bank 1") << 1;
    }

    void twoBanksIdleBankFirst()
    {
        QFETCH(int, nRunning);
        emutest::EmulatedControllers env(scenario(2, nRunning));
        std::vector<uint8_t> bytes = image(3000);
        int nAtSecondErase = -1;
        env.onWrite = [&](const uint8_t *, size_t) {
            const std::vector<int> banks = erasedBanks(env);
            if (banks.size() == 1 && nAtSecondErase < 0 && FirmwareUpdatePercentage(0) == 50)
                nAtSecondErase = 50;
        };
        QCOMPARE(FirmwareUpdate(0, 2, 3000, bytes.data()), 0);
        env.onWrite = nullptr;
        QCOMPARE(erasedBanks(env), (std::vector<int>{1 - nRunning, nRunning}));
        QCOMPARE(nAtSecondErase, 50);
        QCOMPARE(FirmwareUpdatePercentage(0), 100);
        QCOMPARE(bankPrefix(env, 0, 3000), flashed(image(3000)));
        QCOMPARE(bankPrefix(env, 1, 3000), flashed(image(3000)));
    }

    // A retried try starts its progress again: the percentage never passes 100 and
    // reaches 100 only when the last bank is verified.
    void retryRestartsProgress()
    {
        emutest::EmulatedControllers env(scenario(1, 0));
        std::vector<uint8_t> bytes = image(1000);
        env.emu.enclosure(0).injectFlashFault(emulator::FlashFault::Verify, 1);
        ProgressTrace trace(env);
        const long long sleptBefore = env.sleptUs;
        QCOMPARE(FirmwareUpdate(0, 1, 1000, bytes.data()), 0);
        trace.note(FirmwareUpdatePercentage(0));
        QCOMPARE(trace.values, (QList<int>{0, 12, 25, 38, 50, 0, 12, 25, 38, 50, 62, 75, 88, 100}));
        QCOMPARE(erasedBanks(env), (std::vector<int>{0, 0}));
        QVERIFY(env.sleptUs - sleptBefore >= 2000000); // the pause before the second try
        QCOMPARE(bankPrefix(env, 0, 1000), flashed(image(1000)));
    }

    // The first bank needing its fifth try is no reason to leave the running bank old.
    void twoBanksSuccessMeansBothBanks()
    {
        emutest::EmulatedControllers env(scenario(2, 0));
        std::vector<uint8_t> bytes = image(600);
        env.emu.enclosure(0).injectFlashFault(emulator::FlashFault::Erase, 4);
        QCOMPARE(FirmwareUpdate(0, 2, 600, bytes.data()), 0);
        QCOMPARE(erasedBanks(env), (std::vector<int>{1, 1, 1, 1, 1, 0}));
        QCOMPARE(bankPrefix(env, 0, 600), flashed(image(600)));
        QCOMPARE(bankPrefix(env, 1, 600), flashed(image(600)));
    }

    void secondBankFailureIsReported()
    {
        emutest::EmulatedControllers env(scenario(2, 0));
        std::vector<uint8_t> bytes = image(600);
        bool bArmed = false;
        env.onWrite = [&](const uint8_t *, size_t) {
            if (!bArmed && FirmwareUpdatePercentage(0) == 50) {
                env.emu.enclosure(0).injectFlashFault(emulator::FlashFault::Program, -1);
                bArmed = true;
            }
        };
        QCOMPARE(FirmwareUpdate(0, 2, 600, bytes.data()), int{KV900_FW_WRITE_FAILED});
        env.onWrite = nullptr;
        QVERIFY(bArmed);
        QVERIFY(FirmwareUpdatePercentage(0) < 100);
    }

    void headerAndRequestRefusals_data()
    {
        QTest::addColumn<int>("nOffset");
        QTest::addColumn<int>("nValue");
        QTest::addColumn<int>("nSize");
        QTest::addColumn<int>("nMode");
        QTest::addColumn<int>("nController");
        QTest::addColumn<int>("nExpected");
        QTest::newRow("vendor number") << 0 << 0x00 << 1000 << 1 << 0 << 1;
        QTest::newRow("family byte") << 3 << 0x91 << 1000 << 1 << 0 << 1;
        QTest::newRow("vendor/product id") << 95 << 0x77 << 1000 << 1 << 0 << 2;
        QTest::newRow("chip version") << 2 << 34 << 1000 << 1 << 0 << 3;
        QTest::newRow("format word") << 15 << 1 << 1000 << 1 << 0 << 4;
        QTest::newRow("shorter than its header") << -1 << 0 << 511 << 1 << 0 << 4;
        QTest::newRow("larger than a bank") << -1 << 0 << int(KV900_FLASH_BANK_SIZE) + 1 << 1 << 0 << 4;
        QTest::newRow("mark at 7") << 7 << 0x8E << 1000 << 1 << 0 << 8;
        QTest::newRow("mark at 11") << 11 << 0x00 << 1000 << 1 << 0 << 8;
        QTest::newRow("interface type") << 4 << 12 << 1000 << 1 << 0 << 13;
        QTest::newRow("mode 0") << -1 << 0 << 1000 << 0 << 0 << 15;
        QTest::newRow("mode 3") << -1 << 0 << 1000 << 3 << 0 << 15;
        QTest::newRow("controller not found") << -1 << 0 << 1000 << 1 << 1 << 9;
        QTest::newRow("controller index 4") << -1 << 0 << 1000 << 1 << 4 << 9;
    }

    // Refusals touch no flash: no SPI command reaches the chip and the bank stays as it was.
    void headerAndRequestRefusals()
    {
        QFETCH(int, nOffset);
        QFETCH(int, nValue);
        QFETCH(int, nSize);
        QFETCH(int, nMode);
        QFETCH(int, nController);
        QFETCH(int, nExpected);
        emutest::EmulatedControllers env(scenario(1, 0));
        const std::vector<uint8_t> before = env.emu.enclosure(0).flashBank(0);
        std::vector<uint8_t> bytes = image(static_cast<uint32_t>(std::max(nSize, 1000)));
        if (nOffset >= 0)
            bytes[static_cast<size_t>(nOffset)] = static_cast<uint8_t>(nValue);
        QCOMPARE(FirmwareUpdate(static_cast<uint8_t>(nController), static_cast<uint8_t>(nMode),
                                static_cast<uint32_t>(nSize), bytes.data()),
                 nExpected);
        QVERIFY(env.commands(0, 4, 1).empty());
        QCOMPARE(env.emu.enclosure(0).flashBank(0), before);
    }

    void flashFaults_data()
    {
        QTest::addColumn<int>("nFault");
        QTest::addColumn<int>("nExpected");
        QTest::newRow("erase refused") << int(emulator::FlashFault::Erase) << 10;
        QTest::newRow("flash stays busy") << int(emulator::FlashFault::StuckBusy) << 10;
        QTest::newRow("program refused") << int(emulator::FlashFault::Program) << 12;
        QTest::newRow("read-back refused") << int(emulator::FlashFault::Read) << 11;
        QTest::newRow("read-back differs") << int(emulator::FlashFault::Verify) << 14;
        QTest::newRow("status poll refused") << int(emulator::FlashFault::StatusRead) << 16;
    }

    // A fault that lasts fails all five tries, 2 seconds apart, with the try's code; the
    // running bank 0 is never touched.
    void flashFaults()
    {
        QFETCH(int, nFault);
        QFETCH(int, nExpected);
        emutest::EmulatedControllers env(scenario(2, 0));
        const auto fault = static_cast<emulator::FlashFault>(nFault);
        std::vector<int> erased;
        uint8_t nPreviousOpcode = 0;
        uint32_t nPreviousTag = 0;
        bool bPoll = false;
        env.onWrite = [&](const uint8_t *data, size_t length) {
            const auto block = emutest::EmulatedControllers::decode(data);
            if (length != KV900_BLOCK_SIZE || block[KV900_OFF_GROUP] != 4 || block[KV900_OFF_CODE] != 1)
                return;
            const uint8_t nOpcode = block[KV900_OFF_PARAMS + 2];
            const uint32_t nTag = _GetLe32(&block[KV900_OFF_TAG]);
            const bool bRetry = nTag == nPreviousTag;
            if (nOpcode == KV900_SPI_CHIP_ERASE && !bRetry)
                erased.push_back(block[KV900_OFF_PARAMS + 3]);
            // A failed first status read counts as "ready"; only a failed poll of a busy
            // flash ends the try with 16. Every attempt of such a poll fails.
            if (fault == emulator::FlashFault::StatusRead) {
                if (!bRetry)
                    bPoll = nOpcode == KV900_SPI_READ_STATUS && nPreviousOpcode == KV900_SPI_READ_STATUS;
                env.emu.enclosure(0).injectFlashFault(fault, bPoll ? 1 : 0);
            }
            nPreviousOpcode = nOpcode;
            nPreviousTag = nTag;
        };
        if (fault != emulator::FlashFault::StatusRead)
            env.emu.enclosure(0).injectFlashFault(fault, -1);
        std::vector<uint8_t> bytes = image(700);
        const long long sleptBefore = env.sleptUs;
        QCOMPARE(FirmwareUpdate(0, 2, 700, bytes.data()), nExpected);
        env.onWrite = nullptr;
        QCOMPARE(erased, (std::vector<int>{1, 1, 1, 1, 1}));
        QVERIFY(env.sleptUs - sleptBefore >= 4 * 2000000LL);
        QVERIFY(FirmwareUpdatePercentage(0) < 100);
    }

    // Without the running bank, a two-bank update has no safe order: it is refused.
    void unreadableLoadBankRefusesTwoBankUpdate()
    {
        emutest::EmulatedControllers env(scenario(2, 0));
        env.emu.enclosure(0).injectReplyFault(emulator::ReplyFault::ErrorStatus, -1, 1, 4);
        std::vector<uint8_t> bytes = image(700);
        QCOMPARE(FirmwareUpdate(0, 2, 700, bytes.data()), int{KV900_FW_NO_CONTROLLER});
        QVERIFY(env.commands(0, 4, 1).empty());
    }

    // A chip that lost its unlock (power cycle) is unlocked again, and the command
    // sector's content as the update found it, before its own first block, is written
    // back before the first flash command goes out and again at the end.
    void relocksAndRestoresSector()
    {
        emutest::EmulatedControllers env(scenario(1, 0));
        const uint32_t nSector = g_LockSector[0].nSector;
        // The chip powers down and up again behind the same node.
        env.emu.enclosure(0).setPlugged(false);
        env.emu.enclosure(0).setPlugged(true);
        const std::optional<emulator::Sector> kept = env.emu.volumeSector(0, 0, nSector);
        std::optional<emulator::Sector> writtenBeforeFlash;
        emulator::Sector lastWrite{};
        env.onWrite = [&](const uint8_t *data, size_t length) {
            if (length != KV900_BLOCK_SIZE)
                return;
            const auto block = emutest::EmulatedControllers::decode(data);
            if (!writtenBeforeFlash && block[KV900_OFF_GROUP] == 4 && block[KV900_OFF_CODE] == 1)
                writtenBeforeFlash = lastWrite;
            std::memcpy(lastWrite.data(), data, KV900_BLOCK_SIZE);
        };
        std::vector<uint8_t> bytes = image(512);
        QCOMPARE(FirmwareUpdate(0, 1, 512, bytes.data()), 0);
        env.onWrite = nullptr;
        QVERIFY(kept.has_value());
        QVERIFY(writtenBeforeFlash.has_value());
        QVERIFY(*writtenBeforeFlash == *kept);
        QVERIFY(env.emu.volumeSector(0, 0, nSector) == *kept);
        QCOMPARE(g_LockSector[0].nSector, nSector);
        QCOMPARE(bankPrefix(env, 0, 512), flashed(image(512)));
    }

    void productNameMatch()
    {
        FIRMWARE_INFO info{};
        std::memcpy(info.szProduct, "KV900 RAID Controller", 21);
        std::vector<uint8_t> bytes = image(512);
        std::memset(&bytes[KV900_FW_PRODUCT_OFFSET], 0, 32);
        std::memcpy(&bytes[KV900_FW_PRODUCT_OFFSET], "KV900 RAID Controller", 21);
        QCOMPARE(IsFirmwareInfoMatched(&info, bytes.data()), 1);
        bytes[KV900_FW_PRODUCT_OFFSET + 31] = 'x';
        QCOMPARE(IsFirmwareInfoMatched(&info, bytes.data()), 0);
    }
};

QTEST_GUILESS_MAIN(TestFirmware)
#include "test_firmware.moc"
