// The configuration worker against the in-process chip: the command mode and finish
// signal of each configure type, a clean reload, the device-access flag, the re-check of
// the controller before anything is sent, and destruction while it waits for the flag.
#include "tests/config/ConfigFixtures.h"

#include "config/ConfigureRaidThread.h"
#include "config/RaidRequest.h"

#include <QList>
#include <QtTest>

#include <cstring>

using configtest::Bench;
using configtest::BlockOp;

namespace {

constexpr int kWaitMs = 30000;

// RAID 0 over the free ports 3 and 4.
RAID_VOLUME NewStripe()
{
    RAID_VOLUME volume{};
    volume.nLevel = KV900_LEVEL_RAID0;
    volume.nMemberCount = 2;
    volume.memberPort[0] = 3;
    volume.memberPort[1] = 4;
    volume.memberSize[0] = volume.memberSize[1] = 20000;
    volume.nCapacity = 40000;
    return volume;
}

// Waits for the worker to end. The running count it drops last orders all of its work
// before what the test does next, in a way ThreadSanitizer can see (QThread::wait's own
// lock lives in uninstrumented Qt).
bool Finished(ConfigureRaidThread &worker)
{
    return worker.wait(kWaitMs) && !ConfigureRaidThread::anyRunning();
}

// Keeps the worker's finish signals in the test's thread. The worker emits from its own
// thread, so a spy connected directly would append there while the test reads here.
class FinishRecorder : public QObject {
public:
    struct Finish {
        bool bSuccess;
        int nType;
    };

    explicit FinishRecorder(ConfigureRaidThread &worker)
    {
        connect(&worker, &ConfigureRaidThread::UpdateFinishForBasicConfigure, this,
                [this](bool bSuccess, unsigned char nType) { basic.append({bSuccess, nType}); },
                Qt::QueuedConnection);
        connect(&worker, &ConfigureRaidThread::UpdateFinishForAdvancedConfigure, this,
                [this](bool bSuccess, unsigned char nType) { advanced.append({bSuccess, nType}); },
                Qt::QueuedConnection);
    }

    QList<Finish> basic;
    QList<Finish> advanced;
};

} // namespace

class TestConfigureWorker : public QObject {
    Q_OBJECT

private slots:
    void typesChooseModeAndSignal_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("basic create") << 1;
        QTest::newRow("basic delete") << 2;
        QTest::newRow("advanced create") << 3;
        QTest::newRow("advanced delete") << 4;
    }

    void typesChooseModeAndSignal()
    {
        QFETCH(int, type);
        Bench bench(configtest::kMirrorScenario);
        const KV900_CONTROLLER_INFO snapshot = bench.snapshot();
        const bool bCreate = type == 1 || type == 3;
        RAID_VOLUME volumes[KV900_MAX_VOLUMES] = {};
        RAID_DELETEINFO deleteInfo;
        int listed[KV900_MAX_RAIDS] = {};
        int n = 1;
        if (bCreate) {
            volumes[0] = NewStripe();
        } else {
            const int slot = 0;
            n = raidrequest::BuildDeleteRequest(snapshot.ctrlRecord, &slot, 1, volumes, &deleteInfo, listed, nullptr);
            QCOMPARE(n, 1);
        }
        ConfigureRaidThread worker(nullptr, *bench.api);
        FinishRecorder recorder(worker);
        worker.doConfigure(0, volumes, uchar(n), nullptr, 0, uchar(type));
        worker.setSnapshot(snapshot, bCreate ? nullptr : listed, bCreate ? 0 : n);
        worker.start();
        QVERIFY(Finished(worker));

        const QList<FinishRecorder::Finish> &fired = type <= 2 ? recorder.basic : recorder.advanced;
        QTRY_COMPARE_WITH_TIMEOUT(fired.size(), 1, kWaitMs);
        QCOMPARE((type <= 2 ? recorder.advanced : recorder.basic).size(), 0);
        QCOMPARE(fired.at(0).bSuccess, true);
        QCOMPARE(fired.at(0).nType, type);
        QVERIFY(bench.api->IsRaidConfigure());
        QVERIFY(!bench.api->IsHandleLocked());

        const auto blocks = bench.configBlocks();
        QCOMPARE(int(blocks.size()), 1);
        const auto state = bench.emu->enclosure(0).state();
        if (bCreate) {
            QCOMPARE(int(BlockOp(blocks[0], 0).nCode), int(KV900_OP_CREATE_MEMBER));
            QCOMPARE(int(state.raids[1].nType), 1);
            QCOMPARE(int(state.raids[1].nMemberCount), 2);
        } else {
            // Both present members and the spare go, found by their areas.
            QCOMPARE(int(BlockOp(blocks[0], 2).nPort), 2);
            QCOMPARE(BlockOp(blocks[0], 2).nSize, 0u);
            QCOMPARE(int(state.raids[0].nType), 0);
            for (const auto &disk : state.disks)
                QCOMPARE(int(disk.nState), 1);
        }
    }

    // A reload keeps nothing of the earlier request: a two-volume list followed by a
    // one-volume list sends one volume.
    void secondRequestKeepsNothingOfTheFirst()
    {
        Bench bench(configtest::kMirrorScenario);
        ConfigureRaidThread worker(nullptr, *bench.api);
        RAID_VOLUME two[2] = {NewStripe(), NewStripe()};
        worker.doConfigure(0, two, 2, two, 2, 1);
        RAID_VOLUME one[1] = {NewStripe()};
        worker.doConfigure(0, one, 1, nullptr, 0, 1);
        worker.setSnapshot(bench.snapshot());
        worker.start();
        QVERIFY(Finished(worker));
        const auto blocks = bench.configBlocks();
        QCOMPARE(int(blocks.size()), 1);
        QCOMPARE(int(BlockOp(blocks[0], 0).nCode), int(KV900_OP_CREATE_MEMBER));
        QCOMPARE(int(BlockOp(blocks[0], 1).nCode), int(KV900_OP_CREATE_MEMBER));
        QCOMPARE(int(BlockOp(blocks[0], 2).nCode), 0);
        // Only volume entry 0 is in use.
        QCOMPARE(int(blocks[0].block[16 + 320]), 1);
        QCOMPARE(int(blocks[0].block[16 + 320 + 32]), 0);
    }

    // The busy flag goes up only once the worker holds the device-access flag.
    void busyOnlyAfterTheFlagIsTaken()
    {
        Bench bench(configtest::kMirrorScenario);
        auto held = std::make_unique<DeviceAccessGuard>(*bench.api);
        QVERIFY(held->owns());
        ConfigureRaidThread worker(nullptr, *bench.api);
        RAID_VOLUME volume[1] = {NewStripe()};
        worker.doConfigure(0, volume, 1, nullptr, 0, 3);
        worker.setSnapshot(bench.snapshot());
        FinishRecorder recorder(worker);
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(ConfigureRaidThread::anyRunning(), kWaitMs);
        QVERIFY(!bench.api->IsRaidConfigure());
        QVERIFY(bench.configBlocks().empty());
        held.reset();
        QVERIFY(Finished(worker));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.advanced.size(), 1, kWaitMs);
        QCOMPARE(recorder.advanced.at(0).bSuccess, true);
        QVERIFY(bench.api->IsRaidConfigure());
        QVERIFY(!ConfigureRaidThread::anyRunning());
    }

    // Before sending, the worker reads the controller again: another enclosure at the
    // index, a RAID no longer in its slot or an area taken meanwhile sends nothing, and
    // the false result frees the flag.
    void staleRequestSendsNothing_data()
    {
        QTest::addColumn<int>("stale");
        QTest::newRow("another serial") << 0;
        QTest::newRow("the RAID renamed") << 1;
        QTest::newRow("the RAID has an empty serial") << 2;
        QTest::newRow("the area was taken") << 3;
        QTest::newRow("no snapshot") << 4;
    }

    void staleRequestSendsNothing()
    {
        QFETCH(int, stale);
        Bench bench(configtest::kMirrorScenario);
        KV900_CONTROLLER_INFO snapshot = bench.snapshot();
        ConfigureRaidThread worker(nullptr, *bench.api);
        FinishRecorder recorder(worker);
        RAID_VOLUME volumes[KV900_MAX_VOLUMES] = {};
        RAID_DELETEINFO deleteInfo;
        int listed[KV900_MAX_RAIDS] = {};
        const int slot = 0;
        const int n = raidrequest::BuildDeleteRequest(snapshot.ctrlRecord, &slot, 1, volumes, &deleteInfo, listed,
                                                      nullptr);
        switch (stale) {
        case 0:
            snapshot.ctrlRecord.nSerial ^= 1;
            worker.doConfigure(0, volumes, uchar(n), nullptr, 0, 2);
            break;
        case 1:
            std::strcpy(snapshot.ctrlRecord.raidPort[0].szName, "Other");
            worker.doConfigure(0, volumes, uchar(n), nullptr, 0, 2);
            break;
        case 2:
            // Both records with an empty serial would compare equal: never a match.
            std::memset(snapshot.ctrlRecord.raidPort[0].szSerial, 0, sizeof(snapshot.ctrlRecord.raidPort[0].szSerial));
            worker.doConfigure(0, volumes, uchar(n), nullptr, 0, 2);
            break;
        case 3: {
            // The stripe would lie on port 1, which the mirror occupies now.
            RAID_VOLUME stripe[1] = {NewStripe()};
            stripe[0].memberPort[0] = 1;
            snapshot.ctrlRecord.sataPort[1].nState = KV900_DISK_FREE;
            snapshot.ctrlRecord.raidPort[0].nType = 0;
            worker.doConfigure(0, stripe, 1, nullptr, 0, 1);
            break;
        }
        default:
            worker.doConfigure(0, volumes, uchar(n), nullptr, 0, 2);
            break;
        }
        if (stale != 4)
            worker.setSnapshot(snapshot, stale == 3 ? nullptr : listed, stale == 3 ? 0 : n);
        worker.start();
        QVERIFY(Finished(worker));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.basic.size(), 1, kWaitMs);
        QCOMPARE(recorder.basic.at(0).bSuccess, false);
        QVERIFY(bench.configBlocks().empty());
        QVERIFY(!bench.api->IsHandleLocked());
        QCOMPARE(int(bench.emu->enclosure(0).state().raids[0].nType), 1);
    }

    // Another disk put in at a port the request names, or the disk only pulled, between
    // the snapshot the request was built from and the worker's turn: a creation member
    // port, or the spare of a RAID to delete (the RAID itself is still in its slot).
    // Nothing is sent: before sending, every named disk must be there.
    void swappedDiskSendsNothing_data()
    {
        QTest::addColumn<bool>("bCreate");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("bReplaced");
        QTest::newRow("creation member") << true << 3 << true;
        QTest::newRow("deletion spare") << false << 2 << true;
        QTest::newRow("deletion spare pulled") << false << 2 << false;
    }

    void swappedDiskSendsNothing()
    {
        QFETCH(bool, bCreate);
        QFETCH(int, port);
        QFETCH(bool, bReplaced);
        Bench bench(configtest::kMirrorScenario);
        const KV900_CONTROLLER_INFO snapshot = bench.snapshot();
        ConfigureRaidThread worker(nullptr, *bench.api);
        FinishRecorder recorder(worker);
        RAID_VOLUME volumes[KV900_MAX_VOLUMES] = {NewStripe()};
        RAID_DELETEINFO deleteInfo;
        int listed[KV900_MAX_RAIDS] = {};
        int n = 1;
        if (!bCreate) {
            const int slot = 0;
            n = raidrequest::BuildDeleteRequest(snapshot.ctrlRecord, &slot, 1, volumes, &deleteInfo, listed, nullptr);
            QCOMPARE(int(volumes[0].memberPort[2]), port);
        }
        worker.doConfigure(0, volumes, uchar(n), nullptr, 0, bCreate ? 3 : 4);
        worker.setSnapshot(snapshot, bCreate ? nullptr : listed, bCreate ? 0 : n);

        emulator::Enclosure &enclosure = bench.emu->enclosure(0);
        QCOMPARE(QString::fromStdString(enclosure.pullDisk(port)), QString());
        if (bReplaced) {
            emulator::DiskState other;
            other.szModel = "KD-OTHER";
            other.szSerial = "SWAPPED";
            other.nCapacity = 64000;
            QCOMPARE(QString::fromStdString(enclosure.insertDisk(port, other)), QString());
        }

        worker.start();
        QVERIFY(Finished(worker));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.advanced.size(), 1, kWaitMs);
        QCOMPARE(recorder.advanced.at(0).bSuccess, false);
        QVERIFY(bench.configBlocks().empty());
        QVERIFY(!bench.api->IsHandleLocked());
    }

    // A worker destroyed while it waits for the flag gives up without sending, and
    // never takes the flag.
    void destroyedWhileWaitingSendsNothing()
    {
        Bench bench(configtest::kMirrorScenario);
        DeviceAccessGuard held(*bench.api);
        QVERIFY(held.owns());
        {
            ConfigureRaidThread worker(nullptr, *bench.api);
            RAID_VOLUME volume[1] = {NewStripe()};
            worker.doConfigure(0, volume, 1, nullptr, 0, 1);
            worker.setSnapshot(bench.snapshot());
            worker.start();
            QTRY_VERIFY_WITH_TIMEOUT(ConfigureRaidThread::anyRunning(), kWaitMs);
        }
        QVERIFY(!ConfigureRaidThread::anyRunning());
        QVERIFY(held.owns());
        QVERIFY(bench.api->IsHandleLocked());
        QVERIFY(!bench.api->IsRaidConfigure());
        QVERIFY(bench.configBlocks().empty());
    }
};

QTEST_MAIN(TestConfigureWorker)
#include "test_configure_worker.moc"
