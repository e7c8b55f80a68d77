// The capacity picture of the selected item: disk rows divided into RAID pages, spare
// pages and unused space (controller and RAID pictures), or a pie of one disk with its
// legend (disk picture).
#include "views/RaidDiskPage.h"

#include "shell/DiskChart.h"
#include "shell/TextFit.h"
#include "views/ItemKey.h"
#include "views/ViewHelpers.h"

#include <QLabel>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cstring>

namespace {

using views::deviceText;

// Fixed layout in page pixels. The disk tile sits at x 180 and is 100 wide. The bar of pages and
// unused space starts at x 285 and is 294 wide, and 52 goes to the capacity parser as its minimum
// tile width. Row i of a picture has its top at 144 + 45 * i, so the third row (i = 2) starts at y
// 234, which leaves 5 pixels between 40-pixel-high tiles.
constexpr int kDiskTileX = 180;
constexpr int kDiskTileWidth = 100;
constexpr int kBarX = 285;
constexpr int kBarWidth = 294;
constexpr int kMinTileWidth = 52;
constexpr int kTileHeight = 40;
constexpr int kRowTop = 144;
constexpr int kRowStep = 45;

// Translates a shared text by index in the "CKirsaRaidAPI" context, so the pictures use the same
// translations as the API's texts.
QString word(int nIndex)
{
    return QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[nIndex]);
}
QString diskWord() { return word(0); }
QString unusedWord() { return word(3); }
QString spareWord() { return word(21); }
QString badWord() { return word(23); }

// A negative count, which a signed area size can be, shows as zero capacity instead of wrapping
// round to a huge unsigned value.
QString capacityText(int64_t nUnits)
{
    return views::capacityText(static_cast<uint64_t>(std::max<int64_t>(nUnits, 0)));
}

// The same dotted yellow-green pattern marks space that no page uses, in the bars, the pie and the
// legend.
QBrush unusedBrush()
{
    return QBrush(QColor(QStringLiteral("yellowgreen")), Qt::Dense3Pattern);
}

// The slot is clamped into 0..5, so any slot number, including a large or negative one, picks one
// of the first six chart colours. Slot 7, for example, is drawn with colour 5.
QBrush pageBrush(int nColorSlot)
{
    QLinearGradient gradient(0, 0, 0, 100);
    gradient.setColorAt(0.0, st_chartColor[std::clamp(nColorSlot, 0, 5)]);
    gradient.setColorAt(1.0, QColor(QStringLiteral("cornsilk")));
    return QBrush(gradient);
}

// Radial counterpart of pageBrush for the pie, with cornsilk at the centre (95, 75) and the slot's
// colour at radius 90. The slot is clamped in the same way.
QBrush raidPieBrush(int nColorSlot)
{
    QRadialGradient gradient(QPointF(95, 75), 90, QPointF(95, 75));
    gradient.setColorAt(0.0, QColor(QStringLiteral("cornsilk")));
    gradient.setColorAt(1.0, st_chartColor[std::clamp(nColorSlot, 0, 5)]);
    return QBrush(gradient);
}

// One page of a disk as the pictures read it.
struct PageInfo {
    bool bUsable = false; // the fields it names lie within the tables
    bool bSpare = false;
    uint32_t nSize = 0;
    uint32_t nStart = 0;
    // Set only when the record's byte is exactly 1. The flags of all drawn pages decide whether
    // the capacity parser keeps the disk's total.
    bool bNoReserve = false;
    // RAID slot for a member page, owner slot for a spare page whose owner was found, otherwise
    // KV900_CHART_COLOR_NOT_FOUND.
    int nColorSlot = KV900_CHART_COLOR_NOT_FOUND;
    uint8_t nRaid = 0;   // member page: RAID slot; spare page: owner slot when found
    uint8_t nMember = 0; // member page: member slot
    bool bOwnerFound = false;
};

// Reads page nPage of the disk: 0 means page 0 and any other value page 1. A spare page takes its
// size, start and no-reserve flag from the disk itself, and its owner from owner[nPage]; an entry
// of KV900_MAX_RAIDS or more, such as the 0xFF callers preset, means no owner. A member page takes
// its size and start from its RAID's member entry and its no-reserve flag from the RAID.
PageInfo readPage(const CONTROLLER &record, const SATA_PORT &disk, int nPage, const uint8_t owner[2])
{
    PageInfo page;
    const uint8_t nType = nPage == 0 ? disk.nPage0Type : disk.nPage1Type;
    if (nType == KV900_PAGE_SPARE) {
        page.bUsable = true;
        page.bSpare = true;
        page.nSize = nPage == 0 ? disk.nPage0Size : disk.nPage1Size;
        page.nStart = nPage == 0 ? disk.nPage0Start : disk.nPage1Start;
        page.bNoReserve = (nPage == 0 ? disk.bPage0NoReserve : disk.bPage1NoReserve) == 1;
        // A spare page takes its owner's slot as its colour, so it is drawn in the colour of the
        // RAID it serves.
        page.bOwnerFound = owner[nPage] < KV900_MAX_RAIDS;
        page.nRaid = page.bOwnerFound ? owner[nPage] : 0;
        page.nColorSlot = page.bOwnerFound ? owner[nPage] : KV900_CHART_COLOR_NOT_FOUND;
        return page;
    }
    page.nRaid = nPage == 0 ? disk.nPage0Raid : disk.nPage1Raid;
    page.nMember = nPage == 0 ? disk.nPage0Member : disk.nPage1Member;
    // Out-of-range RAID or member slots return before raidPort or members is indexed. The page
    // then stays unusable with size 0, and callers skip it.
    if (page.nRaid >= KV900_MAX_RAIDS || page.nMember >= KV900_MAX_MEMBERS)
        return page;
    const RAID_PORT &raid = record.raidPort[page.nRaid];
    page.bUsable = true;
    page.nSize = raid.members[page.nMember].nSize;
    page.nStart = raid.members[page.nMember].nStart;
    page.bNoReserve = raid.bNoReserve == 1;
    page.nColorSlot = page.nRaid;
    return page;
}

} // namespace

// Every picture starts here, so tiles that the new picture does not reuse stay hidden. Every chart
// and legend pointer must already exist, since each one is dereferenced.
void RaidDiskPage::hideCharts()
{
    for (DiskChart *tile : diskCharts)
        tile->hide();
    modelChart->hide();
    for (int i = 0; i < kLegendRows; ++i) {
        legendCharts[i]->hide();
        legendLabels[i]->hide();
    }
}

// Keys whose size is not itemkey::kSize are ignored. Kind 0 only clears the picture, because no
// case matches it. Any other kind is drawn only when itemkey::isUsable accepts the key; otherwise
// the old picture stays. Byte 1 holds the controller, byte 2 the RAID slot and byte 5 the disk
// port.
void RaidDiskPage::UpdateModelInfo(QByteArray key)
{
    if (key.size() != itemkey::kSize)
        return;
    const unsigned char nKind = itemkey::kind(key);
    if (nKind != 0 && !itemkey::isUsable(key))
        return;
    hideCharts();
    switch (nKind) {
    case ITEM_CONTROLLER: drawControllerPicture(itemkey::at(key, 1)); break;
    case ITEM_RAID: drawRaidPicture(itemkey::at(key, 1), itemkey::at(key, 2)); break;
    case ITEM_MEMBER:
    case ITEM_SPARE: drawDiskPicture(key); break;
    case ITEM_SINGLE_DISK:
    case ITEM_DISK: drawPlainDiskPicture(key); break;
    default: break;
    }
}

// ---- Disk rows ------------------------------------------------------------------------

void RaidDiskPage::drawDiskTile(unsigned char nController, unsigned char nPort, int y, uint32_t nCapacity)
{
    // Always column 0 of grid row nPort. The label numbers ports from 1, so port 0 shows as disk
    // 1. The tooltip adds the model, and also the bad marker when any error bit is set.
    const SATA_PORT &disk = controllerTable[nController].ctrlRecord.sataPort[nPort];
    const bool bBad = disk.nErrorBits != 0;
    DiskChart *tile = diskCharts[nPort * kChartColumns];
    QLinearGradient gradient(0, 0, 0, 100);
    gradient.setColorAt(0.0, QColor(QStringLiteral("#616161")));
    gradient.setColorAt(0.5, QColor(QStringLiteral("#505050")));
    gradient.setColorAt(0.6, QColor(QStringLiteral("#434343")));
    gradient.setColorAt(1.0, QColor(QStringLiteral("#656565")));
    tile->setShape(DiskChart::Rect, QRect(0, 0, kDiskTileWidth, kTileHeight), false);
    tile->setBrush(QBrush(gradient), false);
    tile->setPenColor(Qt::white, false);
    const QString szNumber = QString::number(nPort + 1);
    const QString szCapacity = capacityText(nCapacity);
    const QString szModel = deviceText(disk.szModel, 41);
    tile->setIconAndText(QPixmap(QString::fromLatin1(bBad ? ":/Images/AbnormalDisk.png" : ":/Images/NormalDisk.png")),
                         QStringLiteral("%1%2\n%3").arg(diskWord(), szNumber, szCapacity), false);
    tile->setNameTip(bBad ? QStringLiteral("%1%2 (%3)\n%4\n%5").arg(diskWord(), szNumber, badWord(), szModel, szCapacity)
                          : QStringLiteral("%1%2\n%3\n%4").arg(diskWord(), szNumber, szModel, szCapacity));
    tile->setGeometry(kDiskTileX, y, kDiskTileWidth, kTileHeight);
    tile->setVisible(true);
}

// Draws one disk in grid row nPort at top y: the disk tile in column 0, then the bar. Column 1
// holds page 0, or the leading unused space when page 0 is absent. Column 4 holds the unused space
// after page 0, column 2 holds page 1, and column 3 holds the space after page 1. A negative
// nSelectedPage (controller picture) draws the pages as the mask reports them. Otherwise (RAID
// picture) the selected page is forced in and outlined.
void RaidDiskPage::drawDiskRow(unsigned char nController, unsigned char nPort, int y, int nSelectedPage,
                               bool bSpareRow, unsigned char nSelectedRaid, unsigned char nSelectedMember)
{
    if (nController >= KV900_MAX_CONTROLLERS || nPort >= KV900_MAX_PORTS)
        return;
    const KV900_CONTROLLER_INFO &info = controllerTable[nController];
    const CONTROLLER &record = info.ctrlRecord;
    const SATA_PORT &disk = record.sataPort[nPort];
    const bool bBad = disk.nErrorBits != 0;
    const bool bRaidRow = nSelectedPage >= 0;

    int nMask = 0;
    uint8_t owner[2] = {0xFF, 0xFF};
    uint32_t nUsable = 0;
    // Capacity, mask and owners are read only for RAID rows or disks in the paged state. Any other
    // disk keeps mask 0 and is drawn as one unused bar of its raw capacity.
    if (bRaidRow || disk.nState == KV900_DISK_RAID_PAGES)
        nUsable = g_KirsaRaidAPI.GetDiskActualCapacity(&info, nPort, &nMask, owner);

    // Mask bit 0 stands for page 0 and bit 1 for page 1; for example, mask 2 means only page 1 is
    // in use.
    bool valid[2] = {(nMask & 1) != 0, (nMask & 2) != 0};
    if (bRaidRow) {
        // The selected page must be 0 or 1. A spare row's page counts even without its mask bit,
        // because drawRaidPicture found it by the spare test. A member's page needs its mask bit.
        const bool bSelectedValid = nSelectedPage <= 1 && (bSpareRow || valid[nSelectedPage]);
        if (!bSelectedValid) {
            // The member's page is not in use on its disk: the disk alone.
            drawDiskTile(nController, nPort, y, nUsable);
            return;
        }
        valid[nSelectedPage] = true;
    }
    const bool bPaged = valid[0] || valid[1];
    // Paged disks and RAID rows show the usable capacity on the disk tile, plain disks their raw
    // capacity.
    drawDiskTile(nController, nPort, y, bPaged || bRaidRow ? nUsable : disk.nCapacity);

    // row points at the five tiles of grid row nPort; row[0] is the disk tile drawn above.
    DiskChart *const *row = &diskCharts[nPort * kChartColumns];
    const QString szBadLine = bBad ? QStringLiteral("\n") + badWord() : QString();
    const QString szBadMark = bBad ? QStringLiteral("(B)") : QString();

    auto showUnused = [&](DiskChart *tile, int x, int nWidth, int64_t nUnits) {
        const QString szCapacity = capacityText(nUnits);
        tile->setShape(DiskChart::Rect, QRect(0, 0, nWidth, kTileHeight), false);
        tile->setBrush(unusedBrush(), false);
        tile->setPenColor(QColor(QStringLiteral("darkslateblue")), false);
        tile->setPenWidth(2, Qt::SolidLine, false);
        tile->setText(QStringLiteral("%1%2\n%3").arg(unusedWord(), szBadMark, szCapacity), false);
        tile->setNameTip(QStringLiteral("%1\n%2%3").arg(unusedWord(), szCapacity, szBadLine));
        tile->setGeometry(x, y, nWidth, kTileHeight);
        tile->setVisible(true);
    };

    // With no page in use, the whole bar is one unused tile of the raw capacity.
    if (!bPaged) {
        showUnused(row[1], kBarX, kBarWidth, disk.nCapacity);
        return;
    }

    PageInfo pages[2];
    for (int k = 0; k < 2; ++k) {
        if (!valid[k])
            continue;
        pages[k] = readPage(record, disk, k, owner);
        // A page with out-of-range slots drops out here. If both drop out, only the disk tile is
        // left.
        valid[k] = pages[k].bUsable;
    }
    if (!valid[0] && !valid[1])
        return;

    // Areas: [0] page 0, which is taken to begin at the start of the disk; [1] the space up to
    // page 1, or the rest of the disk when only page 0 is used; [2] page 1; [3] the space after
    // page 1. For example, a 1000-unit disk with page 0 of size 400 and page 1 at 500 of size 300
    // gives 400, 100, 300 and 200.
    DISKCAPACITY dc;
    std::memset(&dc, 0, sizeof(dc));
    dc.nTotal = static_cast<int32_t>(disk.nCapacity);
    // Set only when every drawn page has its no-reserve flag.
    bool bKeepTotal = false;
    if (valid[0] && !valid[1]) {
        dc.areaSize[0] = static_cast<int32_t>(pages[0].nSize);
        dc.areaSize[1] = static_cast<int32_t>(disk.nCapacity - pages[0].nSize);
        bKeepTotal = pages[0].bNoReserve;
    } else if (valid[0] && valid[1]) {
        dc.areaSize[0] = static_cast<int32_t>(pages[0].nSize);
        dc.areaSize[1] = static_cast<int32_t>(pages[1].nStart - pages[0].nSize);
        dc.areaSize[2] = static_cast<int32_t>(pages[1].nSize);
        dc.areaSize[3] = static_cast<int32_t>(disk.nCapacity - pages[1].nStart - pages[1].nSize);
        bKeepTotal = pages[0].bNoReserve && pages[1].bNoReserve;
    } else {
        dc.areaSize[1] = static_cast<int32_t>(pages[1].nStart);
        dc.areaSize[2] = static_cast<int32_t>(pages[1].nSize);
        dc.areaSize[3] = static_cast<int32_t>(disk.nCapacity - pages[1].nStart - pages[1].nSize);
        bKeepTotal = pages[1].bNoReserve;
    }
    // The parser turns the area sizes into tileWidth values for the 294-pixel bar, with 52 as its
    // minimum tile width.
    g_KirsaRaidAPI.DoDiskChartCapacityParser(&dc, bKeepTotal, kBarWidth, kMinTileWidth);

    // The selected page of a RAID picture gets the selected RAID's colour and port number, and a
    // dark red dash-dot pen 3 wide. A spare page with a known owner is labelled with the owner's
    // port, and one without an owner only with its name. A member page is labelled
    // M<member>(P<port>). A bad disk adds "(B)" to the text and the bad word to the tip.
    auto showPage = [&](DiskChart *tile, int x, int nWidth, int k, int64_t nUnits) {
        const PageInfo &page = pages[k];
        const bool bSelected = bRaidRow && k == nSelectedPage;
        const QString szCapacity = capacityText(nUnits);
        const SATA_PORT &d = disk;
        QString szText;
        QString szTip;
        int nColorSlot = page.nColorSlot;
        if (bSelected) {
            const RAID_PORT &raid = record.raidPort[nSelectedRaid];
            const QString szPort = QString::number(raid.nPortNumber);
            // The shown RAID's slot is used rather than the page's own, so a spare row takes that
            // RAID's colour even when its owner lookup failed.
            nColorSlot = nSelectedRaid;
            if (bSpareRow) {
                const QString szName = deviceText(k == 0 ? d.szPage0RaidName : d.szPage1RaidName, 41);
                szText = QStringLiteral("%1(P%2)%3\n%4").arg(spareWord(), szPort, szBadMark, szCapacity);
                szTip = QStringLiteral("%1(P%2)\n(%3) %4%5").arg(szName, szPort, spareWord(), szCapacity, szBadLine);
            } else {
                const QString szMember = QString::number(nSelectedMember);
                szText = QStringLiteral("M%1(P%2)%3\n%4").arg(szMember, szPort, szBadMark, szCapacity);
                szTip = QStringLiteral("%1(P%2)\n(M%3) %4%5")
                            .arg(deviceText(raid.szName, 41), szPort, szMember, szCapacity, szBadLine);
            }
        } else if (page.bSpare) {
            const QString szName = deviceText(k == 0 ? d.szPage0RaidName : d.szPage1RaidName, 41);
            if (page.bOwnerFound) {
                const QString szPort = QString::number(record.raidPort[page.nRaid].nPortNumber);
                szText = QStringLiteral("%1(P%2)%3\n%4").arg(spareWord(), szPort, szBadMark, szCapacity);
                szTip = QStringLiteral("%1(P%2)\n(%3) %4%5").arg(szName, szPort, spareWord(), szCapacity, szBadLine);
            } else {
                szText = QStringLiteral("%1%2\n%3").arg(spareWord(), szBadMark, szCapacity);
                szTip = QStringLiteral("%1\n(%2) %3%4").arg(szName, spareWord(), szCapacity, szBadLine);
            }
        } else {
            const RAID_PORT &raid = record.raidPort[page.nRaid];
            const QString szPort = QString::number(raid.nPortNumber);
            const QString szMember = QString::number(page.nMember);
            szText = QStringLiteral("M%1(P%2)%3\n%4").arg(szMember, szPort, szBadMark, szCapacity);
            szTip = QStringLiteral("%1(P%2)\n(M%3) %4%5").arg(deviceText(raid.szName, 41), szPort, szMember, szCapacity, szBadLine);
        }
        tile->setShape(DiskChart::Rect, QRect(0, 0, nWidth, kTileHeight), false);
        tile->setBrush(pageBrush(nColorSlot), false);
        if (bSelected) {
            tile->setPenColor(QColor(QStringLiteral("darkred")), false);
            tile->setPenWidth(3, Qt::DashDotLine, false);
        } else {
            tile->setPenColor(QColor(QStringLiteral("darkslateblue")), false);
            tile->setPenWidth(2, Qt::SolidLine, false);
        }
        tile->setText(szText, false);
        tile->setNameTip(szTip);
        tile->setGeometry(x, y, nWidth, kTileHeight);
        tile->setVisible(true);
    };

    // x advances by each tile's width, so the tiles abut. The gap after page 0 and the tail after
    // page 1 are drawn only when non-zero. The leading space before page 1 is drawn whenever page
    // 0 is absent.
    int x = kBarX;
    if (valid[0]) {
        showPage(row[1], x, dc.tileWidth[0], 0, dc.areaSize[0]);
        x += dc.tileWidth[0];
        if (dc.areaSize[1] != 0) {
            showUnused(row[4], x, dc.tileWidth[1], dc.areaSize[1]);
            x += dc.tileWidth[1];
        }
    } else {
        showUnused(row[1], x, dc.tileWidth[1], dc.areaSize[1]);
        x += dc.tileWidth[1];
    }
    if (valid[1]) {
        showPage(row[2], x, dc.tileWidth[2], 1, dc.areaSize[2]);
        x += dc.tileWidth[2];
        if (dc.areaSize[3] != 0)
            showUnused(row[3], x, dc.tileWidth[3], dc.areaSize[3]);
    }
}

// ---- Controller and RAID pictures -----------------------------------------------------

void RaidDiskPage::drawControllerPicture(unsigned char nController)
{
    // The list gives the row order and thus y (144 + 45 * i), while the tiles come from each
    // disk's own port row.
    KV900_DISK_INFO list;
    const int nCount = std::min<int>(g_KirsaRaidAPI.GetAvailDisks(&controllerTable[nController], &list), KV900_MAX_PORTS);
    for (int i = 0; i < nCount; ++i)
        drawDiskRow(nController, list.diskPort[i], kRowTop + kRowStep * i);
}

// Present members with an in-range port come first, in member order, each marking its own page.
// Paged disks holding a spare page of this RAID follow in port order, with page 0 tested first.
// The picture stops at five rows. For example, 3 members and 4 spares give rows 0..2 for the
// members and rows 3..4 for the first two spares.
void RaidDiskPage::drawRaidPicture(unsigned char nController, unsigned char nRaidPort)
{
    const CONTROLLER &record = controllerTable[nController].ctrlRecord;
    const RAID_PORT &raid = record.raidPort[nRaidPort];
    int nRow = 0;
    const int nMembers = std::min<int>(raid.nMemberCount, KV900_MAX_MEMBERS);
    for (int m = 0; m < nMembers && nRow < kChartRows; ++m) {
        const RAID_MEMBER &member = raid.members[m];
        if (member.bPresent == 0 || member.nPort >= KV900_MAX_PORTS)
            continue;
        // member.nPage is the page to mark; a value above 1 makes drawDiskRow draw the disk tile
        // alone.
        drawDiskRow(nController, member.nPort, kRowTop + kRowStep * nRow, member.nPage, false, nRaidPort, uchar(m));
        ++nRow;
    }
    for (int p = 0; p < KV900_MAX_PORTS && nRow < kChartRows; ++p) {
        const SATA_PORT &disk = record.sataPort[p];
        if (disk.nState != KV900_DISK_RAID_PAGES)
            continue;
        const int nPage = views::isSpareOf(disk, 0, raid) ? 0 : views::isSpareOf(disk, 1, raid) ? 1 : -1;
        if (nPage < 0)
            continue;
        drawDiskRow(nController, uchar(p), kRowTop + kRowStep * nRow, nPage, true, nRaidPort);
        ++nRow;
    }
}

// ---- Disk picture ---------------------------------------------------------------------

void RaidDiskPage::showDiskChart(const QBrush brushes[], const QStringList &texts)
{
    // The large chart is 190 pixels square at (190, 155). Legend row i has a 15-pixel swatch at
    // (390, 160 + 20i) and a 170-wide label at x 408. Texts beyond three rows are dropped, and
    // brushes needs at least as many entries as rows are shown.
    modelChart->setGeometry(190, 155, 190, 190);
    modelChart->setVisible(true);
    const int nRows = std::min<int>(texts.size(), kLegendRows);
    for (int i = 0; i < nRows; ++i) {
        legendCharts[i]->setShape(DiskChart::Rect, QRect(0, 0, 15, 15), false);
        legendCharts[i]->setBrush(brushes[i], false);
        legendCharts[i]->setGeometry(390, 160 + 20 * i, 15, 15);
        legendCharts[i]->setVisible(true);
        legendLabels[i]->setGeometry(408, 158 + 20 * i, 170, 20);
    }
    // The legend was drawn for a narrower face than this system's: from the page's own
    // 12 pixels down to the chart tiles' 10.
    textfit::fitLabels(legendLabels, texts.mid(0, nRows), 12, 10);
    // The labels become visible only after fitLabels has fitted their texts.
    for (int i = 0; i < nRows; ++i)
        legendLabels[i]->setVisible(true);
}

// A plain disk is one full disc in the unused brush, with one legend row giving its raw capacity
// and "(B)" when any error bit is set.
void RaidDiskPage::drawPlainDiskPicture(const QByteArray &key)
{
    const SATA_PORT &disk = controllerTable[itemkey::at(key, 1)].ctrlRecord.sataPort[itemkey::at(key, 5)];
    modelChart->setShape(DiskChart::Ellipse, QRect(5, 5, 180, 180), false);
    modelChart->setBrush(unusedBrush(), false);
    const QBrush brushes[] = {unusedBrush()};
    showDiskChart(brushes, {QStringLiteral("%1(%2)%3 - %4")
                                .arg(diskWord(), unusedWord(), disk.nErrorBits != 0 ? QStringLiteral("(B)") : QString(),
                                     capacityText(disk.nCapacity))});
}

void RaidDiskPage::drawDiskPicture(const QByteArray &key)
{
    const unsigned char nController = itemkey::at(key, 1);
    const unsigned char nPort = itemkey::at(key, 5);
    const KV900_CONTROLLER_INFO &info = controllerTable[nController];
    const CONTROLLER &record = info.ctrlRecord;
    const SATA_PORT &disk = record.sataPort[nPort];
    const QString szBadMark = disk.nErrorBits != 0 ? QStringLiteral("(B)") : QString();

    int nMask = 0;
    uint8_t owner[2] = {0xFF, 0xFF};
    // nUsable is the whole to which each page's share is taken, and the unused rest is measured
    // against it.
    const uint32_t nUsable = g_KirsaRaidAPI.GetDiskActualCapacity(&info, nPort, &nMask, owner);
    // Nothing to divide: no page in use, or no usable capacity to take shares of.
    if ((nMask & 3) == 0 || nUsable == 0)
        return;

    // At most three slices: up to two pages and the unused rest.
    struct Slice {
        QBrush brush;
        QString szText;
        int nSpan = 0;
    };
    Slice slices[3];
    int nSlices = 0;
    uint64_t nUsed = 0;
    for (int k = 0; k < 2; ++k) {
        if ((nMask & (1 << k)) == 0)
            continue;
        const PageInfo page = readPage(record, disk, k, owner);
        if (!page.bUsable)
            continue;
        // A spare page is named with the spare word, a member page with its RAID's level name.
        const QString szName = page.bSpare ? spareWord() : views::raidLevelName(record.raidPort[page.nRaid]);
        Slice &slice = slices[nSlices++];
        slice.brush = raidPieBrush(page.nColorSlot);
        slice.szText = QStringLiteral("%1%2 - %3").arg(szName, szBadMark, capacityText(page.nSize));
        // Shares of the usable capacity; a page larger than it is cut to the whole disc.
        slice.nSpan = static_cast<int>(std::min<uint64_t>(360, uint64_t(360) * page.nSize / nUsable));
        nUsed += page.nSize;
    }
    if (nSlices == 0)
        return;
    // nRest is the usable capacity the drawn pages leave, or zero when they fill or exceed it.
    const uint32_t nRest = nUsed >= nUsable ? 0 : static_cast<uint32_t>(nUsable - nUsed);

    // A single page that leaves nothing over is drawn as a full ellipse instead of a one-slice
    // pie.
    if (nSlices == 1 && nRest == 0) {
        modelChart->setShape(DiskChart::Ellipse, QRect(5, 5, 180, 180), false);
        modelChart->setBrush(slices[0].brush, false);
    } else {
        if (nRest != 0) {
            Slice &slice = slices[nSlices++];
            slice.brush = unusedBrush();
            slice.szText = QStringLiteral("%1(%2)%3 - %4").arg(diskWord(), unusedWord(), szBadMark, capacityText(nRest));
        }
        // The last slice closes the circle.
        int nStart = 0;
        int starts[3] = {};
        int spans[3] = {};
        QBrush brushes[3];
        for (int i = 0; i < nSlices; ++i) {
            starts[i] = nStart;
            // Earlier spans are cut so that their sum never passes 360, and the last slice absorbs
            // integer rounding. With usable 1000 and pages of 333 and 667, the shares are 119 and
            // 240, nothing is left over, and the second slice becomes 360 - 119 = 241.
            spans[i] = i == nSlices - 1 ? 360 - nStart : std::min(slices[i].nSpan, 360 - nStart);
            brushes[i] = slices[i].brush;
            nStart += spans[i];
        }
        modelChart->setShape(DiskChart::Pie, QRect(5, 5, 180, 180), false);
        modelChart->setPieAngle(starts, spans, brushes, nSlices, false);
    }
    // Legend rows follow the slices one to one, in the pie's order.
    QBrush rowBrushes[3];
    QStringList texts;
    for (int i = 0; i < nSlices; ++i) {
        rowBrushes[i] = slices[i].brush;
        texts << slices[i].szText;
    }
    showDiskChart(rowBrushes, texts);
}
