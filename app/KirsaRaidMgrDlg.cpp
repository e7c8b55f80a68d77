// The main window's construction, skin, modes and tabs, the page wiring, the firmware
// lock, the hand-over of configuration requests, quitting and destruction.
#include "app/KirsaRaidMgrDlg.h"
#include "app/Branding.h"
#include "shell/WindowSkin.h"

#include "config/ConfigurationAdvPage.h"
#include "config/ConfigurationPage.h"
#include "pages/EmailPage.h"
#include "pages/EventLogPage.h"
#include "pages/FirmwarePage.h"
#include "shell/AboutWindow.h"
#include "app/ProgressMessage.h"
#include "app/Startup.h"
#include "app/StartupTrace.h"
#include "shell/ShapedButton.h"
#include "shell/SkinButton.h"
#include "shell/UserPrompt.h"
#include "views/RaidDiskPage.h"
#include "shell/WindowFonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPixmap>
#include <QSessionManager>
#include <QStackedWidget>
#include <QTimer>

#include <cstring>

namespace {
// The same title is used for the window, the About tooltip, the progress window and the
// job-running prompt.
const char *const kAppTitle = "RaidWarden";
// Bit of the controller's firmware bonding option that updateMuteButton checks before showing the
// mute button.
constexpr uint32_t kBuzzerPresent = KV900_CAP_BUZZER;

// How often a deferred quit looks whether the running job has ended.
constexpr int kDeferredQuitCheckMs = 500;
} // namespace

// quitApplication holds the function that ends the program; every quit path below calls it rather
// than quitting directly.
KirsaRaidMgrDlg::KirsaRaidMgrDlg(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , quitApplication(startup::endEventLoop)
{
    // All copies and kept requests start zeroed, so slots past the controller count read as zeros.
    std::memset(controllerInfo, 0, sizeof(controllerInfo));
    std::memset(preControllerInfo, 0, sizeof(preControllerInfo));
    std::memset(&pendingVolume, 0, sizeof(pendingVolume));
    std::memset(&pendingDeleteInfo, 0, sizeof(pendingDeleteInfo));
    // Without an initialised service the table is not read at all, and nControllerCount keeps its
    // initial value.
    if (g_KirsaRaidAPI.GetInitState())
        nControllerCount = g_KirsaRaidAPI.GetControllerTable(controllerInfo);

    // The start selection is controller 0 with a RAID port outside the table. These same two
    // variables are handed to the pages constructed below.
    unsigned char nController = 0;
    unsigned char nRaidPort = 0xFF;
    g_KirsaRaidAPI.SetCurrentControllerInfo(&nController, &nRaidPort);

    // The first sensor read waits for the device flag on the worker, never here.
    if (nControllerCount != 0) {
        // The count is captured by value, so the worker's job does not read this window's member.
        const unsigned char nCount = nControllerCount;
        // It may end after the information page was built: the page then shows a
        // controller's "Advanced" cell that the missing reading had left out.
        deviceWorker.submit(
            [nCount] {
                g_KirsaRaidAPI.GetSystemInfo(nCount);
                startup::traceStep("sensor read");
                return 0;
            },
            [this](int) {
                // raidDiskPage is tested because the page is only created further down in this
                // constructor.
                if (raidDiskPage)
                    raidDiskPage->slotRefreshTable();
            });
    }

    // The file names must be set before loadSkin, which reads skinFiles. The pixmaps must be
    // loaded before anything below dereferences them.
    setupFiles();
    loadSkin();
    // The background image's size gives W and H. Positions on the right and bottom edges are
    // measured from them, so the layout follows the skin's size.
    const QPixmap &background = *skinPixmaps[SkinBackground];
    const int W = background.width();
    const int H = background.height();
    applyWindowSkin(this, background, *skinPixmaps[SkinMask]);
    setAutoFillBackground(true);

    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(QIcon(branding::pixmap(QStringLiteral("Raidlogo.png"))));

    titleLabel = new QLabel(this);
    titleLabel->setPixmap(branding::pixmap(QStringLiteral("RaidAPTitle.bmp")));
    // The label takes its picture's size; a missing branding picture gives a zero-sized label.
    titleLabel->setGeometry(266, 32, titleLabel->pixmap().width(), titleLabel->pixmap().height());
    titleLabel->show();
    companyLabel = new QLabel(this);
    companyLabel->setPixmap(branding::pixmap(QStringLiteral("Company.bmp")));
    companyLabel->setGeometry(W - 32, 79, companyLabel->pixmap().width(), companyLabel->pixmap().height());
    companyLabel->show();

    minimizeButton = new SkinButton(this);
    minimizeButton->setPixmaps(skinPixmaps[SkinMiniNormal].get(), skinPixmaps[SkinMiniClick].get(),
                               skinPixmaps[SkinMiniRollover].get());
    minimizeButton->setToolTip(tr("Minimize window"));
    placeButton(minimizeButton, 197, 11, skinPixmaps[SkinMiniNormal].get());
    connect(minimizeButton, &QAbstractButton::clicked, this, &QWidget::showMinimized);

    closeButton = new SkinButton(this);
    closeButton->setPixmaps(skinPixmaps[SkinCloseNormal].get(), skinPixmaps[SkinCloseClick].get(),
                            skinPixmaps[SkinCloseRollover].get());
    closeButton->setToolTip(tr("Close window"));
    placeButton(closeButton, W - 179, 11, skinPixmaps[SkinCloseNormal].get());

    aboutButton = new SkinButton(this);
    aboutButton->setPixmaps(skinPixmaps[SkinAboutNormal].get(), skinPixmaps[SkinAboutClick].get(),
                            skinPixmaps[SkinAboutRollover].get());
    aboutButton->setToolTip(QStringLiteral("%1 %2 ...").arg(tr("About"), QString::fromLatin1(kAppTitle)));
    placeButton(aboutButton, W - 70, 64, skinPixmaps[SkinAboutNormal].get());
    connect(aboutButton, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowAboutDlg);

    muteButton = new SkinButton(this);
    muteButton->setPixmaps(skinPixmaps[SkinMuteNormal].get(), skinPixmaps[SkinMuteClick].get(),
                           skinPixmaps[SkinMuteRollover].get());
    muteButton->setToolTip(tr("Turn off the buzzer"));
    // The mute button sits left of the About area, offset by its own width.
    placeButton(muteButton, W - skinPixmaps[SkinMuteNormal]->width() - 75, 64, skinPixmaps[SkinMuteNormal].get());
    connect(muteButton, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotSetMute);
    // The mute button is shown only when the current controller reports a buzzer.
    updateMuteButton();

    rebuildStatusLabel = new QLabel(this);
    rebuildStatusLabel->setWordWrap(true);
    rebuildStatusLabel->setFont(windowfonts::verdana(8, true));
    rebuildStatusLabel->setAlignment(Qt::AlignCenter);
    rebuildStatusLabel->setGeometry(W / 2 - 70, H - 67, 155, 50);
    centerMovie = new QMovie(this);
    leftMovie = new QMovie(this);
    rightMovie = new QMovie(this);
    // CacheAll keeps decoded frames, so a movie can be replayed without rereading its device.
    for (QMovie *movie : {centerMovie, leftMovie, rightMovie})
        movie->setCacheMode(QMovie::CacheAll);
    centerMovieLabel = new QLabel(this);
    centerMovieLabel->setGeometry(W / 2 - 75, H - 63, 164, 48);
    leftMovieLabel = new QLabel(this);
    leftMovieLabel->setGeometry(105, H - 71, 208, 43);
    rightMovieLabel = new QLabel(this);
    rightMovieLabel->setGeometry(W - 303, H - 71, 208, 43);
    // The start state of the animation follows whether the current RAID is rebuilding.
    // bRebuildAnimating records the choice for slotUpdateSelectedInfo, which switches back.
    if (g_KirsaRaidAPI.GetInitState() && g_KirsaRaidAPI.IsCurrentRaidInRebuildingState()) {
        centerMovieLabel->hide();
        playMovie(false, true);
        UpdateRebuildingProgress(true);
        bRebuildAnimating = true;
    } else {
        UpdateRebuildingProgress(false);
        leftMovieLabel->hide();
        rightMovieLabel->hide();
        playMovie(true, true);
        bRebuildAnimating = false;
    }

    QPixmap *tabMask = skinPixmaps[SkinTabMask].get();
    // Each tab uses three consecutive skin images, normal then click then rollover, which is the
    // order setupFiles lists them in, plus the shared tab mask.
    auto makeTab = [this, tabMask](SkinImage normal, int nID, int nTop, const char *szTip) {
        auto *tab = new ShapedButton(skinPixmaps[normal].get(), skinPixmaps[normal + 1].get(),
                                     skinPixmaps[normal + 2].get(), tabMask, nID, this);
        tab->move(46, nTop);
        tab->setToolTip(QCoreApplication::translate("CKirsaRaidAPI", szTip));
        connect(tab, &ShapedButton::buttonPressed, this, &KirsaRaidMgrDlg::slotCheckButtonPressed);
        return tab;
    };
    // Basic and advanced tabs share the same three tops; only one mode's tabs are ever visible.
    raidDiskTab = makeTab(SkinRaidSTNormal, kRaidDiskTabID, 118, st_szCommonText[8]);
    connect(raidDiskTab, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowRaidDiskPage);
    eventLogTab = makeTab(SkinEventNormal, kEventLogTabID, 184, st_szCommonText[9]);
    connect(eventLogTab, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowEventLogPage);
    configTab = makeTab(SkinConfigNormal, kConfigTabID, 250, st_szCommonText[10]);
    connect(configTab, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowConfigRaidPage);
    emailTab = makeTab(SkinMailNormal, kEmailTabID, 118, st_szCommonText[12]);
    connect(emailTab, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowEmailPage);
    configAdvTab = makeTab(SkinAdvConfigNormal, kConfigAdvTabID, 184, st_szCommonText[13]);
    connect(configAdvTab, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowConfigRaidAdvPage);
    firmwareTab = makeTab(SkinFirmwareNormal, kFirmwareTabID, 250, st_szCommonText[14]);
    connect(firmwareTab, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowFirmwarePage);

    QPixmap *subPage = skinPixmaps[SkinSubPage].get();
    // The order in which pages are added fixes their stack indices (0, 1, 2). The slotShow…Page
    // methods rely on these indices.
    basicStack = new QStackedWidget(this);
    // The pages are built without a parent; addWidget reparents them to the stack, which then owns
    // them.
    raidDiskPage = new RaidDiskPage(subPage, nController, nRaidPort, nullptr);
    eventLogPage = new EventLogPage(subPage, nullptr);
    configPage = new ConfigurationPage(subPage, nController, nullptr);
    basicStack->addWidget(raidDiskPage);
    basicStack->addWidget(eventLogPage);
    basicStack->addWidget(configPage);
    connect(raidDiskPage, &RaidDiskPage::SelectedTreeItemChanged, this, &KirsaRaidMgrDlg::slotUpdateSelectedInfo);
    connect(raidDiskPage, &RaidDiskPage::SelectedTreeItemChanged, configPage, &ConfigurationPage::slotUpdateSelectedInfo);
    connect(this, &KirsaRaidMgrDlg::CurrentControllerUnplugged, raidDiskPage, &RaidDiskPage::slotUpdateSelectedInfo);
    connect(this, &KirsaRaidMgrDlg::CurrentControllerUnplugged, configPage, &ConfigurationPage::slotUpdateSelectedInfo);
    connect(this, &KirsaRaidMgrDlg::InfoChanged, raidDiskPage, &RaidDiskPage::slotRefreshGUIData);
    connect(this, &KirsaRaidMgrDlg::InfoChanged, eventLogPage, &EventLogPage::slotRefreshGUIData);
    connect(this, &KirsaRaidMgrDlg::InfoChanged, configPage, &ConfigurationPage::slotRefreshGUIData);
    connect(this, &KirsaRaidMgrDlg::EventLogChanged, eventLogPage, &EventLogPage::slotRefreshGUIData);
    connect(this, &KirsaRaidMgrDlg::RebuildDataChanged, raidDiskPage, &RaidDiskPage::slotUpdateRebuildProgress);
    connect(this, &KirsaRaidMgrDlg::AdvInfoWndStateChanged, raidDiskPage, &RaidDiskPage::slotUpdateAdvInfoWndState);

    advancedStack = new QStackedWidget(this);
    emailPage = new EmailPage(subPage, nullptr);
    configAdvPage = new ConfigurationAdvPage(subPage, nController, nullptr);
    firmwarePage = new FirmwarePage(subPage, nController, nullptr);
    advancedStack->addWidget(emailPage);
    advancedStack->addWidget(configAdvPage);
    advancedStack->addWidget(firmwarePage);
    connect(raidDiskPage, &RaidDiskPage::SelectedTreeItemChanged, configAdvPage, &ConfigurationAdvPage::slotUpdateSelectedInfo);
    connect(raidDiskPage, &RaidDiskPage::SelectedTreeItemChanged, firmwarePage, &FirmwarePage::slotUpdateSelectedInfo);
    connect(firmwarePage, &FirmwarePage::FirmwareUpdateSignal, this, &KirsaRaidMgrDlg::slotFirmwareUpdateGUIChanged);
    connect(this, &KirsaRaidMgrDlg::CurrentControllerUnplugged, configAdvPage, &ConfigurationAdvPage::slotUpdateSelectedInfo);
    connect(this, &KirsaRaidMgrDlg::CurrentControllerUnplugged, firmwarePage, &FirmwarePage::slotUpdateSelectedInfo);
    connect(this, &KirsaRaidMgrDlg::SystemInfoDataChanged, raidDiskPage, &RaidDiskPage::slotUpdateSystemInfo);
    connect(this, &KirsaRaidMgrDlg::InfoChanged, configAdvPage, &ConfigurationAdvPage::slotRefreshGUIData);
    connect(this, &KirsaRaidMgrDlg::InfoChanged, firmwarePage, &FirmwarePage::slotRefreshGUIData);

    // -1 means nothing has been chosen yet. The first call of each mode's slot then picks that
    // mode's default tab and the first mode button.
    nModeButtonID = nBasicTabID = nAdvancedTabID = -1;
    basicModeButton = new SkinButton(skinPixmaps[SkinBasicNormal].get(), skinPixmaps[SkinBasicClick].get(),
                                     skinPixmaps[SkinBasicRollover].get(), QString(), kBasicModeButtonID, true, this);
    placeButton(basicModeButton, 0, 115, skinPixmaps[SkinBasicNormal].get());
    basicModeButton->setToolTip(tr("Basic mode"));
    advancedModeButton = new SkinButton(skinPixmaps[SkinAdvancedNormal].get(), skinPixmaps[SkinAdvancedClick].get(),
                                        skinPixmaps[SkinAdvancedRollover].get(), QString(), kAdvancedModeButtonID,
                                        true, this);
    placeButton(advancedModeButton, 0, 290, skinPixmaps[SkinAdvancedNormal].get());
    advancedModeButton->setToolTip(tr("Advanced mode"));
    connect(basicModeButton, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowBasicModePages);
    connect(advancedModeButton, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotShowAdvancedModePages);
    connect(basicModeButton, &SkinButton::buttonPressed, this, &KirsaRaidMgrDlg::slotButtonPressed);
    connect(advancedModeButton, &SkinButton::buttonPressed, this, &KirsaRaidMgrDlg::slotButtonPressed);

    // Direct: the records live on the emitting page's stack during the emission only.
    connect(configPage, &ConfigurationPage::showProgressMessage, this, &KirsaRaidMgrDlg::slotShowProgressMessage,
            Qt::DirectConnection);
    connect(configAdvPage, &ConfigurationAdvPage::showProgressMessage, this, &KirsaRaidMgrDlg::slotShowProgressMessage,
            Qt::DirectConnection);
    connect(configPage, &ConfigurationPage::configureFailed, this, &KirsaRaidMgrDlg::slotConfigureFailed);
    connect(configAdvPage, &ConfigurationAdvPage::configureFailed, this, &KirsaRaidMgrDlg::slotConfigureFailed);
    connect(configPage, &ConfigurationPage::configureTarget, this, &KirsaRaidMgrDlg::slotConfigureTarget);
    connect(configAdvPage, &ConfigurationAdvPage::configureTarget, this, &KirsaRaidMgrDlg::slotConfigureTarget);
    // The progress window is a child of this window, but stopThreads deletes it explicitly during
    // shutdown.
    progressWnd = new ProgressMessage(QString::fromLatin1(kAppTitle), this);
    connect(this, &KirsaRaidMgrDlg::closeProgressMessage, progressWnd, &ProgressMessage::slotCloseProgressMessage);
    connect(progressWnd, &ProgressMessage::ProgressWindowClosed, this, &KirsaRaidMgrDlg::slotUpdateProgressWindowState);
    // The window decides itself what a time-out means: TimeOutReached is routed to
    // slotJudgeTimedOutRequest.
    progressWnd->setOwnerJudgesTimeOut(true);
    connect(progressWnd, &ProgressMessage::TimeOutReached, this, &KirsaRaidMgrDlg::slotJudgeTimedOutRequest);
    // Both stacks take the same place; only the stack of the current mode is shown.
    basicStack->setGeometry(147, 94, subPage->width(), subPage->height());
    advancedStack->setGeometry(147, 94, subPage->width(), subPage->height());
    // The window opens in basic mode on the RAID and disk page.
    slotShowBasicModePages();

    // slotCloseWindow uses the presence of trayIcon to choose between hiding and quitting, so
    // without a tray the close button quits.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        createTrayIconAndActions();
        trayIcon->show();
    }
    connect(closeButton, &QAbstractButton::clicked, this, &KirsaRaidMgrDlg::slotCloseWindow);

    // The timer is only started by slotQuitWhenIdle, when a quit has to wait for a running job.
    quitCheckTimer = new QTimer(this);
    quitCheckTimer->setInterval(kDeferredQuitCheckMs);
    connect(quitCheckTimer, &QTimer::timeout, this, &KirsaRaidMgrDlg::slotCheckDeferredQuit);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &KirsaRaidMgrDlg::slotCommitDataRequest);

    // The threads start last, after every connection is made, so that no early signal finds a page
    // missing or unconnected.
    validateThread.start();
    notifyThread.start();
    connect(&monitorThread, &StateMonitorThread::controllerStateChanged, this,
            &KirsaRaidMgrDlg::slotUpdateControllerState);
    connect(&monitorThread, &StateMonitorThread::RebuildProgressChanged, this,
            &KirsaRaidMgrDlg::slotUpdateRebuildingProgress);
    connect(&monitorThread, &StateMonitorThread::SystemInfoChanged, raidDiskPage, &RaidDiskPage::slotUpdateSystemInfo);
    connect(&monitorThread, &StateMonitorThread::SystemInfoFault, this, &KirsaRaidMgrDlg::slotShowSystemInfoFault);
    connect(&monitorThread, &StateMonitorThread::SmartInfoChanged, raidDiskPage, &RaidDiskPage::slotUpdateSmartInfo);
    monitorThread.start();
}

KirsaRaidMgrDlg::~KirsaRaidMgrDlg()
{
    stopThreads();
}

void KirsaRaidMgrDlg::stopThreads()
{
    // Guarded so that shutdown and the destructor can both call this without stopping the threads
    // twice.
    if (bThreadsStopped)
        return;
    bThreadsStopped = true;
    // The monitor first, so that no further batch is queued to a window that is going.
    monitorThread.requestStop();
    monitorThread.wait();
    validateThread.stop();
    validateThread.wait();
    notifyThread.stop();
    notifyThread.wait();
    // The progress window stops and waits for its beat thread as it goes.
    delete progressWnd;
    progressWnd = nullptr;
    // The device worker is stopped last, after every thread that could still submit to it.
    deviceWorker.stop();
}

void KirsaRaidMgrDlg::setupFiles()
{
    // The entries must follow the SkinImage order one for one, with each button's normal, click
    // and rollover names kept together for makeTab's +1 and +2.
    static const char *const st_szSkinFiles[SkinImageCount] = {
        "RaidGUI.bmp", "RaidGUI_mask.bmp", "subpage_bg.bmp",
        "about_normal.bmp", "about_click.bmp", "about_rollover.bmp",
        "mini_normal.bmp", "mini_click.bmp", "mini_rollover.bmp",
        "close_normal.bmp", "close_click.bmp", "close_rollover.bmp",
        "mute_normal.bmp", "mute_click.bmp", "mute_rollover.bmp",
        "RaidST_normal.bmp", "RaidST_click.bmp", "RaidST_rollover.bmp",
        "Event_normal.bmp", "Event_click.bmp", "Event_rollover.bmp",
        "Mail_normal.bmp", "Mail_click.bmp", "Mail_rollover.bmp",
        "Config_normal.bmp", "Config_click.bmp", "Config_rollover.bmp",
        "AdvConfig_normal.bmp", "AdvConfig_click.bmp", "AdvConfig_rollover.bmp",
        "Firmware_normal.bmp", "Firmware_click.bmp", "Firmware_rollover.bmp",
        "Basic_normal.bmp", "Basic_click.bmp", "Basic_rollover.bmp",
        "Advanced_normal.bmp", "Advanced_click.bmp", "Advanced_rollover.bmp",
        "TabButton_mask.bmp",
    };
    // All skin images come from the ":/Images/" resource folder, not from the application
    // directory.
    for (int i = 0; i < SkinImageCount; ++i)
        skinFiles[i] = QStringLiteral(":/Images/%1").arg(QLatin1String(st_szSkinFiles[i]));
}

void KirsaRaidMgrDlg::loadSkin()
{
    // A name with no resource behind it yields a null pixmap, whose size is 0 by 0.
    for (int i = 0; i < SkinImageCount; ++i)
        skinPixmaps[i] = std::make_unique<QPixmap>(skinFiles[i]);
}

// The button takes its normal image's size and is shown at once.
void KirsaRaidMgrDlg::placeButton(QWidget *button, int nLeft, int nTop, const QPixmap *image)
{
    button->setGeometry(nLeft, nTop, image->width(), image->height());
    button->show();
}

void KirsaRaidMgrDlg::updateMuteButton()
{
    const unsigned char nController = g_KirsaRaidAPI.GetCurrentController();
    // Without controllers, or with a current controller outside the table, the buzzer counts as
    // absent and the button is hidden.
    const bool bBuzzer = nControllerCount != 0 && nController < KV900_MAX_CONTROLLERS
                         && (controllerInfo[nController].firmwareInfo.nBondingOption & kBuzzerPresent) != 0;
    muteButton->setVisible(bBuzzer);
}

// ---- Modes and tabs -------------------------------------------------------------------

void KirsaRaidMgrDlg::slotShowBasicModePages()
{
    nCurrentMode = kBasicMode;
    for (QWidget *w : {static_cast<QWidget *>(emailTab), static_cast<QWidget *>(configAdvTab),
                       static_cast<QWidget *>(firmwareTab), static_cast<QWidget *>(advancedStack)})
        w->hide();
    // Only the first entry into basic mode chooses a tab; later entries keep the tab last
    // remembered in nBasicTabID.
    if (nBasicTabID == -1) {
        if (nModeButtonID == -1) {
            nModeButtonID = kBasicModeButtonID;
            basicModeButton->UpdateIcon(true);
        }
        slotShowRaidDiskPage();
        nBasicTabID = kRaidDiskTabID;
        raidDiskTab->UpdateIcon(true);
    }
    for (QWidget *w : {static_cast<QWidget *>(raidDiskTab), static_cast<QWidget *>(eventLogTab),
                       static_cast<QWidget *>(configTab), static_cast<QWidget *>(basicStack)})
        w->show();
}

void KirsaRaidMgrDlg::slotShowAdvancedModePages()
{
    nCurrentMode = kAdvancedMode;
    // The same notice is sent as the event-log and configuration tabs send when they are shown.
    emit AdvInfoWndStateChanged(3);
    for (QWidget *w : {static_cast<QWidget *>(raidDiskTab), static_cast<QWidget *>(eventLogTab),
                       static_cast<QWidget *>(configTab), static_cast<QWidget *>(basicStack)})
        w->hide();
    if (nAdvancedTabID == -1) {
        if (nModeButtonID == -1) {
            nModeButtonID = kAdvancedModeButtonID;
            advancedModeButton->UpdateIcon(true);
        }
        slotShowEmailPage();
        nAdvancedTabID = kEmailTabID;
        emailTab->UpdateIcon(true);
    }
    for (QWidget *w : {static_cast<QWidget *>(emailTab), static_cast<QWidget *>(configAdvTab),
                       static_cast<QWidget *>(firmwareTab), static_cast<QWidget *>(advancedStack)})
        w->show();
}

namespace {
// The index must match the page order set when the stacks were filled. Focus is taken off the
// pressed tab.
void showPage(QStackedWidget *stack, int nIndex, QWidget *tab)
{
    stack->setCurrentIndex(nIndex);
    if (tab->hasFocus())
        tab->clearFocus();
}
} // namespace

void KirsaRaidMgrDlg::slotShowRaidDiskPage()
{
    showPage(basicStack, 0, raidDiskTab);
}

void KirsaRaidMgrDlg::slotShowEventLogPage()
{
    emit AdvInfoWndStateChanged(3);
    showPage(basicStack, 1, eventLogTab);
}

void KirsaRaidMgrDlg::slotShowConfigRaidPage()
{
    emit AdvInfoWndStateChanged(3);
    showPage(basicStack, 2, configTab);
}

void KirsaRaidMgrDlg::slotShowEmailPage()
{
    showPage(advancedStack, 0, emailTab);
}

void KirsaRaidMgrDlg::slotShowConfigRaidAdvPage()
{
    showPage(advancedStack, 1, configAdvTab);
}

void KirsaRaidMgrDlg::slotShowFirmwarePage()
{
    showPage(advancedStack, 2, firmwareTab);
}

// Remembers the pressed tab for the current mode. Only the formerly remembered tab is switched
// back to its normal icon here; pressing the remembered tab again changes nothing.
void KirsaRaidMgrDlg::slotCheckButtonPressed(int nPressedTabButtonID)
{
    const bool bBasic = nCurrentMode == kBasicMode;
    int &nRemembered = bBasic ? nBasicTabID : nAdvancedTabID;
    if (nPressedTabButtonID == nRemembered)
        return;
    const int nOld = nRemembered;
    nRemembered = nPressedTabButtonID;
    const std::array<ShapedButton *, 3> tabs = bBasic ? std::array<ShapedButton *, 3>{raidDiskTab, eventLogTab, configTab}
                                                      : std::array<ShapedButton *, 3>{emailTab, configAdvTab, firmwareTab};
    for (ShapedButton *tab : tabs) {
        if (tab->buttonID() == nOld)
            tab->UpdateIcon(false);
    }
}

// The same scheme as for tabs, applied to the two mode buttons.
void KirsaRaidMgrDlg::slotButtonPressed(int nPressedButtonID)
{
    if (nPressedButtonID == nModeButtonID)
        return;
    const int nOld = nModeButtonID;
    nModeButtonID = nPressedButtonID;
    for (SkinButton *button : {basicModeButton, advancedModeButton}) {
        if (button->buttonID() == nOld)
            button->UpdateIcon(false);
    }
}

// While a firmware update runs, every way off the firmware page is disabled. In advanced mode
// these are the basic mode button and the other two advanced tabs. In basic mode they are the
// advanced mode button and the basic tabs.
void KirsaRaidMgrDlg::slotFirmwareUpdateGUIChanged(bool bFirmwareUpdate)
{
    bFirmwareUpdating = bFirmwareUpdate;
    const bool bEnable = !bFirmwareUpdate;
    if (nCurrentMode == kAdvancedMode) {
        basicModeButton->setEnabled(bEnable);
        emailTab->setEnabled(bEnable);
        configAdvTab->setEnabled(bEnable);
    } else {
        advancedModeButton->setEnabled(bEnable);
        raidDiskTab->setEnabled(bEnable);
        eventLogTab->setEnabled(bEnable);
        configTab->setEnabled(bEnable);
    }
    // The end of an update may be what a deferred quit was waiting for.
    if (!bFirmwareUpdate)
        slotCheckDeferredQuit();
}

// ---- Configuration hand-over ----------------------------------------------------------

void KirsaRaidMgrDlg::slotShowProgressMessage(RAID_VOLUME *createVolume, int nDeleteRaid,
                                              RAID_DELETEINFO *deleteRaidInfo)
{
    // A negative nDeleteRaid marks a creation request; zero or more marks a deletion of that many
    // RAIDs.
    if (nDeleteRaid < 0) {
        if (!createVolume)
            return;
        std::memcpy(&pendingVolume, createVolume, sizeof(pendingVolume));
        // The values 1 and 2 match PendingRequest::kCreation and kDeletion, which the event walk
        // compares against.
        nPendingRequest = 1;
    } else {
        if (!deleteRaidInfo)
            return;
        std::memcpy(&pendingDeleteInfo, deleteRaidInfo, sizeof(pendingDeleteInfo));
        // Never more RAIDs than the record can describe: the count indexes its tables.
        pendingDeleteInfo.nRaidCount = static_cast<uint8_t>(qMin(nDeleteRaid & 0xFF, KV900_MAX_RAIDS));
        nPendingRequest = 2;
    }
    bPendingControllerChanged = false;
    // Each hand-over and each forget bumps this counter, so a value taken before no longer
    // matches.
    ++nPendingRun;
    const int W = skinPixmaps[SkinBackground]->width();
    const int H = skinPixmaps[SkinBackground]->height();
    const QPoint origin = pos();
    // The progress window is centred over this window. Example: x = 100, W = 800 and a 300-wide
    // progress window give 350. A negative origin puts that axis at 0.
    const int nLeft = origin.x() < 0 ? 0 : origin.x() + (W - progressWnd->width()) / 2;
    const int nTop = origin.y() < 0 ? 0 : origin.y() + (H - progressWnd->height()) / 2;
    progressWnd->move(nLeft, nTop);
    progressWnd->show();
    progressWnd->showProgressMessage();
}

// However the progress window closes, the request is dropped and the pages are brought back to
// idle.
void KirsaRaidMgrDlg::slotUpdateProgressWindowState()
{
    forgetConfiguration();
}

void KirsaRaidMgrDlg::slotConfigureFailed()
{
    // The controller refused or never got the request: no event will end the wait.
    if (nPendingRequest != 0)
        emit closeProgressMessage(false);
    forgetConfiguration();
}

// Returns every kept request field to its empty state, including the target, and bumps the run
// counter.
void KirsaRaidMgrDlg::forgetPendingRequest()
{
    nPendingRequest = 0;
    ++nPendingRun;
    bPendingControllerChanged = false;
    std::memset(&pendingDeleteInfo, 0, sizeof(pendingDeleteInfo));
    std::memset(&pendingVolume, 0, sizeof(pendingVolume));
    std::memset(&pendingTarget, 0, sizeof(pendingTarget));
}

void KirsaRaidMgrDlg::forgetConfiguration()
{
    forgetPendingRequest();
    // Clears the service's configure flag, which isJobRunning also checks, so that quitting
    // becomes possible again.
    if (g_KirsaRaidAPI.IsRaidConfigure())
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
    // The pages left their inputs disabled for the request; they return to idle with the
    // service's current data.
    emit InfoChanged();
}

// ---- Selection ------------------------------------------------------------------------

void KirsaRaidMgrDlg::slotUpdateSelectedInfo(QByteArray listCurrentItem)
{
    // The key must hold at least a kind byte, a controller byte and a RAID port byte; anything
    // shorter is ignored.
    if (listCurrentItem.size() < 3)
        return;
    unsigned char nController = static_cast<unsigned char>(listCurrentItem.at(1));
    unsigned char nRaidPort = static_cast<unsigned char>(listCurrentItem.at(2));
    g_KirsaRaidAPI.SetCurrentControllerInfo(&nController, &nRaidPort);
    updateMuteButton();

    const int nKind = static_cast<unsigned char>(listCurrentItem.at(0));
    // Only items of kind 2, 3 or 6 whose current RAID is rebuilding start the rebuild animation.
    // Any other selection returns to the normal animation if a rebuild animation was running.
    if ((nKind == 2 || nKind == 3 || nKind == 6) && g_KirsaRaidAPI.IsCurrentRaidInRebuildingState()) {
        startRebuildAnimation();
        UpdateRebuildingProgress(true);
        return;
    }
    if (bRebuildAnimating) {
        UpdateRebuildingProgress(false);
        playMovie(false, false);
        leftMovieLabel->hide();
        rightMovieLabel->hide();
        playMovie(true, true);
        bRebuildAnimating = false;
    }
}

// ---- Window ---------------------------------------------------------------------------

void KirsaRaidMgrDlg::setVisible(bool visible)
{
    // Showing or hiding the window changes what the tray menu offers.
    QWidget::setVisible(visible);
    updateTrayEntries();
}

void KirsaRaidMgrDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimising and restoring change what the tray menu offers.
    if (event->type() == QEvent::WindowStateChange)
        updateTrayEntries();
}

void KirsaRaidMgrDlg::closeEvent(QCloseEvent *event)
{
    // A close from the window manager does what the close button does.
    event->ignore();
    slotCloseWindow();
}

void KirsaRaidMgrDlg::slotCloseWindow()
{
    if (trayIcon)
        slotTrayIconHideWnd();
    else
        slotRequestQuit();
}

// ---- Quitting -------------------------------------------------------------------------

bool KirsaRaidMgrDlg::isJobRunning() const
{
    // A visible progress window counts as a running job, so a quit is refused until its request
    // has been judged or dropped.
    return bFirmwareUpdating || g_KirsaRaidAPI.IsFirmwareUpdate() || g_KirsaRaidAPI.IsRaidConfigure()
           || ConfigureRaidThread::anyRunning() || (configPage && configPage->isConfigureRunning())
           || (progressWnd && progressWnd->isVisible());
}

void KirsaRaidMgrDlg::showJobRunningMessage()
{
    userprompt::Prompt prompt;
    prompt.icon = QMessageBox::Warning;
    prompt.szTitle = QString::fromLatin1(kAppTitle);
    prompt.szText = tr("A firmware update or a RAID configuration is running.\n"
                       "Please quit when it has finished.");
    userprompt::show(this, prompt);
}

void KirsaRaidMgrDlg::slotRequestQuit()
{
    // A direct quit is refused while a job runs; the user is told and nothing is retried.
    if (isJobRunning()) {
        showJobRunningMessage();
        return;
    }
    quitApplication();
}

// Unlike slotRequestQuit, this quit waits: the timer polls every kDeferredQuitCheckMs, and
// slotFirmwareUpdateGUIChanged also checks when an update ends.
void KirsaRaidMgrDlg::slotQuitWhenIdle()
{
    if (!isJobRunning()) {
        quitApplication();
        return;
    }
    bQuitDeferred = true;
    quitCheckTimer->start();
}

void KirsaRaidMgrDlg::slotCheckDeferredQuit()
{
    // Does nothing unless a quit was deferred and every job has finished.
    if (!bQuitDeferred || isJobRunning())
        return;
    quitCheckTimer->stop();
    bQuitDeferred = false;
    quitApplication();
}

// During a session shutdown with a job running, the user is warned if interaction is allowed.
// Interaction is then released and the shutdown is cancelled. With no job running, the shutdown
// goes ahead untouched.
void KirsaRaidMgrDlg::slotCommitDataRequest(QSessionManager &manager)
{
    if (!isJobRunning())
        return;
    if (manager.allowsInteraction()) {
        showJobRunningMessage();
        manager.release();
    }
    manager.cancel();
}
