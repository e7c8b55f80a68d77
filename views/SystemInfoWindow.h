// The hardware-monitor pop-up: temperature, fan speed and the supply rails of one
// controller, each marked normal or abnormal.
#pragma once

#include "service/KirsaRaidAPIDef.h"
#include "views/AdvInfoWindow.h"

class QLabel;
class QTableWidget;

class SystemInfoWindow : public AdvInfoWindow {
    Q_OBJECT

public:
    explicit SystemInfoWindow(QWidget *parent);
    ~SystemInfoWindow() override;

public slots:
    // systemInfo points to four records, copied at once; a controller index outside 0 to
    // 3 is ignored.
    void slotUpdateSystemInfo(HW_MONITOR_INFO *systemInfo, unsigned char nControllerID);

private:
    friend struct RaidDiskPageTestPeer;

    QLabel *titleLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QTableWidget *valueTable = nullptr;
    HW_MONITOR_INFO systemInfo[KV900_MAX_CONTROLLERS];
    unsigned char nController = 0;
};
