// Capacity arithmetic: capacity texts, free and usable capacity with the reserved unit,
// the one-click RAID, offered levels, shared passwords and capacity-bar tile widths.
#include "ServiceFixtures.h"

#include <QtTest>

using fixture::Controller;

// Lets std::vector<int> serve as a column type in the data-driven rows below.
Q_DECLARE_METATYPE(std::vector<int>)

class TestServiceCapacity : public QObject {
    Q_OBJECT

    std::unique_ptr<CKirsaRaidAPI> api = std::make_unique<CKirsaRaidAPI>();

private slots:
    void capacityText_data()
    {
        QTest::addColumn<bool>("sectors");
        QTest::addColumn<qulonglong>("value");
        QTest::addColumn<QString>("text");
        // The rows imply 32 units to one GB: 80 / 32 = 2.5 and 1000000 / 32 = 31250.
        QTest::newRow("80 units") << false << 80ULL << "2.50 GB";
        // For sectors the rows imply 2097152 per GB.
        QTest::newRow("2097152 sectors") << true << 2097152ULL << "1.00 GB";
        QTest::newRow("a million units") << false << 1000000ULL << "31250.00 GB";
        QTest::newRow("nothing") << false << 0ULL << "0.00 GB";
        // Single precision: above 2^24 the low bits are gone before the division.
        QTest::newRow("2^24 + 1 units") << false << 16777217ULL << "524288.00 GB";
        // Exact ties in the third decimal round to the even digit, as printf rounds them.
        QTest::newRow("tie 4 units") << false << 4ULL << "0.12 GB";
        // 12 / 32 = 0.375 goes up to 0.38 because 8 is even, while 4 / 32 = 0.125 goes down to
        // 0.12.
        QTest::newRow("tie 12 units") << false << 12ULL << "0.38 GB";
        QTest::newRow("tie 20 units") << false << 20ULL << "0.62 GB";
        QTest::newRow("tie 28 units") << false << 28ULL << "0.88 GB";
        QTest::newRow("tie 36 units") << false << 36ULL << "1.12 GB";
        // 1000004 / 32 = 31250.125 is a tie and rounds down to 31250.12.
        QTest::newRow("tie 1000004 units") << false << 1000004ULL << "31250.12 GB";
        // 262144 / 2097152 = 0.125 and 1310720 / 2097152 = 0.625, the same ties counted in
        // sectors.
        QTest::newRow("tie 262144 sectors") << true << 262144ULL << "0.12 GB";
        QTest::newRow("tie 1310720 sectors") << true << 1310720ULL << "0.62 GB";
        // 1 / 32 = 0.03125 is no tie and rounds to 0.03.
        QTest::newRow("near tie 1 unit") << false << 1ULL << "0.03 GB";
    }

    void capacityText()
    {
        QFETCH(bool, sectors);
        QFETCH(qulonglong, value);
        QFETCH(QString, text);
        QString result = QStringLiteral("stale");
        // The return value is the length of the text written; "stale" shows the text is replaced.
        QCOMPARE(api->GetCapacityInGB(sectors, value, result), int(text.size()));
        QCOMPARE(result, text);
    }

    void freeAndUsableCapacity_data()
    {
        // shape picks a layout in the switch below; every layout uses port 2, a 32000-unit disk
        // when one is set.
        QTest::addColumn<int>("shape");
        QTest::addColumn<uint>("free");
        QTest::addColumn<uint>("usable");
        QTest::addColumn<int>("mask");
        QTest::newRow("free disk") << 0 << 32000u << 32000u << 0;
        // A 10000-unit member area leaves 32000 - 10000 - 1 = 21999 free with one unit held back;
        // usable is 31999 for the same unit, and mask bit 0 marks page 0.
        QTest::newRow("member page, reserve kept") << 1 << 21999u << 31999u << 1;
        // With the RAID's no-reserve mark no unit is held back: 22000 free, 32000 usable.
        QTest::newRow("member page, no-reserve mark") << 2 << 22000u << 32000u << 1;
        QTest::newRow("single-disk volume") << 3 << 32000u << 32000u << 0;
        // The member entry names port 4, not this disk, so the page is not counted: nothing free
        // and mask 0.
        QTest::newRow("RAID not pointing back") << 4 << 0u << 32000u << 0;
        QTest::newRow("RAID slot from the device out of range") << 5 << 0u << 32000u << 0;
        QTest::newRow("member slot out of range") << 6 << 0u << 32000u << 0;
        // 10000 and 30000 together exceed 32000, so nothing is free while both pages still set the
        // mask, 3.
        QTest::newRow("areas larger than the disk") << 7 << 0u << 31999u << 3;
        // 32000 - 10000 - 10000 - 1 = 11999.
        QTest::newRow("two member pages") << 8 << 11999u << 31999u << 3;
        // Nothing is set on the port, so both results are 0.
        QTest::newRow("no disk") << 9 << 0u << 0u << 0;
    }

    void freeAndUsableCapacity()
    {
        QFETCH(int, shape);
        QFETCH(uint, free);
        QFETCH(uint, usable);
        QFETCH(int, mask);
        auto info = Controller();
        const uchar port = 2;
        switch (shape) {
        case 0:
            fixture::FreeDisk(*info, port, 32000);
            break;
        case 1:
        case 2:
            // Shape 2 sets the RAID's no-reserve mark.
            fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 2, shape == 2 ? 1 : 0);
            fixture::MemberArea(*info, port, 32000, 0, 1, 1, 0, 10000);
            break;
        case 3:
            fixture::Raid(*info, 0, KV900_RAID_TYPE_SINGLE, 1);
            fixture::MemberArea(*info, port, 32000, 0, 0, 0, 0, 32000);
            break;
        case 4:
            fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 2);
            fixture::MemberArea(*info, port, 32000, 0, 1, 1, 0, 10000);
            // Breaks the link back: the member entry now names port 4.
            info->ctrlRecord.raidPort[1].members[1].nPort = 4;
            break;
        case 5:
            // MemberArea fills a member entry only for slot and member indexes in range, so with
            // slot 200 only the disk's page fields are set.
            fixture::MemberArea(*info, port, 32000, 0, 200, 0, 0, 10000);
            break;
        case 6:
            fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 2);
            // Member index 9 is this row's out-of-range member, pointing into RAID slot 1.
            fixture::MemberArea(*info, port, 32000, 0, 1, 9, 0, 10000);
            break;
        case 7:
        case 8:
            fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
            fixture::Raid(*info, 3, KV900_RAID_TYPE_RAID, 3);
            // Page 0 holds RAID 0 member 0 from 0 and page 1 holds RAID 3 member 2 from 10000;
            // shape 7 makes page 0 30000 units long.
            fixture::MemberArea(*info, port, 32000, 0, 0, 0, 0, shape == 7 ? 30000 : 10000);
            fixture::MemberArea(*info, port, 32000, 1, 3, 2, 10000, 10000);
            break;
        default:
            break;
        }
        // 0xEE and -1 are sentinels that show the calls write the masks.
        uchar pageMask = 0xEE;
        uint32_t size[2];
        uint32_t start[2];
        uchar owner[2];
        uchar slot[2];
        QCOMPARE(api->GetDiskFreeCapacity(info.get(), port, &pageMask, size, start, owner, slot), free);
        int usableMask = -1;
        uchar usableOwner[2];
        QCOMPARE(api->GetDiskActualCapacity(info.get(), port, &usableMask, usableOwner), usable);
        QCOMPARE(usableMask, mask);
        // Owners of member pages come from the free-capacity query only.
        QCOMPARE(int(usableOwner[0]), 255);
        QCOMPARE(int(usableOwner[1]), 255);
        if (shape == 1) {
            // Shape 1 reports page 0 with its size, RAID slot 1 and member 1, and no owner for
            // page 1.
            QCOMPARE(int(pageMask), 1);
            QCOMPARE(size[0], 10000u);
            QCOMPARE(int(owner[0]), 1);
            QCOMPARE(int(slot[0]), 1);
            QCOMPARE(int(owner[1]), 255);
        }
        if (shape == 8) {
            QCOMPARE(int(pageMask), 3);
            // Shape 8 reports page 1 from 10000, owned by RAID 3 as member 2.
            QCOMPARE(start[1], 10000u);
            QCOMPARE(int(owner[1]), 3);
            QCOMPARE(int(slot[1]), 2);
        }
    }

    void sparePageNamesItsRaidByNameAndSerial()
    {
        auto info = Controller();
        fixture::Raid(*info, 2, KV900_RAID_TYPE_RAID, 2);
        std::strcpy(info->ctrlRecord.raidPort[2].szName, "Vault");
        std::strcpy(info->ctrlRecord.raidPort[2].szSerial, "SN-77");
        // The spare page's RAID field holds 5, while the RAID named "Vault" with serial "SN-77"
        // sits in slot 2.
        SATA_PORT &disk = info->ctrlRecord.sataPort[4];
        disk.nState = KV900_DISK_RAID_PAGES;
        disk.nCapacity = 5000;
        disk.nPage0Type = KV900_PAGE_SPARE;
        disk.nPage0Raid = 5;
        disk.nPage0Size = 3000;
        disk.nPage0Start = 0;
        std::strcpy(disk.szPage0RaidName, "Vault");
        std::strcpy(disk.szPage0RaidSerial, "SN-77");

        uchar owner[2];
        uchar mask = 0;
        // 5000 - 3000 - 1 = 1999, and owner 2 is the slot whose name and serial match, not the 5
        // in the page.
        QCOMPARE(api->GetDiskFreeCapacity(info.get(), 4, &mask, nullptr, nullptr, owner, nullptr), 1999u);
        QCOMPARE(int(owner[0]), 2);
        int usableMask = 0;
        // Usable holds one unit back, 4999; the owner is again slot 2.
        QCOMPARE(api->GetDiskActualCapacity(info.get(), 4, &usableMask, owner), 4999u);
        QCOMPARE(int(owner[0]), 2);

        disk.bPage0NoReserve = 1;
        std::strcpy(disk.szPage0RaidSerial, "SN-78");
        // With the page's no-reserve mark the unit comes back, 2000; the serial no longer matches,
        // so there is no owner, 255.
        QCOMPARE(api->GetDiskFreeCapacity(info.get(), 4, &mask, nullptr, nullptr, owner, nullptr), 2000u);
        QCOMPARE(int(owner[0]), 255);
    }

    void diskIndexOutsideTheControllerIsNoDisk()
    {
        auto info = Controller();
        fixture::FreeDisk(*info, 4, 1000);
        uchar owner[2] = {1, 1};
        // Port 5 gives 0 and still writes 255 over the 1 in owner[0]; null output pointers are
        // accepted.
        QCOMPARE(api->GetDiskFreeCapacity(info.get(), 5, nullptr, nullptr, nullptr, owner, nullptr), 0u);
        QCOMPARE(int(owner[0]), 255);
        QCOMPARE(api->GetDiskActualCapacity(info.get(), 5, nullptr, nullptr), 0u);
    }

    // Where a new member may go on one disk of 2000 units, and whether the disk is
    // offered at all: behind page 0 wherever page 0 starts, in front of page 1 with no
    // unit held back, nowhere when a spare or an unconfirmed page leaves no room, when
    // page 1 runs to the disk's end, or when the area would lie on a RAID member's.
    void newMemberArea_data()
    {
        QTest::addColumn<int>("nLayout");
        QTest::addColumn<bool>("bOffered");
        QTest::addColumn<int>("nPage");
        QTest::addColumn<uint>("nStart");
        QTest::addColumn<uint>("nSize");
        // A free 2000-unit disk offers page 0 from 0 with 1999 units, one held back.
        QTest::newRow("free") << 0 << true << 0 << 0u << 1999u;
        // Page 0 used over 0-500: page 1 from 500 with 2000 - 500 - 1 = 1499 units.
        QTest::newRow("page 0 in use") << 1 << true << 1 << 500u << 1499u;
        // Page 0 from 100 ends at 600: 2000 - 600 - 1 = 1399 units.
        QTest::newRow("page 0 in use from 100") << 2 << true << 1 << 600u << 1399u;
        // With page 1 from 500, page 0 takes the 500 units in front of it, none held back.
        QTest::newRow("page 1 only") << 3 << true << 0 << 0u << 500u;
        // Only 5 units before page 1 are too few to offer.
        QTest::newRow("page 1 only from 5") << 4 << false << 0 << 0u << 0u;
        QTest::newRow("member page 0 and spare page 1") << 5 << false << 0 << 0u << 0u;
        QTest::newRow("page whose member is absent") << 6 << false << 0 << 0u << 0u;
        // 2000 - 1966 - 1 = 33 units behind page 0 are enough; the default layout's 1967 leaves
        // only 32 and the disk is refused.
        QTest::newRow("33 units behind page 0") << 7 << true << 1 << 1966u << 33u;
        QTest::newRow("32 units behind page 0") << 8 << false << 0 << 0u << 0u;
        QTest::newRow("page 1 running to the disk's end") << 9 << false << 0 << 0u << 0u;
        // The disk itself is free, but a member entry of slot 0 marked present is placed on it.
        QTest::newRow("a present member on a free disk") << 10 << false << 0 << 0u << 0u;
    }

    void newMemberArea()
    {
        QFETCH(int, nLayout);
        QFETCH(bool, bOffered);
        QFETCH(int, nPage);
        QFETCH(uint, nStart);
        QFETCH(uint, nSize);
        auto info = Controller();
        // Layouts 3, 4 and 9 place an area on page 1, which the two-pages capability bit allows.
        info->firmwareInfo.nBondingOption = 0x0F | KV900_CAP_TWO_PAGES;
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
        switch (nLayout) {
        case 0: fixture::FreeDisk(*info, 0, 2000); break;
        case 1: fixture::MemberArea(*info, 0, 2000, 0, 0, 0, 0, 500); break;
        case 2: fixture::MemberArea(*info, 0, 2000, 0, 0, 0, 100, 500); break;
        // RAID 0 member 0 goes on page 1 from 500, 700 units long.
        case 3: fixture::MemberArea(*info, 0, 2000, 1, 0, 0, 500, 700); break;
        case 4: fixture::MemberArea(*info, 0, 2000, 1, 0, 0, 5, 700); break;
        case 5: {
            fixture::MemberArea(*info, 0, 2000, 0, 0, 0, 0, 500);
            SATA_PORT &disk = info->ctrlRecord.sataPort[0];
            disk.nPage1Type = KV900_PAGE_SPARE;
            // Page 1 is turned into a spare from 500, so nothing is left in front of or behind the
            // pages.
            disk.nPage1Start = 500;
            disk.nPage1Size = 500;
            break;
        }
        case 6:
            fixture::MemberArea(*info, 0, 2000, 0, 0, 0, 0, 500);
            // The page still points at member 0, but the member is marked absent.
            info->ctrlRecord.raidPort[0].members[0].bPresent = 0;
            break;
        case 7: fixture::MemberArea(*info, 0, 2000, 0, 0, 0, 0, 1966); break;
        case 9: fixture::MemberArea(*info, 0, 2000, 1, 0, 0, 500, 1500); break;
        case 10:
            fixture::FreeDisk(*info, 0, 2000);
            // The member entry is written straight into slot 0's table while the disk's own state
            // stays free.
            info->ctrlRecord.raidPort[0].members[0] = RAID_MEMBER{1, 0, 0, 0, 0, 500};
            break;
        default: fixture::MemberArea(*info, 0, 2000, 0, 0, 0, 0, 1967); break;
        }
        // 9 in every output shows which of them the call writes.
        uchar page = 9;
        uint32_t start = 9;
        uint32_t size = 9;
        QCOMPARE(api->GetNewMemberArea(info.get(), 0, &page, &start, &size), bOffered);
        DISK_SPACE space;
        // With one disk on the controller, the free-disk count is 1 exactly when the member area
        // is offered.
        QCOMPARE(int(api->GetAvailFreeDisks(info.get(), &space)), bOffered ? 1 : 0);
        if (!bOffered)
            return;
        QCOMPARE(int(page), nPage);
        QCOMPARE(start, nStart);
        QCOMPARE(size, nSize);
    }

    void oneClickRaid_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("freeDisks");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<std::vector<int>>("ports");
        QTest::addColumn<uint>("capacity");
        // Free disks on ports 0.. of 1000, 2000, 3000, ... units.
        QTest::newRow("RAID 1 over three uses the first two") << 1 << 3 << true << std::vector<int>{0, 1} << 999u;
        // Four free disks are refused for RAID 1 rather than using two of them.
        QTest::newRow("RAID 1 over four is refused") << 1 << 4 << false << std::vector<int>{} << 0u;
        // Four members of 999 give 2 × 999 = 1998.
        QTest::newRow("RAID 10 over five uses the first four")
            << 6 << 5 << true << std::vector<int>{0, 1, 2, 3} << 1998u;
        QTest::newRow("RAID 10 over three is refused") << 6 << 3 << false << std::vector<int>{} << 0u;
        QTest::newRow("RAID 5 over two is refused") << 5 << 2 << false << std::vector<int>{} << 0u;
        QTest::newRow("RAID 3 over two is refused") << 3 << 2 << false << std::vector<int>{} << 0u;
        QTest::newRow("CLONE over two is refused") << 4 << 2 << false << std::vector<int>{} << 0u;
        // (3 - 1) × 999 = 1998.
        QTest::newRow("RAID 5 over three") << 5 << 3 << true << std::vector<int>{0, 1, 2} << 1998u;
        // RAID 0 cuts every member to 999: 3 × 999 = 2997.
        QTest::newRow("RAID 0 takes equal sizes") << 0 << 3 << true << std::vector<int>{0, 1, 2} << 2997u;
        // LARGE keeps each disk's size less one unit: 999 + 1999 + 2999 = 5997.
        QTest::newRow("LARGE keeps each size") << 2 << 3 << true << std::vector<int>{0, 1, 2} << 5997u;
        QTest::newRow("one free disk") << 0 << 1 << false << std::vector<int>{} << 0u;
        // Levels 7 and -1 lie outside 0 to 6.
        QTest::newRow("level past RAID 10") << 7 << 3 << false << std::vector<int>{} << 0u;
        QTest::newRow("negative level") << -1 << 3 << false << std::vector<int>{} << 0u;
    }

    void oneClickRaid()
    {
        QFETCH(int, level);
        QFETCH(int, freeDisks);
        QFETCH(bool, planned);
        QFETCH(std::vector<int>, ports);
        QFETCH(uint, capacity);
        auto info = Controller();
        // 0x0F offers all seven levels, as offeredLevels checks.
        info->firmwareInfo.nBondingOption = 0x0F;
        for (int p = 0; p < freeDisks; ++p)
            fixture::FreeDisk(*info, uchar(p), uint32_t(1000 * (p + 1)));
        RAID_VOLUME volume;
        // Filling with 0xCD shows that every checked field is written by the call.
        std::memset(&volume, 0xCD, sizeof(volume));
        QCOMPARE(api->CalculateNewBasicRaidInfo(info.get(), level, &volume), planned);
        if (!planned)
            return;
        QCOMPARE(int(volume.nLevel), level);
        QCOMPARE(int(volume.nMemberCount), int(ports.size()));
        for (size_t m = 0; m < ports.size(); ++m) {
            QCOMPARE(int(volume.memberPort[m]), ports[m]);
            QCOMPARE(int(volume.memberPage[m]), 0);
            QCOMPARE(volume.memberStart[m], 0u);
            // Level 2 members keep 1000 × (m + 1) - 1 units; other levels cut every member to 999.
            QCOMPARE(volume.memberSize[m], level == 2 ? uint32_t(1000 * (m + 1) - 1) : 999u);
        }
        QCOMPARE(volume.nCapacity, capacity);
        QCOMPARE(int(volume.raidPassword[0]), 0);
        QCOMPARE(int(volume.nOption), 0);
    }

    void oneClickRaidUsesTheSecondPageAndSkipsSmallDisks()
    {
        auto info = Controller();
        info->firmwareInfo.nBondingOption = 0x0F | KV900_CAP_TWO_PAGES;
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
        // Ports 0 and 1 use page 0 over 0-2000, on disks of 5000 and 6000 units.
        fixture::MemberArea(*info, 0, 5000, 0, 0, 0, 0, 2000);
        fixture::MemberArea(*info, 1, 6000, 0, 0, 1, 0, 2000);
        // The 32-unit free disk is left out.
        fixture::FreeDisk(*info, 2, 32);
        RAID_VOLUME volume;
        QVERIFY(api->CalculateNewBasicRaidInfo(info.get(), KV900_LEVEL_LARGE, &volume));
        QCOMPARE(int(volume.nMemberCount), 2);
        // Port 0's member goes on page 1 from 2000 with 5000 - 2000 - 1 = 2999 units; port 1 gets
        // 6000 - 2000 - 1 = 3999.
        QCOMPARE(int(volume.memberPage[0]), 1);
        QCOMPARE(volume.memberStart[0], 2000u);
        QCOMPARE(volume.memberSize[0], 2999u);
        QCOMPARE(volume.memberSize[1], 3999u);
    }

    // A page-1 member starts where the page-0 area ends, wherever that area starts; a
    // disk whose free area is too small is left out instead of shrinking every member.
    void oneClickRaidPlacesSecondPagesAfterTheFirstAndSkipsSmallAreas()
    {
        auto info = Controller();
        info->firmwareInfo.nBondingOption = 0x0F | KV900_CAP_TWO_PAGES;
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 3);
        // Port 0's page 0 area runs from 300 to 2300; the disk's page fields are set to match the
        // member entry.
        fixture::MemberArea(*info, 0, 5000, 0, 0, 0, 300, 2000);
        info->ctrlRecord.sataPort[0].nPage0Start = 300;
        info->ctrlRecord.sataPort[0].nPage0Size = 2000;
        // Port 1: page 1 in use from 5, so only 5 units before it.
        fixture::MemberArea(*info, 1, 6000, 1, 0, 1, 5, 2000);
        info->ctrlRecord.sataPort[1].nPage1Start = 5;
        info->ctrlRecord.sataPort[1].nPage1Size = 2000;
        // Port 2 uses page 0 over 0-2000, leaving 6000 - 2000 - 1 = 3999 units from 2000.
        fixture::MemberArea(*info, 2, 6000, 0, 0, 2, 0, 2000);
        RAID_VOLUME volume;
        QVERIFY(api->CalculateNewBasicRaidInfo(info.get(), KV900_LEVEL_RAID0, &volume));
        // Port 1 is left out, so two members remain.
        QCOMPARE(int(volume.nMemberCount), 2);
        QCOMPARE(int(volume.memberPort[0]), 0);
        QCOMPARE(int(volume.memberPage[0]), 1);
        QCOMPARE(volume.memberStart[0], 2300u);
        QCOMPARE(int(volume.memberPort[1]), 2);
        // Port 2's member starts at 2000, where its page 0 area ends.
        QCOMPARE(volume.memberStart[1], 2000u);
        // Both sizes equal the smaller area: 5000 - 2300 less the reserved unit.
        QCOMPARE(volume.memberSize[0], 2699u);
        QCOMPARE(volume.memberSize[1], 2699u);
        QCOMPARE(volume.nCapacity, 2u * 2699u);
        // Every planned area must also pass IsMemberAreaFree.
        for (int m = 0; m < 2; ++m)
            QVERIFY(api->IsMemberAreaFree(info.get(), volume.memberPort[m], volume.memberPage[m],
                                          volume.memberStart[m], volume.memberSize[m]));
    }

    void offeredLevels_data()
    {
        QTest::addColumn<uint>("option");
        QTest::addColumn<QByteArray>("levels");
        // The rows imply bit 0 offers levels 0, 1 and 2, bit 1 level 6, bit 2 levels 3 and 5, and
        // bit 3 level 4; 0x0F gives all seven in level order.
        QTest::newRow("0x0F") << 0x0Fu << QByteArray("\x00\x01\x02\x03\x04\x05\x06", 7);
        QTest::newRow("0x09") << 0x09u << QByteArray("\x00\x01\x02\x04", 4);
        QTest::newRow("0x04") << 0x04u << QByteArray("\x03\x05", 2);
        // Only the low four bits count, so 0x4C3 acts as 0x03.
        QTest::newRow("high bits ignored") << 0x4C3u << QByteArray("\x00\x01\x02\x06", 4);
    }

    void offeredLevels()
    {
        QFETCH(uint, option);
        QFETCH(QByteArray, levels);
        auto info = Controller();
        info->firmwareInfo.nBondingOption = option;
        // The record goes into slot 3 with a controller count of 4.
        KirsaRaidAPITestPeer::SetController(*api, 3, *info, 4);
        uchar out[8] = {};
        const uchar n = api->GetSupportedRaidTypeFromBondingOption(3, out);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), n), levels);
        // Index 4 equals the count, so no level is offered.
        QCOMPARE(int(api->GetSupportedRaidTypeFromBondingOption(4, out)), 0);
    }

    void sharedPassword()
    {
        auto info = Controller();
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
        fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 3);
        fixture::Raid(*info, 2, KV900_RAID_TYPE_RAID, 1);
        bool bHas = true;
        uchar password[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        // A null list with count 0 succeeds; with no password set, bHas goes false and the buffer
        // keeps its 9s.
        QVERIFY(api->IsSupportDeleteAllRaid(info.get(), nullptr, 0, &bHas, password));
        QVERIFY(!bHas);
        QCOMPARE(int(password[0]), 9);

        std::memcpy(info->ctrlRecord.raidPort[0].raidPassword, "secret\0\0", 8);
        std::memcpy(info->ctrlRecord.raidPort[2].raidPassword, "other\0\0\0", 8);
        const int two[2] = {0, 2};
        // Slots 0 and 2 carry different passwords; the call still succeeds and hands out slot 0's.
        QVERIFY(api->IsSupportDeleteAllRaid(info.get(), two, 2, &bHas, password));
        QVERIFY(bHas);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(password), 8), QByteArray("secret\0\0", 8));

        bHas = false;
        std::memset(password, 9, sizeof(password));
        // With the passwords now set, the null list with count 0 is refused and the outputs stay
        // as they were.
        QVERIFY(!api->IsSupportDeleteAllRaid(info.get(), nullptr, 0, &bHas, password));
        QVERIFY(!bHas);
        QCOMPARE(int(password[0]), 9);

        const int outside[2] = {1, 250};
        // Slot 250 in the list does not stop success; slot 1 has no password, so bHas is false.
        QVERIFY(api->IsSupportDeleteAllRaid(info.get(), outside, 2, &bHas, password));
        QVERIFY(!bHas);
        // A count of -1 with a null list and a null password buffer succeeds.
        QVERIFY(api->IsSupportDeleteAllRaid(info.get(), nullptr, -1, &bHas, nullptr));
    }

    void chartTiles_data()
    {
        QTest::addColumn<std::vector<int>>("in"); // total, four areas
        QTest::addColumn<bool>("keepTotal");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<std::vector<int>>("widths");
        QTest::addColumn<std::vector<int>>("after"); // total, four areas
        // A bar 284 wide; each 200-unit area would get 56.8 but is drawn at least 57, and the four
        // widths still add up to 284.
        QTest::newRow("four areas, two narrow")
            << std::vector<int>{1000, 300, 200, 300, 200} << true << true << std::vector<int>{78, 57, 78, 71}
            << std::vector<int>{1000, 300, 200, 300, 200};
        // 50 / 1000 × 284 = 14.2 is raised to 57 and the 950 area gets 284 - 57 = 227; without
        // keepTotal the total and area 2 each lose a unit.
        QTest::newRow("950/50 gives up the unit")
            << std::vector<int>{1000, 950, 50, 0, 0} << false << true << std::vector<int>{227, 57, 0, 0}
            << std::vector<int>{999, 950, 49, 0, 0};
        // Without keepTotal the total drops to 999, the one area's size, and that area fills the
        // bar.
        QTest::newRow("one area") << std::vector<int>{1000, 999, 0, 0, 0} << false << true
                                  << std::vector<int>{284, 0, 0, 0} << std::vector<int>{999, 999, 0, 0, 0};
        // A one-unit area between two others stops the bar: nothing drawn, widths zeroed, sizes
        // unchanged.
        QTest::newRow("area 1 of one unit between two")
            << std::vector<int>{1000, 300, 1, 300, 399} << true << false << std::vector<int>{0, 0, 0, 0}
            << std::vector<int>{1000, 300, 1, 300, 399};
        // An empty first area gets no tile; the 100-unit area gets 57.
        QTest::newRow("three areas from tile 1")
            << std::vector<int>{1000, 0, 100, 500, 400} << true << true << std::vector<int>{0, 57, 120, 107}
            << std::vector<int>{1000, 0, 100, 500, 400};
        QTest::newRow("narrowest is tile 2")
            << std::vector<int>{1000, 450, 0, 50, 500} << true << true << std::vector<int>{110, 0, 57, 117}
            << std::vector<int>{1000, 450, 0, 50, 500};
        // The last one-unit area is cleared and the total loses that unit: 400 / 1000 × 284 =
        // 113.6 gives 113, the 599 area the rest, 171.
        QTest::newRow("last area of one unit is cleared")
            << std::vector<int>{1000, 400, 0, 599, 1} << false << true << std::vector<int>{113, 0, 171, 0}
            << std::vector<int>{999, 400, 0, 599, 0};
        // The -3 area is set to 0 in the sizes and gets no tile.
        QTest::newRow("negative areas count as absent")
            << std::vector<int>{1000, 1000, -3, 0, 0} << true << true << std::vector<int>{284, 0, 0, 0}
            << std::vector<int>{1000, 1000, 0, 0, 0};
        // 41/71 in single precision times 284 is just below 164.
        QTest::newRow("single-precision ratio first")
            << std::vector<int>{71, 41, 30, 0, 0} << true << true << std::vector<int>{163, 121, 0, 0}
            << std::vector<int>{71, 41, 30, 0, 0};
        // An area 3 while area 2 is empty also stops the bar.
        QTest::newRow("area 3 without area 2") << std::vector<int>{1000, 500, 0, 0, 500} << true << false
                                                << std::vector<int>{0, 0, 0, 0}
                                                << std::vector<int>{1000, 500, 0, 0, 500};
    }

    void chartTiles()
    {
        QFETCH(std::vector<int>, in);
        QFETCH(bool, keepTotal);
        QFETCH(bool, drawn);
        QFETCH(std::vector<int>, widths);
        QFETCH(std::vector<int>, after);
        DISKCAPACITY dc;
        dc.nTotal = in[0];
        for (int i = 0; i < 4; ++i) {
            dc.areaSize[i] = in[i + 1];
            dc.tileWidth[i] = -7;
        }
        // 284 is the bar width and 57 the narrowest width any drawn tile gets in these rows.
        QCOMPARE(api->DoDiskChartCapacityParser(&dc, keepTotal, 284, 57), drawn);
        const std::vector<int> gotWidths{dc.tileWidth[0], dc.tileWidth[1], dc.tileWidth[2], dc.tileWidth[3]};
        const std::vector<int> gotAfter{dc.nTotal, dc.areaSize[0], dc.areaSize[1], dc.areaSize[2], dc.areaSize[3]};
        QCOMPARE(gotWidths, widths);
        QCOMPARE(gotAfter, after);
        // Every drawn bar uses the full 284.
        if (drawn)
            QCOMPARE(gotWidths[0] + gotWidths[1] + gotWidths[2] + gotWidths[3], 284);
    }

    void emptyBarLeavesTheWidthsAlone()
    {
        // A total of -5 draws nothing: the total is set to 0 and the tile widths keep their 3s,
        // unlike the refused layouts above, whose widths are zeroed.
        DISKCAPACITY dc = {-5, {10, 0, 0, 0}, {3, 3, 3, 3}};
        QVERIFY(!api->DoDiskChartCapacityParser(&dc, false, 284, 57));
        QCOMPARE(dc.nTotal, 0);
        QCOMPARE(dc.tileWidth[0], 3);
    }
};

QTEST_GUILESS_MAIN(TestServiceCapacity)
#include "test_service_capacity.moc"
