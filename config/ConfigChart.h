// The RAID table and the disk chart that both configuration pages draw: the chart's
// grid and geometry, the division of a disk's bar into area tiles, the looks and texts of
// every tile kind, the existing-RAIDs chart with its deletion hatches, and the table rows,
// the "No RAID!" row and the column fit.
#pragma once

#include "service/KirsaRaidAPI.h"
#include "shell/DiskChart.h"

#include <QBoxLayout>
#include <QBrush>
#include <QString>

class QTableWidget;

namespace configchart {

constexpr int kTiles = KV900_MAX_PORTS * 5;
constexpr int kTileHeight = 40;
constexpr uchar kNoOwner = 255;

// Where one page's chart lies.
struct Geometry {
    int nRowTop;     // top of row 0
    int nRowStep;    // distance between rows
    int nDiskLeft;   // left of the disk tile (100 wide)
    int nStripLeft;  // left of the area strip
    int nStripWidth; // width of the area strip; the parser's width
    int nMinWidth;   // the parser's minimum tile width
    bool bAreaPen;   // every area tile gets outline width 2, solid
};
inline constexpr Geometry kBasicGeometry{130, 45, 180, 285, 294, 52, false};
inline constexpr Geometry kAdvancedGeometry{118, 43, 190, 295, 284, 57, true};

inline int RowTop(const Geometry &g, int nRow) { return g.nRowTop + g.nRowStep * nRow; }
inline int TileId(uchar port, int nColumn) { return port * 5 + nColumn; }

// One used page of a disk as the chart draws it.
struct AreaPage {
    bool bUsed = false;
    bool bSpare = false;
    uint32_t nStart = 0;
    uint32_t nSize = 0;
    uchar nOwner = kNoOwner; // member page: its RAID slot; spare page: the owning slot or none
    uchar nMemberSlot = 0;
    bool bKeep = false; // the owner keeps no reserved unit
};

// The colour slot of a used page: its RAID slot, or 5 when the owner is not found.
uchar ColorSlot(const AreaPage &page);
// Brushes of the tile kinds.
QBrush DiskBrush();
QBrush PageBrush(uchar nColorSlot);
QBrush HatchBrush(uchar nColorSlot);
QBrush UnusedBrush();

// Capacity text "%.2f GB" of a number of units.
QString CapacityText(CKirsaRaidAPI &api, uint32_t nUnits);

void HideAll(DiskChart *const tiles[kTiles]);

// Places one tile: rectangle shape of its width, brush, text, tool tip, geometry, shown.
void PlaceTile(DiskChart *tile, int nLeft, int nTop, int nWidth, const QBrush &brush, const QString &szText,
               const QString &szTip, bool bAreaPen);

// The disk tile of row nRow showing nCapacity.
void DrawDiskTile(CKirsaRaidAPI &api, DiskChart *const tiles[kTiles], const Geometry &g, int nRow, uchar port,
                  const SATA_PORT &disk, uint32_t nCapacity);
// An unused area tile; bMarkBad adds the bad-disk marks.
void DrawUnusedTile(CKirsaRaidAPI &api, DiskChart *tile, const Geometry &g, int nRow, int nLeft, int nWidth,
                    uint32_t nCapacity, bool bMarkBad);
// The single unused tile over the whole strip of a disk without areas (column 1).
void DrawWholeUnusedTile(CKirsaRaidAPI &api, DiskChart *const tiles[kTiles], const Geometry &g, int nRow,
                         uchar port, uint32_t nCapacity, bool bMarkBad);
// A RAID member or spare area of page nPage of `disk`.
void DrawPageTile(CKirsaRaidAPI &api, DiskChart *tile, const Geometry &g, int nRow, int nLeft, int nWidth,
                  const CONTROLLER &record, const SATA_PORT &disk, int nPage, const AreaPage &page,
                  uint32_t nCapacity, bool bMarkBad, bool bHatch);

// Fills dc (already zeroed, nTotal set) for the used pages, by the page pattern.
void FillPattern(DISKCAPACITY &dc, const AreaPage pages[2]);
// True only when every used page keeps no reserved unit.
bool KeepFlag(const AreaPage pages[2]);

// How the disk tile of a laid-out disk shows its capacity.
enum class DiskFigure { Given, SumOfAreas };

// Lays out a disk's used pages: the parser, the area tiles from the strip's left edge
// (columns by role) and the disk tile. hatch: bit 0 hatches page 0, bit 1 page 1.
// A disk without used pages gets the whole-strip unused tile and shows its nCapacity.
void DrawDiskAreas(CKirsaRaidAPI &api, DiskChart *const tiles[kTiles], const Geometry &g, int nRow, uchar port,
                   const SATA_PORT &disk, const CONTROLLER &record, const AreaPage pages[2], DiskFigure figure,
                   uint32_t nGivenCapacity, uchar hatch);

// The pages of disk `port` as GetDiskActualCapacity reports them (member bounds from the
// RAID records, spare bounds from the disk); returns the usable capacity.
uint32_t ExistingPages(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO &info, uchar port, AreaPage pages[2]);
// The pages of disk `port` as GetDiskFreeCapacity reports them; returns the free capacity.
uint32_t FreePages(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO &info, uchar port, AreaPage pages[2],
                   uchar *pMask);

// Marks in hatch (bit 0 page 0, bit 1 page 1 of each port) the spare pages whose RAID is
// not found among the controller's RAIDs.
void AddOrphanSpares(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO &info, uchar hatch[KV900_MAX_PORTS]);

// The chart of the existing RAIDs: every usable disk in port order with its areas; the
// areas named in hatch (per port, as DeletedAreas gives them) are hatched. Tiles of rows
// not drawn stay hidden; the caller hides all tiles first when it redraws the whole chart.
// Returns the number of rows drawn.
int ShowExistingChart(CKirsaRaidAPI &api, DiskChart *const tiles[kTiles], const Geometry &g,
                      const KV900_CONTROLLER_INFO &info, const uchar hatch[KV900_MAX_PORTS]);

// ---- Group boxes ---------------------------------------------------------------------------

// Narrow margins and spacing for a group box's column of radios or check boxes, so that
// the fixed box holds each of them at its full height.
void TightenBoxLayout(QBoxLayout *layout);

// ---- RAID table --------------------------------------------------------------------------

// Header labels, widths 32, 116, 82, 82, 82 (their sum is kTableWidth), header and table
// style sheets, vertical header hidden.
constexpr int kTableWidth = 394;
void SetUpTable(QTableWidget *table);
// Clears the contents and removes every row, last first.
void ClearTable(QTableWidget *table);

struct RowStyle {
    bool bNumberDot = true;                  // "%1." or "%1"
    Qt::ItemFlags flags = Qt::ItemIsEnabled; // of every cell of the row
};

// Appends one existing RAID's row: black, or red with the delete icon when bMarked.
void AddRaidRow(CKirsaRaidAPI &api, QTableWidget *table, const RAID_PORT &raid, bool bMarked, const RowStyle &style);
// Appends the planned RAID's row in blue.
void AddPlannedRow(CKirsaRaidAPI &api, QTableWidget *table, const RAID_VOLUME &planned, const RowStyle &style);
// The "No RAID!" row of an empty existing view.
void AddNoRaidRow(QTableWidget *table);
// Scrolls the table just enough to show cell (nRow, nColumn), once the rows just added
// are laid out: before that the scroll range does not know them.
void ScrollToCell(QTableWidget *table, int nRow, int nColumn);
// Resizes the columns to their contents, then widens "Raid Name" and "Disk No." so that the
// columns add up to nTarget; never narrows.
void FitColumns(QTableWidget *table, int nTarget);

} // namespace configchart
