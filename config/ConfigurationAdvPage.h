// The advanced RAID configuration page: a RAID from chosen disks with a chosen member
// capacity, or chosen RAIDs deleted. The page works on its own snapshot of the
// controller table; the table, the chart and Apply read only that snapshot.
#pragma once

#include "config/ConfigureRaidThread.h"
#include "config/RaidDeleteInfo.h"
#include "config/RaidRequest.h"
#include "config/RequestHandOff.h"
#include "service/KirsaRaidAPI.h"

#include <QByteArray>
#include <QMessageBox>
#include <QWidget>

class DiskChart;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;
class QVBoxLayout;

class ConfigurationAdvPage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    ConfigurationAdvPage(QPixmap *background, unsigned char nController, QWidget *parent = nullptr);
    ~ConfigurationAdvPage() override;

    unsigned char currentController() const { return nController; }
    // Index (0..6) of the first checked level radio, enabled or not; -1 when none.
    int GetCheckedRadioIndex() const;

signals:
    // A creation (request, -1, null) or a deletion (null, RAIDs to delete, their
    // description), emitted just before the configuration starts; the records are valid
    // during the direct call.
    void showProgressMessage(RAID_VOLUME *createVolume, int nDeleteRaid, RAID_DELETEINFO *deleteRaidInfo);
    // The controller the request goes to, emitted just before showProgressMessage, so
    // that the verdict can find it wherever it sits, also among chips of one serial.
    void configureTarget(const raidrequest::RequestTarget &target);
    // The worker sent nothing or the controller refused: no event will end the wait.
    void configureFailed();

public slots:
    void slotSelectConfigureRaidOption(bool bChecked);
    void slotSelectRaidType(bool bChecked);
    void slotSelectDisk(bool bChecked);
    void slotDeleteRaidSelectionChanged(bool bChecked);
    void slotConfigureRaid();
    void slotCancel();
    void slotRefreshGUIData();
    void slotUpdateSelectedInfo(QByteArray currentItem);
    void slotUpdateFinish(bool bSuccess, unsigned char nConfigureType);
    void slotUpdateRaidInfo();
    void slotUpdateSlider(double dValue);
    void slotUpdateSpinBox(int nValue);
    void slotShowSlider(int nDiskChartID);
    void slotSliderActionTriggered(int action);
    void slotPasswordGroupBoxTriggered(bool bChecked);
    void slotPasswordChanged(const QString &szPassword);

private:
    friend struct ConfigurationAdvPageTestPeer;

    // ---- Construction.
    void InitChart();
    void InitRaidType(QVBoxLayout *layout);
    void InitDeleteRaidGroupBoxInfo(QVBoxLayout *layout);

    // ---- Inputs as a whole.
    void UpdateRaidTypeStatus(unsigned char nController, int nCheckedLevel);
    void UpdateDeleteRaidGroupBoxInfo(unsigned char nController);
    void RefreshUI();
    void ResetPasswordAndButtons();
    void SetApplyEnabled(bool bEnabled);
    bool IsCreatePasswordRuleMet() const;

    // ---- Table and chart.
    void UpdateRaidInfo(bool bExisting, unsigned char nController, int nRaidLevel, int *selectedItems,
                        int nSelectedItems);
    void UpdateRaidTableInfo(bool bExisting, unsigned char nController, int nRaidLevel, int *selectedItems,
                             int nSelectedItems);
    void ShowChart(bool bExisting, unsigned char nController, int nRaidLevel, int *selectedItems,
                   int nSelectedItems);
    void ResetChart();
    void ShowExistingChart(const int *selectedItems, int nSelectedItems);
    void ShowFreeDiskChart();
    // Draws the row of a free disk at chart row nRow: with nMember >= 0 the planned area
    // of that member of newRaidVolume, else the disk's areas as they are.
    void DrawFreeDiskRow(unsigned char nPort, int nRow, int nMember);
    void PlaceCapacityControls(int nRows, int nSpinLeft);

    // ---- The planned RAID.
    void UpdateInfoForDiskSelectionChange(int *ports, int n);
    bool AddMember(unsigned char nPort);
    void RedrawMemberRow(unsigned char nPort);
    void CloseSlider(const int *ports, int n, int nOldSlider);
    int MemberIndexOf(unsigned char nPort) const;
    // The members' limit for the capacity controls opened on nPort; 0: cannot open.
    uint32_t SliderLimit(unsigned char nPort) const;

    // ---- Apply.
    struct DeletionRequest {
        RAID_VOLUME volumes[KV900_MAX_VOLUMES];
        RAID_DELETEINFO info;
        int listed[KV900_MAX_RAIDS] = {};
        int n = 0;
    };
    void ApplyCreation();
    void ApplyDeletion();
    // Hands a confirmed request on: the main window, the worker, the disabled inputs.
    void HandOff(RAID_VOLUME *volumes, int n, uchar nType, RAID_DELETEINFO *deleteInfo, const int *deleteSlots);
    bool DeletionPasswordMatches(const uchar *commonPassword) const;
    void Warn(const QString &szText, QMessageBox::Icon icon = QMessageBox::Warning);

    const KV900_CONTROLLER_INFO &CurrentInfo() const { return controllerInfo[nController]; }

    // Raises the echo flag for one programmatic change of the slider or the spin box
    // and lowers it afterwards, whether or not the other control answered.
    class CapacityEcho {
    public:
        explicit CapacityEcho(bool &bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
        ~CapacityEcho() { m_bFlag = false; }
        CapacityEcho(const CapacityEcho &) = delete;
        CapacityEcho &operator=(const CapacityEcho &) = delete;

    private:
        bool &m_bFlag;
    };

    QPixmap *backgroundPixmap = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *controllerLabel = nullptr;
    QRadioButton *createRaidRadio = nullptr;
    QRadioButton *deleteRaidRadio = nullptr;
    QRadioButton *raidTypeRadio[7] = {};
    QCheckBox *deleteRaidCheckBox[KV900_MAX_RAIDS] = {};
    QLabel *noRaidLabel = nullptr;
    QCheckBox *diskCheckBox[KV900_MAX_PORTS] = {};
    QGroupBox *raidTypeGroupBox = nullptr;
    QGroupBox *deleteRaidGroupBox = nullptr;
    QTableWidget *raidTable = nullptr;
    DiskChart *diskChart[KV900_MAX_PORTS * 5] = {};
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QSlider *capacitySlider = nullptr;
    QDoubleSpinBox *capacitySpinBox = nullptr;
    QGroupBox *passwordGroupBox = nullptr;
    QLineEdit *passwordEdit = nullptr;
    RAID_VOLUME newRaidVolume;
    unsigned char nController = 0;
    unsigned char nControllerCount = 0;
    KV900_CONTROLLER_INFO controllerInfo[KV900_MAX_CONTROLLERS];
    int nSelectedDisks = 0;
    int nDeleteRaids = 0;
    int selectedDisks[KV900_MAX_PORTS] = {};
    int deleteRaids[KV900_MAX_RAIDS] = {};
    int nSliderDiskChartID = -1;
    int nCapacityFraction = 0;
    bool bClearingDeleteBoxes = false;
    bool bCapacityEcho = false;
    bool bCapacityActionPending = false;
    ConfigureRaidThread configureThread;
    int nTableWidth = 394;
    raidrequest::RequestHandOff handOff{*this, configureThread};
};
