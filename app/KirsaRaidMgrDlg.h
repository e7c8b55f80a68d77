// The application's main window: a frameless skinned window with the buzzer and About
// buttons, two modes of three page tabs each over two page stacks, the rebuild status,
// the tray icon, and the owner of the background threads and the progress window. It
// makes every connection between the pages, the threads and itself.
//
// Its operations live in several files: KirsaRaidMgrDlg.cpp (construction, modes, tabs,
// wiring, quit and destruction), KirsaRaidMgrDlg_Tray.cpp (tray, buzzer, About, rebuild
// status), KirsaRaidMgrDlg_Events.cpp (controller events and sensor faults),
// KirsaRaidMgrDlg_Messages.cpp (event message windows, log and mail) and
// KirsaRaidMgrDlg_Verdict.cpp (the verdict on a request that no controller event gave).
#pragma once

#include "app/LoggedChanges.h"
#include "app/MessageWindowCascade.h"
#include "config/RaidDeleteInfo.h"
#include "config/RaidRequest.h"
#include "service/KirsaRaidAPI.h"
#include "service/NotificationThread.h"
#include "service/SingleInstanceThread.h"
#include "service/StateMonitorThread.h"
#include "shell/DeviceRequestWorker.h"
#include "shell/WindowDragger.h"

#include <QByteArray>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class AboutWindow;
class ConfigurationAdvPage;
class ConfigurationPage;
class EmailPage;
class EventLogPage;
class FirmwarePage;
class ProgressMessage;
class QAction;
class QLabel;
class QMenu;
class QMovie;
class QPixmap;
class QSessionManager;
class QStackedWidget;
class QTimer;
class RaidDiskPage;
class ShapedButton;
class SkinButton;

class KirsaRaidMgrDlg : public QWidget {
    Q_OBJECT

public:
    // Modes and button ids.
    static constexpr int kBasicMode = 45;
    static constexpr int kAdvancedMode = 48;
    static constexpr int kBasicModeButtonID = 100;
    static constexpr int kAdvancedModeButtonID = 101;
    static constexpr int kRaidDiskTabID = 10;
    static constexpr int kEventLogTabID = 11;
    static constexpr int kConfigTabID = 12;
    static constexpr int kEmailTabID = 51;
    static constexpr int kConfigAdvTabID = 52;
    static constexpr int kFirmwareTabID = 53;

    // The skin images, in the order setupFiles names them.
    enum SkinImage {
        SkinBackground,
        SkinMask,
        SkinSubPage,
        SkinAboutNormal, SkinAboutClick, SkinAboutRollover,
        SkinMiniNormal, SkinMiniClick, SkinMiniRollover,
        SkinCloseNormal, SkinCloseClick, SkinCloseRollover,
        SkinMuteNormal, SkinMuteClick, SkinMuteRollover,
        SkinRaidSTNormal, SkinRaidSTClick, SkinRaidSTRollover,
        SkinEventNormal, SkinEventClick, SkinEventRollover,
        SkinMailNormal, SkinMailClick, SkinMailRollover,
        SkinConfigNormal, SkinConfigClick, SkinConfigRollover,
        SkinAdvConfigNormal, SkinAdvConfigClick, SkinAdvConfigRollover,
        SkinFirmwareNormal, SkinFirmwareClick, SkinFirmwareRollover,
        SkinBasicNormal, SkinBasicClick, SkinBasicRollover,
        SkinAdvancedNormal, SkinAdvancedClick, SkinAdvancedRollover,
        SkinTabMask,
        SkinImageCount
    };

    explicit KirsaRaidMgrDlg(QWidget *parent = nullptr);
    // Stops and waits for every thread it owns, in order, before anything else goes.
    ~KirsaRaidMgrDlg() override;

    void setupFiles();
    void setVisible(bool visible) override;
    // Hidden to the tray or minimised: either way the user does not see the window, and
    // the tray brings it back.
    bool isHiddenFromUser() const { return !isVisible() || isMinimized(); }

    // True while a firmware update or a RAID configuration runs: quitting then would
    // destroy a working thread or leave the controller half-configured.
    bool isJobRunning() const;
    // True once a quit was asked for while a job ran; the quit follows the job's end.
    bool isQuitDeferred() const { return bQuitDeferred; }

    // Tray, buzzer, About and rebuild status (KirsaRaidMgrDlg_Tray.cpp).
    void createTrayIconAndActions();
    // Open while the window is hidden from the user, close while it is seen.
    void updateTrayEntries();
    void playMovie(bool bCenter, bool bStart);
    void UpdateRebuildingProgress(bool bShow);

    // One controller or sensor event: message window, log line and mail
    // (KirsaRaidMgrDlg_Messages.cpp).
    void ShowMessageBox(unsigned int nCode, unsigned char nController, unsigned char nRaidPort,
                        unsigned char nPort);
    // An event mail that was not delivered: a line in the event log (code 28) and one
    // warning while no earlier one is open. refused, when the server refused every
    // recipient, names them in the line whatever their number.
    void ReportMailFailure(const QString &szReason, const QString &strController, unsigned char nController,
                           const MailRefusals &refused = {});
    // An event mail delivered to some recipients only: a line naming every refused one
    // (code 29) and a warning as for a failure.
    void ReportMailRefusals(const MailRefusals &refused, const QString &strController, unsigned char nController);

signals:
    void InfoChanged();
    // The record points into the window's copy and is valid during the direct call.
    void RebuildDataChanged(unsigned char nController, unsigned char nRaidPort, RAID_PORT *raidPortInfo);
    void CurrentControllerUnplugged(QByteArray currentItem);
    void SystemInfoDataChanged();
    void EventLogChanged();
    void closeProgressMessage(bool bSuccess);
    // 1 window shown, 2 window hidden, 3 the information page is left.
    void AdvInfoWndStateChanged(int nShowState);
    void RaidMiscSettingChanged();

public slots:
    void slotShowAboutDlg();
    void slotTrayIconShowWnd();
    void slotTrayIconHideWnd();
    void slotShowBasicModePages();
    void slotShowAdvancedModePages();
    void slotShowRaidDiskPage();
    void slotShowEventLogPage();
    void slotShowConfigRaidPage();
    void slotShowEmailPage();
    void slotShowConfigRaidAdvPage();
    void slotShowFirmwarePage();
    void slotSetMute();
    void slotCheckButtonPressed(int nPressedTabButtonID);
    void slotButtonPressed(int nPressedButtonID);
    void slotUpdateSelectedInfo(QByteArray listCurrentItem);
    // A batch of controller events from the monitor, as the receiver's own copy
    // (KirsaRaidMgrDlg_Events.cpp). nCount is the number of records the monitor meant;
    // it is never trusted beyond the batch's size.
    void slotUpdateControllerState(bool bUpdate, const KV900_EVENTBATCH &eventsInfo, unsigned char nCount);
    void slotUpdateRebuildingProgress(unsigned char nController, unsigned char nRaidPort);
    void slotHandleTrayEvent(QSystemTrayIcon::ActivationReason reason);
    void slotFirmwareUpdateGUIChanged(bool bFirmwareUpdate);
    void slotShowSystemInfoFault(unsigned char nController, unsigned char nSystemInfoFault);
    // The pointers are valid during the direct call only; the window keeps copies.
    void slotShowProgressMessage(RAID_VOLUME *createVolume, int nDeleteRaid, RAID_DELETEINFO *deleteRaidInfo);
    void slotUpdateProgressWindowState();
    // A configuration page's worker reports that its command failed or was refused.
    void slotConfigureFailed();
    // The controller the next request goes to (KirsaRaidMgrDlg_Verdict.cpp).
    void slotConfigureTarget(const raidrequest::RequestTarget &target);
    // The progress window's wait ran out: the verdict is read from the controller.
    void slotJudgeTimedOutRequest();

    // Quit from the tray menu or the close button (without a tray): refused with a
    // message while a job runs.
    void slotRequestQuit();
    // Quit asked for from outside (SIGTERM, SIGINT): deferred until the running job ends.
    void slotQuitWhenIdle();

private slots:
    // The close button: hides the window to the tray, or quits where there is no tray.
    void slotCloseWindow();
    // The desktop session ends: refused while a job runs.
    void slotCommitDataRequest(QSessionManager &manager);
    void slotCheckDeferredQuit();

private:
    // Tests reach the window's state through this peer.
    friend struct KirsaRaidMgrDlgTestPeer;

    void loadSkin();
    void placeButton(QWidget *button, int nLeft, int nTop, const QPixmap *image);
    void updateMuteButton();
    // The two fixed switches between the normal and the rebuild animation; each does
    // nothing when that animation already shows.
    void startRebuildAnimation();
    void endRebuildAnimation();
    QString rebuildStatusText(unsigned char nController, unsigned char nRaidPort, int nPercent) const;
    void requestRebuildPercentage(unsigned char nController, unsigned char nRaidPort);
    void showJobRunningMessage();
    // Forgets the pending request, clears the configuration-busy flag and lets the pages
    // refresh.
    void forgetConfiguration();
    // Forgets the pending request only; answers still on their way for it are dropped.
    void forgetPendingRequest();
    // The controllers were re-discovered (or none is left) while a request waits: the new
    // state is the baseline of later events, so a change carried out before it is judged
    // here, from the fresh cache, or never.
    void judgeAfterRediscovery();
    // Shows, logs and mails what the record of the request's controller (index
    // nController) shows carried out, as its events would have; a re-discovery keeps
    // those from coming, and where they still come they are not shown again.
    void showCarriedOutChanges(unsigned char nController, const CONTROLLER &record);
    // ShowMessageBox with the names read from the given copies of the controllers.
    void showEventMessage(unsigned int nCode, unsigned char nController, unsigned char nRaidPort,
                          unsigned char nPort, const KV900_CONTROLLER_INFO *current,
                          const KV900_CONTROLLER_INFO *previous);
    void stopThreads();

    SkinButton *minimizeButton = nullptr;
    SkinButton *closeButton = nullptr;
    SkinButton *aboutButton = nullptr;
    SkinButton *muteButton = nullptr;
    SkinButton *basicModeButton = nullptr;
    SkinButton *advancedModeButton = nullptr;
    ShapedButton *raidDiskTab = nullptr;
    ShapedButton *eventLogTab = nullptr;
    ShapedButton *configTab = nullptr;
    ShapedButton *emailTab = nullptr;
    ShapedButton *configAdvTab = nullptr;
    ShapedButton *firmwareTab = nullptr;
    QStackedWidget *basicStack = nullptr;
    QStackedWidget *advancedStack = nullptr;
    RaidDiskPage *raidDiskPage = nullptr;
    EventLogPage *eventLogPage = nullptr;
    ConfigurationPage *configPage = nullptr;
    EmailPage *emailPage = nullptr;
    ConfigurationAdvPage *configAdvPage = nullptr;
    FirmwarePage *firmwarePage = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *companyLabel = nullptr;
    QMovie *centerMovie = nullptr;
    QMovie *leftMovie = nullptr;
    QMovie *rightMovie = nullptr;
    QLabel *centerMovieLabel = nullptr;
    QLabel *leftMovieLabel = nullptr;
    QLabel *rightMovieLabel = nullptr;
    QLabel *rebuildStatusLabel = nullptr;
    std::array<std::unique_ptr<QPixmap>, SkinImageCount> skinPixmaps;
    std::array<QString, SkinImageCount> skinFiles;
    int nCurrentMode = kBasicMode;
    int nBasicTabID = -1;
    int nAdvancedTabID = -1;
    int nModeButtonID = -1;
    bool bRebuildAnimating = false;
    unsigned char nControllerCount = 0;
    unsigned char nPreControllerCount = 0;
    KV900_CONTROLLER_INFO controllerInfo[KV900_MAX_CONTROLLERS];
    KV900_CONTROLLER_INFO preControllerInfo[KV900_MAX_CONTROLLERS];
    QAction *openAction = nullptr;
    QAction *closeAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *quitAction = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    QMenu *trayMenu = nullptr;
    AboutWindow *aboutWnd = nullptr;
    unsigned char nPendingRequest = 0; // 0 none, 1 creation, 2 deletion
    ProgressMessage *progressWnd = nullptr;
    RAID_VOLUME pendingVolume;
    RAID_DELETEINFO pendingDeleteInfo;
    raidrequest::RequestTarget pendingTarget{};  // the controller of the pending request
    bool bPendingControllerChanged = false;  // a re-discovery during the wait missed its controller
    unsigned int nPendingRun = 0;            // grows with every request and every end of one
    StateMonitorThread monitorThread;
    ValidateAPThread validateThread;
    WindowDragger dragger{this};
    NotificationThread notifyThread;

    // Short device requests of the GUI thread (buzzer, rebuild percentage, first sensor
    // read) run here, so the window never waits for the device-access flag.
    DeviceRequestWorker deviceWorker;
    bool bFirmwareUpdating = false; // the firmware page said an update runs
    bool bQuitDeferred = false;
    bool bMailWarningOpen = false;
    // The event log line of a mail's outcome, and the warning about it.
    void _logMailOutcome(int nCode, const QString &szText, const QString &strController, unsigned char nController);
    void _warnOfMail(const QString &szText);
    // Every event reaches the log through here, so that a log that cannot be written is
    // told once.
    void _appendToLog(const EVENTLOG_DATA &record);
    // A warning that does not wait for its answer: events and mail outcomes arrive in the
    // window's own reactions. onAnswered runs when the user has answered.
    void _warn(const QString &szTitle, const QString &szText, std::function<void()> onAnswered = {});
    MessageWindowCascade messageWindows;
    // Creations and deletions shown from a record, whose late events are not shown again.
    LoggedChanges loggedChanges;
    QTimer *quitCheckTimer = nullptr;
    // Ends the event loop; tests watch it instead.
    std::function<void()> quitApplication;
    bool bThreadsStopped = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
};
