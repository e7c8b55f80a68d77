// The verdict on a kept request that no controller event settled, on plain records: a
// creation is done when a RAID of its level has its members on the requested areas, a
// deletion when none of its RAIDs is left; what is not done fails when the controller
// changed or is gone, and otherwise waits for the restart question.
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

// A RAID 5 over ports 1, 2 and 3, page 0 from unit 100, 5000 units each, in slot 2.
std::unique_ptr<CONTROLLER> WithRaid5()
{
    auto controller = std::make_unique<CONTROLLER>();
    std::memset(controller.get(), 0, sizeof(CONTROLLER));
    RAID_PORT &raid = controller->raidPort[2];
    raid.nType = KV900_RAID_TYPE_RAID;
    raid.nLevel = KV900_LEVEL_RAID5;
    raid.nMemberCount = 3;
    SetText(raid.szName, sizeof(raid.szName), "Five");
    SetText(raid.szSerial, sizeof(raid.szSerial), "R5-1");
    for (uint8_t m = 0; m < 3; ++m)
        raid.members[m] = RAID_MEMBER{1, 0, 0, uint8_t(m + 1), 100, 5000};
    return controller;
}

RAID_VOLUME Creation()
{
    RAID_VOLUME volume{};
    volume.nLevel = KV900_LEVEL_RAID5;
    volume.nMemberCount = 3;
    for (int m = 0; m < 3; ++m) {
        volume.memberPort[m] = uint8_t(m + 1);
        volume.memberStart[m] = 100;
        volume.memberSize[m] = 5000;
    }
    return volume;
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
        // 4 another member start, 5 the deletion's second RAID still there.
        QTest::newRow("created") << 1 << 0 << true << true << RequestVerdict::Done;
        QTest::newRow("created, nothing changed") << 1 << 0 << true << false << RequestVerdict::Done;
        QTest::newRow("another level") << 1 << 1 << true << true << RequestVerdict::Failed;
        QTest::newRow("another member size") << 1 << 2 << true << true << RequestVerdict::Failed;
        QTest::newRow("a member missing") << 1 << 3 << true << true << RequestVerdict::Failed;
        QTest::newRow("another member start") << 1 << 4 << true << false << RequestVerdict::NotSeenYet;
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

        auto controller = WithRaid5();
        RAID_VOLUME volume = Creation();
        RAID_DELETEINFO deleteInfo{};
        if (kind == PendingRequest::kDeletion) {
            // The request deletes "Gone" (no longer there) and, in row 5, "Five" as well.
            deleteInfo.nRaidCount = change == 5 ? 2 : 1;
            SetText(deleteInfo.szRaidName[0], sizeof(deleteInfo.szRaidName[0]), "Gone");
            SetText(deleteInfo.szRaidSerial[0], sizeof(deleteInfo.szRaidSerial[0]), "G-1");
            SetText(deleteInfo.szRaidName[1], sizeof(deleteInfo.szRaidName[1]), "Five");
            SetText(deleteInfo.szRaidSerial[1], sizeof(deleteInfo.szRaidSerial[1]), "R5-1");
        }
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
        default:
            break;
        }
        const KeptRequest kept{uint8_t(kind), &volume, &deleteInfo};
        QCOMPARE(JudgeKeptRequest(kept, bFound ? controller.get() : nullptr, bChanged), expected);
    }
};

QTEST_MAIN(TestRequestVerdict)
#include "test_request_verdict.moc"
