// The capacity pictures of the information page, read back from the pixels of grab():
// disk rows with their areas, the RAID picture's marked pages, and the disk pie.
#include "tests/views/RaidDiskPagePeer.h"

#include <QtTest>

#include <cmath>
#include <functional>

int qInitResources_KirsaRaidMgr();

namespace {

using Builder = std::function<void(KV900_CONTROLLER_INFO &)>;

QByteArray key(const char *szHex)
{
    return QByteArray::fromHex(szHex);
}

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QColor mix(const QColor &from, const QColor &to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor(int(from.red() + (to.red() - from.red()) * t), int(from.green() + (to.green() - from.green()) * t),
                  int(from.blue() + (to.blue() - from.blue()) * t));
}

// Member page of RAID nRaid on disk nPort; a second present member on nOtherPort keeps
// the RAID in use (a RAID needs two members for its pages to count).
void memberPage(KV900_CONTROLLER_INFO &info, uchar nPort, uint32_t nCapacity, uchar nPage, uchar nRaid, uint32_t nStart,
                uint32_t nSize, uchar nOtherPort, uchar nLevel = 5)
{
    RAID_PORT &raid = info.ctrlRecord.raidPort[nRaid];
    if (raid.nType != KV900_RAID_TYPE_RAID) {
        fixture::RaidPort(info, nRaid, "R", "S", nLevel, 3, uchar(10 + nRaid), 1, 2);
        raid.szName[1] = char('0' + nRaid);
        fixture::MemberArea(info, nOtherPort, 100000, 0, nRaid, 1, 0, 1);
    }
    fixture::MemberArea(info, nPort, nCapacity, nPage, nRaid, 0, nStart, nSize);
}

} // namespace

Q_DECLARE_METATYPE(Builder)

class TestRaidDiskPagePictures : public QObject {
    Q_OBJECT

    QPixmap background{609, 391};

    void load(const Builder &build)
    {
        g_KirsaRaidAPI.SetInitState(true);
        auto info = fixture::Controller();
        if (build)
            build(*info);
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *info, 1);
    }

    // Share of a tile's pixels near a colour.
    static double share(const QImage &image, const QRect &area, const QColor &color)
    {
        int nNear = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (distance(image.pixelColor(x, y), color) < 40)
                    ++nNear;
        return double(nNear) / (area.width() * area.height());
    }

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }
    void cleanup()
    {
        auto empty = fixture::Controller();
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *empty, 0);
        g_KirsaRaidAPI.SetInitState(false);
    }

    // A bad disk holding a page of RAID slot 2 and a page of RAID slot 0, unused space
    // between and after: four area tiles sized by the width calculation, in the slots'
    // colours, each marked "(B)".
    void diskRowOfTwoRaids()
    {
        load([](KV900_CONTROLLER_INFO &info) {
            memberPage(info, 1, 1000, 0, 2, 0, 200, 0);
            memberPage(info, 1, 1000, 1, 0, 500, 300, 3);
            info.ctrlRecord.sataPort[1].nErrorBits = 0x10;
        });
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        // Ports 0, 1 and 3 are listed; port 1 is the second row.
        QCOMPARE(peer.tile(1, 0)->geometry(), QRect(180, 189, 100, 40));
        QCOMPARE(peer.tile(1, 1)->geometry(), QRect(285, 189, 58, 40));
        QCOMPARE(peer.tile(1, 4)->geometry(), QRect(343, 189, 88, 40));
        QCOMPARE(peer.tile(1, 2)->geometry(), QRect(431, 189, 90, 40));
        QCOMPARE(peer.tile(1, 3)->geometry(), QRect(521, 189, 58, 40));
        QCOMPARE(peer.tile(1, 0)->text(), QStringLiteral("Disk2\n31.22 GB"));
        QCOMPARE(peer.tile(1, 0)->toolTip(), QStringLiteral("Disk2 (Bad)\n\n31.22 GB"));
        QCOMPARE(peer.tile(1, 1)->text(), QStringLiteral("M0(P12)(B)\n6.25 GB"));
        QCOMPARE(peer.tile(1, 1)->toolTip(), QStringLiteral("R2(P12)\n(M0) 6.25 GB\nBad"));
        QCOMPARE(peer.tile(1, 4)->text(), QStringLiteral("Unused(B)\n9.38 GB"));
        QCOMPARE(peer.tile(1, 2)->text(), QStringLiteral("M0(P10)(B)\n9.38 GB"));
        // The reserved last unit is left out of the area after the pages.
        QCOMPARE(peer.tile(1, 3)->text(), QStringLiteral("Unused(B)\n6.22 GB"));

        const QImage image = page.grab().toImage();
        // The top of a page tile shows its slot's colour, the unused tiles the pattern.
        QVERIFY(share(image, QRect(290, 192, 48, 3), st_chartColor[2]) > 0.8);
        QVERIFY(share(image, QRect(436, 192, 80, 3), st_chartColor[0]) > 0.8);
        QVERIFY(share(image, QRect(346, 200, 80, 20), QColor(QStringLiteral("yellowgreen"))) > 0.3);
        QVERIFY(share(image, QRect(524, 200, 50, 20), QColor(QStringLiteral("yellowgreen"))) > 0.3);
        QVERIFY(share(image, QRect(290, 192, 48, 3), QColor(QStringLiteral("yellowgreen"))) < 0.05);
    }

    // Members on ports 2, 0 and 4, then a spare on port 1: rows in that order, each on its
    // own port's tiles; the RAID's own page is outlined dark red with a dash-dot line.
    void raidPictureRowsAndMarkedPages()
    {
        load([](KV900_CONTROLLER_INFO &info) {
            fixture::RaidPort(info, 1, "Main", "SN", 5, 3, 4, 600, 3);
            fixture::MemberArea(info, 2, 1000, 0, 1, 0, 0, 300);
            fixture::MemberArea(info, 0, 1000, 0, 1, 1, 0, 300);
            fixture::MemberArea(info, 4, 1000, 0, 1, 2, 0, 300);
            fixture::SpareArea(info, 1, 1000, 0, info.ctrlRecord.raidPort[1], 0, 300);
        });
        RaidDiskPage page(&background, 0, 1);
        RaidDiskPageTestPeer peer(page);
        const int rows[4][2] = {{2, 144}, {0, 189}, {4, 234}, {1, 279}};
        for (const auto &[nPort, y] : rows) {
            QCOMPARE(peer.tile(nPort, 0)->geometry().top(), y);
            QCOMPARE(peer.tile(nPort, 1)->geometry().top(), y);
            QVERIFY(!peer.tile(nPort, 1)->isHidden());
        }
        QVERIFY(peer.tile(3, 0)->isHidden());
        QCOMPARE(peer.tile(0, 1)->text(), QStringLiteral("M1(P4)\n9.38 GB"));
        QCOMPARE(peer.tile(1, 1)->text(), QStringLiteral("Spare(P4)\n9.38 GB"));

        const QImage image = page.grab().toImage();
        const QColor darkRed(QStringLiteral("darkred"));
        const QColor slateBlue(QStringLiteral("darkslateblue"));
        for (const auto &[nPort, y] : rows) {
            const QRect tile = peer.tile(nPort, 1)->geometry();
            const QRect topEdge(tile.left() + 4, y, tile.width() - 8, 1);
            const double fRed = share(image, topEdge, darkRed);
            // Dash-dot: the line is drawn and broken.
            QVERIFY2(fRed > 0.3 && fRed < 0.95, qPrintable(QString::number(fRed)));
            // The unused tile after it keeps the plain outline.
            const QRect next = peer.tile(nPort, 4)->geometry();
            QVERIFY(share(image, QRect(next.left() + 4, y, next.width() - 8, 1), slateBlue) > 0.9);
        }
    }

    // A member whose page is not in use on its disk (the disk holds no such page, or the
    // entry names no page at all) shows its disk tile alone; the next member still takes
    // the next row.
    void memberWithoutItsPageShowsTheDiskAlone_data()
    {
        QTest::addColumn<int>("nPage");
        QTest::newRow("page 1, which the disk does not hold") << 1;
        QTest::newRow("page 7") << 7;
    }
    void memberWithoutItsPageShowsTheDiskAlone()
    {
        QFETCH(int, nPage);
        load([nPage](KV900_CONTROLLER_INFO &info) {
            fixture::RaidPort(info, 1, "Main", "SN", 5, 3, 4, 600, 3);
            fixture::MemberArea(info, 2, 1000, 0, 1, 0, 0, 300);
            fixture::MemberArea(info, 0, 1000, 0, 1, 1, 0, 300);
            info.ctrlRecord.raidPort[1].members[1].nPage = uchar(nPage);
            fixture::MemberArea(info, 4, 1000, 0, 1, 2, 0, 300);
        });
        RaidDiskPage page(&background, 0, 1);
        RaidDiskPageTestPeer peer(page);
        QCOMPARE(peer.tile(2, 1)->geometry().top(), 144);
        QCOMPARE(peer.tile(0, 0)->geometry(), QRect(180, 189, 100, 40));
        QVERIFY(!peer.tile(0, 0)->isHidden());
        QCOMPARE(peer.tile(0, 0)->text(), QStringLiteral("Disk1\n31.25 GB"));
        for (int nColumn = 1; nColumn < RaidDiskPage::kChartColumns; ++nColumn)
            QVERIFY(peer.tile(0, nColumn)->isHidden());
        QCOMPARE(peer.tile(4, 0)->geometry().top(), 234);
        QVERIFY(!peer.tile(4, 1)->isHidden());
    }

    // The disk pie: which slot's colour (or the unused pattern) shows at an angle of the
    // circle, and the legend rows.
    void diskPie_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<int>("nShape"); // -1: nothing drawn
        QTest::addColumn<QList<int>>("probes"); // angle, then slot (6: unused), pairs
        QTest::addColumn<QStringList>("legend");
        QTest::newRow("C: the worked example")
            << Builder([](KV900_CONTROLLER_INFO &info) {
                   memberPage(info, 0, 3001, 0, 2, 0, 1000, 3);
                   memberPage(info, 0, 3001, 1, 0, 1000, 1200, 4, 0);
               })
            << key("030002000000") << int(DiskChart::Pie) << QList<int>{5, 2, 115, 2, 125, 0, 259, 0, 269, 6, 355, 6}
            << QStringList{"RAID 5 - 31.25 GB", "RAID 0 - 37.50 GB", "Disk(Unused) - 25.00 GB"};
        QTest::newRow("A: 333 of 1000 units spans 119 degrees")
            << Builder([](KV900_CONTROLLER_INFO &info) { memberPage(info, 0, 1001, 0, 3, 0, 333, 3, 1); })
            << key("030003000000") << int(DiskChart::Pie) << QList<int>{60, 3, 114, 3, 124, 6, 300, 6}
            << QStringList{"RAID 1 - 10.41 GB", "Disk(Unused) - 20.84 GB"};
        QTest::newRow("B: one page fills the disk, RAID 10 by its members")
            << Builder([](KV900_CONTROLLER_INFO &info) {
                   memberPage(info, 0, 1001, 0, 1, 0, 1000, 3, 1);
                   info.ctrlRecord.raidPort[1].nMemberCount = 4;
               })
            << key("030001000000") << int(DiskChart::Ellipse) << QList<int>{10, 1, 200, 1} << QStringList{"RAID 10 - 31.25 GB"};
        QTest::newRow("D: two pages fill the disk; bad disk")
            << Builder([](KV900_CONTROLLER_INFO &info) {
                   memberPage(info, 0, 1001, 0, 4, 0, 500, 3);
                   memberPage(info, 0, 1001, 1, 0, 500, 500, 4);
                   info.ctrlRecord.sataPort[0].nErrorBits = 1;
               })
            << key("030004000000") << int(DiskChart::Pie) << QList<int>{90, 4, 270, 0}
            << QStringList{"RAID 5(B) - 15.62 GB", "RAID 5(B) - 15.62 GB"};
        QTest::newRow("spare of a RAID that is gone: slate grey")
            << Builder([](KV900_CONTROLLER_INFO &info) {
                   // Listed under its RAID by name, yet no RAID with two members owns it.
                   fixture::RaidPort(info, 0, "Gone", "SG", 5, 3, 1, 0, 1);
                   fixture::SpareArea(info, 2, 1001, 0, info.ctrlRecord.raidPort[0], 0, 250);
               })
            << key("0600007f0002") << int(DiskChart::Pie) << QList<int>{45, 5, 180, 6}
            << QStringList{"Spare - 7.81 GB", "Disk(Unused) - 23.44 GB"};
        QTest::newRow("pages larger than the usable capacity: the circle closes at 360")
            << Builder([](KV900_CONTROLLER_INFO &info) {
                   memberPage(info, 0, 1001, 0, 2, 0, 900, 3);
                   memberPage(info, 0, 1001, 1, 0, 900, 600, 4);
               })
            << key("030002000000") << int(DiskChart::Pie) << QList<int>{100, 2, 340, 0}
            << QStringList{"RAID 5 - 28.12 GB", "RAID 5 - 18.75 GB"};
        QTest::newRow("no usable capacity: nothing drawn")
            << Builder([](KV900_CONTROLLER_INFO &info) { memberPage(info, 0, 0, 0, 2, 0, 0, 3); })
            << key("030002000000") << -1 << QList<int>{} << QStringList{};
        QTest::newRow("stand-alone disk: whole capacity, hatched")
            << Builder([](KV900_CONTROLLER_INFO &info) { fixture::FreeDisk(info, 3, 1001); })
            << key("05007f7f7f03") << int(DiskChart::Ellipse) << QList<int>{30, 6, 250, 6}
            << QStringList{"Disk(Unused) - 31.28 GB"};
    }
    void diskPie()
    {
        QFETCH(Builder, build);
        QFETCH(QByteArray, shown);
        QFETCH(int, nShape);
        QFETCH(QList<int>, probes);
        QFETCH(QStringList, legend);
        load(build);
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        page.slotUpdateSelectedInfo(shown);
        QCOMPARE(page.currentItem(), shown);
        DiskChart *chart = peer.modelChart();
        if (nShape < 0) {
            QVERIFY(chart->isHidden());
            QVERIFY(peer.legendChart(0)->isHidden());
            return;
        }
        QVERIFY(!chart->isHidden());
        QCOMPARE(chart->geometry(), QRect(190, 155, 190, 190));
        QCOMPARE(int(chart->shape()), nShape);
        QStringList shownLegend;
        for (int i = 0; i < RaidDiskPage::kLegendRows; ++i) {
            QCOMPARE(peer.legendChart(i)->isHidden(), i >= legend.size());
            QCOMPARE(peer.legendLabel(i)->isHidden(), i >= legend.size());
            if (i < legend.size()) {
                QCOMPARE(peer.legendChart(i)->geometry(), QRect(390, 160 + 20 * i, 15, 15));
                QCOMPARE(peer.legendLabel(i)->geometry(), QRect(408, 158 + 20 * i, 170, 20));
                shownLegend << peer.legendLabel(i)->text();
            }
        }
        QCOMPARE(shownLegend, legend);

        // Nearest of the candidate colours at 70 pixels from the centre of the circle.
        const QImage image = chart->grab().toImage();
        const QColor unused(QStringLiteral("yellowgreen"));
        const QColor backgroundColor(206, 222, 220);
        for (int i = 0; i + 1 < probes.size(); i += 2) {
            const double fAngle = probes[i] * M_PI / 180.0;
            const int x = int(std::lround(95 + 70 * std::cos(fAngle)));
            const int y = int(std::lround(95 - 70 * std::sin(fAngle)));
            const QColor seen = image.pixelColor(x, y);
            const double fRadius = std::hypot(x - 95.0, y - 75.0) / 90.0;
            int nBest = -1;
            int nBestDistance = 1 << 20;
            for (int nSlot = 0; nSlot <= 6; ++nSlot) {
                int nDistance = 0;
                if (nSlot == 6)
                    nDistance = std::min(distance(seen, unused), distance(seen, backgroundColor));
                else
                    nDistance = distance(seen, mix(QColor(QStringLiteral("cornsilk")), st_chartColor[nSlot], fRadius));
                if (nDistance < nBestDistance) {
                    nBestDistance = nDistance;
                    nBest = nSlot;
                }
            }
            QVERIFY2(nBest == probes[i + 1], qPrintable(QStringLiteral("angle %1: slot %2, expected %3")
                                                            .arg(probes[i]).arg(nBest).arg(probes[i + 1])));
        }
    }
};

QTEST_MAIN(TestRaidDiskPagePictures)
#include "test_raiddiskpage_pictures.moc"
