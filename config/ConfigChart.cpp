/*
 * Draws the disk chart and fills the RAID table that the configuration pages share. Each disk row
 * has a fixed 100-wide disk tile in column 0 and up to four area tiles. Those tiles are taken from
 * a flat array indexed by TileId, which is port*5 plus the column. The pages of a row come from
 * ExistingPages or FreePages. DrawDiskAreas turns them into four area sizes through FillPattern,
 * asks the API parser for tile widths, and places the tiles from the strip's left edge.
 * ShowExistingChart draws one such row per available disk, hatching the pages named in hatch bits,
 * some of which AddOrphanSpares can supply. The table helpers set up the five columns, append
 * RAID, planned and "No RAID" rows, scroll to a cell and fit the columns to a target width.
 */
#include "config/ConfigChart.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLinearGradient>
#include <QPixmap>
#include <QTableWidget>

#include <algorithm>

namespace configchart {

namespace {

// Looks up entry nIndex of the common text table; the small wrappers below fix the indices that
// the tile texts and tool tips use.
QString Word(int nIndex)
{
    return KirsaTableTr("CKirsaRaidAPI", st_szCommonText, nIndex);
}
QString DiskWord() { return Word(0); }
QString UnusedWord() { return Word(3); }
QString SpareWord() { return Word(21); }
QString BadWord() { return Word(23); }

// Fixed-size name fields of disk and RAID records become a QString through the API's
// GetReverseString with a length of 41.
QString Name41(CKirsaRaidAPI &api, const char *field)
{
    QString text;
    api.GetReverseString(reinterpret_cast<const uchar *>(field), text, 41);
    return text;
}

// A disk is bad as soon as any error bit is set. A bad disk gets the abnormal icon, the "(B)"
// marks and the bad word in its tool tips.
bool IsBad(const SATA_PORT &disk) { return disk.nErrorBits != 0; }

// Area arithmetic runs in 64 bits and is narrowed here to the int32 fields of DISKCAPACITY. A
// negative difference, such as nTotal - s0 with s0 above nTotal, stays negative instead of
// wrapping; the drawing code later floors it at 0.
int32_t Clamp(int64_t nValue)
{
    return int32_t(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX));
}

} // namespace

uchar ColorSlot(const AreaPage &page)
{
    // Every owner at or past KV900_MAX_RAIDS, kNoOwner (255) included, shares the not-found colour
    // slot.
    return page.nOwner < KV900_MAX_RAIDS ? page.nOwner : uchar(KV900_CHART_COLOR_NOT_FOUND);
}

QBrush DiskBrush()
{
    QLinearGradient gradient(0, 0, 0, 100);
    gradient.setColorAt(0, QColor(QStringLiteral("#616161")));
    gradient.setColorAt(0.5, QColor(QStringLiteral("#505050")));
    gradient.setColorAt(0.6, QColor(QStringLiteral("#434343")));
    gradient.setColorAt(1, QColor(QStringLiteral("#656565")));
    return QBrush(gradient);
}

QBrush PageBrush(uchar nColorSlot)
{
    QLinearGradient gradient(0, 0, 0, 100);
    // The min keeps the index within the colour table. A slot past the not-found slot reads the
    // not-found colour.
    gradient.setColorAt(0, st_chartColor[std::min<int>(nColorSlot, KV900_CHART_COLOR_NOT_FOUND)]);
    gradient.setColorAt(1, QColor(QStringLiteral("cornsilk")));
    return QBrush(gradient);
}

QBrush HatchBrush(uchar nColorSlot)
{
    // HatchBrush uses the same colour slot as PageBrush, as a flat diagonal-cross pattern. It
    // marks the pages that the caller asks to hatch.
    return QBrush(st_chartColor[std::min<int>(nColorSlot, KV900_CHART_COLOR_NOT_FOUND)], Qt::DiagCrossPattern);
}

QBrush UnusedBrush()
{
    return QBrush(QColor(QStringLiteral("yellowgreen")), Qt::Dense3Pattern);
}

QString CapacityText(CKirsaRaidAPI &api, uint32_t nUnits)
{
    QString text;
    api.GetCapacityInGB(false, nUnits, text);
    return text;
}

void HideAll(DiskChart *const tiles[kTiles])
{
    // Hides every tile of every row, so rows that are not redrawn afterwards stay hidden.
    for (int i = 0; i < kTiles; ++i)
        tiles[i]->setVisible(false);
}

void PlaceTile(DiskChart *tile, int nLeft, int nTop, int nWidth, const QBrush &brush, const QString &szText,
               const QString &szTip, bool bAreaPen)
{
    // The shape rectangle runs from 0 to nWidth-1, while the widget geometry floors a negative
    // width at 0, so a negative parser width yields an empty tile instead of a negative-sized
    // widget.
    tile->setShape(DiskChart::Rect, QRect(QPoint(0, 0), QPoint(nWidth - 1, kTileHeight - 1)), false);
    tile->setBrush(brush, false);
    if (bAreaPen)
        tile->setPenWidth(2, Qt::SolidLine, false);
    tile->setText(szText, false);
    tile->setNameTip(szTip);
    tile->setGeometry(nLeft, nTop, std::max(nWidth, 0), kTileHeight);
    tile->setVisible(true);
}

void DrawDiskTile(CKirsaRaidAPI &api, DiskChart *const tiles[kTiles], const Geometry &g, int nRow, uchar port,
                  const SATA_PORT &disk, uint32_t nCapacity)
{
    // The disk tile always takes column 0 and a fixed 100-wide rectangle at g.nDiskLeft. The port
    // is shown 1-based, so port 2 shows the disk word followed by 3.
    DiskChart *tile = tiles[TileId(port, 0)];
    const QString szCapacity = CapacityText(api, nCapacity);
    const QString szModel = Name41(api, disk.szModel);
    const bool bBad = IsBad(disk);
    const QString szText = QStringLiteral("%1%2\n%3").arg(DiskWord()).arg(int(port) + 1).arg(szCapacity);
    // A bad disk's tool tip puts the bad word in parentheses right after the disk number; a good
    // disk's tool tip has no such part.
    const QString szTip = bBad ? QStringLiteral("%1%2 (%3)\n%4\n%5")
                                     .arg(DiskWord())
                                     .arg(int(port) + 1)
                                     .arg(BadWord(), szModel, szCapacity)
                               : QStringLiteral("%1%2\n%3\n%4").arg(DiskWord()).arg(int(port) + 1).arg(szModel, szCapacity);
    tile->setShape(DiskChart::Rect, QRect(0, 0, 100, kTileHeight), false);
    tile->setBrush(DiskBrush(), false);
    tile->setPenColor(Qt::white, false);
    tile->setIconAndText(QPixmap(bBad ? QStringLiteral(":/Images/AbnormalDisk.png") : QStringLiteral(":/Images/NormalDisk.png")),
                         szText, false);
    tile->setNameTip(szTip);
    tile->setGeometry(g.nDiskLeft, RowTop(g, nRow), 100, kTileHeight);
    tile->setVisible(true);
}

void DrawUnusedTile(CKirsaRaidAPI &api, DiskChart *tile, const Geometry &g, int nRow, int nLeft, int nWidth,
                    uint32_t nCapacity, bool bMarkBad)
{
    const QString szCapacity = CapacityText(api, nCapacity);
    // When bMarkBad is set, "(B)" is added after the unused word in the text, and the bad word
    // becomes the tool tip's last line.
    const QString szText = (bMarkBad ? QStringLiteral("%1(B)\n%2") : QStringLiteral("%1\n%2")).arg(UnusedWord(), szCapacity);
    const QString szTip = bMarkBad ? QStringLiteral("%1\n%2\n%3").arg(UnusedWord(), szCapacity, BadWord())
                                   : QStringLiteral("%1\n%2").arg(UnusedWord(), szCapacity);
    PlaceTile(tile, nLeft, RowTop(g, nRow), nWidth, UnusedBrush(), szText, szTip, g.bAreaPen);
}

void DrawWholeUnusedTile(CKirsaRaidAPI &api, DiskChart *const tiles[kTiles], const Geometry &g, int nRow,
                         uchar port, uint32_t nCapacity, bool bMarkBad)
{
    // A disk without used pages gets a single unused tile in column 1 that spans the whole strip.
    DrawUnusedTile(api, tiles[TileId(port, 1)], g, nRow, g.nStripLeft, g.nStripWidth, nCapacity, bMarkBad);
}

void DrawPageTile(CKirsaRaidAPI &api, DiskChart *tile, const Geometry &g, int nRow, int nLeft, int nWidth,
                  const CONTROLLER &record, const SATA_PORT &disk, int nPage, const AreaPage &page,
                  uint32_t nCapacity, bool bMarkBad, bool bHatch)
{
    const QString szCapacity = CapacityText(api, nCapacity);
    const uchar nSlot = ColorSlot(page);
    QString szText;
    QString szTip;
    // A member page is labelled "M<member slot>(P<port number>)" from the owning RAID record. A
    // spare page takes its name from the disk's per-page RAID name field, and it shows a port
    // number only when its owner slot is in range.
    if (!page.bSpare) {
        // The owner index is capped at the last RAID slot, so an out-of-range owner reads slot
        // KV900_MAX_RAIDS-1 rather than reading past the array.
        const RAID_PORT &raid = record.raidPort[std::min<int>(page.nOwner, KV900_MAX_RAIDS - 1)];
        szText = (bMarkBad ? QStringLiteral("M%1(P%2)(B)\n%3") : QStringLiteral("M%1(P%2)\n%3"))
                     .arg(int(page.nMemberSlot))
                     .arg(int(raid.nPortNumber))
                     .arg(szCapacity);
        szTip = QStringLiteral("%1(P%2)\n(M%3) %4")
                    .arg(Name41(api, raid.szName))
                    .arg(int(raid.nPortNumber))
                    .arg(int(page.nMemberSlot))
                    .arg(szCapacity);
    } else {
        const QString szName = Name41(api, nPage == 0 ? disk.szPage0RaidName : disk.szPage1RaidName);
        if (page.nOwner < KV900_MAX_RAIDS) {
            const int nPortNumber = record.raidPort[page.nOwner].nPortNumber;
            szText = (bMarkBad ? QStringLiteral("%1(P%2)(B)\n%3") : QStringLiteral("%1(P%2)\n%3"))
                         .arg(SpareWord())
                         .arg(nPortNumber)
                         .arg(szCapacity);
            szTip = QStringLiteral("%1(P%2)\n(%3) %4").arg(szName).arg(nPortNumber).arg(SpareWord(), szCapacity);
        } else {
            szText = (bMarkBad ? QStringLiteral("%1(B)\n%2") : QStringLiteral("%1\n%2")).arg(SpareWord(), szCapacity);
            szTip = QStringLiteral("%1\n(%2) %3").arg(szName, SpareWord(), szCapacity);
        }
    }
    // The bad word is appended to the tool tip after whichever branch built it, so all three page
    // kinds carry it.
    if (bMarkBad)
        szTip += QStringLiteral("\n%1").arg(BadWord());
    PlaceTile(tile, nLeft, RowTop(g, nRow), nWidth, bHatch ? HatchBrush(nSlot) : PageBrush(nSlot), szText, szTip,
              g.bAreaPen);
}

void FillPattern(DISKCAPACITY &dc, const AreaPage pages[2])
{
    // Areas 0 to 3 are page 0, the gap after page 0, page 1, and the tail after page 1; page 0 is
    // taken to start at 0. With nTotal 1000, page 0 size 300, and page 1 start 500 size 200, the
    // areas are 300, 200, 200, 300. With only page 0 used, they are 300 and 700. With only page 1
    // used at start 400 size 600, they are area1 400, area2 600, area3 0. With no page used, dc is
    // left as the caller zeroed it.
    const int64_t nTotal = dc.nTotal;
    const int64_t s0 = pages[0].nSize;
    const int64_t s1 = pages[1].nSize;
    const int64_t b1 = pages[1].nStart;
    if (pages[0].bUsed && !pages[1].bUsed) {
        dc.areaSize[0] = Clamp(s0);
        dc.areaSize[1] = Clamp(nTotal - s0);
    } else if (pages[0].bUsed && pages[1].bUsed) {
        dc.areaSize[0] = Clamp(s0);
        dc.areaSize[1] = Clamp(b1 - s0);
        dc.areaSize[2] = Clamp(s1);
        dc.areaSize[3] = Clamp(nTotal - b1 - s1);
    } else if (pages[1].bUsed) {
        dc.areaSize[1] = Clamp(b1);
        dc.areaSize[2] = Clamp(s1);
        dc.areaSize[3] = Clamp(nTotal - b1 - s1);
    }
}

bool KeepFlag(const AreaPage pages[2])
{
    // Returns true only when at least one page is used and every used page has bKeep. With no used
    // pages it returns false.
    bool bAny = false;
    for (int p = 0; p < 2; ++p) {
        if (!pages[p].bUsed)
            continue;
        bAny = true;
        if (!pages[p].bKeep)
            return false;
    }
    return bAny;
}

void DrawDiskAreas(CKirsaRaidAPI &api, DiskChart *const tiles[kTiles], const Geometry &g, int nRow, uchar port,
                   const SATA_PORT &disk, const CONTROLLER &record, const AreaPage pages[2], DiskFigure figure,
                   uint32_t nGivenCapacity, uchar hatch)
{
    const bool bBad = IsBad(disk);
    // With no used pages, the figure and nGivenCapacity are ignored: both the strip tile and the
    // disk tile show disk.nCapacity.
    if (!pages[0].bUsed && !pages[1].bUsed) {
        DrawWholeUnusedTile(api, tiles, g, nRow, port, disk.nCapacity, bBad);
        DrawDiskTile(api, tiles, g, nRow, port, disk, disk.nCapacity);
        return;
    }
    // dc is zeroed so that areas FillPattern does not write stay 0.
    DISKCAPACITY dc{};
    dc.nTotal = Clamp(disk.nCapacity);
    FillPattern(dc, pages);
    // The parser receives the keep flag, the strip width and the minimum tile width, and it fills
    // dc.tileWidth, which the tile lambdas below read.
    api.DoDiskChartCapacityParser(&dc, KeepFlag(pages), g.nStripWidth, g.nMinWidth);

    // x is the running left edge. Each tile advances it by its own width, so the tiles abut from
    // g.nStripLeft onward.
    int x = g.nStripLeft;
    // Bit nPage of hatch picks the hatch brush. The area size is floored at 0 before the unsigned
    // cast, so a negative clamped difference shows as 0 rather than as a huge number.
    auto pageTile = [&](int nPage, int nColumn, int nArea) {
        DrawPageTile(api, tiles[TileId(port, nColumn)], g, nRow, x, dc.tileWidth[nArea], record, disk, nPage,
                     pages[nPage], uint32_t(std::max(dc.areaSize[nArea], 0)), bBad, (hatch >> nPage) & 1);
        x += dc.tileWidth[nArea];
    };
    auto unusedTile = [&](int nColumn, int nArea) {
        DrawUnusedTile(api, tiles[TileId(port, nColumn)], g, nRow, x, dc.tileWidth[nArea],
                       uint32_t(std::max(dc.areaSize[nArea], 0)), bBad);
        x += dc.tileWidth[nArea];
    };
    // Columns follow each area's role: page 0 in column 1, the gap after it in column 4, page 1 in
    // column 2, and the tail in column 3. Without page 0, the leading area before page 1 takes
    // column 1 and is drawn even when it is 0. Gap and tail tiles are drawn only when their area
    // is nonzero.
    if (pages[0].bUsed) {
        pageTile(0, 1, 0);
        if (dc.areaSize[1] != 0)
            unusedTile(4, 1);
    } else {
        unusedTile(1, 1);
    }
    if (pages[1].bUsed) {
        pageTile(1, 2, 2);
        if (dc.areaSize[3] != 0)
            unusedTile(3, 3);
    }
    // The SumOfAreas figure adds all four areas, each floored at 0, and caps the sum at
    // UINT32_MAX. For example, 300 + 200 + 200 + 300 gives 1000.
    uint64_t nSum = 0;
    for (int32_t a : dc.areaSize)
        nSum += uint64_t(std::max(a, 0));
    DrawDiskTile(api, tiles, g, nRow, port, disk,
                 figure == DiskFigure::Given ? nGivenCapacity : uint32_t(std::min<uint64_t>(nSum, UINT32_MAX)));
}

uint32_t ExistingPages(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO &info, uchar port, AreaPage pages[2])
{
    // Both pages are reset first, so a page whose mask bit is clear stays unused. The owners start
    // as kNoOwner, and a spare that keeps that owner is what AddOrphanSpares hatches.
    pages[0] = pages[1] = AreaPage{};
    int nMask = 0;
    uchar owner[2] = {kNoOwner, kNoOwner};
    const uint32_t nActual = api.GetDiskActualCapacity(&info, port, &nMask, owner);
    const CONTROLLER &record = info.ctrlRecord;
    const SATA_PORT &disk = record.sataPort[port];
    for (int p = 0; p < 2; ++p) {
        if (!(nMask & (1 << p)))
            continue;
        AreaPage &page = pages[p];
        page.bUsed = true;
        const uchar nType = p == 0 ? disk.nPage0Type : disk.nPage1Type;
        // A spare takes its bounds from the disk record, with page 0 always starting at 0, and its
        // owner from the API. A member takes its bounds from its RAID's member record, and its
        // owner is the RAID index itself.
        if (nType == KV900_PAGE_SPARE) {
            page.bSpare = true;
            page.nSize = p == 0 ? disk.nPage0Size : disk.nPage1Size;
            page.nStart = p == 0 ? 0 : disk.nPage1Start;
            page.nOwner = owner[p];
            // bKeep is set only when the no-reserve flag equals exactly 1.
            page.bKeep = (p == 0 ? disk.bPage0NoReserve : disk.bPage1NoReserve) == 1;
        } else {
            const uchar nRaid = p == 0 ? disk.nPage0Raid : disk.nPage1Raid;
            const uchar nMember = p == 0 ? disk.nPage0Member : disk.nPage1Member;
            // The service confirmed both indices before it counted the page.
            const RAID_PORT &raid = record.raidPort[std::min<int>(nRaid, KV900_MAX_RAIDS - 1)];
            const RAID_MEMBER &member = raid.members[std::min<int>(nMember, KV900_MAX_MEMBERS - 1)];
            page.nSize = member.nSize;
            page.nStart = member.nStart;
            page.nOwner = nRaid;
            page.nMemberSlot = nMember;
            page.bKeep = raid.bNoReserve == 1;
        }
    }
    return nActual;
}

uint32_t FreePages(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO &info, uchar port, AreaPage pages[2],
                   uchar *pMask)
{
    pages[0] = pages[1] = AreaPage{};
    uchar nMask = 0;
    // These arrays are left uninitialised. Only the entries whose mask bit is set are read.
    uint32_t size[2];
    uint32_t start[2];
    uchar owner[2];
    uchar slot[2];
    const uint32_t nFree = api.GetDiskFreeCapacity(&info, port, &nMask, size, start, owner, slot);
    const CONTROLLER &record = info.ctrlRecord;
    const SATA_PORT &disk = record.sataPort[port];
    for (int p = 0; p < 2; ++p) {
        if (!(nMask & (1 << p)))
            continue;
        AreaPage &page = pages[p];
        page.bUsed = true;
        // Bounds, owner and member slot all come from the API arrays; only the spare type and the
        // keep flags are read from the records. A member page whose owner is out of range keeps
        // bKeep false.
        page.bSpare = (p == 0 ? disk.nPage0Type : disk.nPage1Type) == KV900_PAGE_SPARE;
        page.nSize = size[p];
        page.nStart = start[p];
        page.nOwner = owner[p];
        page.nMemberSlot = slot[p];
        if (page.bSpare)
            page.bKeep = (p == 0 ? disk.bPage0NoReserve : disk.bPage1NoReserve) == 1;
        else if (owner[p] < KV900_MAX_RAIDS)
            page.bKeep = record.raidPort[owner[p]].bNoReserve == 1;
    }
    // pMask may be null when the caller needs only the pages and the free capacity.
    if (pMask)
        *pMask = nMask;
    return nFree;
}

void AddOrphanSpares(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO &info, uchar hatch[KV900_MAX_PORTS])
{
    // Only disks in the RAID-pages state are examined. Bits are ORed in and never cleared, so bits
    // the caller set beforehand survive.
    for (uchar port = 0; port < KV900_MAX_PORTS; ++port) {
        if (info.ctrlRecord.sataPort[port].nState != KV900_DISK_RAID_PAGES)
            continue;
        AreaPage pages[2];
        ExistingPages(api, info, port, pages);
        for (int p = 0; p < 2; ++p)
            if (pages[p].bUsed && pages[p].bSpare && pages[p].nOwner == kNoOwner)
                hatch[port] |= uchar(1u << p);
    }
}

int ShowExistingChart(CKirsaRaidAPI &api, DiskChart *const tiles[kTiles], const Geometry &g,
                      const KV900_CONTROLLER_INFO &info, const uchar hatch[KV900_MAX_PORTS])
{
    KV900_DISK_INFO disks;
    // Row r is the r-th available disk. A disk that is not in the RAID-pages state keeps default
    // pages, so it is drawn as one unused strip showing disk.nCapacity.
    const uchar nDisks = api.GetAvailDisks(&info, &disks);
    for (int r = 0; r < nDisks; ++r) {
        const uchar port = disks.diskPort[r];
        const SATA_PORT &disk = disks.diskRecord[r];
        AreaPage pages[2];
        uint32_t nActual = disk.nCapacity;
        if (disk.nState == KV900_DISK_RAID_PAGES)
            nActual = ExistingPages(api, info, port, pages);
        // A null hatch means that no page is hatched.
        DrawDiskAreas(api, tiles, g, r, port, disk, info.ctrlRecord, pages, DiskFigure::Given, nActual,
                      hatch ? hatch[port] : 0);
    }
    return nDisks;
}

// ---- Group boxes ---------------------------------------------------------------------------

void TightenBoxLayout(QBoxLayout *layout)
{
    // The margins are 3 pixels left and right and 2 pixels top and bottom, and the spacing between
    // widgets is 2 pixels.
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(2);
}

// ---- RAID table ----------------------------------------------------------------------------

void SetUpTable(QTableWidget *table)
{
    table->setColumnCount(5);
    table->verticalHeader()->setVisible(false);
    QStringList labels;
    for (int i = 0; i < 5; ++i)
        labels << QStringLiteral("%1").arg(KirsaTableTr("CKirsaRaidAPI", st_szRaidTableText, i));
    table->setHorizontalHeaderLabels(labels);
    // These widths add up to 394, the kTableWidth of the header.
    const int widths[5] = {32, 116, 82, 82, 82};
    for (int i = 0; i < 5; ++i)
        table->setColumnWidth(i, widths[i]);
    table->horizontalHeader()->setStyleSheet(QStringLiteral(
        " QHeaderView::section { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #616161, "
        "stop: 0.5 #505050, stop: 0.6 #434343, stop:1 #656565); color: white; padding-left: 4px; border: 1px "
        "solid #6c6c6c;}"));
    table->setStyleSheet(QStringLiteral("background-color: #CEDEDC"));
}

void ClearTable(QTableWidget *table)
{
    table->clearContents();
    // Rows are removed from the last one backward, so the remaining indices stay valid on each
    // removal.
    for (int r = table->rowCount() - 1; r >= 0; --r)
        table->removeRow(r);
}

namespace {

QTableWidgetItem *Cell(const QString &szText, const QColor &color, Qt::ItemFlags flags)
{
    // The table takes ownership of each item once setItem places it. Every cell is centred and
    // coloured and gets the row style's flags.
    auto *item = new QTableWidgetItem(szText);
    item->setData(Qt::TextAlignmentRole, int(Qt::AlignCenter));
    item->setData(Qt::ForegroundRole, QBrush(color, Qt::SolidPattern));
    item->setFlags(flags);
    return item;
}

void AddRow(QTableWidget *table, const QString cells[5], const QColor &color, const RowStyle &style, bool bDeleteIcon)
{
    // The new row goes at the end. Only its first cell can carry the delete icon.
    const int nRow = table->rowCount();
    table->insertRow(nRow);
    for (int c = 0; c < 5; ++c) {
        QTableWidgetItem *item = Cell(cells[c], color, style.flags);
        if (c == 0 && bDeleteIcon)
            item->setIcon(QIcon(QStringLiteral(":/Images/Delete.png")));
        table->setItem(nRow, c, item);
    }
}

QString RowNumber(int nRow, const RowStyle &style)
{
    // The row number is 1-based: row 0 gives "1." with the dot style, or "1" without it.
    return (style.bNumberDot ? QStringLiteral("%1.") : QStringLiteral("%1")).arg(nRow + 1);
}

} // namespace

void AddRaidRow(CKirsaRaidAPI &api, QTableWidget *table, const RAID_PORT &raid, bool bMarked, const RowStyle &style)
{
    // The member count is capped at KV900_MAX_MEMBERS. A RAID 1 with more than three members takes
    // the RAID 10 level text, so a four-member RAID 1 reads as RAID 10.
    const int nMembers = std::min<int>(raid.nMemberCount, KV900_MAX_MEMBERS);
    const int nLevelEntry = (raid.nLevel == KV900_LEVEL_RAID1 && raid.nMemberCount > 3) ? KV900_LEVEL_RAID10 : raid.nLevel;
    QStringList disks;
    // Only members whose bPresent is 1 are listed, numbered 1-based, so port 0 gives "D1".
    for (int m = 0; m < nMembers; ++m)
        if (raid.members[m].bPresent == 1)
            disks << QStringLiteral("D%1").arg(int(raid.members[m].nPort) + 1);
    const QString cells[5] = {RowNumber(table->rowCount(), style), Name41(api, raid.szName),
                              QStringLiteral("%1").arg(KirsaTableTr("CKirsaRaidAPI", st_szRaidLevel, nLevelEntry)),
                              CapacityText(api, raid.nCapacity), disks.join(QStringLiteral(", "))};
    AddRow(table, cells, bMarked ? QColor(Qt::red) : QColor(Qt::black), style, bMarked);
}

void AddPlannedRow(CKirsaRaidAPI &api, QTableWidget *table, const RAID_VOLUME &planned, const RowStyle &style)
{
    // Every planned member port is listed, with no presence check. The name column holds common
    // text 19.
    const int nMembers = std::min<int>(planned.nMemberCount, KV900_MAX_MEMBERS);
    QStringList disks;
    for (int m = 0; m < nMembers; ++m)
        disks << QStringLiteral("D%1").arg(int(planned.memberPort[m]) + 1);
    const QString cells[5] = {RowNumber(table->rowCount(), style), QStringLiteral("%1").arg(Word(19)),
                              QStringLiteral("%1").arg(KirsaTableTr("CKirsaRaidAPI", st_szRaidLevel, planned.nLevel)),
                              CapacityText(api, planned.nCapacity), disks.join(QStringLiteral(", "))};
    AddRow(table, cells, QColor(Qt::blue), style, false);
}

void AddNoRaidRow(QTableWidget *table)
{
    // The row is inserted at the top. Only column 1 gets text, centring and colour, and all five
    // cells are merely enabled.
    table->insertRow(0);
    for (int c = 0; c < 5; ++c) {
        auto *item = new QTableWidgetItem(c == 1 ? QStringLiteral("%1").arg(Word(20)) : QString());
        if (c == 1) {
            item->setData(Qt::TextAlignmentRole, int(Qt::AlignCenter));
            item->setData(Qt::ForegroundRole, QBrush(QColor(Qt::black), Qt::SolidPattern));
        }
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(0, c, item);
    }
}

void ScrollToCell(QTableWidget *table, int nRow, int nColumn)
{
    table->doItemsLayout();
    table->scrollToItem(table->item(nRow, nColumn), QAbstractItemView::EnsureVisible);
}

void FitColumns(QTableWidget *table, int nTarget)
{
    // After resizing to contents, any shortfall is split between columns 1 and 4, and nothing ever
    // shrinks. A target of 394 against a sum of 300 gives a spare of 94, so each column gains 47.
    // A spare of 95 gives 47 to column 1 and 48 to column 4. A spare of 1 gives d = 0, so column 1
    // takes the single pixel.
    table->resizeColumnsToContents();
    int nSum = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        nSum += table->columnWidth(c);
    if (nTarget <= nSum)
        return;
    const int nSpare = nTarget - nSum;
    const int d = nSpare / 2;
    if (d >= 1) {
        table->setColumnWidth(1, table->columnWidth(1) + d);
        table->setColumnWidth(4, table->columnWidth(4) + nSpare - d);
    } else {
        table->setColumnWidth(1, table->columnWidth(1) + nSpare);
    }
}

} // namespace configchart
