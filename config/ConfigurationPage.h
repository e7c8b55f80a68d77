// The basic RAID configuration page: one RAID of a chosen level over all free disks of
// the current controller, or all its RAIDs deleted, in one step. It works on its own
// snapshot of the service's controller table, shows the RAIDs in a table and the usable
// disks as a chart, checks and confirms the request, hands it to the main window's
// progress window and runs it in its worker.
#pragma once

#include "config/ConfigChart.h"
#include "config/ConfigureRaidThread.h"
#include "config/RaidDeleteInfo.h"
#include "config/RaidRequest.h"
#include "config/RequestHandOff.h"
#include "service/KirsaRaidAPI.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

class DiskChart;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

class ConfigurationPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDeleteAllRadio = 7;

    // background is borrowed; its size lays the page out.
    ConfigurationPage(QPixmap *background, unsigned char nController, QWidget *parent = nullptr);
    explicit ConfigurationPage(QWidget *parent = nullptr);
    ~ConfigurationPage() override;

    unsigned char currentController() const { return nController; }
    // Whether the page's worker still runs.
    bool isConfigureRunning() const { return configureThread.isRunning(); }

    int GetCheckedRadioIndex() const;
    void RefreshUI();
    void UpdateRaidTypeStatus(unsigned char nControllerIndex, int nCheckedLevel);
    void UpdateRaidInfo(bool bExisting, unsigned char nControllerIndex, int nRaidLevel, bool bDeleteAll);
    void UpdateRaidTableInfo(bool bExisting, unsigned char nControllerIndex, int nRaidLevel, bool bDeleteAll);
    void ShowChart(bool bExisting, unsigned char nControllerIndex, int nRaidLevel, bool bDeleteAll);

signals:
    // A creation (request, -1, null) or a deletion (null, RAIDs to delete, their
    // description), emitted just before the configuration starts; the records are valid
    // during the direct call only.
    void showProgressMessage(RAID_VOLUME *createVolume, int nDeleteRaid, RAID_DELETEINFO *deleteRaidInfo);
    // The controller the request goes to, emitted just before showProgressMessage, so
    // that the verdict can find it wherever it sits, also among chips of one serial.
    void configureTarget(const raidrequest::RequestTarget &target);
    // The worker's command failed or was refused: nothing changed on the controller.
    void configureFailed();

public slots:
    void slotSelectRaid(bool bChecked);
    void slotConfigureRaid();
    void slotCancel();
    void slotRefreshGUIData();
    void slotUpdateSelectedInfo(QByteArray currentItem);
    void slotUpdateFinish(bool bSuccess, unsigned char nConfigureType);
    void slotPasswordChanged(QString szPassword);
    void slotPasswordGroupBoxTriggered(bool bChecked);

private:
    friend struct ConfigurationPageTestPeer;

    void build();
    void InitRaidType(QVBoxLayout *layout);
    void InitChart();
    void uncheckRadio(QRadioButton *radio);
    void setApplyEnabled(bool bEnabled);
    void resetPassword();
    void warn(const QString &szText);
    const KV900_CONTROLLER_INFO &current() const { return controllerInfo[nController]; }
    // The plan's rows: a member row or a row with room outside the plan.
    void drawPlannedRow(int nRow, unsigned char port, const SATA_PORT &disk);
    void applyCreation();
    void applyDeletion();
    void sendCreation(const QByteArray &password);
    void sendDeletion();

    QPixmap *backgroundPixmap = nullptr;
    QLabel *titleLabel = nullptr;
    QRadioButton *raidTypeRadio[8] = {};
    QTableWidget *raidTable = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *controllerLabel = nullptr;
    QGroupBox *passwordGroupBox = nullptr;
    QLineEdit *passwordEdit = nullptr;
    unsigned char nControllerCount = 0;
    KV900_CONTROLLER_INFO controllerInfo[KV900_MAX_CONTROLLERS];
    RAID_VOLUME newRaidVolume;
    unsigned char nController = 0;
    int nTableWidth = configchart::kTableWidth;
    DiskChart *diskChart[configchart::kTiles] = {};
    ConfigureRaidThread configureThread;
    raidrequest::RequestHandOff handOff{*this, configureThread};
};
