// The enclosure model serves several threads at once (the file system daemon does):
// host I/O, command exchanges, fault hooks and inspection must not disturb each other.
#include <QtTest>

#include <atomic>
#include <thread>

#include "EmulatorTestKit.h"
#include "emulator/InProcessEmulator.h"

using namespace emutest;

class TestEmulatorThreads : public QObject {
    Q_OBJECT

private slots:
    void concurrentUseKeepsDataAndAnswers()
    {
        emulator::InProcessEmulator emu(loadScenario("raid5.json"));
        emulator::Enclosure &chip = emu.enclosure(0);
        std::atomic<bool> bStop{false};
        std::atomic<int> nBadData{0};
        std::atomic<int> nBadReplies{0};
        std::atomic<int> nGoodData{0};
        std::atomic<int> nGoodReplies{0};

        std::thread writer([&] {
            auto dev = platform::openRawDevice("/emu/rdisk0");
            for (int i = 0; i < 400 && dev; ++i) {
                Sector s{};
                s.fill(static_cast<uint8_t>(i));
                const uint64_t nLba = 1000 + static_cast<uint64_t>(i % 50);
                if (!writeSector(*dev, nLba, s) || readSector(*dev, nLba) != s)
                    ++nBadData;
                else
                    ++nGoodData;
            }
        });
        std::thread commander([&] {
            auto dev = platform::openRawDevice("/emu/rdisk0");
            if (!dev)
                return;
            unlock(*dev, 39);
            for (uint32_t nTag = 1; nTag <= 300; ++nTag) {
                const Sector reply = exchange(*dev, 39, nTag, {2, 1});
                if (emulator::getLe32(reply.data() + 4) != nTag || reply[11] != 0)
                    ++nBadReplies;
                else
                    ++nGoodReplies;
            }
        });
        std::thread meddler([&] {
            for (int i = 0; !bStop; ++i) {
                chip.setTemperature(static_cast<uint8_t>(30 + i % 20));
                if (chip.pullDisk(3).empty())
                    chip.insertDisk(3);
                emu.clock().advance(std::chrono::milliseconds(10));
                (void)chip.state();
                (void)chip.commandLog();
            }
        });
        writer.join();
        commander.join();
        bStop = true;
        meddler.join();

        QCOMPARE(nBadData.load(), 0);
        QCOMPARE(nBadReplies.load(), 0);
        QCOMPARE(nGoodData.load(), 400);
        QCOMPARE(nGoodReplies.load(), 300);
        QVERIFY(chip.state().disks[3].present());
        // The writer stands for the owner and the commander drives the chip by hand; the
        // ledger, which guards the controller library, notes both and is told so.
        for (const std::string &szViolation : chip.takeLedgerViolations())
            QVERIFY(szViolation.find("sector 10") != std::string::npos || szViolation.find("sector 39:") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestEmulatorThreads)
#include "tst_emulator_threads.moc"
