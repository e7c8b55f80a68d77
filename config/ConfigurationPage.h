// The basic RAID configuration page: one RAID over all free disks, or all RAIDs deleted.
// This build has the page frame and its connections; its controls come with the basic
// configuration.
#pragma once

#include "config/RaidDeleteInfo.h"
#include "service/KirsaRaidAPI.h"

#include <QByteArray>
#include <QWidget>

class QPixmap;

class ConfigurationPage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    ConfigurationPage(QPixmap *background, unsigned char nController, QWidget *parent = nullptr);
    ~ConfigurationPage() override;

    unsigned char currentController() const { return nCurController; }

signals:
    // A creation (request, -1, null) or a deletion (null, RAIDs to delete, their
    // description), emitted just before the configuration starts; the records are valid
    // during the direct call.
    void showProgressMessage(RAID_VOLUME *createVolume, int nDeleteRaid, RAID_DELETEINFO *deleteRaidInfo);

public slots:
    void slotUpdateSelectedInfo(QByteArray currentItem);
    void slotRefreshGUIData();

private:
    unsigned char nCurController = 0;
};
