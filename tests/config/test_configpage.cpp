// The basic configuration page offscreen on controller records put into the service's
// cache: the level offer, the table and chart of existing and planned RAIDs, DELETE ALL,
// passwords, and every request Apply refuses before anything is sent.
#include "tests/config/ConfigFixtures.h"
#include "tests/config/ConfigPagePeer.h"
#include "tests/config/OfferLayouts.h"
#include "tests/service/ServiceFixtures.h"

#include "config/RaidRequest.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {

constexpr int kWaitMs = 30000;

void Publish(const KV900_CONTROLLER_INFO &info)
{
    KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, info, 1);
    g_KirsaRaidAPI.SetInitState(true);
}

std::unique_ptr<KV900_CONTROLLER_INFO> Controller(uint32_t nBonding = 0x0F | KV900_CAP_TWO_PAGES)
{
    auto info = fixture::Controller();
    info->ctrlRecord.nSerial = 0x4B560100;
    info->firmwareInfo.nBondingOption = nBonding;
    return info;
}

// A RAID with name, serial, level and password in slot nSlot.
RAID_PORT &NamedRaid(KV900_CONTROLLER_INFO &info, uchar nSlot, uchar nMembers, const char *szName,
                     const char *szPassword = "")
{
    fixture::Raid(info, nSlot, KV900_RAID_TYPE_RAID, nMembers);
    RAID_PORT &raid = info.ctrlRecord.raidPort[nSlot];
    std::strcpy(raid.szName, szName);
    std::snprintf(raid.szSerial, sizeof(raid.szSerial), "SER%s", szName);
    std::strncpy(reinterpret_cast<char *>(raid.raidPassword), szPassword, 8);
    raid.nPortNumber = nSlot;
    raid.nLevel = KV900_LEVEL_RAID1;
    return raid;
}

// The mirror of slot 0 over ports 0 and 1 with a spare area on page 0 of port 2.
void MirrorWithSpare(KV900_CONTROLLER_INFO &info, const char *szPassword)
{
    RAID_PORT &raid = NamedRaid(info, 0, 2, "Mirror", szPassword);
    raid.nCapacity = 3000;
    fixture::MemberArea(info, 0, 6400, 0, 0, 0, 0, 3000);
    fixture::MemberArea(info, 1, 6400, 0, 0, 1, 0, 3000);
    fixture::SpareArea(info, 2, 6400, 0, 0, 3000, raid.szName, raid.szSerial);
}

// n free disks of 6400 units on ports 0.., published.
std::unique_ptr<KV900_CONTROLLER_INFO> PublishFreeDisks(int n)
{
    auto info = Controller();
    for (int p = 0; p < n; ++p)
        fixture::FreeDisk(*info, uchar(p), 6400);
    Publish(*info);
    return info;
}

QPixmap &Background()
{
    static QPixmap background(609, 391);
    return background;
}

} // namespace

class TestConfigPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }
    void cleanup()
    {
        g_KirsaRaidAPI.SetInitState(false);
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
        auto empty = fixture::Controller();
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *empty, 0);
    }

    void withoutControllerOnlyDeleteAllShowsDisabled()
    {
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        QCOMPARE(peer.shownMask(), 1 << 7);
        QCOMPARE(peer.enabledMask(), 0);
        QCOMPARE(peer.table()->rowCount(), 0);
        for (int i = 0; i < configchart::kTiles; ++i)
            QVERIFY(!peer.tile(i)->isVisibleTo(&page));
        QVERIFY(!peer.apply()->isEnabled());
        QCOMPARE(page.GetCheckedRadioIndex(), -1);
    }

    // Levels shown follow the capability bits; levels enabled the free disks; DELETE
    // ALL is always shown and enabled only with RAIDs that share a password.
    void levelOffer_data()
    {
        QTest::addColumn<uint>("bonding");
        QTest::addColumn<int>("freeDisks");
        QTest::addColumn<int>("raids"); // 0 none, 1 one RAID, 2 two RAIDs with different passwords
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("enabled");
        QTest::newRow("all levels, one free disk") << 0x0Fu << 1 << 0 << 0xFF << 0;
        QTest::newRow("all levels, two free disks") << 0x0Fu << 2 << 0 << 0xFF << 0x07;
        QTest::newRow("all levels, three free disks") << 0x0Fu << 3 << 0 << 0xFF << 0x3F;
        QTest::newRow("all levels, four free disks") << 0x0Fu << 4 << 0 << 0xFF << 0x7D;
        QTest::newRow("basic levels only, five free disks") << 0x01u << 5 << 0 << 0x87 << 0x05;
        QTest::newRow("RAID 3 and 5 without CLONE") << 0x04u << 3 << 0 << 0xA8 << 0x28;
        QTest::newRow("CLONE alone") << 0x08u << 3 << 0 << 0x90 << 0x10;
        QTest::newRow("RAID 10 alone, three free disks") << 0x02u << 3 << 0 << 0xC0 << 0;
        QTest::newRow("a RAID to delete") << 0x0Fu << 2 << 1 << 0xFF << 0x87;
        QTest::newRow("RAIDs with different passwords") << 0x0Fu << 1 << 2 << 0xFF << 0;
    }

    void levelOffer()
    {
        QFETCH(uint, bonding);
        QFETCH(int, freeDisks);
        QFETCH(int, raids);
        QFETCH(int, shown);
        QFETCH(int, enabled);
        auto info = Controller(bonding);
        for (int p = 0; p < freeDisks; ++p)
            fixture::FreeDisk(*info, uchar(4 - p), 6400);
        if (raids >= 1) {
            NamedRaid(*info, 0, 2, "A", "one");
            fixture::MemberArea(*info, 0, 6400, 0, 0, 0, 0, 6399);
        }
        if (raids == 2)
            NamedRaid(*info, 1, 2, "B", "two");
        Publish(*info);
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        QCOMPARE(peer.shownMask(), shown);
        QCOMPARE(peer.enabledMask(), enabled);
    }

    // A level is offered exactly when the one-click plan of that level can be built, and
    // the plan Apply would send passes the creation check: a disk that cannot take a
    // member counts for neither.
    void levelOfferMatchesThePlan_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<QList<int>>("ports");
        QTest::newRow("three free disks") << int(offerlayout::ThreeFree) << 0x3F << QList<int>{0, 1, 2};
        QTest::newRow("page 1 running to the disk's end") << int(offerlayout::Page1ToTheEnd) << 0x07
                                                          << QList<int>{0, 1};
        QTest::newRow("a present member on a free disk") << int(offerlayout::NamedByAMember) << 0x07
                                                         << QList<int>{0, 1};
        QTest::newRow("single-disk volume before a member area") << int(offerlayout::SingleBeforeRaid) << 0x07
                                                                 << QList<int>{0, 1};
    }

    void levelOfferMatchesThePlan()
    {
        QFETCH(int, layout);
        QFETCH(int, enabled);
        QFETCH(QList<int>, ports);
        const auto info = offerlayout::Record(layout);
        Publish(*info);
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        QCOMPARE(peer.enabledMask() & 0x7F, enabled);
        for (int level = 0; level < 7; ++level) {
            RAID_VOLUME plan;
            const bool bPlanned = g_KirsaRaidAPI.CalculateNewBasicRaidInfo(info.get(), level, &plan);
            QVERIFY2(peer.radio(level)->isEnabled() == bPlanned, qPrintable(QStringLiteral("level %1").arg(level)));
            if (!bPlanned)
                continue;
            peer.radio(level)->setChecked(true);
            QCOMPARE(raidrequest::CheckCreateRequest(g_KirsaRaidAPI, *info, peer.plan()), QString());
        }
        // LARGE takes every disk counted free.
        peer.radio(KV900_LEVEL_LARGE)->setChecked(true);
        QList<int> members;
        for (int m = 0; m < peer.plan().nMemberCount; ++m)
            members << peer.plan().memberPort[m];
        QCOMPARE(members, ports);
    }

    // Two free disks of 100 GB and 200 GB under RAID 0: both members get 3199 units; the
    // first row is one planned tile over the strip, the second a planned tile and the rest.
    void plannedRaidOfTwoDisks()
    {
        auto info = Controller();
        fixture::FreeDisk(*info, 0, 3200);
        fixture::FreeDisk(*info, 1, 6400);
        Publish(*info);
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        peer.radio(0)->setChecked(true);
        QVERIFY(peer.apply()->isEnabled());
        QVERIFY(peer.passwordBox()->isEnabled());

        QCOMPARE(peer.table()->rowCount(), 1);
        QCOMPARE(peer.row(0), (QStringList{"1.", "New Volume", "RAID 0", "199.94 GB", "D1, D2"}));
        QCOMPARE(peer.table()->item(0, 1)->foreground().color(), QColor(Qt::blue));

        DiskChart *planned0 = peer.tile(1);
        QCOMPARE(planned0->geometry(), QRect(285, 130, 294, 40));
        QCOMPARE(planned0->text(), QStringLiteral("New Volume\n(M0) 99.97 GB"));
        QCOMPARE(planned0->brush().style(), Qt::Dense5Pattern);
        QVERIFY(!peer.tile(4)->isVisibleTo(&page));
        QCOMPARE(peer.tile(0)->text(), QStringLiteral("Disk1\n99.97 GB"));

        QCOMPARE(peer.tile(6)->geometry(), QRect(285, 175, 146, 40));
        QCOMPARE(peer.tile(6)->text(), QStringLiteral("New Volume\n(M1) 99.97 GB"));
        QCOMPARE(peer.tile(9)->geometry(), QRect(431, 175, 148, 40));
        QCOMPARE(peer.tile(9)->text(), QStringLiteral("Unused\n100.00 GB"));
        QCOMPARE(peer.tile(5)->text(), QStringLiteral("Disk2\n199.97 GB"));
        QCOMPARE(peer.tile(5)->geometry(), QRect(180, 175, 100, 40));
    }

    // Disks without room keep what they hold: a full two-page disk and a small bad disk.
    void rowsWithoutRoomAndBadDisk()
    {
        auto info = Controller();
        NamedRaid(*info, 2, 2, "Both");
        fixture::MemberArea(*info, 3, 9000, 0, 2, 0, 0, 3000);
        fixture::MemberArea(*info, 3, 9000, 1, 2, 1, 3000, 3000);
        info->ctrlRecord.sataPort[3].nPage1Raid = 2;
        fixture::FreeDisk(*info, 0, 6400);
        fixture::FreeDisk(*info, 1, 6400);
        fixture::FreeDisk(*info, 4, 32);
        info->ctrlRecord.sataPort[4].nErrorBits = 0x40;
        std::strcpy(info->ctrlRecord.sataPort[4].szModel, "Tiny");
        Publish(*info);
        ConfigurationPage page(&Background(), 0);
        page.show();
        ConfigurationPageTestPeer peer(page);
        peer.radio(2)->setChecked(true);
        // The planned row is scrolled into the table's small view.
        QVERIFY(peer.table()->viewport()->rect().contains(peer.table()->visualItemRect(peer.table()->item(1, 0))));

        // Row 2: port 3 with both pages: its two areas and the rest, no planned area.
        QCOMPARE(peer.tile(16)->text(), QStringLiteral("M0(P2)\n93.75 GB"));
        QCOMPARE(peer.tile(17)->text(), QStringLiteral("M1(P2)\n93.75 GB"));
        QCOMPARE(peer.tile(16)->geometry().top(), 220);
        QVERIFY(!peer.tile(19)->isVisibleTo(&page)); // no gap between the pages
        QCOMPARE(peer.tile(18)->text(), QStringLiteral("Unused\n93.72 GB"));
        // Row 3: the bad 1 GB disk, one unused tile over the strip with the bad marks.
        QCOMPARE(peer.tile(21)->geometry(), QRect(285, 265, 294, 40));
        QCOMPARE(peer.tile(21)->text(), QStringLiteral("Unused(B)\n1.00 GB"));
        QCOMPARE(peer.tile(21)->toolTip(), QStringLiteral("Unused\n1.00 GB\nBad"));
        QCOMPARE(peer.tile(20)->toolTip(), QStringLiteral("Disk5 (Bad)\nTiny\n1.00 GB"));
        QCOMPARE(peer.row(1).mid(1, 3), (QStringList{"New Volume", "LARGE", "399.94 GB"}));
    }

    // A bad member disk whose page 1 is in use: its page-1 area and the rest behind it
    // carry the bad marks, the planned area and the gap before page 1 carry none.
    void badMarksOnAPlannedPage1Row()
    {
        auto info = Controller();
        NamedRaid(*info, 0, 2, "Top");
        fixture::MemberArea(*info, 0, 6400, 1, 0, 0, 3000, 1000);
        fixture::MemberArea(*info, 3, 1000, 0, 0, 1, 0, 1000);
        info->ctrlRecord.sataPort[0].nErrorBits = 0x40;
        fixture::FreeDisk(*info, 1, 2000);
        Publish(*info);
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        peer.radio(KV900_LEVEL_RAID0)->setChecked(true);
        QCOMPARE(peer.tile(1)->text(), QStringLiteral("New Volume\n(M0) 62.47 GB"));
        QCOMPARE(peer.tile(4)->text(), QStringLiteral("Unused\n31.28 GB"));
        QCOMPARE(peer.tile(4)->toolTip(), QStringLiteral("Unused\n31.28 GB"));
        QCOMPARE(peer.tile(2)->text(), QStringLiteral("M0(P0)(B)\n31.25 GB"));
        QVERIFY(peer.tile(2)->toolTip().endsWith(QStringLiteral("\nBad")));
        QCOMPARE(peer.tile(3)->text(), QStringLiteral("Unused(B)\n74.97 GB"));
        QCOMPARE(peer.tile(3)->toolTip(), QStringLiteral("Unused\n74.97 GB\nBad"));
        QVERIFY(peer.tile(0)->toolTip().startsWith(QStringLiteral("Disk1 (Bad)")));
    }

    // DELETE ALL hatches the areas its request names, the members and the spare, and a
    // spare whose RAID is gone in slate grey.
    void deleteAllMarksRowsAndHatchesTheRecordedAreas()
    {
        auto info = Controller();
        MirrorWithSpare(*info, "");
        fixture::SpareArea(*info, 3, 6400, 0, 0, 2000, "Gone", "SERGone");
        fixture::FreeDisk(*info, 4, 6400);
        Publish(*info);
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        QCOMPARE(peer.row(0), (QStringList{"1.", "Mirror", "RAID 1", "93.75 GB", "D1, D2"}));
        QCOMPARE(peer.tile(1)->brush().style(), Qt::LinearGradientPattern);
        QCOMPARE(peer.tile(11)->text(), QStringLiteral("Spare(P0)\n93.75 GB"));
        QCOMPARE(peer.tile(16)->text(), QStringLiteral("Spare\n62.50 GB"));
        QCOMPARE(peer.tile(16)->brush().style(), Qt::LinearGradientPattern);

        peer.radio(7)->setChecked(true);
        QVERIFY(peer.apply()->isEnabled());
        QVERIFY(!peer.passwordBox()->isEnabled());
        QCOMPARE(peer.table()->item(0, 0)->foreground().color(), QColor(Qt::red));
        QVERIFY(!peer.table()->item(0, 0)->icon().isNull());
        for (int nTile : {1, 6, 11}) {
            QCOMPARE(peer.tile(nTile)->brush().style(), Qt::DiagCrossPattern);
            QCOMPARE(peer.tile(nTile)->brush().color(), st_chartColor[0]);
        }
        QCOMPARE(peer.tile(16)->brush().style(), Qt::DiagCrossPattern);
        QCOMPARE(peer.tile(16)->brush().color(), QColor(QStringLiteral("slategray")));
        QCOMPARE(peer.tile(4)->brush().style(), Qt::Dense3Pattern);
        QCOMPARE(peer.tile(21)->brush().style(), Qt::Dense3Pattern);
        peer.cancel()->setEnabled(true);
        QTest::mouseClick(peer.cancel(), Qt::LeftButton);
        QCOMPARE(peer.tile(1)->brush().style(), Qt::LinearGradientPattern);
        QCOMPARE(page.GetCheckedRadioIndex(), -1);
    }

    // A refresh keeps a level that is still possible (recomputed from the new data) and
    // returns to idle when it is not.
    void refreshKeepsOrDropsTheLevel()
    {
        auto info = PublishFreeDisks(2);
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        peer.radio(1)->setChecked(true);
        QCOMPARE(peer.row(0).at(4), QStringLiteral("D1, D2"));

        fixture::FreeDisk(*info, 2, 6400);
        Publish(*info);
        page.slotRefreshGUIData();
        QCOMPARE(page.GetCheckedRadioIndex(), 1);
        QVERIFY(peer.apply()->isEnabled());
        QCOMPARE(peer.row(0).at(4), QStringLiteral("D1, D2"));

        fixture::FreeDisk(*info, 3, 6400);
        Publish(*info);
        page.slotRefreshGUIData();
        QCOMPARE(page.GetCheckedRadioIndex(), -1);
        QVERIFY(!peer.apply()->isEnabled());
        QCOMPARE(peer.row(0).at(1), QStringLiteral("No RAID!"));
    }

    // An item key switches the controller only when it has six bytes and names one of
    // the four; a switch returns the page to idle.
    void controllerSwitch()
    {
        auto info = PublishFreeDisks(2);
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        peer.radio(0)->setChecked(true);
        for (const QByteArray &key : {QByteArray("\x01\x02\x00", 3), QByteArray("\x01\x04\x00\x00\x00\x00", 6),
                                      QByteArray("\x01\x00\x00\x00\x00\x00", 6)}) {
            page.slotUpdateSelectedInfo(key);
            QCOMPARE(int(page.currentController()), 0);
            QCOMPARE(page.GetCheckedRadioIndex(), 0);
        }
        page.slotUpdateSelectedInfo(QByteArray("\x01\x02\x00\x00\x00\x00", 6));
        QCOMPARE(int(page.currentController()), 2);
        QCOMPARE(page.GetCheckedRadioIndex(), -1);
        QVERIFY(!peer.apply()->isEnabled());
        QVERIFY(!peer.passwordBox()->isEnabled());
    }

    // One row per refusal: the warning is shown, nothing is asked or handed on, and the
    // worker never starts.
    void impossibleRequestsAreRefusedBeforeAnyIo_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("free disk and single-disk volume") << 0 << QList<int>{3, 4} << QList<int>{0, 0}
                                                          << QList<int>{0, 0} << QList<int>{9000, 9000} << 18000 << true;
        QTest::newRow("RAID 1 of three") << 1 << QList<int>{2, 3, 4} << QList<int>{1, 0, 0} << QList<int>{6000, 0, 0}
                                         << QList<int>{3000, 3000, 3000} << 3000 << false;
        QTest::newRow("RAID 5 of two") << 5 << QList<int>{3, 4} << QList<int>{0, 0} << QList<int>{0, 0}
                                       << QList<int>{9000, 9000} << 9000 << false;
        QTest::newRow("RAID 10 of five") << 6 << QList<int>{0, 1, 2, 3, 4} << QList<int>{1, 1, 1, 0, 0}
                                         << QList<int>{6000, 6000, 6000, 0, 0} << QList<int>{100, 100, 100, 100, 100}
                                         << 200 << false;
        QTest::newRow("two members on one port") << 0 << QList<int>{4, 4} << QList<int>{0, 1} << QList<int>{0, 5000}
                                                 << QList<int>{4000, 4000} << 8000 << false;
        QTest::newRow("member size 0") << 0 << QList<int>{3, 4} << QList<int>{0, 0} << QList<int>{0, 0}
                                       << QList<int>{0, 9000} << 9000 << false;
        QTest::newRow("capacity 0") << 0 << QList<int>{3, 4} << QList<int>{0, 0} << QList<int>{0, 0}
                                    << QList<int>{9000, 9000} << 0 << false;
        QTest::newRow("area past the disk") << 0 << QList<int>{3, 4} << QList<int>{0, 0} << QList<int>{0, 2000}
                                            << QList<int>{9000, 9000} << 18000 << false;
        QTest::newRow("page named by the disk") << 0 << QList<int>{0, 4} << QList<int>{0, 0} << QList<int>{7000, 0}
                                                << QList<int>{1000, 1000} << 2000 << false;
        QTest::newRow("over the spare area") << 0 << QList<int>{2, 4} << QList<int>{1, 0} << QList<int>{4000, 0}
                                             << QList<int>{3000, 3000} << 6000 << false;
        QTest::newRow("over an absent member's area") << 0 << QList<int>{1, 4} << QList<int>{1, 0}
                                                      << QList<int>{4000, 0} << QList<int>{3000, 3000} << 6000 << false;
        QTest::newRow("beside the spare area") << 0 << QList<int>{2, 4} << QList<int>{1, 0} << QList<int>{5000, 0}
                                               << QList<int>{3000, 3000} << 6000 << true;
        QTest::newRow("over a present member naming the port") << 0 << QList<int>{4, 3} << QList<int>{1, 0}
                                                               << QList<int>{500, 0} << QList<int>{1000, 1000} << 2000
                                                               << false;
        QTest::newRow("port past the ports") << 0 << QList<int>{5, 4} << QList<int>{0, 0} << QList<int>{0, 0}
                                             << QList<int>{1000, 1000} << 2000 << false;
    }

    void impossibleRequestsAreRefusedBeforeAnyIo()
    {
        QFETCH(int, level);
        QFETCH(QList<int>, ports);
        QFETCH(QList<int>, pages);
        QFETCH(QList<int>, starts);
        QFETCH(QList<int>, sizes);
        QFETCH(int, capacity);
        QFETCH(bool, accepted);
        // A RAID 1 over ports 0 and 1 (member 1 absent but still recorded on its disk), a
        // spare area on port 2, a single-disk volume on port 3, a free port 4.
        auto info = Controller();
        NamedRaid(*info, 0, 2, "Half");
        fixture::MemberArea(*info, 0, 10000, 0, 0, 0, 0, 5000);
        fixture::MemberArea(*info, 1, 10000, 0, 0, 1, 0, 5000);
        info->ctrlRecord.raidPort[0].members[1].bPresent = 0;
        fixture::SpareArea(*info, 2, 10000, 0, 0, 5000);
        fixture::Raid(*info, 1, KV900_RAID_TYPE_SINGLE, 1);
        fixture::MemberArea(*info, 3, 10000, 0, 1, 0, 0, 10000);
        fixture::FreeDisk(*info, 4, 10000);
        if (QByteArray(QTest::currentDataTag()) == "over a present member naming the port") {
            // A RAID in slot 2 names port 4 although the disk records no page.
            fixture::Raid(*info, 2, KV900_RAID_TYPE_RAID, 2);
            RAID_MEMBER &member = info->ctrlRecord.raidPort[2].members[0];
            member = RAID_MEMBER{1, 0, 0, 4, 0, 1000};
        }
        Publish(*info);

        // The chip is there: anything sent would be in its log.
        configtest::Bench bench(configtest::kMirrorScenario, "/emu/configpage/rdisk%d");
        PromptLog prompts;
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        QSignalSpy handedOn(&page, &ConfigurationPage::showProgressMessage);
        peer.radio(level)->setEnabled(true);
        peer.radio(level)->setChecked(true);
        RAID_VOLUME &plan = peer.plan();
        std::memset(&plan, 0, sizeof(plan));
        plan.nLevel = uchar(level);
        plan.nCapacity = uint32_t(capacity);
        plan.nMemberCount = uchar(ports.size());
        for (int m = 0; m < ports.size(); ++m) {
            plan.memberPort[m] = uchar(ports[m]);
            plan.memberPage[m] = uchar(pages[m]);
            plan.memberStart[m] = uint32_t(starts[m]);
            plan.memberSize[m] = uint32_t(sizes[m]);
        }
        QCOMPARE(raidrequest::CheckCreateRequest(g_KirsaRaidAPI, *info, plan).isEmpty(), accepted);
        prompts.answer = QMessageBox::No;
        peer.apply()->setEnabled(true);
        QTest::mouseClick(peer.apply(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(prompts.prompts.size()), 1, kWaitMs);
        if (accepted) {
            QCOMPARE(prompts.questions(), 1);
        } else {
            QCOMPARE(prompts.questions(), 0);
            QCOMPARE(prompts.warnings().size(), 1);
        }
        QCOMPARE(handedOn.count(), 0);
        QVERIFY(!peer.worker().isRunning());
        QVERIFY(bench.configBlocks().empty());
    }

    // A plan the service rejected after entering members (RAID 10 cut to two disks, level
    // and capacity 0), or one of another level, is refused with a warning.
    void rejectedPlanIsNotSent()
    {
        auto info = Controller();
        for (uchar p = 0; p < 4; ++p)
            fixture::FreeDisk(*info, p, 6400);
        Publish(*info);
        PromptLog prompts;
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        QSignalSpy handedOn(&page, &ConfigurationPage::showProgressMessage);
        peer.radio(6)->setChecked(true);
        QCOMPARE(int(peer.plan().nLevel), 6);
        peer.plan().nMemberCount = 2;
        peer.plan().nLevel = 0;
        peer.plan().nCapacity = 0;
        QTest::mouseClick(peer.apply(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(prompts.prompts.size()), 1, kWaitMs);
        QCOMPARE(prompts.questions(), 0);
        QCOMPARE(prompts.warnings().size(), 1);
        QCOMPARE(handedOn.count(), 0);
        // A member-less plan: the question is asked and Yes does nothing.
        std::memset(&peer.plan(), 0, sizeof(RAID_VOLUME));
        QTest::mouseClick(peer.apply(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(prompts.prompts.size()), 2, kWaitMs);
        QCOMPARE(prompts.questions(), 1);
        QCOMPARE(handedOn.count(), 0);
    }

    // A refresh while the question is open: Yes sends nothing and says why.
    void refreshDuringTheQuestionSendsNothing()
    {
        auto info = PublishFreeDisks(2);
        PromptLog prompts;
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        QSignalSpy handedOn(&page, &ConfigurationPage::showProgressMessage);
        prompts.onQuestion = [&page] { page.slotRefreshGUIData(); };
        peer.radio(0)->setChecked(true);
        QTest::mouseClick(peer.apply(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prompts.warnings(), QStringList{raidrequest::ChangedWhileAskingText()}, kWaitMs);
        QCOMPARE(handedOn.count(), 0);
        QVERIFY(!peer.worker().isRunning());
    }

    // Passwords: a new RAID with the box checked needs one before the question; deleting
    // RAIDs with a password takes theirs or the controller's chip bytes, compared as
    // stored, and an empty field is refused first (all-zero chip bytes never match).
    void passwords_data()
    {
        QTest::addColumn<QByteArray>("chipBytes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pageText"); // -1: the question is asked
        QTest::newRow("empty field") << QByteArray(8, '\0') << QString() << 3;
        QTest::newRow("wrong password") << QByteArray(8, '\0') << QStringLiteral("nope") << 4;
        QTest::newRow("the RAIDs' password") << QByteArray(8, '\0') << QStringLiteral("pw") << -1;
        QTest::newRow("the chip bytes") << QByteArray("Ab3$\0\0\0\0", 8) << QStringLiteral("Ab3$") << -1;
    }

    void passwords()
    {
        QFETCH(QByteArray, chipBytes);
        QFETCH(QString, typed);
        QFETCH(int, pageText);
        auto info = Controller();
        MirrorWithSpare(*info, "pw");
        std::memcpy(info->ctrlRecord.ctrlPassword, chipBytes.constData(), 8);
        Publish(*info);
        PromptLog prompts;
        prompts.answer = QMessageBox::No;
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        peer.radio(7)->setChecked(true);
        QVERIFY(peer.passwordBox()->isChecked());
        QVERIFY(!peer.apply()->isEnabled());
        // The box cannot be unchecked while the RAIDs carry a password.
        peer.passwordBox()->setChecked(false);
        QVERIFY(peer.passwordBox()->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(prompts.warnings().size(), 1, kWaitMs);
        prompts.prompts.clear();

        QTest::keyClicks(peer.passwordEdit(), typed);
        peer.apply()->setEnabled(true);
        QTest::mouseClick(peer.apply(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(prompts.prompts.size()), 1, kWaitMs);
        if (pageText < 0)
            QCOMPARE(prompts.questions(), 1);
        else
            QCOMPARE(prompts.warnings(), QStringList{QCoreApplication::translate("CKirsaRaidAPI", st_szPageMsgText[pageText])});
    }

    void creationPasswordIsAskedBeforeTheQuestion()
    {
        auto info = PublishFreeDisks(2);
        PromptLog prompts;
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        peer.radio(0)->setChecked(true);
        peer.passwordBox()->setChecked(true);
        QVERIFY(!peer.apply()->isEnabled());
        QTest::keyClicks(peer.passwordEdit(), QStringLiteral("a "));
        QTRY_COMPARE_WITH_TIMEOUT(prompts.warnings().size(), 1, kWaitMs);
        QVERIFY(prompts.warnings().first().endsWith(QStringLiteral("{%1}").arg(szKirsaPassword)));
        QVERIFY(peer.passwordEdit()->text().isEmpty());
        peer.apply()->setEnabled(true);
        QTest::mouseClick(peer.apply(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prompts.warnings().size(), 2, kWaitMs);
        QCOMPARE(prompts.questions(), 0);
    }

    // Garbled records from the chip (counts, ports, pages and levels out of range) are
    // shown without reading past any table.
    void garbledRecordsAreContained()
    {
        auto info = Controller();
        RAID_PORT &raid = NamedRaid(*info, 4, 255, "Odd");
        raid.nLevel = 99;
        raid.nCapacity = 0xFFFFFFFF;
        for (RAID_MEMBER &member : raid.members)
            member = RAID_MEMBER{1, 0, 7, 200, 0xFFFFFFF0, 0xFFFFFFF0};
        SATA_PORT &disk = info->ctrlRecord.sataPort[0];
        disk.nState = KV900_DISK_RAID_PAGES;
        disk.nCapacity = 100;
        disk.nPage0Type = 1;
        disk.nPage0Raid = 4;
        disk.nPage0Member = 250;
        disk.nPage1Type = KV900_PAGE_SPARE;
        disk.nPage1Start = 0xFFFFFFFF;
        disk.nPage1Size = 0xFFFFFFFF;
        fixture::FreeDisk(*info, 1, 0xFFFFFFFF);
        fixture::FreeDisk(*info, 2, 0xFFFFFFFF);
        Publish(*info);
        PromptLog prompts;
        ConfigurationPage page(&Background(), 0);
        ConfigurationPageTestPeer peer(page);
        QCOMPARE(peer.row(0).at(2), QString());
        peer.radio(7)->setChecked(true);
        peer.radio(0)->setChecked(true);
        QCOMPARE(peer.row(1).at(4), QStringLiteral("D2, D3"));
        QVERIFY(peer.tile(5)->isVisibleTo(&page));
    }
};

QTEST_MAIN(TestConfigPage)
#include "test_configpage.moc"
