// The advanced page's RAID table and disk chart: the existing RAIDs with the areas a
// deletion would remove hatched, the free disks ready for ticking, and the planned RAID's
// member areas beside the areas each disk already holds.
#include "config/ConfigurationAdvPage.h"

#include "config/ConfigChart.h"
#include "config/RaidRequest.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>

#include <algorithm>
#include <cstdint>

using configchart::kAdvancedGeometry;
using configchart::TileId;

namespace {

// Existing RAID rows stay enabled. The planned row gets no item flags, so it cannot be selected or
// edited.
const configchart::RowStyle kRaidRowStyle{false, Qt::ItemIsEnabled};
const configchart::RowStyle kPlannedRowStyle{false, Qt::NoItemFlags};

} // namespace

// In deletion mode, the ticked RAID slots drive both the table and the chart. In level mode, no
// selection is passed, so the chart always falls back to the free-disk view.
void ConfigurationAdvPage::UpdateRaidInfo(bool bExisting, unsigned char nCtrl, int nRaidLevel, int *selectedItems,
                                          int nSelectedItems)
{
    if (bExisting) {
        UpdateRaidTableInfo(true, nCtrl, -1, selectedItems, nSelectedItems);
        ShowChart(true, nCtrl, -1, selectedItems, nSelectedItems);
    } else {
        UpdateRaidTableInfo(false, nCtrl, nRaidLevel, nullptr, 0);
        ShowChart(false, nCtrl, nRaidLevel, nullptr, 0);
    }
}

void ConfigurationAdvPage::UpdateRaidTableInfo(bool bExisting, unsigned char nCtrl, int nRaidLevel,
                                               int *selectedItems, int nSelectedItems)
{
    // The table is cleared first, so every early return leaves it empty: when the API is not
    // initialised or the controller index is out of range.
    configchart::ClearTable(raidTable);
    if (!g_KirsaRaidAPI.GetInitState() || nCtrl >= KV900_MAX_CONTROLLERS)
        return;
    const CONTROLLER &record = controllerInfo[nCtrl].ctrlRecord;
    // In level mode, the table is filled only for the level already planned and without a
    // selection. For example, a level of -1 leaves the table empty.
    if (!bExisting
        && (nRaidLevel == -1 || nRaidLevel != newRaidVolume.nLevel || nSelectedItems != 0))
        return;
    int nRows = 0;
    int nLastMarked = -1;
    // Only RAID-type slots become rows. A row is marked only in deletion mode, when its slot is
    // among the selected items.
    for (int slot = 0; slot < KV900_MAX_RAIDS; ++slot) {
        if (record.raidPort[slot].nType != KV900_RAID_TYPE_RAID)
            continue;
        const bool bMarked = bExisting && selectedItems
                             && std::find(selectedItems, selectedItems + nSelectedItems, slot)
                                    != selectedItems + nSelectedItems;
        configchart::AddRaidRow(g_KirsaRaidAPI, raidTable, record.raidPort[slot], bMarked, kRaidRowStyle);
        if (bMarked)
            nLastMarked = nRows;
        ++nRows;
    }
    if (bExisting) {
        if (nRows == 0)
            configchart::AddNoRaidRow(raidTable);
        else
            configchart::FitColumns(raidTable, nTableWidth);
        // Rows go down in slot order, so the last marked row is the one left in view;
        // scrolled after the fit, which may add a scroll bar.
        if (nLastMarked >= 0)
            configchart::ScrollToCell(raidTable, nLastMarked, 0);
        return;
    }
    // The planned RAID gets a row only once it has two members. That row sits at index nRows,
    // after every existing row, and is scrolled into view at column 1.
    if (newRaidVolume.nMemberCount > 1) {
        configchart::AddPlannedRow(g_KirsaRaidAPI, raidTable, newRaidVolume, kPlannedRowStyle);
        configchart::FitColumns(raidTable, nTableWidth);
        configchart::ScrollToCell(raidTable, nRows, 1);
    } else if (nRows > 0) {
        configchart::FitColumns(raidTable, nTableWidth);
    }
}

void ConfigurationAdvPage::ResetChart()
{
    // Every tile is hidden, loses double-click and forgets its chart row, so nothing from the
    // previous layout survives.
    for (DiskChart *tile : diskChart) {
        tile->EnableDoubleClickEvent(false, -1);
        tile->nChartRow = -1;
        tile->hide();
    }
    // Unticking here is part of the redraw, never a disk choice.
    for (QCheckBox *box : diskCheckBox) {
        // The blocker keeps slotSelectDisk from treating these unticks as the user's choice.
        const QSignalBlocker blocker(box);
        box->setChecked(false);
        box->setEnabled(false);
        box->hide();
    }
}

void ConfigurationAdvPage::ShowChart(bool bExisting, unsigned char nCtrl, int nRaidLevel, int *selectedItems,
                                    int nSelectedItems)
{
    const bool bInit = g_KirsaRaidAPI.GetInitState() && nCtrl < KV900_MAX_CONTROLLERS;
    // Every view except the member view starts from a cleared chart. The member view, in level
    // mode with a selection, redraws member rows over the free-disk drawing that is already there.
    if (!bInit || bExisting || nSelectedItems == 0)
        ResetChart();
    if (!bInit)
        return;
    if (bExisting) {
        ShowExistingChart(selectedItems, nSelectedItems);
        return;
    }
    if (nRaidLevel == -1)
        return;
    if (nSelectedItems == 0) {
        ShowFreeDiskChart();
        return;
    }
    // The member view: only the rows of the planned RAID's disks change.
    DISK_SPACE space;
    const uchar nFree = g_KirsaRaidAPI.GetAvailFreeDisks(&controllerInfo[nCtrl], &space);
    // The index i is the position in the same free-disk list ShowFreeDiskChart walks, so each
    // member's row is redrawn in the row its disk already holds.
    for (uchar i = 0; i < nFree; ++i) {
        const int nMember = MemberIndexOf(space.diskPort[i]);
        if (nMember >= 0)
            DrawFreeDiskRow(space.diskPort[i], i, nMember);
    }
}

void ConfigurationAdvPage::ShowExistingChart(const int *selectedItems, int nSelectedItems)
{
    // The hatches are exactly the areas the deletion request of the ticked RAIDs records.
    uchar hatch[KV900_MAX_PORTS] = {};
    // BuildDeleteRequest is the same call Apply uses, so the hatched areas match the request. A
    // count of zero or below leaves every port unhatched.
    if (nSelectedItems > 0 && selectedItems) {
        RAID_VOLUME volumes[KV900_MAX_VOLUMES];
        RAID_DELETEINFO deleteInfo;
        int listed[KV900_MAX_RAIDS] = {};
        const int n = raidrequest::BuildDeleteRequest(CurrentInfo().ctrlRecord, selectedItems, nSelectedItems,
                                                      volumes, &deleteInfo, listed, nullptr);
        if (n > 0)
            raidrequest::DeletedAreas(volumes, n, hatch);
    }
    configchart::ShowExistingChart(g_KirsaRaidAPI, diskChart, kAdvancedGeometry, CurrentInfo(), hatch);
    KV900_DISK_INFO disks;
    const uchar nDisks = g_KirsaRaidAPI.GetAvailDisks(&CurrentInfo(), &disks);
    for (uchar r = 0; r < nDisks; ++r) {
        const uchar port = disks.diskPort[r];
        // The check boxes are indexed by port, so a port outside the array gets no box. The boxes
        // keep the state ResetChart gave them: unticked and disabled.
        if (port >= KV900_MAX_PORTS)
            continue;
        const int y = configchart::RowTop(kAdvancedGeometry, r);
        diskCheckBox[port]->setGeometry(173, y + 13, 14, 14);
        diskCheckBox[port]->show();
    }
    // The deletion view has no capacity editing, so the slider tile is forgotten and both controls
    // are hidden.
    nSliderDiskChartID = -1;
    capacitySpinBox->clear();
    capacitySpinBox->setEnabled(false);
    capacitySpinBox->hide();
    capacitySlider->setEnabled(false);
    capacitySlider->hide();
}

void ConfigurationAdvPage::ShowFreeDiskChart()
{
    nSliderDiskChartID = -1;
    DISK_SPACE space;
    const uchar nFree = g_KirsaRaidAPI.GetAvailFreeDisks(&CurrentInfo(), &space);
    for (uchar i = 0; i < nFree; ++i) {
        const uchar port = space.diskPort[i];
        const int y = configchart::RowTop(kAdvancedGeometry, i);
        // Each free disk's box is placed level with its row. Column 0's tile records that row for
        // later lookups by port.
        diskCheckBox[port]->setEnabled(true);
        diskCheckBox[port]->setGeometry(173, y + 13, 14, 14);
        diskCheckBox[port]->show();
        DrawFreeDiskRow(port, i, -1);
        diskChart[TileId(port, 0)]->nChartRow = i;
    }
    // The capacity controls go in the row just below the last disk and stay disabled until a
    // member's controls are opened.
    PlaceCapacityControls(nFree, 210);
}

void ConfigurationAdvPage::PlaceCapacityControls(int nRows, int nSpinLeft)
{
    const int t = configchart::RowTop(kAdvancedGeometry, nRows);
    capacitySpinBox->clear();
    capacitySpinBox->setEnabled(false);
    capacitySpinBox->setGeometry(nSpinLeft, t, 80, 20);
    capacitySpinBox->show();
    {
        // The echo flag marks this reset as programmatic, so the spin box handler can tell it from
        // a user move. The flag drops at the end of the block.
        const CapacityEcho echo(bCapacityEcho);
        capacitySlider->setValue(2);
    }
    capacitySlider->setEnabled(false);
    capacitySlider->setGeometry(295, t, 284, 20);
    capacitySlider->show();
}

int ConfigurationAdvPage::MemberIndexOf(unsigned char nPort) const
{
    // The count is clamped to the array size, so a corrupt count never reads past memberPort. The
    // first match wins.
    const int nMembers = std::min<int>(newRaidVolume.nMemberCount, KV900_MAX_MEMBERS);
    for (int m = 0; m < nMembers; ++m)
        if (newRaidVolume.memberPort[m] == nPort)
            return m;
    return -1;
}

// Level-mode rows never carry the bad-disk marks: the disk is shown as a candidate.
void ConfigurationAdvPage::DrawFreeDiskRow(unsigned char nPort, int nRow, int nMember)
{
    // Tiles and the port records are indexed by port, so an out-of-range port or a negative row
    // draws nothing.
    if (nPort >= KV900_MAX_PORTS || nRow < 0)
        return;
    const CONTROLLER &record = CurrentInfo().ctrlRecord;
    // The record is copied, so clearing its error bits leaves the page's snapshot unchanged.
    SATA_PORT disk = record.sataPort[nPort];
    disk.nErrorBits = 0;
    // All five columns of the row are hidden and lose double-click before the redraw. Areas that
    // end up empty then stay hidden.
    for (int c = 0; c < 5; ++c) {
        diskChart[TileId(nPort, c)]->hide();
        diskChart[TileId(nPort, c)]->EnableDoubleClickEvent(false, TileId(nPort, c));
    }
    configchart::AreaPage pages[2];
    uchar nMask = 0;
    configchart::FreePages(g_KirsaRaidAPI, CurrentInfo(), nPort, pages, &nMask);
    // A row with no member draws the disk's current areas against its actual capacity.
    if (nMember < 0) {
        const uint32_t nActual = g_KirsaRaidAPI.GetDiskActualCapacity(&CurrentInfo(), nPort, nullptr, nullptr);
        configchart::DrawDiskAreas(g_KirsaRaidAPI, diskChart, kAdvancedGeometry, nRow, nPort, disk, record, pages,
                                   configchart::DiskFigure::Given, nActual, 0);
        return;
    }

    // The planned area lies where the planner put it: in front of a used page 1, or
    // behind a used page 0, or at the start of a disk without pages.
    const uint32_t nSize = newRaidVolume.memberSize[nMember];
    // DISKCAPACITY holds int32 sizes, so the capacity is clamped to INT32_MAX, and the member size
    // is clamped to the capacity.
    const int64_t nTotal = std::min<int64_t>(disk.nCapacity, INT32_MAX);
    DISKCAPACITY dc{};
    dc.nTotal = int32_t(nTotal);
    const int32_t m = int32_t(std::min<int64_t>(nSize, nTotal));
    int nPlannedArea = 0;
    // Page 0 used, for example: total 1000, page 0 size 300, m 400 gives areas {300, 0, 400, 300},
    // with the planned area at index 2.
    if (pages[0].bUsed) {
        const int64_t nAfter = int64_t(pages[0].nStart) + pages[0].nSize + m;
        dc.areaSize[0] = int32_t(std::min<int64_t>(pages[0].nSize, nTotal));
        dc.areaSize[2] = m;
        dc.areaSize[3] = int32_t(std::max<int64_t>(nTotal - nAfter, 0));
        nPlannedArea = 2;
    } else if (pages[1].bUsed) {
        dc.areaSize[0] = m;
        dc.areaSize[1] = int32_t(std::max<int64_t>(int64_t(pages[1].nStart) - m, 0));
        dc.areaSize[2] = int32_t(std::min<int64_t>(pages[1].nSize, nTotal));
        dc.areaSize[3] = int32_t(std::max<int64_t>(nTotal - pages[1].nStart - pages[1].nSize, 0));
    } else {
        // With no used page, for example total 1000 and m 400, the areas are {400, 600} and the
        // planned area is index 0.
        dc.areaSize[0] = m;
        dc.areaSize[1] = int32_t(nTotal - m);
    }
    // After this call, dc.tileWidth holds each area's pixel width within the strip, and the loop
    // below reads those widths.
    g_KirsaRaidAPI.DoDiskChartCapacityParser(&dc, false, kAdvancedGeometry.nStripWidth, kAdvancedGeometry.nMinWidth);

    // Areas left to right and the column each is drawn in.
    const int columnOfArea[4] = {1, 4, 2, 3};
    int x = kAdvancedGeometry.nStripLeft;
    uint64_t nSum = 0;
    for (int a = 0; a < 4; ++a) {
        const int32_t nArea = std::max(dc.areaSize[a], 0);
        nSum += uint32_t(nArea);
        const bool bPage = (a == 0 && pages[0].bUsed) || (a == 2 && pages[1].bUsed);
        // An empty area is skipped unless it is the planned area or a used page. A skipped area
        // does not advance x.
        if (a != nPlannedArea && !bPage && nArea == 0)
            continue;
        const int nId = TileId(nPort, columnOfArea[a]);
        DiskChart *tile = diskChart[nId];
        const int nWidth = dc.tileWidth[a];
        if (a == nPlannedArea) {
            const QString szText = QStringLiteral("%1\n(M%2) %3")
                                       .arg(KirsaTableTr("CKirsaRaidAPI", st_szCommonText, 19))
                                       .arg(nMember)
                                       .arg(configchart::CapacityText(g_KirsaRaidAPI, nSize));
            // The tile whose capacity controls are open is drawn dark red with a dashed pen. The
            // other planned tiles are plain red.
            const bool bSliderTile = nId == nSliderDiskChartID;
            configchart::PlaceTile(tile, x, configchart::RowTop(kAdvancedGeometry, nRow), nWidth,
                                   bSliderTile ? QBrush(QColor(QStringLiteral("darkred")), Qt::Dense5Pattern)
                                               : QBrush(Qt::red, Qt::Dense5Pattern),
                                   szText, szText, true);
            if (bSliderTile)
                tile->setPenWidth(3, Qt::DashDotLine, false);
            tile->setText(szText, true);
            // In these rows, only the planned tile takes double-clicks, and it reports its own
            // tile id.
            tile->EnableDoubleClickEvent(true, nId);
        } else if (bPage) {
            const int nPage = a == 0 ? 0 : 1;
            configchart::DrawPageTile(g_KirsaRaidAPI, tile, kAdvancedGeometry, nRow, x, nWidth, record, disk, nPage,
                                      pages[nPage], uint32_t(nArea), false, false);
        } else {
            configchart::DrawUnusedTile(g_KirsaRaidAPI, tile, kAdvancedGeometry, nRow, x, nWidth, uint32_t(nArea),
                                        false);
        }
        x += nWidth;
    }
    // The disk tile shows the sum of the drawn area sizes. That sum is added in 64 bits and
    // clamped to UINT32_MAX.
    configchart::DrawDiskTile(g_KirsaRaidAPI, diskChart, kAdvancedGeometry, nRow, nPort, disk,
                              uint32_t(std::min<uint64_t>(nSum, UINT32_MAX)));
}
