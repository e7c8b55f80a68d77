// Reaches the information page's widgets and state for the view tests, and builds small
// controller records for them.
#pragma once

#include "shell/DiskChart.h"
#include "tests/service/ServiceFixtures.h"
#include "views/ItemKey.h"
#include "views/RaidDiskPage.h"
#include "views/SmartInfoWindow.h"
#include "views/SystemInfoWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstring>

// Every accessor reads the page's own members through the reference p, so a peer must not outlive
// the page it was made for; it adds no state of its own.
struct RaidDiskPageTestPeer {
    explicit RaidDiskPageTestPeer(RaidDiskPage &page) : p(page) {}
    RaidDiskPage &p;

    QTreeWidget *tree() const { return p.itemTree; }
    QTableWidget *table() const { return p.infoTable; }
    QPushButton *identifyButton() const { return p.identifyButton; }
    // diskCharts is one flat array in row order with kChartColumns tiles to a row, so row 2,
    // column 0 is index 2 * kChartColumns; both indices must lie within the page's grid.
    DiskChart *tile(int nRow, int nColumn) const { return p.diskCharts[nRow * RaidDiskPage::kChartColumns + nColumn]; }
    DiskChart *modelChart() const { return p.modelChart; }
    DiskChart *legendChart(int i) const { return p.legendCharts[i]; }
    QLabel *legendLabel(int i) const { return p.legendLabels[i]; }
    SmartInfoWindow *smartWindow() const { return p.smartInfoWnd; }
    SystemInfoWindow *systemWindow() const { return p.systemInfoWnd; }
    IdentifyDiskThread &identifyThread() { return p.identifyThread; }
    DeviceRequestWorker &rebuildWorker() { return p.rebuildWorker; }
    // Indexed first by c, then by r, exactly as the page keeps the array; the values are returned
    // as they are.
    int rebuildPercent(int c, int r) const { return p.rebuildPercent[c][r]; }
    int controllerCount() const { return p.nControllerCount; }

    // These four go through the page's pop-up pointers, so they may be called only while those
    // windows exist.
    QTableWidget *smartTable() const { return p.smartInfoWnd->smartTable; }
    QLabel *smartTitle() const { return p.smartInfoWnd->titleLabel; }
    QTableWidget *systemTable() const { return p.systemInfoWnd->valueTable; }
    QLabel *systemStatus() const { return p.systemInfoWnd->statusLabel; }

    QString cellText(int nRow, int nColumn) const
    {
        const QTableWidgetItem *item = p.infoTable->item(nRow, nColumn);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // A missing item gives an invalid QColor, which differs from every real colour a test expects.
    QColor cellColor(int nRow, int nColumn) const
    {
        const QTableWidgetItem *item = p.infoTable->item(nRow, nColumn);
        return item ? item->foreground().color() : QColor();
    }

    // The tree item with the key, or null.
    QTreeWidgetItem *item(const QByteArray &key) const
    {
        // Walks the whole tree depth-first and returns the first item whose UserRole bytes equal
        // the key exactly.
        for (QTreeWidgetItemIterator it(p.itemTree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toByteArray() == key)
                return *it;
        return nullptr;
    }
};

namespace fixture {

// Zero-fills the field first and copies at most nSize - 1 bytes, so the field always ends in a
// zero: with nSize 4, "Alpha" becomes "Alp". nSize must be at least 1.
inline void Named(char *field, size_t nSize, const char *szText)
{
    std::memset(field, 0, nSize);
    std::strncpy(field, szText, nSize - 1);
}

// fixture::Raid sets up the slot and its member count first; the name, serial, level, state, shown
// port number and capacity are then written over it.
inline void RaidPort(KV900_CONTROLLER_INFO &info, uchar nSlot, const char *szName, const char *szSerial, uchar nLevel,
                     uchar nState, uchar nPortNumber, uint32_t nCapacity, uchar nMembers)
{
    Raid(info, nSlot, KV900_RAID_TYPE_RAID, nMembers);
    RAID_PORT &raid = info.ctrlRecord.raidPort[nSlot];
    Named(raid.szName, sizeof(raid.szName), szName);
    Named(raid.szSerial, sizeof(raid.szSerial), szSerial);
    raid.nLevel = nLevel;
    raid.nState = nState;
    raid.nPortNumber = nPortNumber;
    raid.nCapacity = nCapacity;
}

// Touches only the model text and the shown port number, so it can be combined with SpareArea or
// the other disk builders without undoing them.
inline void Model(KV900_CONTROLLER_INFO &info, uchar nPort, const char *szModel, uchar nPortNumber)
{
    SATA_PORT &disk = info.ctrlRecord.sataPort[nPort];
    Named(disk.szModel, sizeof(disk.szModel), szModel);
    disk.nPortNumber = nPortNumber;
}

// Page nPage of disk nPort as a spare area of the RAID named by szName and szSerial.
inline void SpareArea(KV900_CONTROLLER_INFO &info, uchar nPort, uint32_t nCapacity, uchar nPage, const RAID_PORT &raid,
                      uint32_t nStart, uint32_t nSize)
{
    SATA_PORT &disk = info.ctrlRecord.sataPort[nPort];
    disk.nState = KV900_DISK_RAID_PAGES;
    disk.nCapacity = nCapacity;
    (nPage == 0 ? disk.nPage0Type : disk.nPage1Type) = KV900_PAGE_SPARE;
    // Copies whole fields, including the bytes after the terminating zero, so a spare matches its
    // RAID on every byte until a test changes one.
    std::memcpy(nPage == 0 ? disk.szPage0RaidName : disk.szPage1RaidName, raid.szName, sizeof(raid.szName));
    std::memcpy(nPage == 0 ? disk.szPage0RaidSerial : disk.szPage1RaidSerial, raid.szSerial, sizeof(raid.szSerial));
    (nPage == 0 ? disk.nPage0Start : disk.nPage1Start) = nStart;
    (nPage == 0 ? disk.nPage0Size : disk.nPage1Size) = nSize;
}

} // namespace fixture
