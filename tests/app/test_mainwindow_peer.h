// Reaches the main window's state for the main-window tests, and answers its prompts.
#pragma once

#include "config/ConfigurationAdvPage.h"
#include "config/ConfigurationPage.h"
#include "pages/EmailPage.h"
#include "pages/EventLogPage.h"
#include "pages/FirmwarePage.h"
#include "app/KirsaRaidMgrDlg.h"
#include "app/ProgressMessage.h"
#include "shell/ShapedButton.h"
#include "shell/SkinButton.h"
#include "views/RaidDiskPage.h"

#include <QLabel>
#include <QStackedWidget>

// Gives tests direct access to one main window's members by reference; it owns nothing, so it must
// not outlive that window.
struct KirsaRaidMgrDlgTestPeer {
    explicit KirsaRaidMgrDlgTestPeer(KirsaRaidMgrDlg &window) : w(window) {}
    KirsaRaidMgrDlg &w;

    // Counts quits instead of ending the event loop.
    int nQuits = 0;
    void watchQuit()
    {
        // The lambda captures this, so the peer must stay alive for as long as the window may call
        // quitApplication.
        w.quitApplication = [this] { ++nQuits; };
    }

    // The window's own monitor stops; a test that needs passes runs one of its own.
    void stopMonitor()
    {
        // The stop is requested before waiting; waiting alone would block for as long as the
        // monitor loop keeps running.
        w.monitorThread.requestStop();
        w.monitorThread.wait();
    }

    int mode() const { return w.nCurrentMode; }
    int basicTab() const { return w.nBasicTabID; }
    int advancedTab() const { return w.nAdvancedTabID; }
    int modeButton() const { return w.nModeButtonID; }
    unsigned char pendingRequest() const { return w.nPendingRequest; }
    const RAID_VOLUME &pendingVolume() const { return w.pendingVolume; }
    const RAID_DELETEINFO &pendingDeleteInfo() const { return w.pendingDeleteInfo; }
    ProgressMessage *progress() const { return w.progressWnd; }
    DeviceRequestWorker &worker() { return w.deviceWorker; }
    // The index is not checked, so c must be a valid index into controllerInfo.
    KV900_CONTROLLER_INFO &controller(int c) { return w.controllerInfo[c]; }
    bool rebuildAnimating() const { return w.bRebuildAnimating; }

    QStackedWidget *basicStack() const { return w.basicStack; }
    QStackedWidget *advancedStack() const { return w.advancedStack; }
    SkinButton *basicModeButton() const { return w.basicModeButton; }
    SkinButton *advancedModeButton() const { return w.advancedModeButton; }
    SkinButton *muteButton() const { return w.muteButton; }
    SkinButton *closeButton() const { return w.closeButton; }
    QLabel *rebuildStatusLabel() const { return w.rebuildStatusLabel; }
    FirmwarePage *firmwarePage() const { return w.firmwarePage; }
    ConfigurationPage *configPage() const { return w.configPage; }
    QAction *openAction() const { return w.openAction; }
    QAction *closeAction() const { return w.closeAction; }
    QMenu *trayMenu() const { return w.trayMenu; }

    ShapedButton *tab(int nID) const
    {
        // Checks the six tab buttons in this fixed order and returns the first whose buttonID
        // equals nID; each pointer is dereferenced, so all six tabs must already exist.
        for (ShapedButton *tab : {w.raidDiskTab, w.eventLogTab, w.configTab, w.emailTab, w.configAdvTab, w.firmwareTab})
            if (tab->buttonID() == nID)
                return tab;
        // Returns null when no tab carries that ID, for example an ID from a mode whose tabs are
        // not listed here.
        return nullptr;
    }

    // Every widget the geometry table places, by member name.
    QWidget *element(const QString &szName) const
    {
        // Maps each name to the widget pointer as it is at call time, so a widget replaced later
        // is still found under the same name.
        const std::pair<const char *, QWidget *> table[] = {
            {"minimizeButton", w.minimizeButton}, {"closeButton", w.closeButton},
            {"aboutButton", w.aboutButton},       {"muteButton", w.muteButton},
            {"rebuildStatusLabel", w.rebuildStatusLabel}, {"centerMovieLabel", w.centerMovieLabel},
            {"leftMovieLabel", w.leftMovieLabel}, {"rightMovieLabel", w.rightMovieLabel},
            {"raidDiskTab", w.raidDiskTab},       {"eventLogTab", w.eventLogTab},
            {"configTab", w.configTab},           {"emailTab", w.emailTab},
            {"configAdvTab", w.configAdvTab},     {"firmwareTab", w.firmwareTab},
            {"basicModeButton", w.basicModeButton}, {"advancedModeButton", w.advancedModeButton},
            {"basicStack", w.basicStack},         {"advancedStack", w.advancedStack},
        };
        // Linear, case-sensitive match on the exact member name: "CloseButton" finds nothing.
        for (const auto &[szKey, widget] : table)
            if (szName == QLatin1String(szKey))
                return widget;
        // Returns null for an unknown name, so callers must check the result before they use it.
        return nullptr;
    }
};
