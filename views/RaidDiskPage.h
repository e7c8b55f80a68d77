// The RAID and disk information page: the tree of controllers, RAIDs and disks, the
// property table and capacity picture of the selected item, the SMART and
// hardware-monitor pop-ups, and the identify button. Its selection tells the main window
// and the configuration and firmware pages which controller and RAID the user looks at.
//
// Its operations live in several files: RaidDiskPage.cpp (construction, selection,
// pop-up control, identification), RaidDiskPage_Tree.cpp (the tree),
// RaidDiskPage_Table.cpp (the property table and the rebuild percentage) and
// RaidDiskPage_Pictures.cpp (the capacity pictures).
#pragma once

#include "service/KirsaRaidAPI.h"
#include "shell/DeviceRequestWorker.h"
#include "views/IdentifyDiskThread.h"

#include <QByteArray>
#include <QMutex>
#include <QWidget>

class DiskChart;
class QBrush;
class QLabel;
class QPixmap;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class SmartInfoWindow;
class SystemInfoWindow;

class RaidDiskPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kChartRows = 5;
    static constexpr int kChartColumns = 5;
    static constexpr int kLegendRows = 3;
    // The table cell through which a pop-up is opened carries this under Qt::UserRole.
    static constexpr int kAdvancedCellTag = 4;

    // background is borrowed; only its size lays the page out.
    RaidDiskPage(QPixmap *background, unsigned char nController, unsigned char nRaidPort,
                 QWidget *parent = nullptr);
    // Cuts a running identification's wait short, lets it restore the lights, and waits.
    ~RaidDiskPage() override;

    // The six-byte key of the item the page shows.
    QByteArray currentItem() const { return selectedItemKey; }

    void SetSelectItem(QByteArray key);
    void UpdateTreeInfo(QByteArray key);
    void UpdateTableInfo(QByteArray key);
    void UpdateModelInfo(QByteArray key);

signals:
    void SelectedTreeItemChanged(QByteArray listSelectedItemData);
    // Pointers are valid during the direct call only; the pop-ups copy at once.
    void SmartInfoChanged(KV900_CONTROLLER_INFO *controllerInfo, unsigned char nDiskID);
    void SystemInfoChanged(HW_MONITOR_INFO *systemInfo, unsigned char nControllerID);

public slots:
    void slotUpdateData();
    void slotRefreshGUIData();
    void slotUpdateSelectedInfo(QByteArray currentItem);
    void slotIdentifyDisk();
    void slotTableItemClicked(QTableWidgetItem *item);
    void slotUpdateAdvInfoWndState(int nShowState);
    void slotUpdateSystemInfo();
    void slotUpdateSmartInfo();
    // The record is read during the call only.
    void slotUpdateRebuildProgress(unsigned char nControllerID, unsigned char nRaidPort, RAID_PORT *raidPortInfo);
    // Refills the table of the shown item, for instance once the first sensor reading
    // has arrived and a controller's "Advanced" cell may appear.
    void slotRefreshTable();

private:
    // Tests reach the page's widgets through this peer.
    friend struct RaidDiskPageTestPeer;

    // Tree (RaidDiskPage_Tree.cpp).
    QTreeWidgetItem *addTreeItem(QTreeWidgetItem *parent, const QByteArray &key, const QString &szLabel,
                                 const QColor &textColor, const char *szIcon);
    void showNoDataView();

    // Table (RaidDiskPage_Table.cpp).
    void fillControllerTable(unsigned char nController);
    void fillRaidTable(unsigned char nController, unsigned char nRaidPort);
    void fillDiskTable(const QByteArray &key);
    int addTableRow();
    QString raidStateText(unsigned char nState, int nPercent) const;
    void requestRebuildPercentage(unsigned char nController, unsigned char nRaidPort);
    void showRebuildPercentage(unsigned char nController, unsigned char nRaidPort);

    // Pictures (RaidDiskPage_Pictures.cpp).
    void hideCharts();
    void drawControllerPicture(unsigned char nController);
    void drawRaidPicture(unsigned char nController, unsigned char nRaidPort);
    void drawDiskPicture(const QByteArray &key);
    void drawPlainDiskPicture(const QByteArray &key);
    // One disk as a row of tiles on grid row nPort at top y; nSelected names the page
    // the RAID picture marks (-1: none), bSpareRow says that page is its spare page.
    void drawDiskRow(unsigned char nController, unsigned char nPort, int y, int nSelectedPage = -1,
                     bool bSpareRow = false, unsigned char nSelectedRaid = 0, unsigned char nSelectedMember = 0);
    void drawDiskTile(unsigned char nController, unsigned char nPort, int y, uint32_t nCapacity);
    // The large chart, once its shape and brushes are set, and beside it one legend row per
    // brush with its text.
    void showDiskChart(const QBrush brushes[], const QStringList &texts);

    // Pop-up control.
    void sendSystemInfo(unsigned char nController);
    void sendSmartInfo(unsigned char nController, unsigned char nPort);
    void followSelection(const QByteArray &key, const QByteArray &previous);

    QPixmap *background;
    QLabel *titleLabel = nullptr;
    QTreeWidget *itemTree = nullptr;
    QTableWidget *infoTable = nullptr;
    SystemInfoWindow *systemInfoWnd = nullptr;
    SmartInfoWindow *smartInfoWnd = nullptr;
    DiskChart *diskCharts[kChartRows * kChartColumns] = {};
    DiskChart *modelChart = nullptr;
    DiskChart *legendCharts[kLegendRows] = {};
    QLabel *legendLabels[kLegendRows] = {};
    QLabel *splitterLabel = nullptr;
    QPushButton *identifyButton = nullptr;
    QByteArray selectedItemKey;
    bool bSetByProgram = true;
    QMutex selectMutex;
    int nControllerCount = 0;
    KV900_CONTROLLER_INFO controllerTable[KV900_MAX_CONTROLLERS];
    IdentifyDiskThread identifyThread;

    // The rebuild percentage is read on this worker, never on the GUI thread; the last
    // value read per controller and RAID slot shows meanwhile.
    DeviceRequestWorker rebuildWorker;
    int rebuildPercent[KV900_MAX_CONTROLLERS][KV900_MAX_RAIDS] = {};
};
