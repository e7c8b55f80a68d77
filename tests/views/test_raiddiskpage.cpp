// The information page's tree, property table and selection flow over fixture records
// put into the service's cache, with real widgets offscreen.
#include "tests/views/RaidDiskPagePeer.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

// Registered in initTestCase; iconName compares against ":/Images" files, which are missing
// without it.
int qInitResources_KirsaRaidMgr();

namespace {

using Builder = std::function<void(KV900_CONTROLLER_INFO &)>;

// Controller 0: RAID 5 "Alpha" with members in slots 0 and 2 (slot 1 absent), a disk
// whose two pages are both spares of Alpha, a look-alike spare whose serial differs only
// after its terminating zero, and a free disk.
void mixedController(KV900_CONTROLLER_INFO &info)
{
    // Slot 0, level 5, state 3 (Normal), shown port 7, capacity 6400 and 3 members. By the
    // expected rows a unit is 1/32 GB, so 6400 reads 200.00 GB and the tree shows "P7 : Alpha".
    fixture::RaidPort(info, 0, "Alpha", "SA", 5, 3, 7, 6400, 3);
    // Port 2 becomes member 0 and port 0 member 2, each with an area of 3200, which the tree lists
    // as "M0 : Disk Two" and "M2 : Disk Zero".
    fixture::MemberArea(info, 2, 4000, 0, 0, 0, 0, 3200);
    fixture::MemberArea(info, 0, 4000, 0, 0, 2, 0, 3200);
    const RAID_PORT &alpha = info.ctrlRecord.raidPort[0];
    fixture::SpareArea(info, 1, 8000, 0, alpha, 0, 3200);
    fixture::SpareArea(info, 1, 8000, 1, alpha, 3200, 3200);
    fixture::SpareArea(info, 3, 8000, 0, alpha, 0, 3200);
    // Byte 5 lies past the zero that ends "SA", so only a match on every byte tells this serial
    // apart; the expected tree leaves port 3 out altogether.
    info.ctrlRecord.sataPort[3].szPage0RaidSerial[5] = 'x'; // after the zero that ends "SA"
    fixture::FreeDisk(info, 4, 2000);
    fixture::Model(info, 0, "Disk Zero", 1);
    fixture::Model(info, 1, "Disk One", 2);
    fixture::Model(info, 2, "Disk Two", 3);
    fixture::Model(info, 3, "Disk Three", 4);
    // The padded model reads "Free" in both the tree and the table, so the page trims it.
    fixture::Model(info, 4, "  Free  ", 5);
    // Error bits on port 2 give that member its "(B)" mark, its dark red colour and the
    // AbnormalDisk icon.
    info.ctrlRecord.sataPort[2].nErrorBits = 0x4;
    // Appears in brackets in the button text "Controller Information  [4242]".
    info.ctrlRecord.nSerial = 4242;
}

// Controller 0: a single-disk volume in slot 1 (member 0 on port 2), a disk claiming the
// volume's page without being its member 0, a bad disk in state 4 with a spare page type,
// a bad disk with a page of type 4, and a RAID 1 of four members in Backup state.
void singleController(KV900_CONTROLLER_INFO &info)
{
    // Level 1, state 5 (Backup) and four members with none placed, so the table reads "RAID 10",
    // "Backup (0%)" and lists no plugged members.
    fixture::RaidPort(info, 0, "Mirror", "SM", 1, 5, 0, 3200, 4);
    fixture::Raid(info, 1, KV900_RAID_TYPE_SINGLE, 1);
    RAID_PORT &solo = info.ctrlRecord.raidPort[1];
    fixture::Named(solo.szName, sizeof(solo.szName), "Solo");
    // Shown port 3 is what gives the tree row "P3 : Solo".
    solo.nPortNumber = 3;
    fixture::MemberArea(info, 2, 4000, 0, 1, 0, 0, 4000);
    fixture::MemberArea(info, 0, 4000, 0, 1, 3, 0, 4000);
    // Port 0 is member 3 of the volume; it is left out of the tree but still listed in the
    // controller table.
    info.ctrlRecord.sataPort[0].nErrorBits = 1;
    SATA_PORT &lone = info.ctrlRecord.sataPort[1];
    lone.nState = 4;
    lone.nCapacity = 1000;
    lone.nPage0Type = KV900_PAGE_SPARE;
    lone.nErrorBits = 2;
    SATA_PORT &broken = info.ctrlRecord.sataPort[3];
    broken.nState = KV900_DISK_RAID_PAGES;
    broken.nCapacity = 1000;
    broken.nPage1Type = 4;
    broken.nErrorBits = 8;
    fixture::Model(info, 0, "Zero", 1);
    fixture::Model(info, 1, "One", 2);
    fixture::Model(info, 2, "Two", 3);
    fixture::Model(info, 3, "Three", 4);
}

// Bytes from a chip gone wrong: a member count of 200, member ports and page slots past
// the tables, a level and a state without names.
void garbageController(KV900_CONTROLLER_INFO &info)
{
    // Level 12 and state 9 have no names, so the table prints them in decimal; the count of 200
    // reads as 5 members, and capacity 96 reads 3.00 GB.
    fixture::RaidPort(info, 0, "Wild", "SW", 12, 9, 1, 96, 200);
    // Every member slot is marked present on port 9, page 7; the expected tree skips all of them.
    for (RAID_MEMBER &member : info.ctrlRecord.raidPort[0].members) {
        member.bPresent = 1;
        member.nPort = 9;
        member.nPage = 7;
    }
    // The one member that points at a real disk, listed as "M1 : Odd".
    info.ctrlRecord.raidPort[0].members[1].nPort = 1;
    info.ctrlRecord.raidPort[0].members[1].nPage = 0;
    SATA_PORT &disk = info.ctrlRecord.sataPort[1];
    disk.nState = KV900_DISK_RAID_PAGES;
    disk.nCapacity = 500;
    // Both page records point at a RAID or member slot past the tables; the disk still appears
    // only once, as M1.
    disk.nPage0Type = 1;
    disk.nPage0Raid = 9;
    disk.nPage0Member = 9;
    disk.nPage1Type = 1;
    disk.nPage1Raid = 0;
    disk.nPage1Member = 77;
    fixture::Model(info, 1, "Odd", 1);
}

const QString kIconNames[] = {QStringLiteral("Controller"), QStringLiteral("NormalRaid"), QStringLiteral("AbnormalRaid"),
                              QStringLiteral("NormalDisk"), QStringLiteral("AbnormalDisk")};

// Returns "-" for no icon and "?" for an icon that matches no known image; a match needs the 32x32
// rendering and the resource image to be equal in size and in every ARGB32 pixel.
QString iconName(const QIcon &icon)
{
    if (icon.isNull())
        return QStringLiteral("-");
    const QImage shown = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QString &szName : kIconNames) {
        const QImage known = QPixmap(QStringLiteral(":/Images/%1.png").arg(szName)).toImage().convertToFormat(QImage::Format_ARGB32);
        if (known == shown)
            return szName;
    }
    return QStringLiteral("?");
}

// "label|r,g,b|icon|key in hex", indented by depth.
QStringList describeTree(QTreeWidget *tree)
{
    // One row per item in depth-first order, each indented two spaces per ancestor: "  P7 :
    // Alpha|0,0,255|NormalRaid|0200007f7f7f" sits one level under the controller.
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int nDepth = 0;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++nDepth;
        const QBrush brush = (*it)->foreground(0);
        // "-" means no foreground brush was set, which is different from black, "0,0,0".
        const QString szColor = brush.style() == Qt::NoBrush
                                    ? QStringLiteral("-")
                                    : QStringLiteral("%1,%2,%3").arg(brush.color().red()).arg(brush.color().green()).arg(brush.color().blue());
        rows << QStringLiteral("%1%2|%3|%4|%5")
                    .arg(QString(nDepth * 2, QLatin1Char(' ')), (*it)->text(0), szColor, iconName((*it)->icon(0)),
                         QString::fromLatin1((*it)->data(0, Qt::UserRole).toByteArray().toHex()));
    }
    return rows;
}

// Turns the hex text of the expected rows into key bytes: "01007f7f7f7f" gives six bytes, the
// first of them 0x01.
QByteArray key(const char *szHex)
{
    return QByteArray::fromHex(szHex);
}

} // namespace

// Lets the builder functions travel through QTest data columns.
Q_DECLARE_METATYPE(Builder)

class TestRaidDiskPage : public QObject {
    Q_OBJECT

    QPixmap background{609, 391};

    // Fills every controller slot with a fresh fixture record and stores each with nCount; only
    // controller 0 gets the builder's content. The init state is set first, so the page takes the
    // records as discovered.
    void load(const Builder &build, uchar nCount = 1)
    {
        g_KirsaRaidAPI.SetInitState(true);
        for (uchar c = 0; c < KV900_MAX_CONTROLLERS; ++c) {
            auto info = fixture::Controller();
            if (c == 0 && build)
                build(*info);
            KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, c, *info, nCount);
        }
    }

    // Stores an otherwise zeroed monitor record; only bValid decides whether the controller table
    // gets its "Advanced" row.
    void setMonitor(uchar nController, uchar bValid)
    {
        HW_MONITOR_INFO monitor{};
        monitor.bValid = bValid;
        QVERIFY(g_KirsaRaidAPI.StoreSystemInfo(nController, monitor));
    }

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }
    void cleanup()
    {
        // Empties every slot with a count of 0, drops the sensor data, clears the init state and
        // restores the C locale, so no test inherits controllers or language from the one before.
        load({}, 0);
        g_KirsaRaidAPI.ClearSystemInfo();
        g_KirsaRaidAPI.SetInitState(false);
        QLocale::setDefault(QLocale::c());
    }

    void treeShowsEveryItemWithItsLookAndKey_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QStringList>("expected");
        // In the expected keys the bytes are kind, controller, RAID slot, member slot, page and
        // port: "0600007f0101" is the spare on page 1 of port 1.
        QTest::newRow("members, spares matched on all bytes, free disk")
            << Builder(mixedController)
            << QStringList{"Controller 1|-|Controller|01007f7f7f7f",
                           "  P7 : Alpha|0,0,255|NormalRaid|0200007f7f7f",
                           "    M0(B) : Disk Two|128,0,0|AbnormalDisk|030000000002",
                           "    M2 : Disk Zero|0,0,0|NormalDisk|030000020000",
                           "    S0 : Disk One|0,0,0|NormalDisk|0600007f0001",
                           "    S1 : Disk One|0,0,0|NormalDisk|0600007f0101",
                           "  P5 : Free|0,0,0|NormalDisk|05007f7f7f04"};
        // Mirror's Backup state has neither colour nor icon, and Solo lists only its member 0, on
        // port 2, as "P3".
        QTest::newRow("single-disk volume, its member 0 only; backup RAID; bad controller-level disks")
            << Builder(singleController)
            << QStringList{"Controller 1|-|Controller|01007f7f7f7f",
                           "  P0 : Mirror|-|-|0200007f7f7f",
                           "  S0(B) : One|128,0,0|AbnormalDisk|05007f7f7f01",
                           "  P3 : Solo|0,0,0|NormalDisk|040001000002",
                           "  P4(B) : Three|128,0,0|AbnormalDisk|05007f7f7f03"};
        QTest::newRow("garbage record: members past the port table are skipped")
            << Builder(garbageController)
            << QStringList{"Controller 1|-|Controller|01007f7f7f7f",
                           "  P1 : Wild|-|-|0200007f7f7f",
                           "    M1 : Odd|0,0,0|NormalDisk|030000010001"};
    }
    // A page made with KV900_NO_RAID selects the controller, so its key is the current item.
    void treeShowsEveryItemWithItsLookAndKey()
    {
        QFETCH(Builder, build);
        QFETCH(QStringList, expected);
        load(build);
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        QCOMPARE(describeTree(peer.tree()), expected);
        QCOMPARE(page.currentItem(), key("01007f7f7f7f"));
    }

    void raidStatesColourTreeAndTable_data()
    {
        QTest::addColumn<int>("nState");
        QTest::addColumn<QString>("szColor");
        QTest::addColumn<QString>("szIcon");
        QTest::addColumn<QString>("szStateText");
        QTest::newRow("broken") << 0 << "255,0,0" << "AbnormalRaid" << "Broken";
        QTest::newRow("degraded") << 1 << "255,0,255" << "NormalRaid" << "Degraded";
        // The rebuild percentage stays 0 because no device answers the read.
        QTest::newRow("rebuilding") << 2 << "0,128,0" << "NormalRaid" << "Rebuilding (0%)";
        QTest::newRow("normal") << 3 << "0,0,255" << "NormalRaid" << "Normal";
        QTest::newRow("expansion") << 4 << "-" << "-" << "Expansion";
        QTest::newRow("backup") << 5 << "-" << "-" << "Backup (0%)";
        QTest::newRow("code without a name") << 6 << "-" << "-" << "6";
    }
    void raidStatesColourTreeAndTable()
    {
        QFETCH(int, nState);
        QFETCH(QString, szColor);
        QFETCH(QString, szIcon);
        QFETCH(QString, szStateText);
        // The RAID sits in slot 2 with shown port 1, so its tree row is second, after the
        // controller, and its key has 02 as the RAID byte.
        load([nState](KV900_CONTROLLER_INFO &info) { fixture::RaidPort(info, 2, "R", "S", 0, uchar(nState), 1, 64, 0); });
        // Constructing on slot 2 shows the RAID's table, where row 1, column 1 is the status.
        RaidDiskPage page(&background, 0, 2);
        RaidDiskPageTestPeer peer(page);
        // The rebuild read never reaches a controller here: no device is known.
        QCOMPARE(describeTree(peer.tree()).value(1), QStringLiteral("  P1 : R|%1|%2|0200027f7f7f").arg(szColor, szIcon));
        QCOMPARE(peer.cellText(1, 1), szStateText);
        const QColor cellColor = peer.cellColor(1, 1);
        // When no colour is expected, the cell's colour is not compared at all.
        QCOMPARE(szColor == QLatin1String("-") ? QStringLiteral("-")
                                               : QStringLiteral("%1,%2,%3").arg(cellColor.red()).arg(cellColor.green()).arg(cellColor.blue()),
                 szColor);
    }

    void tableFillsEachKind_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<int>("bMonitor");
        QTest::addColumn<QString>("szButton");
        QTest::addColumn<QStringList>("rows");
        // Two item rows are padded with three empty rows, so the "Advanced" cell lands at row 4,
        // column 2.
        QTest::newRow("controller, monitor valid: Advanced replaces row 4 cell 2")
            << Builder(mixedController) << key("01007f7f7f7f") << 1 << "Controller Information  [4242]"
            << QStringList{"Alpha|200.00 GB|", "Free|62.50 GB|", "||", "||", "||Advanced"};
        QTest::newRow("controller without a valid monitor: item rows only")
            << Builder(mixedController) << key("01007f7f7f7f") << 0 << "Controller Information  [4242]"
            << QStringList{"Alpha|200.00 GB|", "Free|62.50 GB|"};
        QTest::newRow("controller: single-disk volume disks listed whether member 0 or not")
            << Builder(singleController) << key("01007f7f7f7f") << 1 << "Controller Information  [0]"
            << QStringList{"Mirror|100.00 GB|", "Zero|125.00 GB|", "One|31.25 GB|", "Two|125.00 GB|", "Three|31.25 GB|Advanced"};
        QTest::newRow("RAID: members in slots 0 and 2")
            << Builder(mixedController) << key("0200007f7f7f") << 0 << "RAID Information"
            << QStringList{"  RAID Level|RAID 5|", "  Status|Normal|", "  Capacity|200.00 GB|", "  Plugged Member(s)|M0, M2|"};
        QTest::newRow("RAID 1 of four members reads RAID 10")
            << Builder(singleController) << key("0200007f7f7f") << 0 << "RAID Information"
            << QStringList{"  RAID Level|RAID 10|", "  Status|Backup (0%)|", "  Capacity|100.00 GB|", "  Plugged Member(s)||"};
        QTest::newRow("garbage RAID: codes in decimal, member count taken as 5")
            << Builder(garbageController) << key("0200007f7f7f") << 0 << "RAID Information"
            << QStringList{"  RAID Level|12|", "  Status|9|", "  Capacity|3.00 GB|", "  Plugged Member(s)|M0, M1, M2, M3, M4|"};
        QTest::newRow("bad member disk")
            << Builder(mixedController) << key("030000000002") << 0 << "Disk Information  [Disk3]"
            << QStringList{"Model Name|Disk Two|", "Serial Number||", "Firmware Version||",
                           "Capacity|124.97 GB (Bad)|", "Unused Capacity|24.97 GB (19%)|Advanced"};
        QTest::newRow("free disk: whole capacity unused")
            << Builder(mixedController) << key("05007f7f7f04") << 0 << "Disk Information  [Disk5]"
            << QStringList{"Model Name|Free|", "Serial Number||", "Firmware Version||", "Capacity|62.50 GB|",
                           "Unused Capacity|62.50 GB ( 100% )|"};
        // 99 of 101 usable units (102 less the reserved one) is 98%; of the whole disk it
        // would read 97%.
        QTest::newRow("member: unused share of the usable capacity")
            << Builder([](KV900_CONTROLLER_INFO &info) {
                   // Capacity 4 and two members, each holding an area of 2 on a disk of 102 units.
                   fixture::RaidPort(info, 0, "Small", "S", 0, 3, 0, 4, 2);
                   fixture::MemberArea(info, 0, 102, 0, 0, 0, 0, 2);
                   fixture::MemberArea(info, 1, 102, 0, 0, 1, 0, 2);
               })
            << key("030000000000") << 0 << "Disk Information  [Disk1]"
            << QStringList{"Model Name||", "Serial Number||", "Firmware Version||", "Capacity|3.16 GB|",
                           "Unused Capacity|3.09 GB (98%)|Advanced"};
        QTest::newRow("member with no usable capacity: 0%")
            << Builder([](KV900_CONTROLLER_INFO &info) {
                   // Every capacity is zero, so the share must come out as 0% and never divide by
                   // zero.
                   fixture::RaidPort(info, 0, "Z", "Z", 0, 3, 0, 0, 2);
                   fixture::MemberArea(info, 0, 0, 0, 0, 0, 0, 0);
                   fixture::MemberArea(info, 1, 0, 0, 0, 1, 0, 0);
               })
            << key("030000000000") << 0 << "Disk Information  [Disk1]"
            << QStringList{"Model Name||", "Serial Number||", "Firmware Version||", "Capacity|0.00 GB|",
                           "Unused Capacity|0.00 GB (0%)|Advanced"};
    }
    // Besides the text, every row must be 15 pixels high, and only the rows expected to end in
    // "Advanced" may carry the tag, with the flags ItemIsEnabled and nothing else.
    void tableFillsEachKind()
    {
        QFETCH(Builder, build);
        QFETCH(QByteArray, shown);
        QFETCH(int, bMonitor);
        QFETCH(QString, szButton);
        QFETCH(QStringList, rows);
        load(build);
        setMonitor(0, uchar(bMonitor));
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        page.slotUpdateSelectedInfo(shown);
        QCOMPARE(page.currentItem(), shown);
        QStringList shownRows;
        for (int r = 0; r < peer.table()->rowCount(); ++r)
            shownRows << QStringLiteral("%1|%2|%3").arg(peer.cellText(r, 0), peer.cellText(r, 1), peer.cellText(r, 2));
        QCOMPARE(shownRows, rows);
        QCOMPARE(peer.identifyButton()->text(), szButton);
        QVERIFY(peer.identifyButton()->isEnabled());
        for (int r = 0; r < peer.table()->rowCount(); ++r) {
            QCOMPARE(peer.table()->rowHeight(r), 15);
            const QTableWidgetItem *advanced = peer.table()->item(r, 2);
            // The tag in UserRole, not the cell text, marks the clickable cell.
            const bool bAdvanced = advanced && advanced->data(Qt::UserRole).toInt() == RaidDiskPage::kAdvancedCellTag;
            QCOMPARE(bAdvanced, rows.value(r).endsWith(QLatin1String("|Advanced")));
            if (bAdvanced)
                QCOMPARE(advanced->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
        }
    }

    // A bad disk's capacity is dark red; the disk table widths follow the language.
    void diskTableColoursAndJapaneseWidths()
    {
        // Both widths add up to the same total: 155 + 165 + 82 and 125 + 180 + 97 are each 402.
        load(mixedController);
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        page.slotUpdateSelectedInfo(key("030000000002"));
        // Row 3 is the capacity, dark red for a bad disk; the model in row 0 is blue.
        QCOMPARE(peer.cellColor(3, 1), QColor(128, 0, 0));
        QCOMPARE(peer.cellColor(0, 1), QColor(0, 0, 255));
        QCOMPARE(peer.table()->columnWidth(0), 155);
        QCOMPARE(peer.table()->columnWidth(1), 165);
        QCOMPARE(peer.table()->columnWidth(2), 82);
        QLocale::setDefault(QLocale::c());
        // Widths are worked out again on each selection, so the C locale takes effect without
        // rebuilding the page.
        page.slotUpdateSelectedInfo(key("030000020000"));
        QCOMPARE(peer.cellColor(3, 1), QColor(0, 0, 255));
        QCOMPARE(peer.table()->columnWidth(0), 125);
        QCOMPARE(peer.table()->columnWidth(1), 180);
        QCOMPARE(peer.table()->columnWidth(2), 97);
    }

    // Keys that name bytes past the tables change nothing, in the table or the picture.
    void keysPastTheTablesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("bad");
        // Too short, an unknown kind, a controller past the table, an empty RAID slot, a member on
        // a port with no member, and port 0xc8, which is 200.
        QTest::newRow("five bytes") << key("0100007f7f");
        QTest::newRow("kind 7") << key("07007f7f7f7f");
        QTest::newRow("controller 4") << key("01047f7f7f7f");
        QTest::newRow("RAID slot 5") << key("0200057f7f7f");
        QTest::newRow("member on port 5") << key("030000000005");
        QTest::newRow("disk port 200") << key("05007f7f7fc8");
    }
    void keysPastTheTablesAreIgnored()
    {
        QFETCH(QByteArray, bad);
        load(mixedController);
        // The page starts on RAID slot 0, so cells (0,1) and (3,1) hold that RAID's level and
        // capacity.
        RaidDiskPage page(&background, 0, 0);
        RaidDiskPageTestPeer peer(page);
        const QStringList before = {peer.cellText(0, 1), peer.cellText(3, 1)};
        page.UpdateTableInfo(bad);
        page.UpdateModelInfo(bad);
        QCOMPARE((QStringList{peer.cellText(0, 1), peer.cellText(3, 1)}), before);
        // The disk picture keeps its tiles as well.
        QVERIFY(!peer.tile(2, 0)->isHidden());
        page.slotUpdateSelectedInfo(bad);
        // The bad key leaves the selection on RAID slot 0.
        QCOMPARE(page.currentItem(), key("0200007f7f7f"));
    }

    void noDataViewWithoutControllers()
    {
        // Nothing is loaded, so the page sees the empty state that cleanup leaves behind.
        RaidDiskPage page(&background, 0, 0);
        RaidDiskPageTestPeer peer(page);
        QCOMPARE(peer.tree()->topLevelItemCount(), 0);
        QCOMPARE(peer.table()->rowCount(), 1);
        QCOMPARE(peer.cellText(0, 1), QStringLiteral("No disks or RAID!"));
        QCOMPARE(peer.cellColor(0, 1), QColor(255, 0, 0));
        QVERIFY(!peer.identifyButton()->isEnabled());
        QCOMPARE(peer.identifyButton()->toolTip(), QStringLiteral("No disks or RAID could be identified!"));
    }

    // The late first sensor read refills the shown item's table, which then gets its
    // "Advanced" cell; after a "no controller" update it leaves the no-data view alone.
    void refreshTableKeepsTheNoDataView()
    {
        load(mixedController);
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        // Without a valid monitor the controller table has two item rows; after the sensor data
        // arrives, refreshing adds the padding and the "Advanced" row, five rows in all.
        QCOMPARE(peer.table()->rowCount(), 2);
        setMonitor(0, 1);
        page.slotRefreshTable();
        QCOMPARE(peer.table()->rowCount(), 5);
        QCOMPARE(peer.cellText(4, 2), QStringLiteral("Advanced"));

        // The controllers are gone; the service still holds their last records.
        g_KirsaRaidAPI.SetInitState(false);
        // The tree is rebuilt empty; the table refresh that follows must not refill it from the
        // records the service still holds.
        page.slotRefreshGUIData();
        page.slotRefreshTable();
        QCOMPARE(peer.table()->rowCount(), 1);
        QCOMPARE(peer.cellText(0, 1), QStringLiteral("No disks or RAID!"));
        QVERIFY(!peer.identifyButton()->isEnabled());
        QCOMPARE(peer.identifyButton()->text(), QStringLiteral("Information"));
    }

    // ---- Selection -----------------------------------------------------------------------

    void constructionSelectsWithoutAnnouncing_data()
    {
        QTest::addColumn<int>("nRaidPort");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no RAID: controller") << int(KV900_NO_RAID) << key("01007f7f7f7f");
        QTest::newRow("RAID slot 0") << 0 << key("0200007f7f7f");
        // mixedController has no RAID in slot 2, so the page falls back to the controller.
        QTest::newRow("missing RAID: first controller") << 2 << key("01007f7f7f7f");
    }
    void constructionSelectsWithoutAnnouncing()
    {
        QFETCH(int, nRaidPort);
        QFETCH(QByteArray, expected);
        load(mixedController);
        RaidDiskPage page(&background, 0, uchar(nRaidPort));
        RaidDiskPageTestPeer peer(page);
        QCOMPARE(page.currentItem(), expected);
        // Made after construction, so the spy records only the selections that come later.
        QSignalSpy spy(&page, &RaidDiskPage::SelectedTreeItemChanged);
        // The constructor's own selection used up the flag: the user's next one is told.
        peer.tree()->setCurrentItem(peer.item(key("05007f7f7f04")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toByteArray(), key("05007f7f7f04"));
    }

    void refreshReannouncesTheKeyOrTheFirstController()
    {
        load(mixedController);
        RaidDiskPage page(&background, 0, 0);
        QSignalSpy spy(&page, &RaidDiskPage::SelectedTreeItemChanged);
        // The key is unchanged, yet a refresh announces it again.
        page.slotRefreshGUIData();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toByteArray(), key("0200007f7f7f"));

        // The new record has no RAID in slot 0, so the refresh falls back to the first controller,
        // announces it and shows it.
        load([](KV900_CONTROLLER_INFO &info) { fixture::FreeDisk(info, 0, 100); });
        page.slotRefreshGUIData();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toByteArray(), key("01007f7f7f7f"));
        QCOMPARE(page.currentItem(), key("01007f7f7f7f"));
    }

    void unpluggedWithTheShownKeyDoesNothing()
    {
        load(mixedController);
        RaidDiskPage page(&background, 0, 0);
        RaidDiskPageTestPeer peer(page);
        QSignalSpy spy(&page, &RaidDiskPage::SelectedTreeItemChanged);
        // The mark shows whether the call below redraws the table: for the key already shown it
        // must not.
        peer.table()->item(0, 1)->setText(QStringLiteral("untouched"));
        page.slotUpdateSelectedInfo(key("0200007f7f7f"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(peer.cellText(0, 1), QStringLiteral("untouched"));

        // Another existing item is shown, redrawn and not announced.
        page.slotUpdateSelectedInfo(key("05007f7f7f04"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(page.currentItem(), key("05007f7f7f04"));
        QCOMPARE(peer.cellText(0, 1), QStringLiteral("Free"));
    }

    // A kind-1 key with other bytes than the item's names the controller that is already
    // shown: nothing changes, so the user's next click must still be announced.
    void reselectingTheShownControllerKeepsTheNextClickAnnounced()
    {
        load(mixedController);
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        QSignalSpy spy(&page, &RaidDiskPage::SelectedTreeItemChanged);
        // Kind 1 and controller 0 with other bytes after them: the page treats this as its shown
        // controller and leaves both the selection and the flag as they are.
        page.slotUpdateSelectedInfo(key("010001020304"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(page.currentItem(), key("01007f7f7f7f"));
        peer.tree()->setCurrentItem(peer.item(key("0200007f7f7f")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toByteArray(), key("0200007f7f7f"));
    }
};

// QTEST_MAIN supplies main; the .moc include gives the Q_OBJECT class declared in this file its
// meta-object.
QTEST_MAIN(TestRaidDiskPage)
#include "test_raiddiskpage.moc"
