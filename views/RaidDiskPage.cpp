// The information page's construction, its copy of the controller table, the selection
// flow, the control of its two pop-ups, the rebuild-progress slot and identification.
#include "views/RaidDiskPage.h"

#include "shell/DiskChart.h"
#include "views/ItemKey.h"
#include "views/SmartInfoWindow.h"
#include "views/SystemInfoWindow.h"
#include "views/ViewHelpers.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMutexLocker>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstring>

namespace {

// The same colour as the tree and table background #CEDEDC, so the chart tiles blend in.
const QColor kChartBackground(206, 222, 220);

// Enabled, hovered and disabled states share one gradient and differ only in border and text
// colour: white, red or gray.
const char *const kIdentifyButtonStyle =
    "QPushButton:enabled { border: 2px solid white; border-radius: 4px; color: white; background-color: "
    "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #616161, stop: 0.5 #505050, stop: 0.6 #434343, stop:1 #656565); }"
    "QPushButton:hover:enabled { border: 2px solid #ff0000; border-radius: 4px;\tcolor: #ff0000; background-color: "
    "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #656565, stop: 0.5 #434343, stop: 0.6 #505050, stop:1 #616161); }"
    "QPushButton:disabled { border: 2px solid gray; border-radius: 4px; color: gray; background-color: "
    "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #616161, stop: 0.5 #505050, stop: 0.6 #434343, stop:1 #656565); }";

// Chart columns: left edge and width.
constexpr int kColumnX[RaidDiskPage::kChartColumns] = {180, 285, 395, 505, 549};
// Tile columns run from x 180 to 579. For example, the fourth column starts at 505 and is 44 wide,
// ending where the fifth begins at 549.
constexpr int kColumnWidth[RaidDiskPage::kChartColumns] = {100, 110, 110, 44, 30};

// Compares only the listed byte positions. It is false when either key is not six bytes long, so a
// malformed key never matches.
bool sameBytes(const QByteArray &a, const QByteArray &b, std::initializer_list<int> indexes)
{
    if (a.size() != itemkey::kSize || b.size() != itemkey::kSize)
        return false;
    for (int i : indexes)
        if (a.at(i) != b.at(i))
            return false;
    return true;
}

} // namespace

RaidDiskPage::RaidDiskPage(QPixmap *background, unsigned char nController, unsigned char nRaidPort,
                           QWidget *parent)
    : QWidget(parent)
    , background(background)
{
    // Without a background, the layout falls back to a 609 by 391 page.
    const int W = background ? background->width() : 609;
    const int H = background ? background->height() : 391;
    // Raised so that the selection the constructor makes through UpdateTreeInfo is not reported as
    // the user's.
    bSetByProgram = true;

    std::memset(controllerTable, 0, sizeof(controllerTable));
    // When the service is not initialised, the table stays zeroed and the count stays 0, which
    // disables identification and the pop-ups.
    if (g_KirsaRaidAPI.GetInitState())
        nControllerCount = g_KirsaRaidAPI.GetControllerTable(controllerTable);
    else
        nControllerCount = 0;

    titleLabel = new QLabel(this);
    titleLabel->setText(QStringLiteral("<h3><font face=Verdana color=%1>%2</font></h3>")
                            .arg(QStringLiteral("blue"), QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[8])));
    titleLabel->setGeometry(35, 8, 300, 24);
    titleLabel->show();

    itemTree = new QTreeWidget(this);
    itemTree->setSelectionMode(QAbstractItemView::SingleSelection);
    itemTree->header()->hide();
    itemTree->setColumnWidth(0, 305);
    itemTree->setStyleSheet(QStringLiteral(
        "QTreeWidget {background-color: #CEDEDC;}QTreeWidget:pressed, QTreeWidget:!pressed "
        "{selection-background-color: blue; selection-color: white;}"));
    itemTree->setAnimated(true);
    // Every row is one line beside a 16-pixel icon. Without this, placing the selection
    // measures the text of every row above it, at each refresh and selection.
    itemTree->setUniformRowHeights(true);
    // slotUpdateData runs both for user clicks and for setCurrentItem calls; bSetByProgram tells
    // them apart.
    connect(itemTree, &QTreeWidget::itemSelectionChanged, this, &RaidDiskPage::slotUpdateData);

    splitterLabel = new QLabel(this);
    splitterLabel->setPixmap(QPixmap(QStringLiteral(":/Images/splitter.bmp")));
    // Matches the tree's height set below. For example, H = 391 gives 333 pixels.
    splitterLabel->setGeometry(171, 34, 9, H - 58);

    identifyButton = new QPushButton(QIcon(QStringLiteral(":/Images/Info.png")), tr("Information"), this);
    identifyButton->setToolTip(tr("Press this button to identify the disk."));
    connect(identifyButton, &QPushButton::clicked, this, &RaidDiskPage::slotIdentifyDisk);
    identifyButton->setStyleSheet(QString::fromLatin1(kIdentifyButtonStyle));
    // Spans the right part of the page. For example, W = 609 gives a width of 407.
    identifyButton->setGeometry(180, 34, W - 202, 25);
    identifyButton->setEnabled(false);
    identifyButton->show();
    identifyButton->setFont(views::verdana(12, true));

    infoTable = new QTableWidget(this);
    infoTable->setColumnCount(3);
    infoTable->setShowGrid(false);
    infoTable->horizontalHeader()->hide();
    infoTable->verticalHeader()->hide();
    // Rows are 15 pixels high, below the header's default minimum for this font.
    infoTable->verticalHeader()->setMinimumSectionSize(1);
    infoTable->setColumnWidth(0, 172);
    infoTable->setColumnWidth(1, 165);
    infoTable->setColumnWidth(2, 65);
    infoTable->setStyleSheet(QStringLiteral("background-color: #CEDEDC"));
    // The column widths fill the table; a scroll bar would only hide a row.
    infoTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    smartInfoWnd = new SmartInfoWindow(this);
    connect(this, &RaidDiskPage::SmartInfoChanged, smartInfoWnd, &SmartInfoWindow::slotUpdateSmartInfo);
    // Both pop-ups start closed; only a click on the advanced cell opens them.
    smartInfoWnd->setOpen(false);
    smartInfoWnd->hide();

    systemInfoWnd = new SystemInfoWindow(this);
    connect(this, &RaidDiskPage::SystemInfoChanged, systemInfoWnd, &SystemInfoWindow::slotUpdateSystemInfo);
    systemInfoWnd->setOpen(false);
    systemInfoWnd->hide();

    // Tiles are stored row by row at index r * kChartColumns + k. Row r sits at y = 144 + 45r, so
    // row 2 is at 234.
    for (int r = 0; r < kChartRows; ++r) {
        for (int k = 0; k < kChartColumns; ++k) {
            DiskChart *tile = new DiskChart(kChartBackground, this);
            // Small enough that a disk tile's capacity fits beside its icon.
            tile->setFont(windowfonts::chartTile());
            tile->setGeometry(kColumnX[k], 144 + 45 * r, kColumnWidth[k], 40);
            tile->hide();
            diskCharts[r * kChartColumns + k] = tile;
        }
    }

    modelChart = new DiskChart(kChartBackground, this);
    modelChart->setShape(DiskChart::Ellipse, QRect(5, 5, 180, 180), false);
    modelChart->setBrush(QBrush(QColor(QStringLiteral("yellowgreen")), Qt::Dense3Pattern), false);
    modelChart->setGeometry(190, 155, 190, 190);
    modelChart->hide();

    for (int i = 0; i < kLegendRows; ++i) {
        // Legend rows are 20 pixels apart, and each colour square sits 3 pixels above its label's
        // top.
        const int y = 158 + 20 * i;
        legendCharts[i] = new DiskChart(kChartBackground, this);
        legendCharts[i]->setShape(DiskChart::Rect, QRect(0, 0, 15, 15), false);
        legendCharts[i]->setBrush(QBrush(QColor(QStringLiteral("yellowgreen")), Qt::Dense3Pattern), false);
        legendCharts[i]->setGeometry(400, y - 3, 15, 15);
        legendCharts[i]->hide();
        legendLabels[i] = new QLabel(this);
        legendLabels[i]->setGeometry(418, y, 170, 20);
        legendLabels[i]->hide();
    }

    // A RAID slot out of range means no RAID was given, so the controller item becomes the first
    // selection.
    selectedItemKey = nRaidPort < KV900_MAX_RAIDS ? itemkey::make(ITEM_RAID, nController, nRaidPort)
                                                  : itemkey::make(ITEM_CONTROLLER, nController);
    UpdateTreeInfo(selectedItemKey);

    itemTree->setGeometry(0, 34, 171, H - 58);
    itemTree->show();
    connect(infoTable, &QTableWidget::itemClicked, this, &RaidDiskPage::slotTableItemClicked);
    infoTable->setGeometry(180, 59, W - 203, 80);
    infoTable->show();
}

RaidDiskPage::~RaidDiskPage()
{
    // The lights go back before the page goes; the thread never outlives its object.
    identifyThread.cutWaitShort();
    // The thread is waited on before the rebuild worker stops, so the restore finishes while the
    // page is whole.
    identifyThread.wait();
    rebuildWorker.stop();
}

// ---- Selection ------------------------------------------------------------------------

void RaidDiskPage::SetSelectItem(QByteArray key)
{
    // Keys of the wrong size are ignored before any byte is read.
    if (key.size() != itemkey::kSize)
        return;
    QTreeWidgetItem *target = nullptr;
    QTreeWidgetItem *controllerItem = nullptr;
    // Controller items are matched on byte 1 alone.
    for (int i = 0; i < itemTree->topLevelItemCount() && !controllerItem; ++i) {
        QTreeWidgetItem *item = itemTree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toByteArray().at(1) == key.at(1))
            controllerItem = item;
    }
    if (!controllerItem)
        return;
    const unsigned char nKind = itemkey::kind(key);
    if (nKind == ITEM_CONTROLLER) {
        target = controllerItem;
    } else if (nKind == ITEM_RAID || nKind == ITEM_SINGLE_DISK || nKind == ITEM_DISK) {
        for (int i = 0; i < controllerItem->childCount() && !target; ++i) {
            QTreeWidgetItem *child = controllerItem->child(i);
            if (sameBytes(child->data(0, Qt::UserRole).toByteArray(), key, {2, 3, 4, 5}))
                target = child;
        }
    } else {
        // Member and spare items are grandchildren. The RAID child is found by byte 2 first, then
        // its children are compared on bytes 3 to 5.
        for (int i = 0; i < controllerItem->childCount() && !target; ++i) {
            QTreeWidgetItem *child = controllerItem->child(i);
            if (child->data(0, Qt::UserRole).toByteArray().at(2) != key.at(2))
                continue;
            for (int j = 0; j < child->childCount() && !target; ++j) {
                QTreeWidgetItem *grandChild = child->child(j);
                if (sameBytes(grandChild->data(0, Qt::UserRole).toByteArray(), key, {3, 4, 5}))
                    target = grandChild;
            }
        }
    }
    // The flag is raised only for a selection that will change: raised for an item that
    // is already current, it would swallow the user's next selection.
    if (!target || (itemTree->currentItem() == target && target->isSelected()))
        return;
    bSetByProgram = true;
    // setCurrentItem triggers itemSelectionChanged, which runs slotUpdateData; that slot lowers
    // the flag and skips the outgoing signal.
    itemTree->setCurrentItem(target);
}

void RaidDiskPage::slotUpdateSelectedInfo(QByteArray currentItem)
{
    // Serialises selections that arrive from other pages.
    QMutexLocker locker(&selectMutex);
    // A key equal to the current selection needs no tree search.
    if (currentItem.size() != itemkey::kSize || currentItem == selectedItemKey)
        return;
    SetSelectItem(currentItem);
}

void RaidDiskPage::slotRefreshGUIData()
{
    nControllerCount = g_KirsaRaidAPI.GetControllerTable(controllerTable);
    // The tree is rebuilt around the stored key, so the selection survives a refresh.
    UpdateTreeInfo(selectedItemKey);
}

void RaidDiskPage::slotUpdateData()
{
    const QList<QTreeWidgetItem *> selected = itemTree->selectedItems();
    if (selected.isEmpty())
        return;
    const QByteArray key = selected.first()->data(0, Qt::UserRole).toByteArray();
    // Receives the old key before it is overwritten, because both pop-ups decide whether to stay
    // open by comparing old and new.
    followSelection(key, selectedItemKey);
    selectedItemKey = key;
    UpdateTableInfo(key);
    UpdateModelInfo(key);
    // Only a user selection is sent out; one made by SetSelectItem lowers the flag instead of
    // being echoed back.
    if (bSetByProgram)
        bSetByProgram = false;
    else
        emit SelectedTreeItemChanged(selectedItemKey);
}

void RaidDiskPage::slotRefreshTable()
{
    // Only an item the tree lists has a table: the no-data view, which a "no controller"
    // update may have brought meanwhile, stays as it is.
    for (QTreeWidgetItemIterator it(itemTree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toByteArray() == selectedItemKey) {
            UpdateTableInfo(selectedItemKey);
            return;
        }
    }
}

// ---- Pop-up control -------------------------------------------------------------------

void RaidDiskPage::sendSystemInfo(unsigned char nController)
{
    // Filled by the service with one entry per controller slot; the pop-up receives it with the
    // controller index.
    HW_MONITOR_INFO info[KV900_MAX_CONTROLLERS];
    g_KirsaRaidAPI.GetSystemInfoTable(info);
    emit SystemInfoChanged(info, nController);
}

void RaidDiskPage::sendSmartInfo(unsigned char nController, unsigned char nPort)
{
    // The range check comes first because the index addresses the page's own table.
    if (nController >= KV900_MAX_CONTROLLERS)
        return;
    emit SmartInfoChanged(&controllerTable[nController], nPort);
}

namespace {
bool isSmartKind(unsigned char nKind)
{
    // Only members and spares get SMART data from the advanced cell.
    return nKind == ITEM_MEMBER || nKind == ITEM_SPARE;
}
} // namespace

void RaidDiskPage::followSelection(const QByteArray &key, const QByteArray &previous)
{
    if (systemInfoWnd->isOpen()) {
        // The system pop-up stays only on a controller item with the same controller byte as
        // before. For example, a move from a RAID on controller 0 to controller 0 refreshes it,
        // while a move to controller 1 closes it.
        if (nControllerCount > 0 && itemkey::kind(key) == ITEM_CONTROLLER && sameBytes(key, previous, {1})) {
            sendSystemInfo(itemkey::at(key, 1));
        } else {
            systemInfoWnd->setOpen(false);
            systemInfoWnd->hide();
        }
    }
    if (smartInfoWnd->isOpen()) {
        const unsigned char nKind = itemkey::kind(key);
        // A member must match in all six bytes. A spare matches with byte 3, the member slot,
        // ignored, so a spare whose member byte changed still counts as the same disk.
        const bool bSameDisk = (nKind == ITEM_MEMBER && sameBytes(key, previous, {0, 1, 2, 3, 4, 5}))
                               || (nKind == ITEM_SPARE && sameBytes(key, previous, {0, 1, 2, 4, 5}));
        if (nControllerCount > 0 && bSameDisk) {
            sendSmartInfo(itemkey::at(key, 1), itemkey::at(key, 5));
        } else {
            smartInfoWnd->setOpen(false);
            smartInfoWnd->hide();
        }
    }
}

void RaidDiskPage::slotTableItemClicked(QTableWidgetItem *item)
{
    // Only the cell at row 4, column 2 that carries kAdvancedCellTag opens a pop-up; any other
    // click is ignored.
    if (!item || !item->tableWidget() || item->row() != 4 || item->column() != 2
        || item->data(Qt::UserRole).toInt() != kAdvancedCellTag)
        return;
    // isUsable bounds-checks the controller and port bytes before they are passed on as indexes.
    if (!itemkey::isUsable(selectedItemKey))
        return;
    const unsigned char nKind = itemkey::kind(selectedItemKey);
    if (nKind == ITEM_CONTROLLER) {
        sendSystemInfo(itemkey::at(selectedItemKey, 1));
        systemInfoWnd->setOpen(true);
        systemInfoWnd->show();
    } else if (isSmartKind(nKind)) {
        sendSmartInfo(itemkey::at(selectedItemKey, 1), itemkey::at(selectedItemKey, 5));
        smartInfoWnd->setOpen(true);
        smartInfoWnd->show();
    }
}

namespace {
// One open pop-up's reaction to the main window's state: 1 show, 2 hide, 3 close; a
// pop-up whose item is no longer shown closes whatever the state.
template <typename Window>
void applyShowState(Window *window, bool bItemShown, int nShowState)
{
    if (!window->isOpen())
        return;
    // States 1 and 2 only show or hide while the item is shown. State 3, or an item no longer
    // shown, also clears the open flag.
    if (bItemShown && nShowState == 1) {
        window->show();
    } else if (bItemShown && nShowState == 2) {
        window->hide();
    } else if (!bItemShown || nShowState == 3) {
        window->setOpen(false);
        window->hide();
    }
}
} // namespace

void RaidDiskPage::slotUpdateAdvInfoWndState(int nShowState)
{
    const unsigned char nKind = itemkey::kind(selectedItemKey);
    // An item counts as shown only while controllers exist and the selection's kind suits the
    // pop-up.
    applyShowState(systemInfoWnd, nControllerCount > 0 && nKind == ITEM_CONTROLLER, nShowState);
    applyShowState(smartInfoWnd, nControllerCount > 0 && isSmartKind(nKind), nShowState);
}

void RaidDiskPage::slotUpdateSystemInfo()
{
    if (systemInfoWnd->isOpen() && nControllerCount > 0 && itemkey::kind(selectedItemKey) == ITEM_CONTROLLER
        && itemkey::isUsable(selectedItemKey))
        sendSystemInfo(itemkey::at(selectedItemKey, 1));
}

void RaidDiskPage::slotUpdateSmartInfo()
{
    KV900_CONTROLLER_INFO fresh;
    for (int c = 0; c < KV900_MAX_CONTROLLERS; ++c) {
        // Only the SMART part is copied from each fresh controller copy; the rest of the table
        // keeps its last refresh. A failed copy leaves that controller's entry unchanged.
        if (g_KirsaRaidAPI.GetControllerInfoCopy(static_cast<uchar>(c), &fresh))
            controllerTable[c].smartInfo = fresh.smartInfo;
    }
    if (smartInfoWnd->isOpen() && nControllerCount > 0 && isSmartKind(itemkey::kind(selectedItemKey))
        && itemkey::isUsable(selectedItemKey))
        sendSmartInfo(itemkey::at(selectedItemKey, 1), itemkey::at(selectedItemKey, 5));
}

// ---- Identification -------------------------------------------------------------------

void RaidDiskPage::slotIdentifyDisk()
{
    // Only one identification runs at a time; a press while the thread runs is ignored.
    if (nControllerCount == 0 || identifyThread.isRunning() || !itemkey::isUsable(selectedItemKey))
        return;
    // The record pointer goes into doIdentify, which copies it before start.
    identifyThread.doIdentify(selectedItemKey, &controllerTable[itemkey::at(selectedItemKey, 1)].ctrlRecord);
    identifyThread.start(QThread::InheritPriority);
}
