// The RAID and disk information page: the tree of controllers, RAIDs and disks with the
// properties and capacity picture of the selected item. This build keeps the selection
// key and the page frame; the tree and its views come with the information views.
#pragma once

#include "service/KirsaRaidAPI.h"

#include <QByteArray>
#include <QWidget>

class QPixmap;

class RaidDiskPage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    RaidDiskPage(QPixmap *background, unsigned char nController, unsigned char nRaidPort,
                 QWidget *parent = nullptr);
    ~RaidDiskPage() override;

    // The six-byte key of the current item.
    QByteArray currentItem() const { return currentKey; }

signals:
    void SelectedTreeItemChanged(QByteArray listSelectedItemData);

public slots:
    void slotUpdateSelectedInfo(QByteArray currentItem);
    void slotRefreshGUIData();
    void slotUpdateRebuildProgress(unsigned char nControllerID, unsigned char nRaidPort, RAID_PORT *raidPortInfo);
    void slotUpdateAdvInfoWndState(int nShowState);
    void slotUpdateSystemInfo();
    void slotUpdateSmartInfo();

private:
    QByteArray currentKey;
};
