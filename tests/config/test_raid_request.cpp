// The shared request rules: impossible creations refused before anything is sent, the
// deletion request and its hatches, and the planner's output checked against the rules
// and the chip over many random layouts.
#include "tests/config/ConfigFixtures.h"

#include "config/RaidRequest.h"
#include "tests/service/ServiceFixtures.h"

#include <QtTest>

#include <cstring>
#include <random>

class TestRaidRequest : public QObject {
    Q_OBJECT

private slots:
    // Each level's row lists exactly the member counts from 0 to 6 that MemberCountFits must
    // accept; every other count in that range must be refused.
    void memberCounts_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<int>>("allowed");
        QTest::newRow("RAID 0") << 0 << QList<int>{2, 3, 4, 5};
        QTest::newRow("RAID 1") << 1 << QList<int>{2, 4};
        QTest::newRow("LARGE") << 2 << QList<int>{2, 3, 4, 5};
        QTest::newRow("RAID 3") << 3 << QList<int>{3, 4, 5};
        QTest::newRow("CLONE") << 4 << QList<int>{2, 3, 4, 5};
        QTest::newRow("RAID 5") << 5 << QList<int>{3, 4, 5};
        QTest::newRow("RAID 10") << 6 << QList<int>{4};
        // Level 7 has an empty list, so no count from 0 to 6 may fit.
        QTest::newRow("unknown level") << 7 << QList<int>{};
    }

    void memberCounts()
    {
        QFETCH(int, level);
        QFETCH(QList<int>, allowed);
        // The check runs both ways: an allowed count that is refused fails, and so does a refused
        // count that is accepted. The message names the failing count.
        for (int n = 0; n <= 6; ++n)
            QVERIFY2(raidrequest::MemberCountFits(level, n) == allowed.contains(n), qPrintable(QString::number(n)));
    }

    // Members first (absent ones left out), then spares with their page and no bounds;
    // the hatches are exactly the recorded areas.
    void deletionRequestListsMembersThenSpares()
    {
        auto info = fixture::Controller();
        // Slot 3 holds a three-member RAID 5. Its areas lie on ports 0, 2 and 4, and its member on
        // port 2 is then marked absent.
        fixture::Raid(*info, 3, KV900_RAID_TYPE_RAID, 3);
        RAID_PORT &raid = info->ctrlRecord.raidPort[3];
        std::strcpy(raid.szName, "Tri");
        std::strcpy(raid.szSerial, "S3");
        raid.nLevel = KV900_LEVEL_RAID5;
        raid.nCapacity = 4000;
        fixture::MemberArea(*info, 0, 9000, 0, 3, 0, 0, 2000);
        fixture::MemberArea(*info, 2, 9000, 1, 3, 1, 4000, 2000);
        fixture::MemberArea(*info, 4, 9000, 0, 3, 2, 0, 2000);
        raid.members[1].bPresent = 0;
        // Port 1 is a spare of the same RAID. It is tied to the RAID by its page 1 name and
        // serial, and its model is what the deletion info must carry.
        SATA_PORT &spare = info->ctrlRecord.sataPort[1];
        spare.nState = KV900_DISK_RAID_PAGES;
        spare.nPage1Type = KV900_PAGE_SPARE;
        std::strcpy(spare.szPage1RaidName, "Tri");
        std::strcpy(spare.szPage1RaidSerial, "S3");
        std::strcpy(spare.szModel, "SpareModel");
        // Slot 0 has no disk in state 2: left out.
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
        // Slot 0 is asked for as well. With no disk behind it, it yields no volume, so one volume
        // comes back rather than two.
        const int raidSlots[2] = {0, 3};
        RAID_VOLUME volumes[KV900_MAX_VOLUMES];
        RAID_DELETEINFO deleteInfo;
        int listed[KV900_MAX_RAIDS] = {};
        QString szWhy;
        // The count returned is the number of volumes built. listed records which RAID slot each
        // volume came from.
        QCOMPARE(raidrequest::BuildDeleteRequest(info->ctrlRecord, raidSlots, 2, volumes, &deleteInfo, listed, &szWhy), 1);
        QCOMPARE(listed[0], 3);
        const RAID_VOLUME &v = volumes[0];
        QCOMPARE(int(v.nMemberCount), 3);
        QCOMPARE(int(v.nLevel), KV900_LEVEL_RAID5);
        // The absent port 2 is dropped and the members that remain keep their order. The spare on
        // port 1 comes last, with page 1 and a size of 0.
        QCOMPARE(QList<int>({v.memberPort[0], v.memberPort[1], v.memberPort[2]}), QList<int>({0, 4, 1}));
        QCOMPARE(QList<int>({v.memberPage[0], v.memberPage[1], v.memberPage[2]}), QList<int>({0, 0, 1}));
        QCOMPARE(v.memberSize[2], 0u);
        // The copied and member counts are both 3, the two present members plus the spare, not the
        // RAID's own member count.
        QCOMPARE(int(deleteInfo.nCopied[0]), 3);
        QCOMPARE(int(deleteInfo.nMemberCount[0]), 3);
        QCOMPARE(QByteArray(deleteInfo.raidMembers[0].szModel[2]), QByteArray("SpareModel"));
        QCOMPARE(int(deleteInfo.raidMembers[0].bMember[2]), 1);
        QCOMPARE(QByteArray(deleteInfo.szRaidName[0]), QByteArray("Tri"));
        QCOMPARE(int(deleteInfo.nRaidCount), 0);
        uchar hatch[KV900_MAX_PORTS];
        // Ports 0 and 4 (page 0) and the spare's port 1 (page 1) are marked. Port 2, whose member
        // is absent, stays 0, and so does the unused port 3.
        raidrequest::DeletedAreas(volumes, 1, hatch);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(hatch), 5), QByteArray("\x01\x02\x00\x00\x01", 5));
    }

    // A member count past five is capped, ports past the last are skipped, and more than
    // five disks for one RAID refuse the deletion.
    void garbledRaidRecordsAreContained()
    {
        auto info = fixture::Controller();
        // The RAID claims 200 members while only five areas are recorded for it.
        fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 200);
        RAID_PORT &raid = info->ctrlRecord.raidPort[1];
        std::strcpy(raid.szSerial, "SG");
        for (int p = 0; p < 5; ++p)
            fixture::MemberArea(*info, uchar(p), 9000, 0, 1, uchar(p), 0, 1000);
        // A member pointing past the last port is dropped from the request instead of being read
        // out of range. That leaves 4 of the 5.
        raid.members[4].nPort = 9;
        const int slot = 1;
        RAID_VOLUME volumes[KV900_MAX_VOLUMES];
        RAID_DELETEINFO deleteInfo;
        QCOMPARE(raidrequest::BuildDeleteRequest(info->ctrlRecord, &slot, 1, volumes, &deleteInfo, nullptr, nullptr), 1);
        QCOMPARE(int(volumes[0].nMemberCount), 4);
        // A spare of the same RAID on a sixth area makes five; page 1 of port 0 a sixth.
        raid.members[4].nPort = 4;
        SATA_PORT &disk = info->ctrlRecord.sataPort[0];
        disk.nPage1Type = KV900_PAGE_SPARE;
        std::memcpy(disk.szPage1RaidName, raid.szName, sizeof(raid.szName));
        std::memcpy(disk.szPage1RaidSerial, raid.szSerial, sizeof(raid.szSerial));
        QString szWhy;
        // The refusal returns -1, fills the reason, and leaves every volume entry zeroed rather
        // than half built.
        QCOMPARE(raidrequest::BuildDeleteRequest(info->ctrlRecord, &slot, 1, volumes, &deleteInfo, nullptr, &szWhy), -1);
        QVERIFY(!szWhy.isEmpty());
        QVERIFY(fixture::IsZero(volumes, sizeof(RAID_VOLUME) * KV900_MAX_VOLUMES));
    }

    // A mirror that lost one disk is deleted by a request naming its one remaining area.
    void mirrorWithOneDiskLeftIsDeleted()
    {
        configtest::Bench bench(R"({"enclosures": [{"serial": "0x4B560100",
            "disks": [ { "port": 0, "capacity": 9000 }, { "port": 1, "capacity": 9000 } ],
            "raids": [ { "slot": 0, "name": "Lone", "level": "RAID 1", "state": "Degraded",
                         "members": [ { "port": 0, "size": 4000 }, { "port": 1, "size": 4000, "present": false } ] } ],
            "volumes": [{ "node": 0, "sizeMiB": 16, "template": "gpt" }]}]})");
        const KV900_CONTROLLER_INFO info = bench.snapshot();
        const int slot = 0;
        RAID_VOLUME volumes[KV900_MAX_VOLUMES];
        RAID_DELETEINFO deleteInfo;
        // The degraded mirror still yields one volume, naming only its present area on port 0.
        QCOMPARE(raidrequest::BuildDeleteRequest(info.ctrlRecord, &slot, 1, volumes, &deleteInfo, nullptr, nullptr), 1);
        QCOMPARE(int(volumes[0].nMemberCount), 1);
        DeviceAccessGuard guard(*bench.api);
        // The device-access guard is held before this direct library call, which sends a type 2
        // (basic delete) request.
        QVERIFY(bench.api->ConfigureRaid(0, 1, volumes, 0, nullptr, 2));
        const auto state = bench.emu->enclosure(0).state();
        // The chip accepted it: the RAID slot is emptied and the remaining disk's state reads 1.
        QCOMPARE(int(state.raids[0].nType), 0);
        QCOMPARE(int(state.disks[0].nState), 1);
    }

    // Several hundred seeded random layouts: every level's plan lies inside its disks,
    // touches nothing recorded, passes the shared check, and the chip accepts it.
    void plansOfRandomLayoutsAreSound()
    {
        // A fixed seed keeps the layouts the same on every run, so a failure can be reproduced
        // from the printed scenario.
        std::mt19937 random(20261214);
        int nPlans = 0;
        for (int nLayout = 0; nLayout < 300; ++nLayout) {
            const std::string szScenario = RandomScenario(random);
            for (int level = 0; level <= 6; ++level) {
                // Each level gets a fresh bench, so a creation the chip accepted at one level
                // never changes the layout that the next level plans on.
                configtest::Bench bench(szScenario.c_str());
                KV900_CONTROLLER_INFO info = bench.snapshot();
                RAID_VOLUME plan;
                // A level the planner finds no room or members for is skipped and does not count
                // as a plan.
                if (!bench.api->CalculateNewBasicRaidInfo(&info, level, &plan))
                    continue;
                ++nPlans;
                const QString szWhy = raidrequest::CheckCreateRequest(*bench.api, info, plan);
                QVERIFY2(szWhy.isEmpty(), qPrintable(QString::fromStdString(szScenario) + szWhy));
                QVERIFY(raidrequest::MemberCountFits(plan.nLevel, plan.nMemberCount));
                for (int m = 0; m < plan.nMemberCount; ++m) {
                    const SATA_PORT &disk = info.ctrlRecord.sataPort[plan.memberPort[m]];
                    // The sum is taken in 64 bits, so a large start plus a large size cannot wrap
                    // and pass the check falsely.
                    QVERIFY(uint64_t(plan.memberStart[m]) + plan.memberSize[m] <= disk.nCapacity);
                    QVERIFY(plan.memberSize[m] > KV900_MIN_FREE_UNITS);
                }
                RAID_VOLUME request[KV900_MAX_VOLUMES];
                // The plan is turned into a wire request with an empty QByteArray argument before
                // it goes to the chip as a type 1 (basic create) configuration.
                raidrequest::BuildCreateRequest(plan, QByteArray(), request);
                DeviceAccessGuard guard(*bench.api);
                QVERIFY2(bench.api->ConfigureRaid(0, 1, request, 0, nullptr, 1),
                         qPrintable(QStringLiteral("level %1 in %2").arg(level).arg(QString::fromStdString(szScenario))));
            }
        }
        // The layouts are drawn so that most of them leave room for a plan.
        QVERIFY(nPlans > 0);
    }

private:
    // Five disks: free, a RAID over two or three of them on page 0 or 1 with an odd
    // start, spares, a single-disk volume, or missing.
    static std::string RandomScenario(std::mt19937 &random)
    {
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        int capacity[5];
        QStringList disks;
        for (int p = 0; p < 5; ++p) {
            // One disk in seven is tiny (40 units). A capacity is drawn even for a port that is
            // then left out, so later checks must also test that the disk exists.
            capacity[p] = pick(0, 6) == 0 ? 40 : pick(2000, 20000);
            // One port in ten gets no disk at all.
            if (pick(0, 9) == 0)
                continue;
            disks << QStringLiteral("{\"port\":%1,\"capacity\":%2}").arg(p).arg(capacity[p]);
        }
        QStringList raids;
        int nSlot = 0;
        bool bUsed[5][2] = {};
        const int nRaids = pick(0, 2);
        for (int r = 0; r < nRaids; ++r) {
            QStringList members;
            const int nWant = pick(2, 3);
            const int page = pick(0, 1);
            for (int p = 0; p < 5 && members.size() < nWant; ++p) {
                // The trailing comma in the search string keeps the match to the whole port
                // number. A member needs a present disk of at least 200 units that neither page
                // has used, and one candidate in three is passed over at random.
                if (!disks.join(QString()).contains(QStringLiteral("\"port\":%1,").arg(p)) || bUsed[p][page]
                    || bUsed[p][page ^ 1] || capacity[p] < 200 || pick(0, 2) == 0)
                    continue;
                // Page 0 areas start near the beginning of the disk and page 1 areas just past its
                // middle, so the two pages of one disk never overlap.
                const int start = page == 0 ? pick(0, 50) : pick(capacity[p] / 2, capacity[p] / 2 + 60);
                // Example: capacity 2000 on page 1 gives a start from 1000 to 1060 and a size of
                // at most 666, so the area ends by 1726, inside the disk. The cap of capacity
                // minus start minus 1 keeps that true for any draw. pick's upper bound of
                // capacity/3 stays above 60 because capacity is at least 200.
                const int size = std::min(pick(60, capacity[p] / 3), capacity[p] - start - 1);
                bUsed[p][page] = true;
                members << QStringLiteral("{\"port\":%1,\"page\":%2,\"start\":%3,\"size\":%4}")
                               .arg(p).arg(page).arg(start).arg(size);
            }
            // A RAID that found fewer than two members is dropped, and its slot number is not
            // used.
            if (members.size() < 2)
                continue;
            for (int p = 0; p < 5; ++p)
                if (members.join(QString()).contains(QStringLiteral("\"port\":%1,").arg(p)))
                    bUsed[p][page ^ 1] = true; // one RAID area per disk keeps the layout legal
            QString spares;
            // At most one spare per RAID: the first free disk that passes its one-in-four draw
            // takes half its capacity on page 0 and is then closed on both pages.
            for (int p = 0; p < 5; ++p) {
                if (bUsed[p][0] || !disks.join(QString()).contains(QStringLiteral("\"port\":%1,").arg(p))
                    || capacity[p] < 200 || pick(0, 3) != 0)
                    continue;
                bUsed[p][0] = bUsed[p][1] = true;
                spares = QStringLiteral(",\"spares\":[{\"port\":%1,\"page\":0,\"start\":0,\"size\":%2}]")
                             .arg(p).arg(capacity[p] / 2);
                break;
            }
            // Every generated RAID is written as RAID 0, whatever its member count.
            raids << QStringLiteral("{\"slot\":%1,\"level\":\"RAID 0\",\"members\":[%2]%3}")
                         .arg(nSlot++).arg(members.join(QLatin1Char(','))).arg(spares);
        }
        for (int p = 0; p < 5; ++p) {
            // Disks still untouched on both pages may become single-disk volumes, one in five. No
            // new slot is started once five slots are in use.
            if (bUsed[p][0] || bUsed[p][1] || !disks.join(QString()).contains(QStringLiteral("\"port\":%1,").arg(p))
                || pick(0, 4) != 0 || nSlot > 4)
                continue;
            raids << QStringLiteral("{\"slot\":%1,\"type\":\"single\",\"members\":[{\"port\":%2}]}").arg(nSlot++).arg(p);
            bUsed[p][0] = bUsed[p][1] = true;
        }
        return QStringLiteral("{\"enclosures\":[{\"serial\":\"0x4B560100\",\"disks\":[%1],\"raids\":[%2],"
                              "\"volumes\":[{\"node\":0,\"sizeMiB\":16,\"template\":\"gpt\"}]}]}")
            .arg(disks.join(QLatin1Char(',')), raids.join(QLatin1Char(',')))
            .toStdString();
    }
};

// QTEST_MAIN builds a test application around this class and runs its slots.
QTEST_MAIN(TestRaidRequest)
#include "test_raid_request.moc"
