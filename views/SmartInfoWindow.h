// The SMART pop-up: the known SMART attributes of one disk with their value, threshold
// and worst value, in the order the disk reports them.
#pragma once

#include "service/KirsaRaidAPIDef.h"
#include "views/AdvInfoWindow.h"

class QLabel;
class QTableWidget;

class SmartInfoWindow : public AdvInfoWindow {
    Q_OBJECT

public:
    explicit SmartInfoWindow(QWidget *parent);
    ~SmartInfoWindow() override;

public slots:
    // Copies the record at once; a disk port outside 0 to 4 is ignored.
    void slotUpdateSmartInfo(KV900_CONTROLLER_INFO *controllerInfo, unsigned char nDiskID);

private:
    friend struct RaidDiskPageTestPeer;

    QLabel *titleLabel = nullptr;
    QTableWidget *smartTable = nullptr;
    KV900_CONTROLLER_INFO controllerInfo;
};
