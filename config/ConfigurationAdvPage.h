// The advanced RAID configuration page: a RAID from chosen disks with a chosen capacity,
// or chosen RAIDs deleted. This build has the page frame and its connections; its
// controls come with the advanced configuration.
#pragma once

#include "config/RaidDeleteInfo.h"
#include "service/KirsaRaidAPI.h"

#include <QByteArray>
#include <QWidget>

class QPixmap;

class ConfigurationAdvPage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    ConfigurationAdvPage(QPixmap *background, unsigned char nController, QWidget *parent = nullptr);
    ~ConfigurationAdvPage() override;

    unsigned char currentController() const { return nCurController; }

signals:
    // As ConfigurationPage::showProgressMessage.
    void showProgressMessage(RAID_VOLUME *createVolume, int nDeleteRaid, RAID_DELETEINFO *deleteRaidInfo);

public slots:
    void slotUpdateSelectedInfo(QByteArray currentItem);
    void slotRefreshGUIData();

private:
    unsigned char nCurController = 0;
};
