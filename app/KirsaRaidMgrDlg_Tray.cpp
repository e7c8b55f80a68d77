// The main window's tray icon and menu, the buzzer button, the About window, the
// animations under the page area and the rebuild status text.
#include "app/KirsaRaidMgrDlg.h"
#include "app/Branding.h"

#include "shell/AboutWindow.h"
#include "shell/SkinButton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPixmap>

namespace {
const char *const kAppTitle = "RaidWarden";
// The size of the About window's mask, by which it is centred over the main window.
constexpr int kAboutWidth = 381;
constexpr int kAboutHeight = 343;
} // namespace

void KirsaRaidMgrDlg::createTrayIconAndActions()
{
    const QString szTitle = QString::fromLatin1(kAppTitle);
    aboutAction = new QAction(QIcon(QStringLiteral(":/Images/tray_about.png")),
                              QStringLiteral("%1 %2").arg(tr("&About"), szTitle), this);
    connect(aboutAction, &QAction::triggered, this, &KirsaRaidMgrDlg::slotShowAboutDlg);
    openAction = new QAction(QIcon(QStringLiteral(":/Images/tray_show.png")), tr("&Open window"), this);
    connect(openAction, &QAction::triggered, this, &KirsaRaidMgrDlg::slotTrayIconShowWnd);
    closeAction = new QAction(QIcon(QStringLiteral(":/Images/tray_close.png")), tr("&Close window"), this);
    connect(closeAction, &QAction::triggered, this, &KirsaRaidMgrDlg::slotTrayIconHideWnd);
    // Quitting goes through the window, which refuses while a job runs.
    quitAction = new QAction(QIcon(QStringLiteral(":/Images/Exit.png")), tr("&Quit"), this);
    connect(quitAction, &QAction::triggered, this, &KirsaRaidMgrDlg::slotRequestQuit);

    trayMenu = new QMenu(this);
    trayMenu->addAction(aboutAction);
    trayMenu->addAction(openAction);
    trayMenu->addAction(closeAction);
    trayMenu->addSeparator();
    trayMenu->addAction(quitAction);

    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setContextMenu(trayMenu);
    trayIcon->setIcon(QIcon(branding::pixmap(QStringLiteral("Raidlogo.png"))));
    trayIcon->setToolTip(szTitle);
    connect(trayIcon, &QSystemTrayIcon::activated, this, &KirsaRaidMgrDlg::slotHandleTrayEvent);
    // Read again as the menu opens, so that it never offers a stale choice.
    connect(trayMenu, &QMenu::aboutToShow, this, &KirsaRaidMgrDlg::updateTrayEntries);
    updateTrayEntries();

    // The window hides to the tray; only the tray menu's quit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
}

void KirsaRaidMgrDlg::slotTrayIconHideWnd()
{
    setVisible(false);
    if (aboutWnd && aboutWnd->isOpen() && aboutWnd->isVisible())
        aboutWnd->hide();
    emit AdvInfoWndStateChanged(2);
}

void KirsaRaidMgrDlg::updateTrayEntries()
{
    if (!trayIcon)
        return;
    const bool bSeen = !isHiddenFromUser();
    closeAction->setEnabled(bSeen);
    openAction->setEnabled(!bSeen);
    trayMenu->setDefaultAction(bSeen ? closeAction : openAction);
}

void KirsaRaidMgrDlg::slotTrayIconShowWnd()
{
    // At its own size: maximised, the fixed-size frameless window would become a
    // screen-sized area with the skin in its corner.
    showNormal();
    raise();
    activateWindow();
    if (aboutWnd && aboutWnd->isOpen() && aboutWnd->isHidden())
        aboutWnd->show();
    emit AdvInfoWndStateChanged(1);
}

void KirsaRaidMgrDlg::slotHandleTrayEvent(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    if (isHiddenFromUser())
        slotTrayIconShowWnd();
    else
        slotTrayIconHideWnd();
}

void KirsaRaidMgrDlg::slotSetMute()
{
    // The worker waits for the device flag; a failed request is neither reported nor
    // retried, and the next controller is still tried.
    const unsigned char nCount = qMin<unsigned char>(nControllerCount, KV900_MAX_CONTROLLERS);
    if (nCount == 0)
        return;
    deviceWorker.submit([nCount] {
        int nMuted = 0;
        for (unsigned char i = 0; i < nCount; ++i)
            nMuted += SetAlarmMute(i) ? 1 : 0;
        return nMuted;
    });
}

void KirsaRaidMgrDlg::slotShowAboutDlg()
{
    if (aboutWnd) {
        aboutWnd->setOpen(true);
        if (aboutWnd->isVisible())
            aboutWnd->raise();
        else
            aboutWnd->show();
        return;
    }
    aboutWnd = new AboutWindow(AboutWindow::composeText(), this, true,
                               branding::pixmap(QStringLiteral("aboutTitle.bmp")));
    const int W = width();
    const int H = height();
    const QPoint origin = pos();
    aboutWnd->move(origin.x() < 0 ? 0 : origin.x() + (W - kAboutWidth) / 2,
                   origin.y() < 0 ? 0 : origin.y() + (H - kAboutHeight) / 2);
    aboutWnd->show();
}

void KirsaRaidMgrDlg::playMovie(bool bCenter, bool bStart)
{
    if (bCenter) {
        if (bStart) {
            centerMovie->stop();
            centerMovieLabel->setMovie(centerMovie);
            branding::setMovie(centerMovie, QStringLiteral("center.gif"));
            centerMovie->start();
            centerMovieLabel->show();
        } else {
            centerMovie->stop();
            centerMovieLabel->hide();
        }
        return;
    }
    if (bStart) {
        leftMovie->stop();
        rightMovie->stop();
        leftMovieLabel->setMovie(leftMovie);
        rightMovieLabel->setMovie(rightMovie);
        branding::setMovie(leftMovie, QStringLiteral("speed_left.gif"));
        branding::setMovie(rightMovie, QStringLiteral("speed_right.gif"));
        leftMovie->start();
        rightMovie->start();
        leftMovieLabel->show();
        rightMovieLabel->show();
    } else {
        leftMovie->stop();
        rightMovie->stop();
        leftMovieLabel->hide();
        rightMovieLabel->hide();
    }
}

QString KirsaRaidMgrDlg::rebuildStatusText(unsigned char nController, unsigned char nRaidPort, int nPercent) const
{
    const RAID_PORT &raid = controllerInfo[nController].ctrlRecord.raidPort[nRaidPort];
    const char *context = "CKirsaRaidAPI";
    QString szText = QStringLiteral("<font color=blue>%1 ").arg(KirsaTableTr(context, st_szRaidState, raid.nState));
    const int nLevel = (raid.nLevel == 1 && raid.nMemberCount > 3) ? 6 : raid.nLevel;
    szText += KirsaTableTr(context, st_szRaidLevel, nLevel);
    szText += QStringLiteral("<br>") + QStringLiteral("%1%2, P%3")
                                           .arg(KirsaTableTr(context, st_szCommonText, 1))
                                           .arg(nController + 1)
                                           .arg(raid.nPortNumber);
    // The copy may lag the service's table for a moment and name no member being
    // rebuilt; the disk line is left out until it does.
    if (raid.nRebuildMember < KV900_MAX_MEMBERS) {
        const RAID_MEMBER &member = raid.members[raid.nRebuildMember];
        szText += QStringLiteral("<br>") + QStringLiteral("%1%2 (%3%)")
                                               .arg(KirsaTableTr(context, st_szCommonText, 0))
                                               .arg(member.nPort + 1)
                                               .arg(nPercent);
    }
    szText += QStringLiteral("</font>");
    return szText;
}

void KirsaRaidMgrDlg::UpdateRebuildingProgress(bool bShow)
{
    if (!bShow) {
        rebuildStatusLabel->clear();
        rebuildStatusLabel->hide();
        return;
    }
    const unsigned char nController = g_KirsaRaidAPI.GetCurrentController();
    const unsigned char nRaidPort = g_KirsaRaidAPI.GetCurrentRaidPort();
    if (nController >= KV900_MAX_CONTROLLERS || nRaidPort >= KV900_MAX_RAIDS)
        return;
    // At once the percentage of the window's copy, as the monitor last read it; the fresh
    // one when the worker has read it.
    const RAID_PORT &raid = controllerInfo[nController].ctrlRecord.raidPort[nRaidPort];
    rebuildStatusLabel->setText(rebuildStatusText(nController, nRaidPort, int(RebuiltPercentageOf(&raid))));
    rebuildStatusLabel->show();
    requestRebuildPercentage(nController, nRaidPort);
}

void KirsaRaidMgrDlg::requestRebuildPercentage(unsigned char nController, unsigned char nRaidPort)
{
    deviceWorker.submit([nController, nRaidPort] { return g_KirsaRaidAPI.GetRebuildingPercentage(nController, nRaidPort); },
                        [this, nController, nRaidPort](int nPercent) {
                            if (nPercent < 0 || nPercent > 100)
                                return;
                            // Shown only while that RAID is still the one on display.
                            if (rebuildStatusLabel->isVisible() && g_KirsaRaidAPI.GetCurrentController() == nController
                                && g_KirsaRaidAPI.GetCurrentRaidPort() == nRaidPort)
                                rebuildStatusLabel->setText(rebuildStatusText(nController, nRaidPort, nPercent));
                        });
}

void KirsaRaidMgrDlg::slotUpdateRebuildingProgress(unsigned char nController, unsigned char nRaidPort)
{
    if (nController >= KV900_MAX_CONTROLLERS || nRaidPort >= KV900_MAX_RAIDS)
        return;
    KV900_CONTROLLER_INFO fresh;
    if (!g_KirsaRaidAPI.GetControllerInfoCopy(nController, &fresh))
        return;
    controllerInfo[nController].ctrlRecord.raidPort[nRaidPort] = fresh.ctrlRecord.raidPort[nRaidPort];
    if (nController == g_KirsaRaidAPI.GetCurrentController() && nRaidPort == g_KirsaRaidAPI.GetCurrentRaidPort()) {
        startRebuildAnimation();
        UpdateRebuildingProgress(true);
    }
    emit RebuildDataChanged(nController, nRaidPort, &controllerInfo[nController].ctrlRecord.raidPort[nRaidPort]);
}

void KirsaRaidMgrDlg::startRebuildAnimation()
{
    if (bRebuildAnimating)
        return;
    playMovie(true, false);
    playMovie(false, true);
    bRebuildAnimating = true;
}

void KirsaRaidMgrDlg::endRebuildAnimation()
{
    if (!bRebuildAnimating)
        return;
    playMovie(false, false);
    playMovie(true, true);
    bRebuildAnimating = false;
}
