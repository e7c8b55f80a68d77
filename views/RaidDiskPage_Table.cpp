// The property table of the selected item and the identify button's caption; the rebuild
// percentage of a rebuilding RAID is read on the page's worker, never here.
#include "views/RaidDiskPage.h"

#include "views/ItemKey.h"
#include "views/ViewHelpers.h"

#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

using views::capacityText;
using views::deviceText;
using views::verdana;

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kDarkRed(128, 0, 0);

// Cells built here carry no item flags, so they are neither enabled nor selectable. Colour and
// font are set only when given.
QTableWidgetItem *cell(const QString &szText, const QColor &color = QColor(), const QFont *font = nullptr)
{
    auto *item = new QTableWidgetItem(szText);
    item->setFlags(Qt::NoItemFlags);
    if (color.isValid())
        item->setForeground(QBrush(color));
    if (font)
        item->setFont(*font);
    return item;
}

// Empty placeholder cell whose UserRole tag sets it apart from the advanced cell; the tables here
// pass 0.
QTableWidgetItem *taggedCell(int nTag)
{
    QTableWidgetItem *item = cell(QString());
    item->setData(Qt::UserRole, nTag);
    return item;
}

// The only cell built here with ItemIsEnabled, so it is the one that can take a click. It carries
// kAdvancedCellTag under Qt::UserRole.
QTableWidgetItem *advancedCell(const QFont &font)
{
    auto *item = new QTableWidgetItem(views::resourceIcon(QStringLiteral(":/Images/AdvancedInfo.png")),
                                      QCoreApplication::translate("RaidDiskPage", "Advanced"));
    item->setToolTip(QCoreApplication::translate("RaidDiskPage", "Please press this item to browse the advanced information."));
    item->setForeground(QBrush(kBlue));
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, RaidDiskPage::kAdvancedCellTag);
    item->setFont(font);
    return item;
}

// Only the rebuilding and backup states carry a percentage.
bool showsPercentage(unsigned char nState)
{
    return nState == KV900_RAID_STATE_REBUILDING || nState == KV900_RAID_STATE_BACKUP;
}

// Decides which disks the controller table lists beside its RAIDs. States 1 and 4 are always
// listed. A paged disk is listed when page 0 is in use (non-zero type) by an in-range RAID slot of
// single type. Otherwise a paged disk is listed only when it has an error bit and either page has
// type 4.
bool isListedAtController(const CONTROLLER &record, const SATA_PORT &disk)
{
    if (disk.nState == 1 || disk.nState == 4)
        return true;
    if (disk.nState != KV900_DISK_RAID_PAGES)
        return false;
    if (disk.nPage0Type != 0 && disk.nPage0Raid < KV900_MAX_RAIDS
        && record.raidPort[disk.nPage0Raid].nType == KV900_RAID_TYPE_SINGLE)
        return true;
    return disk.nErrorBits != 0 && (disk.nPage0Type == 4 || disk.nPage1Type == 4);
}

} // namespace

// Appends a 15-pixel row at the end and returns its index, which is the old row count.
int RaidDiskPage::addTableRow()
{
    const int nRow = infoTable->rowCount();
    infoTable->insertRow(nRow);
    infoTable->setRowHeight(nRow, 15);
    return nRow;
}

QString RaidDiskPage::raidStateText(unsigned char nState, int nPercent) const
{
    // A state outside the table shows its code.
    QString szText = nState < std::size(st_szRaidState)
                         ? QCoreApplication::translate("CKirsaRaidAPI", st_szRaidState[nState])
                         : QString::number(nState);
    // For example, a rebuilding RAID at 42 shows its state text followed by " (42%)".
    if (showsPercentage(nState))
        szText += QStringLiteral(" (%1%)").arg(nPercent);
    return szText;
}

void RaidDiskPage::UpdateTableInfo(QByteArray key)
{
    if (key.size() != itemkey::kSize)
        return;
    const unsigned char nKind = itemkey::kind(key);
    // Kind 0 empties the table; any byte that would index past a table leaves it alone.
    if (nKind != 0 && !itemkey::isUsable(key))
        return;
    // The table is emptied before the dispatch, so kind 0 leaves it empty.
    views::emptyTable(infoTable);

    switch (nKind) {
    case ITEM_CONTROLLER: fillControllerTable(itemkey::at(key, 1)); break;
    case ITEM_RAID: fillRaidTable(itemkey::at(key, 1), itemkey::at(key, 2)); break;
    case ITEM_MEMBER:
    case ITEM_SINGLE_DISK:
    case ITEM_DISK:
    case ITEM_SPARE: fillDiskTable(key); break;
    default: break;
    }
}

// Lists only slots of RAID type, then the disks isListedAtController accepts, with name and
// capacity in blue. The button shows the controller's serial.
void RaidDiskPage::fillControllerTable(unsigned char nController)
{
    const CONTROLLER &record = controllerTable[nController].ctrlRecord;
    identifyButton->setEnabled(true);
    identifyButton->setText(QStringLiteral("%1  [%2]").arg(tr("Controller Information")).arg(record.nSerial));
    identifyButton->setToolTip(tr("Press this button to identify the controller."));
    identifyButton->setFont(verdana(12, true));
    infoTable->setColumnWidth(0, 180);
    infoTable->setColumnWidth(1, 120);
    infoTable->setColumnWidth(2, 102);

    const QFont font = verdana(12);
    for (const RAID_PORT &raid : record.raidPort) {
        if (raid.nType != KV900_RAID_TYPE_RAID)
            continue;
        const int nRow = addTableRow();
        infoTable->setItem(nRow, 0, cell(deviceText(raid.szName, 41), kBlue, &font));
        infoTable->setItem(nRow, 1, cell(capacityText(raid.nCapacity), kBlue, &font));
        infoTable->setItem(nRow, 2, cell(QString()));
    }
    for (const SATA_PORT &disk : record.sataPort) {
        if (!isListedAtController(record, disk))
            continue;
        const int nRow = addTableRow();
        infoTable->setItem(nRow, 0, cell(deviceText(disk.szModel, 41), kBlue, &font));
        infoTable->setItem(nRow, 1, cell(capacityText(disk.nCapacity), kBlue, &font));
        infoTable->setItem(nRow, 2, cell(QString()));
    }

    // The advanced cell appears only once a hardware-monitor copy can be read and is marked valid.
    // Rows are padded until row 4 exists; for example, two content rows get empty rows 2 and 3
    // tagged 0, and the advanced cell in row 4. With five or more rows, row 4's third cell is
    // replaced instead, so the cell always sits at (4, 2).
    HW_MONITOR_INFO monitor;
    if (!g_KirsaRaidAPI.GetSystemInfoCopy(nController, &monitor) || monitor.bValid != 1)
        return;
    const QFont advancedFont = verdana(12, true, true);
    while (infoTable->rowCount() <= 4) {
        const int nRow = addTableRow();
        infoTable->setItem(nRow, 0, cell(QString()));
        infoTable->setItem(nRow, 1, cell(QString()));
        infoTable->setItem(nRow, 2, nRow == 4 ? advancedCell(advancedFont) : taggedCell(0));
    }
    // This replaces the cell only when it is not already the advanced one, so a padded table keeps
    // the cell just built.
    if (!infoTable->item(4, 2) || infoTable->item(4, 2)->data(Qt::UserRole).toInt() != kAdvancedCellTag)
        infoTable->setItem(4, 2, advancedCell(advancedFont));
}

void RaidDiskPage::fillRaidTable(unsigned char nController, unsigned char nRaidPort)
{
    const RAID_PORT &raid = controllerTable[nController].ctrlRecord.raidPort[nRaidPort];
    identifyButton->setEnabled(true);
    identifyButton->setText(tr("RAID Information"));
    identifyButton->setToolTip(tr("Press this button to identify the RAID disk(s)."));
    identifyButton->setFont(verdana(12, true));
    infoTable->setColumnWidth(0, 175);
    infoTable->setColumnWidth(1, 219);
    infoTable->setColumnWidth(2, 8);

    const QFont font = verdana(12);
    // At once the percentage of the page's copy of the record, as the monitor last read it;
    // the fresh one follows from the worker.
    if (showsPercentage(raid.nState))
        rebuildPercent[nController][nRaidPort] = int(RebuiltPercentageOf(&raid));
    const int nMembers = std::min<int>(raid.nMemberCount, KV900_MAX_MEMBERS);
    QStringList members;
    for (int m = 0; m < nMembers; ++m)
        if (raid.members[m].bPresent == 1)
            members << QStringLiteral("M%1").arg(m);

    // Rows hold the level, the state with the stored percentage, the capacity and the present
    // members, for example "M0, M2" when member 1 is absent.
    const QString values[4] = {views::raidLevelName(raid), raidStateText(raid.nState, rebuildPercent[nController][nRaidPort]),
                               capacityText(raid.nCapacity), members.join(QStringLiteral(", "))};
    const QColor colors[4] = {kBlue, views::raidStateColor(raid.nState), kBlue, kBlue};
    for (int i = 0; i < 4; ++i) {
        const int nRow = addTableRow();
        infoTable->setItem(nRow, 0, cell(QStringLiteral("  %1").arg(tr(st_szRaidInfo[i])), kBlack, &font));
        infoTable->setItem(nRow, 1, cell(values[i], colors[i], &font));
        infoTable->setItem(nRow, 2, cell(QString()));
    }
    // A fresh reading is asked for only in states that show a percentage.
    if (showsPercentage(raid.nState))
        requestRebuildPercentage(nController, nRaidPort);
}

void RaidDiskPage::fillDiskTable(const QByteArray &key)
{
    const unsigned char nKind = itemkey::kind(key);
    const unsigned char nController = itemkey::at(key, 1);
    const unsigned char nPort = itemkey::at(key, 5);
    const KV900_CONTROLLER_INFO &info = controllerTable[nController];
    const SATA_PORT &disk = info.ctrlRecord.sataPort[nPort];
    const bool bBad = disk.nErrorBits != 0;

    identifyButton->setEnabled(true);
    // The caption numbers ports from 1, like the disk tiles.
    identifyButton->setText(QStringLiteral("%1  [%2%3]")
                                .arg(tr("Disk Information"),
                                     QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[0]))
                                .arg(nPort + 1));
    identifyButton->setToolTip(tr("Press this button to identify the disk."));
    identifyButton->setFont(verdana(12, true));

    const uint32_t nUsable = g_KirsaRaidAPI.GetDiskActualCapacity(&info, nPort, nullptr, nullptr);
    // Locales whose name begins with "ja" get a wider label column and a narrower value column.
    if (QLocale().name().left(2) == QLatin1String("ja")) {
        infoTable->setColumnWidth(0, 155);
        infoTable->setColumnWidth(1, 165);
        infoTable->setColumnWidth(2, 82);
    } else {
        infoTable->setColumnWidth(0, 125);
        infoTable->setColumnWidth(1, 180);
        infoTable->setColumnWidth(2, 97);
    }

    QString szCapacity = capacityText(nUsable);
    if (bBad)
        szCapacity += QStringLiteral(" (%1)").arg(QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[23]));
    QString szUnused;
    // Only members and spares have pages, and therefore a free share and an advanced cell.
    const bool bPaged = nKind == ITEM_MEMBER || nKind == ITEM_SPARE;
    if (bPaged) {
        const uint32_t nFree = g_KirsaRaidAPI.GetDiskFreeCapacity(&info, nPort, nullptr, nullptr, nullptr, nullptr, nullptr);
        // A disk with no usable capacity has no unused share either.
        const uint32_t nPercent = nUsable == 0 ? 0 : nFree * 100u / nUsable;
        szUnused = capacityText(nFree) + QStringLiteral(" (%1%)").arg(nPercent);
    } else {
        // A disk without pages is wholly unused, at its raw capacity.
        szUnused = capacityText(disk.nCapacity) + QStringLiteral(" ( 100% )");
    }

    const QString values[5] = {deviceText(disk.szModel, 41), deviceText(disk.szSerial, 21),
                               deviceText(disk.szFirmware, 9), szCapacity, szUnused};
    const QFont font = verdana(12);
    for (int i = 0; i < 5; ++i) {
        const int nRow = addTableRow();
        infoTable->setItem(nRow, 0, cell(tr(st_szDiskInfo[i]), kBlack, &font));
        infoTable->setItem(nRow, 1, cell(values[i], i == 3 && bBad ? kDarkRed : kBlue, &font));
        // Plain disks get an untagged empty third cell. Paged disks get tag 0 in rows 0..3 and the
        // advanced cell in row 4.
        if (!bPaged)
            infoTable->setItem(nRow, 2, cell(QString()));
        else if (i == 4)
            infoTable->setItem(nRow, 2, advancedCell(verdana(9)));
        else
            infoTable->setItem(nRow, 2, taggedCell(0));
    }
}

// ---- Rebuild percentage ---------------------------------------------------------------

void RaidDiskPage::requestRebuildPercentage(unsigned char nController, unsigned char nRaidPort)
{
    // The first function reads the percentage on rebuildWorker. The second receives the result,
    // drops anything outside 0..100 so that the last good value stays, and stores and shows the
    // rest.
    rebuildWorker.submit([nController, nRaidPort] { return g_KirsaRaidAPI.GetRebuildingPercentage(nController, nRaidPort); },
                         [this, nController, nRaidPort](int nPercent) {
                             if (nPercent < 0 || nPercent > 100)
                                 return;
                             rebuildPercent[nController][nRaidPort] = nPercent;
                             showRebuildPercentage(nController, nRaidPort);
                         });
}

void RaidDiskPage::showRebuildPercentage(unsigned char nController, unsigned char nRaidPort)
{
    // Only while that RAID is still the one shown.
    if (selectedItemKey != itemkey::make(ITEM_RAID, nController, nRaidPort) || infoTable->rowCount() < 2)
        return;
    // The state is read again from the page's copy, which may have changed since the request was
    // made.
    const unsigned char nState = controllerTable[nController].ctrlRecord.raidPort[nRaidPort].nState;
    if (!showsPercentage(nState))
        return;
    // Only row 1, column 1 (the state value of the RAID table) is rewritten.
    if (QTableWidgetItem *item = infoTable->item(1, 1))
        item->setText(raidStateText(nState, rebuildPercent[nController][nRaidPort]));
}

// Indices are checked before the copy is written. Every in-range record is kept, shown or not, so
// later tables and pictures use it. For the shown RAID in a percentage state, the stored value
// appears at once and a fresh reading is requested.
void RaidDiskPage::slotUpdateRebuildProgress(unsigned char nControllerID, unsigned char nRaidPort,
                                             RAID_PORT *raidPortInfo)
{
    if (!raidPortInfo || nControllerID >= KV900_MAX_CONTROLLERS || nRaidPort >= KV900_MAX_RAIDS)
        return;
    controllerTable[nControllerID].ctrlRecord.raidPort[nRaidPort] = *raidPortInfo;
    if (selectedItemKey != itemkey::make(ITEM_RAID, nControllerID, nRaidPort) || !showsPercentage(raidPortInfo->nState))
        return;
    showRebuildPercentage(nControllerID, nRaidPort);
    requestRebuildPercentage(nControllerID, nRaidPort);
}
