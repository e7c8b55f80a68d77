// The advanced configuration page in the real main window, offscreen: member planning
// as disks are ticked, the capacity slider and spin box, the deletion choice and its
// passwords, refresh and selection, over controller records put into the service's
// cache.
#include "tests/config/AdvPageFixtures.h"
#include "tests/config/OfferLayouts.h"

#include "config/RaidRequest.h"

#include <QScrollBar>

#include <random>

using advtest::AllLevels;
using advtest::Prompts;
using advtest::UseRecord;
using advtest::Window;

Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {

// Layouts of the planning table; every disk has 3200 units unless said otherwise.
enum Layout {
    FreeDisks,      // ports 0, 1 (2000 units), 2 free
    Page0Used,      // port 0: a member area on page 0 (0, 1000); port 1, 2 free
    Page0UsedAt100, // the same area starting at 100
    Page1Used,      // port 0: a member area on page 1 (500, 1000); ports 1, 2 free
    Page1UsedAt5,   // the same area starting at 5
    MemberAndSpare, // port 0: member area on page 0, spare area on page 1; ports 1, 2 free
    RejectedPage,   // port 0: page 0 names a member that is not present; ports 1, 2 free
};

std::unique_ptr<KV900_CONTROLLER_INFO> LayoutRecord(int nLayout)
{
    auto info = AllLevels();
    fixture::FreeDisk(*info, 1, nLayout == FreeDisks ? 2000 : 3200);
    fixture::FreeDisk(*info, 2, 3200);
    if (nLayout == FreeDisks) {
        fixture::FreeDisk(*info, 0, 3200);
        return info;
    }
    // RAID slot 0: the area on port 0 and one on port 4, which has no room left.
    fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
    const uchar nPage = (nLayout == Page1Used || nLayout == Page1UsedAt5) ? 1 : 0;
    const uint32_t nStart = nLayout == Page0UsedAt100 ? 100 : nLayout == Page1Used ? 500 : nLayout == Page1UsedAt5 ? 5 : 0;
    fixture::MemberArea(*info, 0, 3200, nPage, 0, 0, nStart, 1000);
    fixture::MemberArea(*info, 4, 1001, 0, 0, 1, 0, 1000);
    if (nLayout == MemberAndSpare) {
        SATA_PORT &disk = info->ctrlRecord.sataPort[0];
        disk.nPage1Type = KV900_PAGE_SPARE;
        disk.nPage1Start = 1000;
        disk.nPage1Size = 1000;
    }
    if (nLayout == RejectedPage)
        info->ctrlRecord.raidPort[0].members[0].bPresent = 0;
    return info;
}

// n free disks of 3200 units at ports 0..n-1, every level offered.
std::unique_ptr<KV900_CONTROLLER_INFO> FreeDisksRecord(int n)
{
    auto info = AllLevels();
    for (int port = 0; port < n; ++port)
        fixture::FreeDisk(*info, uchar(port), 3200);
    return info;
}

// Tiles of one chart row that are shown, as [left, right) pixel ranges by column.
QList<QPair<int, int>> ShownAreas(const ConfigurationAdvPageTestPeer &page, int port)
{
    QList<QPair<int, int>> areas;
    for (int c = 1; c <= 4; ++c) {
        const DiskChart *tile = page.tile(port * 5 + c);
        if (!tile->isHidden() && tile->width() > 0)
            areas.append({tile->x(), tile->x() + tile->width()});
    }
    return areas;
}

} // namespace

class TestConfigAdvPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        // No device node exists behind this pattern: nothing here talks to a chip.
        qputenv("KIRSA_RAW_DEVICE_PATTERN", QByteArray("/nonexistent/raidwarden/rdisk%d"));
    }
    void cleanup() { advtest::ClearCache(); }

    void memberPlanning_data();
    void memberPlanning();
    void diskChoiceMatchesThePlan_data();
    void diskChoiceMatchesThePlan();
    void planFollowsUntickingAndKeepsSizes();
    void sliderBoundsAndSizes_data();
    void sliderBoundsAndSizes();
    void sliderEchoProtocol();
    void controlsSitUnderTheLastRow();
    void mixedPasswordsWarnAndUntick();
    void deletionPasswords();
    void passwordBoxStaysCheckedForProtectedRaids();
    void hatchesAreTheAreasTheRequestRecords();
    void tableScrollsToTheLastMarkedAndThePlannedRow();
    void deletionWithoutDisksOrWithTooManyIsRefused_data();
    void deletionWithoutDisksOrWithTooManyIsRefused();
    void refreshClearsTheBusyFlagOnlyWithData();
    void refreshKeepsTheLevelAndDropsTheDisks();
    void levelChoiceUnticksWithoutADiskChoice();
    void noOverlapOverRandomLayouts();
};

// Members by tick sequence: [port, page, start, size] each, in the order of ticking. A
// negative tick unticks that port; a port whose disk cannot take a member stays
// disabled and its tick counts for nothing.
void TestConfigAdvPage::memberPlanning_data()
{
    QTest::addColumn<int>("nLayout");
    QTest::addColumn<int>("nLevel");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<QList<QList<int>>>("members");
    using M = QList<QList<int>>;
    QTest::newRow("free disks shrink to the smallest") << int(FreeDisks) << 0 << QList<int>{0, 1}
                                                      << QList<int>{0, 1, 2} << M{{0, 0, 0, 1999}, {1, 0, 0, 1999}};
    QTest::newRow("members in ticking order") << int(FreeDisks) << 5 << QList<int>{2, 1, 0} << QList<int>{0, 1, 2}
                                              << M{{2, 0, 0, 1999}, {1, 0, 0, 1999}, {0, 0, 0, 1999}};
    QTest::newRow("LARGE keeps its own sizes") << int(FreeDisks) << 2 << QList<int>{0, 1, 2} << QList<int>{0, 1, 2}
                                               << M{{0, 0, 0, 3199}, {1, 0, 0, 1999}, {2, 0, 0, 3199}};
    QTest::newRow("page 0 in use") << int(Page0Used) << 0 << QList<int>{1, 0} << QList<int>{0, 1, 2}
                                   << M{{1, 0, 0, 2199}, {0, 1, 1000, 2199}};
    QTest::newRow("page 0 in use from 100") << int(Page0UsedAt100) << 2 << QList<int>{0, 1} << QList<int>{0, 1, 2}
                                            << M{{0, 1, 1100, 2099}, {1, 0, 0, 3199}};
    QTest::newRow("page 1 in use") << int(Page1Used) << 1 << QList<int>{0, 1} << QList<int>{0, 1, 2}
                                   << M{{0, 0, 0, 500}, {1, 0, 0, 500}};
    QTest::newRow("page 1 in use from 5") << int(Page1UsedAt5) << 0 << QList<int>{0, 1, 2} << QList<int>{1, 2}
                                          << M{{1, 0, 0, 3199}, {2, 0, 0, 3199}};
    QTest::newRow("member and spare") << int(MemberAndSpare) << 0 << QList<int>{0, 1, 2} << QList<int>{1, 2}
                                      << M{{1, 0, 0, 3199}, {2, 0, 0, 3199}};
    QTest::newRow("a page the service rejects") << int(RejectedPage) << 0 << QList<int>{0, 1, 2}
                                                << QList<int>{1, 2} << M{{1, 0, 0, 3199}, {2, 0, 0, 3199}};
}

void TestConfigAdvPage::memberPlanning()
{
    QFETCH(int, nLayout);
    QFETCH(int, nLevel);
    QFETCH(QList<int>, ticks);
    QFETCH(QList<int>, offered);
    QFETCH(QList<QList<int>>, members);
    UseRecord(*LayoutRecord(nLayout));
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.chooseLevel(nLevel);
    for (int port = 0; port < KV900_MAX_PORTS; ++port)
        QCOMPARE(page.disk(port)->isEnabled() && !page.disk(port)->isHidden(), offered.contains(port));
    for (int tick : ticks)
        page.tick(std::abs(tick), tick >= 0);

    const RAID_VOLUME &plan = page.plan();
    QCOMPARE(int(plan.nLevel), nLevel);
    QCOMPARE(int(plan.nMemberCount), int(members.size()));
    for (int m = 0; m < int(members.size()); ++m) {
        const QList<int> &expected = members[m];
        QCOMPARE(int(plan.memberPort[m]), expected[0]);
        QCOMPARE(int(plan.memberPage[m]), expected[1]);
        QCOMPARE(plan.memberStart[m], uint32_t(expected[2]));
        QCOMPARE(plan.memberSize[m], uint32_t(expected[3]));
        // The row is drawn where the planner put the area: behind a used page 0 in
        // column 2, else in column 1, pressable, and overlapping no other tile.
        const int port = expected[0];
        QCOMPARE(page.plannedTileId(port), port * 5 + (expected[1] == 1 ? 2 : 1));
        QVERIFY(page.tile(page.plannedTileId(port))->toolTip().contains(QStringLiteral("(M%1)").arg(m)));
        const auto areas = ShownAreas(page, port);
        for (int a = 1; a < areas.size(); ++a)
            QVERIFY(areas[a - 1].second <= areas[a].first || areas[a].second <= areas[a - 1].first);
    }
    QCOMPARE(plan.nCapacity, g_KirsaRaidAPI.CalculateRaidCapacity(&plan));
    // The table lists the planned RAID's disks.
    QList<QTableWidgetItem *> planned = page.table()->findItems(QStringLiteral("D%1").arg(members[0][0] + 1),
                                                                Qt::MatchStartsWith);
    QVERIFY(!planned.isEmpty());
    QCOMPARE(planned.last()->foreground().color(), QColor(Qt::blue));
}

// The disks offered for ticking are exactly the disks the one-click plan counts, and
// each of them becomes a member: a disk that cannot take one is not offered.
void TestConfigAdvPage::diskChoiceMatchesThePlan_data()
{
    QTest::addColumn<int>("nLayout");
    QTest::addColumn<QList<int>>("ports");
    QTest::newRow("three free disks") << int(offerlayout::ThreeFree) << QList<int>{0, 1, 2};
    QTest::newRow("page 1 running to the disk's end") << int(offerlayout::Page1ToTheEnd) << QList<int>{0, 1};
    QTest::newRow("a present member on a free disk") << int(offerlayout::NamedByAMember) << QList<int>{0, 1};
    QTest::newRow("single-disk volume before a member area") << int(offerlayout::SingleBeforeRaid)
                                                             << QList<int>{0, 1};
}

void TestConfigAdvPage::diskChoiceMatchesThePlan()
{
    QFETCH(int, nLayout);
    QFETCH(QList<int>, ports);
    const auto info = offerlayout::Record(nLayout);
    UseRecord(*info);
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.chooseLevel(KV900_LEVEL_LARGE);
    QList<int> offered;
    for (int port = 0; port < KV900_MAX_PORTS; ++port)
        if (page.disk(port)->isEnabled() && !page.disk(port)->isHidden())
            offered << port;
    QCOMPARE(offered, ports);
    for (int port : offered)
        page.tick(port);
    RAID_VOLUME plan;
    QVERIFY(g_KirsaRaidAPI.CalculateNewBasicRaidInfo(info.get(), KV900_LEVEL_LARGE, &plan));
    QCOMPARE(int(page.plan().nMemberCount), int(plan.nMemberCount));
    for (int m = 0; m < plan.nMemberCount; ++m)
        QCOMPARE(int(page.plan().memberPort[m]), int(plan.memberPort[m]));
}

// Unticking keeps the others' sizes; down to one disk the plan is empty; a second tick
// of the same list changes nothing; the member index never passes 4.
void TestConfigAdvPage::planFollowsUntickingAndKeepsSizes()
{
    auto info = AllLevels();
    for (uchar port = 0; port < KV900_MAX_PORTS; ++port)
        fixture::FreeDisk(*info, port, port == 1 ? 2000 : 3200);
    UseRecord(*info);
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.chooseLevel(KV900_LEVEL_RAID0);
    for (int port = 0; port < KV900_MAX_PORTS; ++port)
        page.tick(port);
    QCOMPARE(int(page.plan().nMemberCount), 5);
    QVERIFY(page.apply()->isEnabled());

    page.tick(1, false);
    QCOMPARE(int(page.plan().nMemberCount), 4);
    QCOMPARE(QList<int>({page.plan().memberPort[0], page.plan().memberPort[1], page.plan().memberPort[2],
                         page.plan().memberPort[3]}),
             QList<int>({0, 2, 3, 4}));
    for (int m = 0; m < 4; ++m)
        QCOMPARE(page.plan().memberSize[m], 1999u);
    QCOMPARE(page.plan().nCapacity, 4 * 1999u);
    // The unticked disk's row shows its whole free space again, nothing pressable.
    QVERIFY(!page.tile(1 * 5 + 1)->isPressSignalOn());
    QVERIFY(page.tile(1 * 5 + 1)->text().contains(QStringLiteral("62.50 GB")));

    for (int port : {0, 2, 3})
        page.tick(port, false);
    QCOMPARE(int(page.plan().nMemberCount), 0);
    QCOMPARE(page.plan().nCapacity, 0u);
    QCOMPARE(int(page.plan().nLevel), int(KV900_LEVEL_RAID0));
    QVERIFY(!page.apply()->isEnabled());
    QVERIFY(!page.tile(4 * 5 + 1)->isPressSignalOn());
}

// The slider's bounds come from the members' areas: three 100 GB disks give 1.97 to
// 99.97 GB and 1 to 99; an area of 3217 units and 50.99 typed give 1617 units a member;
// LARGE is bounded by the pressed disk alone; a member behind a used page 0 opens it.
void TestConfigAdvPage::sliderBoundsAndSizes_data()
{
    QTest::addColumn<int>("nLevel");
    QTest::addColumn<QList<int>>("capacities"); // 0: page 0 holds 1000 units of a RAID
    QTest::addColumn<int>("nPressed");
    QTest::addColumn<double>("dMinimum");
    QTest::addColumn<double>("dMaximum");
    QTest::addColumn<int>("nSliderMaximum");
    QTest::addColumn<double>("dTyped");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("three 100 GB disks") << 5 << QList<int>{3200, 3200, 3200} << 0 << 1.97 << 99.97 << 99 << 40.0
                                        << QList<int>{40 * 32 + 31, 40 * 32 + 31, 40 * 32 + 31};
    QTest::newRow("3217 units and 50.99 typed") << 5 << QList<int>{3218, 3300, 3400} << 1 << 1.53 << 100.53 << 100
                                                << 50.99 << QList<int>{1617, 1617, 1617};
    QTest::newRow("LARGE bounded by its disk") << 2 << QList<int>{1600, 6400} << 1 << 1.97 << 199.97 << 199 << 150.0
                                               << QList<int>{1599, 150 * 32 + 31};
    QTest::newRow("member behind a used page 0") << 0 << QList<int>{0, 3200} << 0 << 1.72 << 68.72 << 68 << 20.0
                                                 << QList<int>{20 * 32 + 23, 20 * 32 + 23};
}

void TestConfigAdvPage::sliderBoundsAndSizes()
{
    QFETCH(int, nLevel);
    QFETCH(QList<int>, capacities);
    QFETCH(int, nPressed);
    QFETCH(double, dMinimum);
    QFETCH(double, dMaximum);
    QFETCH(int, nSliderMaximum);
    QFETCH(double, dTyped);
    QFETCH(QList<int>, sizes);
    auto info = AllLevels();
    fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
    fixture::MemberArea(*info, 4, 1001, 0, 0, 1, 0, 1000);
    for (int port = 0; port < int(capacities.size()); ++port) {
        if (capacities[port] == 0)
            fixture::MemberArea(*info, uchar(port), 3200, 0, 0, 0, 0, 1000);
        else
            fixture::FreeDisk(*info, uchar(port), uint32_t(capacities[port]));
    }
    UseRecord(*info);
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.chooseLevel(nLevel);
    for (int port = 0; port < int(capacities.size()); ++port)
        page.tick(port);
    QVERIFY(!page.slider()->isEnabled());
    page.pressPlannedTile(nPressed);

    QCOMPARE(page.sliderTile(), page.plannedTileId(nPressed));
    QVERIFY(page.slider()->isEnabled() && page.spinBox()->isEnabled());
    QCOMPARE(page.spinBox()->minimum(), dMinimum);
    QCOMPARE(page.spinBox()->maximum(), dMaximum);
    QCOMPARE(page.slider()->minimum(), 1);
    QCOMPARE(page.slider()->maximum(), nSliderMaximum);
    QCOMPARE(page.tile(page.sliderTile())->brush().color(), QColor(QStringLiteral("darkred")));

    page.spinBox()->setValue(dTyped);
    QCOMPARE(page.slider()->value(), int(dTyped));
    for (int m = 0; m < int(sizes.size()); ++m)
        QCOMPARE(page.plan().memberSize[m], uint32_t(sizes[m]));
    QCOMPARE(page.plan().nCapacity, g_KirsaRaidAPI.CalculateRaidCapacity(&page.plan()));
    // No member ever passes its disk's area, even at the top of the range.
    page.spinBox()->setValue(page.spinBox()->maximum());
    for (int m = 0; m < int(sizes.size()); ++m) {
        uint32_t nArea = 0;
        QVERIFY(g_KirsaRaidAPI.GetNewMemberArea(info.get(), page.plan().memberPort[m], nullptr, nullptr, &nArea));
        QVERIFY(page.plan().memberSize[m] <= nArea);
    }
}

// Dragging mirrors every step into the spin box and recomputes once, on release; a
// page step recomputes at once; the same whole GB typed does not swallow the next move.
void TestConfigAdvPage::sliderEchoProtocol()
{
    auto info = FreeDisksRecord(3);
    UseRecord(*info);
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.chooseLevel(KV900_LEVEL_RAID5);
    for (int port = 0; port < 3; ++port)
        page.tick(port);
    page.pressPlannedTile(2);
    QSlider *slider = page.slider();
    QDoubleSpinBox *spin = page.spinBox();
    spin->setValue(10.0);
    QCOMPARE(page.plan().memberSize[0], 10 * 32 + 31u);

    slider->setSliderDown(true);
    for (int v = 11; v <= 90; ++v) {
        slider->setSliderPosition(v);
        QCOMPARE(spin->value(), v + 0.97);
        QCOMPARE(page.plan().memberSize[0], 10 * 32 + 31u);
    }
    slider->setSliderDown(false);
    QCOMPARE(page.plan().memberSize[0], 90 * 32 + 31u);
    QCOMPARE(page.plan().nCapacity, 2 * (90 * 32 + 31u));

    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageDown);
    QCOMPARE(slider->value(), 90 - slider->pageStep());
    QCOMPARE(page.plan().memberSize[0], uint32_t(slider->value()) * 32 + 31u);

    // An arrow key moves both controls but leaves the plan for the next release.
    const uint32_t nBefore = page.plan().memberSize[0];
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(spin->value(), slider->value() + 0.97);
    QCOMPARE(page.plan().memberSize[0], nBefore);

    // The same whole GB typed: the slider stays, and its next move is still mirrored.
    const int nWhole = slider->value();
    spin->setValue(nWhole + 0.25);
    QCOMPARE(slider->value(), nWhole);
    QCOMPARE(page.plan().memberSize[0], uint32_t(nWhole) * 32 + 31u);
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(spin->value(), nWhole + 1 + 0.97);

    // Ticking another disk closes the controls and puts the red look back.
    const int nTile = page.sliderTile();
    page.tick(2, false);
    QCOMPARE(page.sliderTile(), -1);
    QVERIFY(!slider->isEnabled());
    QVERIFY(!spin->isEnabled());
    QVERIFY(page.tile(nTile)->brush().color() != QColor(QStringLiteral("darkred")));
}

// Free-disk rows from y 118, 43 apart; the controls under the last one: y 333 for five.
void TestConfigAdvPage::controlsSitUnderTheLastRow()
{
    auto info = FreeDisksRecord(KV900_MAX_PORTS);
    UseRecord(*info);
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.chooseLevel(KV900_LEVEL_RAID0);
    QCOMPARE(page.slider()->geometry(), QRect(295, 333, 284, 20));
    QCOMPARE(page.spinBox()->geometry(), QRect(210, 333, 80, 20));
    QVERIFY(!page.slider()->isHidden() && !page.slider()->isEnabled());
    for (int port = 0; port < KV900_MAX_PORTS; ++port) {
        QCOMPARE(page.tile(port * 5)->nChartRow, port);
        QCOMPARE(page.disk(port)->geometry(), QRect(173, 118 + 43 * port + 13, 14, 14));
    }
    page.tick(0);
    page.tick(3);
    page.pressPlannedTile(3);
    QCOMPARE(page.slider()->geometry(), QRect(295, 333, 284, 20));
    QCOMPARE(page.spinBox()->geometry(), QRect(208, 333, 80, 20));
    QCOMPARE(page.tile(16)->brush().color(), QColor(QStringLiteral("darkred")));
    page.pressPlannedTile(0);
    QCOMPARE(page.tile(16)->brush().color(), QColor(Qt::red));
    QCOMPARE(page.tile(1)->brush().color(), QColor(QStringLiteral("darkred")));
}

// Three RAIDs, the third ticked with another password: the warning comes twice and
// every box ends unticked.
void TestConfigAdvPage::mixedPasswordsWarnAndUntick()
{
    auto info = AllLevels();
    for (uchar slot = 0; slot < 3; ++slot) {
        fixture::Raid(*info, slot, KV900_RAID_TYPE_RAID, 2);
        advtest::SetText(info->ctrlRecord.raidPort[slot].szName, 41, "R");
        std::memcpy(info->ctrlRecord.raidPort[slot].raidPassword, slot == 2 ? "other" : "same", 5);
        fixture::MemberArea(*info, uchar(slot), 3200, 0, slot, 0, 0, 1000);
        fixture::MemberArea(*info, uchar(slot), 3200, 1, slot, 1, 1000, 1000);
    }
    UseRecord(*info);
    Prompts prompts;
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.deleteRadio()->setChecked(true);
    page.raid(0)->setChecked(true);
    page.raid(1)->setChecked(true);
    QCOMPARE(prompts.count(QMessageBox::Warning), 0);
    QVERIFY(page.passwordBox()->isChecked());
    page.raid(2)->setChecked(true);
    QCOMPARE(prompts.count(QMessageBox::Warning), 2);
    for (int slot = 0; slot < 3; ++slot)
        QVERIFY(!page.raid(slot)->isChecked());
    QCOMPARE(page.deleteCount(), 0);
    QVERIFY(!page.passwordBox()->isEnabled());
    QVERIFY(!page.apply()->isEnabled());
}

// The common password and the chip's eight bytes are taken; a prefix of the password
// is refused at Apply, before any question.
void TestConfigAdvPage::deletionPasswords()
{
    auto info = AllLevels();
    fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
    std::memcpy(info->ctrlRecord.raidPort[0].raidPassword, "abcd", 4);
    std::memcpy(info->ctrlRecord.ctrlPassword, "Q7%kmnop", 8);
    fixture::MemberArea(*info, 0, 3200, 0, 0, 0, 0, 1000);
    fixture::MemberArea(*info, 1, 3200, 0, 0, 1, 0, 1000);
    UseRecord(*info);
    Prompts prompts;
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.deleteRadio()->setChecked(true);
    page.raid(0)->setChecked(true);
    QVERIFY(page.passwordBox()->isChecked());
    QVERIFY(!page.apply()->isEnabled());

    const struct {
        QString szTyped;
        bool bAsked;
    } cases[] = {{QStringLiteral("abc"), false},
                 {QStringLiteral("abcd"), true},
                 {QStringLiteral("Q7%kmnop"), true},
                 {QStringLiteral("Q7%k"), false},
                 {QStringLiteral("abcde"), false}};
    for (const auto &c : cases) {
        prompts.seen.clear();
        page.passwordEdit()->setText(c.szTyped);
        emit page.passwordEdit()->textEdited(c.szTyped);
        page.apply()->setEnabled(true);
        page.apply()->click();
        QCOMPARE(prompts.questions(), c.bAsked ? 1 : 0);
        if (!c.bAsked)
            QVERIFY(prompts.last().contains(QStringLiteral("wrong")));
    }
}

// Unchecking the password box for protected RAIDs checks it again with a warning.
void TestConfigAdvPage::passwordBoxStaysCheckedForProtectedRaids()
{
    auto info = AllLevels();
    fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 2);
    std::memcpy(info->ctrlRecord.raidPort[1].raidPassword, "pw", 2);
    fixture::MemberArea(*info, 0, 3200, 0, 1, 0, 0, 1000);
    fixture::MemberArea(*info, 1, 3200, 0, 1, 1, 0, 1000);
    UseRecord(*info);
    Prompts prompts;
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.deleteRadio()->setChecked(true);
    page.raid(1)->setChecked(true);
    page.passwordBox()->setChecked(false);
    QVERIFY(page.passwordBox()->isChecked());
    QCOMPARE(prompts.count(QMessageBox::Warning), 1);
    QVERIFY(prompts.last().contains(QStringLiteral("could NOT uncheck")));
}

// The ticked RAIDs' areas are hatched exactly as the deletion request records them: a
// disk carrying a spare of one ticked RAID and a member area of another has both hatched.
void TestConfigAdvPage::hatchesAreTheAreasTheRequestRecords()
{
    auto info = AllLevels();
    for (uchar slot = 0; slot < 2; ++slot) {
        fixture::Raid(*info, slot, KV900_RAID_TYPE_RAID, 2);
        advtest::SetText(info->ctrlRecord.raidPort[slot].szName, 41, slot == 0 ? "A" : "B");
        advtest::SetText(info->ctrlRecord.raidPort[slot].szSerial, 21, slot == 0 ? "SER-A" : "SER-B");
    }
    fixture::MemberArea(*info, 0, 3200, 0, 0, 0, 0, 1000);
    fixture::MemberArea(*info, 1, 3200, 0, 0, 1, 0, 1000);
    fixture::MemberArea(*info, 2, 3200, 1, 1, 0, 1000, 1000);
    fixture::MemberArea(*info, 3, 3200, 0, 1, 1, 0, 1000);
    SATA_PORT &disk = info->ctrlRecord.sataPort[2];
    disk.nPage0Type = KV900_PAGE_SPARE;
    disk.nPage0Size = 1000;
    advtest::SetText(disk.szPage0RaidName, 41, "A");
    advtest::SetText(disk.szPage0RaidSerial, 21, "SER-A");
    fixture::FreeDisk(*info, 4, 3200);
    UseRecord(*info);
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.deleteRadio()->setChecked(true);
    auto hatched = [&](int id) { return !page.tile(id)->isHidden() && page.tile(id)->brush().style() == Qt::DiagCrossPattern; };
    QVERIFY(!hatched(2 * 5 + 1) && !hatched(2 * 5 + 2));
    page.raid(0)->setChecked(true);
    QVERIFY(hatched(0 * 5 + 1) && hatched(1 * 5 + 1) && hatched(2 * 5 + 1));
    QVERIFY(!hatched(2 * 5 + 2) && !hatched(3 * 5 + 1));
    page.raid(1)->setChecked(true);
    QVERIFY(hatched(2 * 5 + 1) && hatched(2 * 5 + 2) && hatched(3 * 5 + 1));
    QVERIFY(!hatched(4 * 5 + 1));
}

// RAIDs in slots 0, 1 and 3, slots 0 and 3 ticked: the table, a row high, ends scrolled
// to the last marked row; a planned RAID's row below them is scrolled to as well.
void TestConfigAdvPage::tableScrollsToTheLastMarkedAndThePlannedRow()
{
    auto info = AllLevels();
    const uchar raidSlots[3] = {0, 1, 3};
    for (uchar k = 0; k < 3; ++k) {
        fixture::Raid(*info, raidSlots[k], KV900_RAID_TYPE_RAID, 2);
        advtest::SetText(info->ctrlRecord.raidPort[raidSlots[k]].szName, 41, k == 0 ? "A" : k == 1 ? "B" : "C");
        fixture::MemberArea(*info, uchar(k), 3200, 0, raidSlots[k], 0, 0, 1000);
        fixture::MemberArea(*info, uchar(k + 1), 3200, 1, raidSlots[k], 1, 1000, 1000);
    }
    UseRecord(*info);
    QPixmap background(609, 391);
    ConfigurationAdvPage adv(&background, 0);
    adv.show();
    QVERIFY(QTest::qWaitForWindowExposed(&adv));
    const ConfigurationAdvPageTestPeer page(adv);
    page.deleteRadio()->setChecked(true);
    page.raid(0)->setChecked(true);
    page.raid(3)->setChecked(true);
    QTableWidget *table = page.table();
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("C"));
    QCOMPARE(table->item(2, 0)->foreground().color(), QColor(Qt::red));
    QTRY_VERIFY(table->viewport()->rect().contains(table->visualItemRect(table->item(2, 0))));
    QVERIFY(table->verticalScrollBar()->value() > 0);

    // The planned RAID's row, below the three, is scrolled to as well.
    page.createRadio()->setChecked(true);
    page.chooseLevel(KV900_LEVEL_RAID0);
    page.tick(0);
    page.tick(3);
    QCOMPARE(table->rowCount(), 4);
    QTRY_VERIFY(table->viewport()->rect().contains(table->visualItemRect(table->item(3, 1))));
}

// A ticked RAID with no disk to record, or one whose records name six disks, is refused
// with a warning before any question; its areas are not hatched.
void TestConfigAdvPage::deletionWithoutDisksOrWithTooManyIsRefused_data()
{
    QTest::addColumn<bool>("bTooMany");
    QTest::newRow("no disk to record") << false;
    QTest::newRow("six disks") << true;
}

void TestConfigAdvPage::deletionWithoutDisksOrWithTooManyIsRefused()
{
    QFETCH(bool, bTooMany);
    auto info = AllLevels();
    fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, bTooMany ? 5 : 2);
    RAID_PORT &raid = info->ctrlRecord.raidPort[0];
    advtest::SetText(raid.szName, 41, "Lost");
    advtest::SetText(raid.szSerial, 21, "S-LOST");
    for (uchar m = 0; m < (bTooMany ? 5 : 2); ++m)
        fixture::MemberArea(*info, m, 3200, 0, 0, m, 0, 1000);
    if (bTooMany) {
        // A spare page that names the RAID on a disk that is also its member.
        SATA_PORT &disk = info->ctrlRecord.sataPort[0];
        disk.nPage1Type = KV900_PAGE_SPARE;
        disk.nPage1Start = 1000;
        disk.nPage1Size = 1000;
        std::memcpy(disk.szPage1RaidName, raid.szName, sizeof(disk.szPage1RaidName));
        std::memcpy(disk.szPage1RaidSerial, raid.szSerial, sizeof(disk.szPage1RaidSerial));
    } else {
        for (uchar m = 0; m < 2; ++m)
            raid.members[m].bPresent = 0;
    }
    UseRecord(*info);
    Prompts prompts;
    prompts.answer = QMessageBox::Yes;
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.deleteRadio()->setChecked(true);
    page.raid(0)->setChecked(true);
    QVERIFY(page.apply()->isEnabled());
    page.apply()->click();
    QCOMPARE(prompts.questions(), 0);
    QCOMPARE(prompts.count(QMessageBox::Warning), 1);
    QVERIFY(!page.workerRunning());
    QCOMPARE(w.peer->pendingRequest(), uchar(0));
}

// The busy flag is cleared by the first refresh that finds controller data, and kept
// while no controller is known at all.
void TestConfigAdvPage::refreshClearsTheBusyFlagOnlyWithData()
{
    auto info = AllLevels();
    fixture::FreeDisk(*info, 0, 3200);
    UseRecord(*info);
    Window w;
    advtest::ClearCache();
    g_KirsaRaidAPI.SetInitState(false);
    g_KirsaRaidAPI.SetRaidConfigureChange(true);
    w.adv().slotRefreshGUIData();
    QVERIFY(g_KirsaRaidAPI.IsRaidConfigure());

    UseRecord(*info);
    w.adv().slotRefreshGUIData();
    QVERIFY(!g_KirsaRaidAPI.IsRaidConfigure());
}

// A RAID 10 waits for four disks before Apply; a refresh keeps a level that is still
// possible and drops the chosen disks; one that is no longer possible leaves no level.
void TestConfigAdvPage::refreshKeepsTheLevelAndDropsTheDisks()
{
    auto info = FreeDisksRecord(4);
    UseRecord(*info);
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.chooseLevel(KV900_LEVEL_RAID10);
    // A RAID 10 keeps Apply disabled until four disks are ticked.
    for (int port = 0; port < 4; ++port) {
        page.tick(port);
        QCOMPARE(page.apply()->isEnabled(), port == 3);
    }
    w.adv().slotRefreshGUIData();
    QVERIFY(page.level(KV900_LEVEL_RAID10)->isChecked());
    QCOMPARE(int(page.plan().nMemberCount), 0);
    for (int port = 0; port < 4; ++port)
        QVERIFY(!page.disk(port)->isChecked() && page.disk(port)->isEnabled());
    QVERIFY(!page.apply()->isEnabled());

    info->ctrlRecord.sataPort[3].nState = 0;
    UseRecord(*info);
    w.adv().slotRefreshGUIData();
    QCOMPARE(w.adv().GetCheckedRadioIndex(), -1);
    QVERIFY(!page.level(KV900_LEVEL_RAID10)->isEnabled());
}

// Choosing a level unticks the disks without a disk choice, so no plan of the old
// ticks survives, and the chart's reset unticks quietly too.
void TestConfigAdvPage::levelChoiceUnticksWithoutADiskChoice()
{
    auto info = FreeDisksRecord(3);
    UseRecord(*info);
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    page.chooseLevel(KV900_LEVEL_RAID0);
    for (int port = 0; port < 3; ++port)
        page.tick(port);
    page.pressPlannedTile(1);
    page.chooseLevel(KV900_LEVEL_LARGE);
    QCOMPARE(int(page.plan().nMemberCount), 0);
    QCOMPARE(int(page.plan().nLevel), int(KV900_LEVEL_LARGE));
    QCOMPARE(page.sliderTile(), -1);
    for (int port = 0; port < 3; ++port)
        QVERIFY(!page.disk(port)->isChecked());
    // Ticking again starts a fresh plan at the new level.
    page.tick(2);
    page.tick(0);
    QCOMPARE(int(page.plan().nMemberCount), 2);
    QCOMPARE(int(page.plan().memberPort[0]), 2);

    // Delete mode with three ticked: the chart's reset runs no disk choice.
    page.tick(1);
    page.deleteRadio()->setChecked(true);
    for (int port = 0; port < 3; ++port)
        QVERIFY(!page.disk(port)->isChecked());
    QCOMPARE(int(page.plan().nMemberCount), 3);
}

namespace {

// A random controller record: up to three RAIDs of two members on random pages with
// odd starts, spare areas, absent members and free disks of random sizes.
std::unique_ptr<KV900_CONTROLLER_INFO> RandomRecord(std::mt19937 &random)
{
    auto info = AllLevels();
    auto pick = [&](uint32_t nLow, uint32_t nHigh) {
        return std::uniform_int_distribution<uint32_t>(nLow, nHigh)(random);
    };
    uint32_t nEnd[KV900_MAX_PORTS][2] = {};
    for (uchar port = 0; port < KV900_MAX_PORTS; ++port)
        fixture::FreeDisk(*info, port, pick(800, 9000));
    for (uchar slot = 0; slot < 3; ++slot) {
        if (pick(0, 3) == 0)
            continue;
        const uchar a = uchar(pick(0, 4));
        const uchar b = uchar((a + pick(1, 4)) % 5);
        bool bPlaced = true;
        uchar nPorts[2] = {a, b};
        uchar nPages[2] = {0, 0};
        for (int m = 0; m < 2; ++m) {
            const SATA_PORT &disk = info->ctrlRecord.sataPort[nPorts[m]];
            if (disk.nPage0Type == 0)
                nPages[m] = 0;
            else if (disk.nPage1Type == 0)
                nPages[m] = 1;
            else
                bPlaced = false;
        }
        if (!bPlaced)
            continue;
        fixture::Raid(*info, slot, KV900_RAID_TYPE_RAID, 2);
        for (int m = 0; m < 2; ++m) {
            const uchar port = nPorts[m];
            const uint32_t nCapacity = info->ctrlRecord.sataPort[port].nCapacity;
            const uint32_t nStart = nPages[m] == 0 ? pick(0, 120) : nEnd[port][0] + pick(0, 60);
            const uint32_t nSize = pick(40, std::max<uint32_t>(41, (nCapacity - std::min(nCapacity, nStart)) / 2));
            fixture::MemberArea(*info, port, nCapacity, nPages[m], slot, uchar(m), nStart, nSize);
            nEnd[port][nPages[m]] = nStart + nSize;
            if (pick(0, 9) == 0)
                info->ctrlRecord.raidPort[slot].members[m].bPresent = 0;
        }
    }
    for (uchar port = 0; port < KV900_MAX_PORTS; ++port) {
        SATA_PORT &disk = info->ctrlRecord.sataPort[port];
        if (disk.nPage1Type == 0 && pick(0, 4) == 0) {
            disk.nState = KV900_DISK_RAID_PAGES;
            disk.nPage1Type = KV900_PAGE_SPARE;
            disk.nPage1Start = std::max(nEnd[port][0], pick(0, disk.nCapacity / 2));
            disk.nPage1Size = pick(1, disk.nCapacity / 3);
        }
    }
    return info;
}

// The areas a disk's record names, member pages by their RAID's entry, spares by the disk.
QList<QPair<uint64_t, uint64_t>> RecordedAreas(const CONTROLLER &record, uchar port)
{
    QList<QPair<uint64_t, uint64_t>> areas;
    const SATA_PORT &disk = record.sataPort[port];
    for (int page = 0; page < 2; ++page) {
        const uchar nType = page == 0 ? disk.nPage0Type : disk.nPage1Type;
        if (nType == 0)
            continue;
        if (nType == KV900_PAGE_SPARE) {
            const uint64_t nStart = page == 0 ? uint32_t(disk.nPage0Start) : uint32_t(disk.nPage1Start);
            const uint64_t nSize = page == 0 ? uint32_t(disk.nPage0Size) : uint32_t(disk.nPage1Size);
            areas.append({nStart, nStart + nSize});
            continue;
        }
        const uchar nRaid = page == 0 ? disk.nPage0Raid : disk.nPage1Raid;
        const uchar nMember = page == 0 ? disk.nPage0Member : disk.nPage1Member;
        if (nRaid < KV900_MAX_RAIDS && nMember < KV900_MAX_MEMBERS) {
            const RAID_MEMBER &member = record.raidPort[nRaid].members[nMember];
            const uint64_t nStart = uint32_t(member.nStart); // packed fields: read by value
            const uint64_t nSize = uint32_t(member.nSize);
            areas.append({nStart, nStart + nSize});
        }
    }
    return areas;
}

} // namespace

// Over seeded random layouts, levels, tick orders and slider values, every planned
// member lies inside its disk, on a page the disk does not name, and touches no area
// the disk records; a plan the level accepts passes the shared request check.
void TestConfigAdvPage::noOverlapOverRandomLayouts()
{
    std::mt19937 random(20261214);
    UseRecord(*AllLevels());
    Window w;
    const ConfigurationAdvPageTestPeer &page = *w.page;
    int nPlans = 0;
    for (int round = 0; round < 300; ++round) {
        const auto info = RandomRecord(random);
        UseRecord(*info);
        w.adv().slotRefreshGUIData();
        QList<int> enabledLevels;
        for (int level = 0; level < 7; ++level)
            if (page.level(level)->isEnabled())
                enabledLevels.append(level);
        if (enabledLevels.isEmpty())
            continue;
        page.chooseLevel(enabledLevels[int(random() % enabledLevels.size())]);
        QList<int> ports;
        for (int port = 0; port < KV900_MAX_PORTS; ++port)
            if (page.disk(port)->isEnabled())
                ports.append(port);
        std::shuffle(ports.begin(), ports.end(), random);
        for (int port : ports)
            page.tick(port);
        if (page.plan().nMemberCount >= 2 && random() % 2 == 0) {
            page.pressPlannedTile(page.plan().memberPort[random() % page.plan().nMemberCount]);
            const double dLow = page.spinBox()->minimum();
            const double dHigh = page.spinBox()->maximum();
            page.spinBox()->setValue(dLow + (dHigh - dLow) * double(random() % 1001) / 1000.0);
        }
        const RAID_VOLUME &plan = page.plan();
        const CONTROLLER &record = info->ctrlRecord;
        for (int m = 0; m < plan.nMemberCount; ++m) {
            const uchar port = plan.memberPort[m];
            const SATA_PORT &disk = record.sataPort[port];
            const uint64_t nStart = plan.memberStart[m];
            const uint64_t nEnd = nStart + plan.memberSize[m];
            const QString szWhere = QStringLiteral("round %1 member %2").arg(round).arg(m);
            QVERIFY2(plan.memberSize[m] > 0 && nEnd <= disk.nCapacity, qPrintable(szWhere));
            QVERIFY2((plan.memberPage[m] == 0 ? disk.nPage0Type : disk.nPage1Type) == 0, qPrintable(szWhere));
            for (const auto &area : RecordedAreas(record, port))
                QVERIFY2(nEnd <= area.first || area.second <= nStart, qPrintable(szWhere));
        }
        if (raidrequest::MemberCountFits(plan.nLevel == KV900_LEVEL_RAID10 ? 6 : plan.nLevel, plan.nMemberCount)) {
            ++nPlans;
            QCOMPARE(raidrequest::CheckCreateRequest(g_KirsaRaidAPI, *info, plan), QString());
        }
    }
    // The layouts must give the check something to judge.
    QVERIFY(nPlans > 0);
}

QTEST_MAIN(TestConfigAdvPage)
#include "test_configadvpage.moc"
