// The verdict on a kept request that no controller event settled, on plain records: a
// creation is done when a RAID of its level and capacity has its members on the
// requested areas and is in a state the creation events accept, a deletion when none of
// its RAIDs is left; what is not done fails when a re-discovery missed the controller or
// it is gone, and otherwise waits for the restart question. The request's controller is
// the one of its serial word with no other disk at the named ports (a disk pulled since
// counts neither way), and no verdict comes from the records when two could be it.
#include "app/EventReaction.h"
#include "app/RequestVerdict.h"

#include <QTest>

#include <cstring>
#include <memory>

Q_DECLARE_METATYPE(RequestVerdict)

namespace {

void SetText(char *field, std::size_t nSize, const char *szText)
{
    std::memset(field, 0, nSize);
    std::strncpy(field, szText, nSize - 1);
}

constexpr uint32_t kCapacity = 10000;
constexpr uint8_t kStateDegraded = 1;
constexpr uint8_t kStateNormal = 3;

// A Normal RAID 5 "Five" over ports 1, 2 and 3, page 0 from unit 100, 5000 units each, in
// slot 2; or, with bMirror, a RAID 1 over ports 1 and 2. The disks on ports 0 to 4 are
// "KD-A" with the serials "<szDisks>0" to "<szDisks>4".
std::unique_ptr<CONTROLLER> WithRaid(bool bMirror = false, const char *szDisks = "SA")
{
    auto controller = std::make_unique<CONTROLLER>();
    std::memset(controller.get(), 0, sizeof(CONTROLLER));
    controller->nSerial = 0x4B560100;
    for (int p = 0; p < KV900_MAX_PORTS; ++p) {
        SATA_PORT &disk = controller->sataPort[p];
        disk.nState = p == 0 || p == 4 ? KV900_DISK_FREE : KV900_DISK_RAID_PAGES;
        SetText(disk.szModel, sizeof(disk.szModel), "KD-A");
        SetText(disk.szSerial, sizeof(disk.szSerial), (QByteArray(szDisks) + QByteArray::number(p)).constData());
    }
    RAID_PORT &raid = controller->raidPort[2];
    raid.nType = KV900_RAID_TYPE_RAID;
    raid.nLevel = bMirror ? KV900_LEVEL_RAID1 : KV900_LEVEL_RAID5;
    raid.nState = kStateNormal;
    raid.nCapacity = kCapacity;
    raid.nMemberCount = bMirror ? 2 : 3;
    SetText(raid.szName, sizeof(raid.szName), "Five");
    SetText(raid.szSerial, sizeof(raid.szSerial), "R5-1");
    for (uint8_t m = 0; m < raid.nMemberCount; ++m)
        raid.members[m] = RAID_MEMBER{1, 0, 0, uint8_t(m + 1), 100, 5000};
    return controller;
}

// The creation request that asked for the RAID of WithRaid.
RAID_VOLUME Creation(bool bMirror = false)
{
    RAID_VOLUME volume{};
    volume.nLevel = bMirror ? KV900_LEVEL_RAID1 : KV900_LEVEL_RAID5;
    volume.nCapacity = kCapacity;
    volume.nMemberCount = bMirror ? 2 : 3;
    for (int m = 0; m < volume.nMemberCount; ++m) {
        volume.memberPort[m] = uint8_t(m + 1);
        volume.memberStart[m] = 100;
        volume.memberSize[m] = 5000;
    }
    return volume;
}

// A deletion request for "Gone" and, with bFive, "Five" as well.
RAID_DELETEINFO Deletion(bool bFive)
{
    RAID_DELETEINFO deleteInfo{};
    deleteInfo.nRaidCount = bFive ? 2 : 1;
    SetText(deleteInfo.szRaidName[0], sizeof(deleteInfo.szRaidName[0]), "Gone");
    SetText(deleteInfo.szRaidSerial[0], sizeof(deleteInfo.szRaidSerial[0]), "G-1");
    SetText(deleteInfo.szRaidName[1], sizeof(deleteInfo.szRaidName[1]), "Five");
    SetText(deleteInfo.szRaidSerial[1], sizeof(deleteInfo.szRaidSerial[1]), "R5-1");
    return deleteInfo;
}

} // namespace

class TestRequestVerdict : public QObject {
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("bFound");
        QTest::addColumn<bool>("bChanged");
        QTest::addColumn<RequestVerdict>("expected");
        // change: 0 none, 1 another level, 2 another member size, 3 a member missing,
        // 4 another member start, 5 the deletion's second RAID still there, 6 the new
        // RAID Degraded, 7 the new RAID 5 in Backup, 8 a new RAID 1 in Backup, 9 another
        // capacity.
        QTest::newRow("created") << 1 << 0 << true << true << RequestVerdict::Done;
        QTest::newRow("created, nothing changed") << 1 << 0 << true << false << RequestVerdict::Done;
        QTest::newRow("another level") << 1 << 1 << true << true << RequestVerdict::Failed;
        QTest::newRow("another member size") << 1 << 2 << true << true << RequestVerdict::Failed;
        QTest::newRow("a member missing") << 1 << 3 << true << true << RequestVerdict::Failed;
        QTest::newRow("another member start") << 1 << 4 << true << false << RequestVerdict::NotSeenYet;
        QTest::newRow("another capacity") << 1 << 9 << true << false << RequestVerdict::NotSeenYet;
        // A new RAID in a state the creation events fail fails here too, changed or not.
        QTest::newRow("created Degraded") << 1 << 6 << true << false << RequestVerdict::Failed;
        QTest::newRow("RAID 5 created in Backup") << 1 << 7 << true << true << RequestVerdict::Failed;
        QTest::newRow("RAID 1 created in Backup") << 1 << 8 << true << false << RequestVerdict::Done;
        QTest::newRow("controller gone") << 1 << 0 << false << false << RequestVerdict::Failed;
        QTest::newRow("deleted") << 2 << 0 << true << true << RequestVerdict::Done;
        QTest::newRow("one RAID left, changed") << 2 << 5 << true << true << RequestVerdict::Failed;
        QTest::newRow("one RAID left, unchanged") << 2 << 5 << true << false << RequestVerdict::NotSeenYet;
        QTest::newRow("deletion, controller gone") << 2 << 0 << false << true << RequestVerdict::Failed;
    }

    void verdict()
    {
        QFETCH(int, kind);
        QFETCH(int, change);
        QFETCH(bool, bFound);
        QFETCH(bool, bChanged);
        QFETCH(RequestVerdict, expected);

        const bool bMirror = change == 8;
        auto controller = WithRaid(bMirror);
        RAID_VOLUME volume = Creation(bMirror);
        const RAID_DELETEINFO deleteInfo = Deletion(change == 5);
        RAID_PORT &raid = controller->raidPort[2];
        switch (change) {
        case 1:
            raid.nLevel = KV900_LEVEL_RAID0;
            break;
        case 2:
            raid.members[1].nSize = 4999;
            break;
        case 3:
            raid.members[2].bPresent = 0;
            break;
        case 4:
            raid.members[0].nStart = 0;
            break;
        case 6:
            raid.nState = kStateDegraded;
            break;
        case 7:
        case 8:
            raid.nState = KV900_RAID_STATE_BACKUP;
            break;
        case 9:
            raid.nCapacity = kCapacity - 1;
            break;
        default:
            break;
        }
        const KeptRequest kept{uint8_t(kind), &volume, &deleteInfo};
        QCOMPARE(JudgeKeptRequest(kept, bFound ? controller.get() : nullptr, bChanged), expected);
    }

    // The request names ports 1 to 3; the controllers carry one serial word.
    void requestController_data()
    {
        // Per controller: the serial prefix of its disks, with " pulled" when the named
        // ports are empty now; or "other serial".
        QTest::addColumn<QStringList>("disks");
        QTest::addColumn<int>("expected");
        QTest::newRow("alone") << QStringList{"SA"} << 0;
        QTest::newRow("second of two") << QStringList{"SB", "SA"} << 1;
        QTest::newRow("first of three") << QStringList{"SA", "SB", "SC"} << 0;
        QTest::newRow("another serial word") << QStringList{"other serial"} << kNoController;
        QTest::newRow("other disks only") << QStringList{"SB", "SC"} << kNoController;
        QTest::newRow("two with the same disks") << QStringList{"SA", "SB", "SA"} << kSeveralControllers;
        // With its named disks all pulled, the serial word alone is left to go by.
        QTest::newRow("alone, named disks pulled") << QStringList{"SA pulled"} << 0;
        QTest::newRow("another's named disks pulled") << QStringList{"SB pulled", "SA"} << kSeveralControllers;
        QTest::newRow("named disks pulled, another serial word")
            << QStringList{"SA pulled", "other serial"} << 0;
    }

    void requestController()
    {
        QFETCH(QStringList, disks);
        QFETCH(int, expected);
        const auto snapshot = WithRaid(false, "SA");
        const RAID_VOLUME volume = Creation();
        const raidrequest::RequestTarget target = raidrequest::MakeRequestTarget(*snapshot, &volume, 1);
        auto table = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
        for (int c = 0; c < disks.size(); ++c) {
            const bool bOther = disks.at(c) == QLatin1String("other serial");
            const QStringList words = disks.at(c).split(QLatin1Char(' '));
            CONTROLLER &record = table[c].ctrlRecord;
            record = *WithRaid(false, bOther ? "SA" : qPrintable(words.first()));
            if (bOther)
                record.nSerial = 0x4B560101;
            else if (words.size() > 1)
                for (int p = 1; p <= 3; ++p)
                    std::memset(&record.sataPort[p], 0, sizeof(SATA_PORT));
        }
        QCOMPARE(FindRequestController(table.get(), int(disks.size()), target), expected);
        if (expected >= 0) {
            // A named disk pulled since the request was built counts neither way; another
            // disk at a named port rules the controller out.
            CONTROLLER &found = table[expected].ctrlRecord;
            std::memset(&found.sataPort[2], 0, sizeof(SATA_PORT));
            QCOMPARE(FindRequestController(table.get(), int(disks.size()), target), expected);
            found.sataPort[3].nState = KV900_DISK_FREE;
            SetText(found.sataPort[3].szSerial, 21, "SWAP");
            QCOMPARE(FindRequestController(table.get(), int(disks.size()), target), kNoController);
        }
    }

    // What the record shows carried out, as the events would have named it.
    void carriedOutChanges()
    {
        const auto now = WithRaid();
        const RAID_VOLUME volume = Creation();
        const auto created = CarriedOutChanges({PendingRequest::kCreation, &volume, nullptr}, *WithRaid(), *now);
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().nCode, unsigned(EV_RAID_CREATED));
        QCOMPARE(int(created.first().nRaidPort), 2);

        // "Gone" stood in slot 4 of the snapshot and is gone; "Five" is still there.
        auto before = WithRaid();
        before->raidPort[4] = before->raidPort[2];
        SetText(before->raidPort[4].szName, 41, "Gone");
        SetText(before->raidPort[4].szSerial, 21, "G-1");
        const RAID_DELETEINFO deleteInfo = Deletion(true);
        const auto deleted = CarriedOutChanges({PendingRequest::kDeletion, nullptr, &deleteInfo}, *before, *now);
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.first().nCode, unsigned(EV_RAID_DELETED));
        QCOMPARE(int(deleted.first().nRaidPort), 4);

        // Nothing carried out, nothing to show.
        now->raidPort[2].nType = 0;
        QVERIFY(CarriedOutChanges({PendingRequest::kCreation, &volume, nullptr}, *before, *now).isEmpty());
    }
};

QTEST_MAIN(TestRequestVerdict)
#include "test_request_verdict.moc"
