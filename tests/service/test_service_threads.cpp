// The service under concurrent use: the device-access flag goes to exactly one of two
// racing threads, and cache snapshots taken while the monitor publishes are never torn.
#include "ServiceFixtures.h"

#include <QtTest>

#include <atomic>
#include <barrier>
#include <thread>

namespace {

// True when every byte of the record equals the first.
template <typename T>
bool IsUniform(const T &record)
{
    // Compares raw bytes. Each publish fills its records with one byte value, so mixed values mean
    // a snapshot combined two publishes.
    const auto *bytes = reinterpret_cast<const unsigned char *>(&record);
    for (size_t i = 1; i < sizeof(T); ++i)
        if (bytes[i] != bytes[0])
            return false;
    return true;
}

} // namespace

class TestServiceThreads : public QObject {
    Q_OBJECT

private slots:
    void exactlyOneOfTwoRacingThreadsTakesTheFlag()
    {
        CKirsaRaidAPI api;
        constexpr int kRounds = 20000;
        std::atomic<int> nTaken[2] = {0, 0};
        std::atomic<int> nBothOrNeither = 0;
        std::atomic<int> nRoundWins = 0;
        // The completion step runs once per phase, after both threads arrive and before either
        // goes on. It therefore sees the round's final win count and frees the flag for the next
        // round.
        std::barrier sync(2, [&]() noexcept {
            // Runs once per phase, while both threads wait: check the round, then reset.
            if (nRoundWins.load() != 1)
                ++nBothOrNeither;
            // Cleared here, while both threads wait, so the next round counts from zero.
            nRoundWins = 0;
            api.LockHandle(false);
        });
        auto contender = [&](int nSide) {
            for (int round = 0; round < kRounds; ++round) {
                // True only for the caller that took the flag. Exactly one of the two must win
                // each round.
                if (api.LockHandle(true)) {
                    ++nTaken[nSide];
                    ++nRoundWins;
                }
                sync.arrive_and_wait();
            }
        };
        std::thread first(contender, 0);
        std::thread second(contender, 1);
        first.join();
        second.join();
        QCOMPARE(nBothOrNeither.load(), 0);
        // Together with no failed rounds, total wins must equal the number of rounds.
        QCOMPARE(nTaken[0].load() + nTaken[1].load(), kRounds);
    }

    void guardsSerialiseTheirHolders()
    {
        CKirsaRaidAPI api;
        std::atomic<int> nInside = 0;
        std::atomic<int> nOverlaps = 0;
        std::atomic<int> nEntries = 0;
        auto worker = [&]() {
            while (nEntries.load() < 30000) {
                // The guard tries for the flag when it is built, and owns() reports whether it got
                // it. The final check expects every guard to have released the flag by the end.
                DeviceAccessGuard guard(api);
                if (!guard.owns()) {
                    std::this_thread::yield();
                    continue;
                }
                // The count of threads inside. Anything other than 1 after the increment means two
                // holders overlapped.
                if (++nInside != 1)
                    ++nOverlaps;
                ++nEntries;
                --nInside;
            }
        };
        std::thread a(worker), b(worker), c(worker);
        a.join();
        b.join();
        c.join();
        QCOMPARE(nOverlaps.load(), 0);
        QVERIFY(!api.IsHandleLocked());
    }

    void snapshotsTakenWhileTheMonitorPublishesAreWhole()
    {
        auto api = std::make_unique<CKirsaRaidAPI>();
        constexpr int kPublishes = 3000;
        std::atomic<bool> bDone = false;
        std::thread monitor([&]() {
            auto smart = std::make_unique<KV900_DISK_SMART_INFO_TABLE>();
            HW_MONITOR_INFO sensors;
            for (int i = 1; i <= kPublishes; ++i) {
                // Publish i fills both records with the byte i & 0xFF, so a whole snapshot has one
                // value throughout.
                std::memset(smart.get(), i & 0xFF, sizeof(*smart));
                std::memset(&sensors, i & 0xFF, sizeof(sensors));
                // Every publish goes to controller slot 2.
                api->StoreSmartInfo(2, *smart);
                api->StoreSystemInfo(2, sensors);
            }
            bDone = true;
        });
        int nTorn = 0;
        int nSnapshots = 0;
        auto element = std::make_unique<KV900_CONTROLLER_INFO>();
        auto table = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
        HW_MONITOR_INFO sensors[KV900_MAX_CONTROLLERS];
        // Reads until the monitor is done and at least 100 snapshots exist, so the check still
        // runs if the monitor finishes quickly.
        while (!bDone.load() || nSnapshots < 100) {
            // Three readers: the single-controller copy, the whole table and the sensor table.
            // Each must return slot 2 whole.
            QVERIFY(api->GetControllerInfoCopy(2, element.get()));
            api->GetControllerTable(table.get());
            api->GetSystemInfoTable(sensors);
            if (!IsUniform(element->smartInfo) || !IsUniform(table[2].smartInfo) || !IsUniform(sensors[2]))
                ++nTorn;
            ++nSnapshots;
        }
        monitor.join();
        QCOMPARE(nTorn, 0);
        QVERIFY(api->GetControllerInfoCopy(2, element.get()));
        // The last publish wrote 3000 & 0xFF = 184, and that is the value kept after the join.
        QCOMPARE(int(element->smartInfo.diskAttributes[0][0].nID), kPublishes & 0xFF);
    }
};

QTEST_GUILESS_MAIN(TestServiceThreads)
#include "test_service_threads.moc"
