// The firmware page: the firmware information of the controller last selected in the
// information tree, and the update of its flash from an image file with progress and
// result. The flash runs on two workers; the page never waits for the device.
#pragma once

#include "controller/KirsaRaid.h"
#include "pages/FirmwareThread.h"
#include "pages/FirmwareUpdateProgressThread.h"

#include <QByteArray>
#include <QMessageBox>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPixmap;
class QProgressBar;
class QPushButton;
class QTableWidget;

class FirmwarePage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    FirmwarePage(QPixmap *background, unsigned char nController, QWidget *parent = nullptr);
    // Waits for both workers: the progress worker is stopped, a running flash is let end.
    ~FirmwarePage() override;

    unsigned char currentController() const { return nController; }

signals:
    // true when a firmware update starts, false when it has ended.
    void FirmwareUpdateSignal(bool bUpdating);

public slots:
    void slotRefreshGUIData();
    void slotBrowse();
    void slotUpdateSelectedInfo(QByteArray currentItem);
    void slotUpdate();
    void slotUpdateProgress(int percentage);
    void slotUpdateFinish(int bResult);

private slots:
    // Brings the page back to idle once the result was answered and both workers ended.
    void slotWorkerEnded();

private:
    void UpdateFirmwareTableInfo();
    void copyFirmwareInfo();
    void setStatusText(bool bController);
    // Enabled with a known controller that has flash, disabled without one, unchanged
    // while an update runs.
    void applyInputRule();
    void setInputsEnabled(bool bEnable);
    // Refuses a controller without flash or without data; the serial word at the start.
    bool updatableController(uint32_t *pSerial);
    void startUpdate(const QByteArray &image, uint32_t nSerial);
    void endUpdate();
    void warn(QMessageBox::Icon icon, const QString &szText);

    QPixmap *pBackground = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *selectLabel = nullptr;
    QTableWidget *firmwareTable = nullptr;
    QPushButton *browseButton = nullptr;
    QPushButton *updateButton = nullptr;
    QLineEdit *fileEdit = nullptr;
    QProgressBar *progressBar = nullptr;
    FirmwareThread firmwareThread;
    FirmwareUpdateProgressThread progressThread;
    unsigned char nController = 0;
    FIRMWARE_INFO firmwareInfo;
    bool bEnding = false; // the result was answered; waiting for the workers to end

    friend struct FirmwarePageTestPeer;
};
