// The real main window under the offscreen platform, with no enclosure attached: its
// layout, the tab and mode bookkeeping, the lock during a firmware update, the hand-over
// of configuration requests, the rebuild status text, quitting while a job runs, and
// dragging the window.
#include "tests/app/test_mainwindow_peer.h"

#include "shell/AboutWindow.h"
#include "shell/UserPrompt.h"
#include "tests/service/ServiceFixtures.h"

#include <QAction>
#include <QMenu>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {

struct RecordedPrompts {
    QList<userprompt::Prompt> prompts;
    void install()
    {
        userprompt::setResponder([this](const userprompt::Prompt &prompt) {
            prompts.append(prompt);
            return QMessageBox::Ok;
        });
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_noDevices;
    RecordedPrompts m_prompts;

    std::unique_ptr<KirsaRaidMgrDlg> makeWindow()
    {
        auto window = std::make_unique<KirsaRaidMgrDlg>();
        window->setVisible(true);
        return window;
    }

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        QVERIFY(m_noDevices.isValid());
        // Discovery and the monitor look only here, where no device node exists.
        qputenv("KIRSA_RAW_DEVICE_PATTERN", m_noDevices.filePath("rdisk%d").toLocal8Bit());
        g_KirsaRaidAPI.SetCurrentAPPath(QCoreApplication::applicationDirPath());
        m_prompts.install();
    }

    void init()
    {
        // Answers still queued from an earlier test are not this test's prompts.
        QCoreApplication::sendPostedEvents();
        m_prompts.prompts.clear();
        g_KirsaRaidAPI.SetInitState(false);
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
        g_KirsaRaidAPI.SetFirmwareUpdateState(false);
    }

    void cleanupTestCase() { userprompt::setResponder({}); }

    void layout_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("minimize") << "minimizeButton" << QRect(197, 11, 20, 20);
        QTest::newRow("close") << "closeButton" << QRect(617, 11, 20, 20);
        QTest::newRow("about") << "aboutButton" << QRect(726, 64, 30, 30);
        QTest::newRow("mute") << "muteButton" << QRect(691, 64, 30, 30);
        QTest::newRow("status") << "rebuildStatusLabel" << QRect(328, 508, 155, 50);
        QTest::newRow("centre animation") << "centerMovieLabel" << QRect(323, 512, 164, 48);
        QTest::newRow("left animation") << "leftMovieLabel" << QRect(105, 504, 208, 43);
        QTest::newRow("right animation") << "rightMovieLabel" << QRect(493, 504, 208, 43);
        QTest::newRow("information tab") << "raidDiskTab" << QRect(46, 118, 101, 66);
        QTest::newRow("e-mail tab") << "emailTab" << QRect(46, 118, 101, 66);
        QTest::newRow("event log tab") << "eventLogTab" << QRect(46, 184, 101, 66);
        QTest::newRow("advanced configuration tab") << "configAdvTab" << QRect(46, 184, 101, 66);
        QTest::newRow("configuration tab") << "configTab" << QRect(46, 250, 101, 66);
        QTest::newRow("firmware tab") << "firmwareTab" << QRect(46, 250, 101, 66);
        QTest::newRow("basic mode") << "basicModeButton" << QRect(0, 115, 33, 147);
        QTest::newRow("advanced mode") << "advancedModeButton" << QRect(0, 290, 33, 173);
        QTest::newRow("basic pages") << "basicStack" << QRect(147, 94, 609, 391);
        QTest::newRow("advanced pages") << "advancedStack" << QRect(147, 94, 609, 391);
    }
    void layout()
    {
        QFETCH(QString, element);
        QFETCH(QRect, geometry);
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        QCOMPARE(window->size(), QSize(796, 575));
        QCOMPARE(window->windowTitle(), QStringLiteral("RaidWarden"));
        QWidget *widget = peer.element(element);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
    }

    void startsInBasicModeOnTheInformationPage()
    {
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        QCOMPARE(peer.mode(), KirsaRaidMgrDlg::kBasicMode);
        QCOMPARE(peer.modeButton(), KirsaRaidMgrDlg::kBasicModeButtonID);
        QCOMPARE(peer.basicTab(), KirsaRaidMgrDlg::kRaidDiskTabID);
        QCOMPARE(peer.advancedTab(), -1);
        QVERIFY(peer.basicModeButton()->isLatched());
        QVERIFY(!peer.advancedModeButton()->isLatched());
        QVERIFY(peer.tab(KirsaRaidMgrDlg::kRaidDiskTabID)->isSelected());
        QCOMPARE(peer.basicStack()->currentIndex(), 0);
        QVERIFY(peer.basicStack()->isVisible());
        QVERIFY(!peer.advancedStack()->isVisible());
        // No controller: no buzzer button.
        QVERIFY(!peer.muteButton()->isVisible());
    }

    // Clicks through tabs and modes as a user would; after each click the remembered
    // tab of each mode, the page shown and the selected tabs must agree.
    void tabAndModeBookkeeping()
    {
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        struct Step {
            const char *szWhat;
            int nClickID; // a tab id, or a mode button id
            int nMode;
            int nBasicTab;
            int nAdvancedTab;
            int nPage; // index in the stack of the mode shown
        };
        const Step steps[] = {
            {"event log tab", KirsaRaidMgrDlg::kEventLogTabID, 45, 11, -1, 1},
            {"event log tab again", KirsaRaidMgrDlg::kEventLogTabID, 45, 11, -1, 1},
            {"advanced mode: e-mail first", KirsaRaidMgrDlg::kAdvancedModeButtonID, 48, 11, 51, 0},
            {"firmware tab", KirsaRaidMgrDlg::kFirmwareTabID, 48, 11, 53, 2},
            {"basic mode returns to event log", KirsaRaidMgrDlg::kBasicModeButtonID, 45, 11, 53, 1},
            {"configuration tab", KirsaRaidMgrDlg::kConfigTabID, 45, 12, 53, 2},
            {"advanced mode returns to firmware", KirsaRaidMgrDlg::kAdvancedModeButtonID, 48, 12, 53, 2},
            {"advanced configuration tab", KirsaRaidMgrDlg::kConfigAdvTabID, 48, 12, 52, 1},
            {"advanced mode again changes nothing", KirsaRaidMgrDlg::kAdvancedModeButtonID, 48, 12, 52, 1},
        };
        for (const Step &step : steps) {
            QWidget *target = peer.tab(step.nClickID);
            if (step.nClickID == KirsaRaidMgrDlg::kBasicModeButtonID)
                target = peer.basicModeButton();
            else if (step.nClickID == KirsaRaidMgrDlg::kAdvancedModeButtonID)
                target = peer.advancedModeButton();
            QVERIFY2(target, step.szWhat);
            QTest::mouseClick(target, Qt::LeftButton);
            QVERIFY2(peer.mode() == step.nMode, step.szWhat);
            QVERIFY2(peer.basicTab() == step.nBasicTab, step.szWhat);
            QVERIFY2(peer.advancedTab() == step.nAdvancedTab, step.szWhat);
            const bool bBasic = step.nMode == KirsaRaidMgrDlg::kBasicMode;
            QStackedWidget *shown = bBasic ? peer.basicStack() : peer.advancedStack();
            QVERIFY2(shown->isVisible() && shown->currentIndex() == step.nPage, step.szWhat);
            QVERIFY2(!(bBasic ? peer.advancedStack() : peer.basicStack())->isVisible(), step.szWhat);
            // Exactly the remembered tab of each mode is selected, and one mode button.
            for (int nID : {10, 11, 12, 51, 52, 53}) {
                const bool bRemembered = nID == peer.basicTab() || nID == peer.advancedTab();
                QVERIFY2(peer.tab(nID)->isSelected() == bRemembered, step.szWhat);
                QVERIFY2(peer.tab(nID)->isVisible() == ((nID < 50) == bBasic), step.szWhat);
            }
            QVERIFY2(peer.basicModeButton()->isLatched() == bBasic, step.szWhat);
            QVERIFY2(peer.advancedModeButton()->isLatched() == !bBasic, step.szWhat);
        }
    }

    void firmwareLock_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QList<int>>("locked");
        QTest::addColumn<QList<int>>("free");
        // Ids: tabs, and 100/101 for the mode buttons.
        QTest::newRow("advanced mode") << true << QList<int>{100, 51, 52} << QList<int>{101, 53};
        QTest::newRow("basic mode") << false << QList<int>{101, 10, 11, 12} << QList<int>{100};
    }
    void firmwareLock()
    {
        QFETCH(bool, advanced);
        QFETCH(QList<int>, locked);
        QFETCH(QList<int>, free);
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        if (advanced)
            QTest::mouseClick(peer.advancedModeButton(), Qt::LeftButton);
        auto control = [&peer](int nID) -> QWidget * {
            if (nID == 100)
                return peer.basicModeButton();
            if (nID == 101)
                return peer.advancedModeButton();
            return peer.tab(nID);
        };

        emit peer.firmwarePage()->FirmwareUpdateSignal(true);
        for (int nID : locked)
            QVERIFY2(!control(nID)->isEnabled(), qPrintable(QString::number(nID)));
        for (int nID : free)
            QVERIFY2(control(nID)->isEnabled(), qPrintable(QString::number(nID)));
        // A locked mode button cannot switch modes away from the running update.
        const int nModeBefore = peer.mode();
        QTest::mouseClick(advanced ? peer.basicModeButton() : peer.advancedModeButton(), Qt::LeftButton);
        QCOMPARE(peer.mode(), nModeBefore);

        emit peer.firmwarePage()->FirmwareUpdateSignal(false);
        for (int nID : locked + free)
            QVERIFY2(control(nID)->isEnabled(), qPrintable(QString::number(nID)));
    }

    // A deletion is kept with its count even though the page leaves the count 0; a
    // creation afterwards replaces the kind of request but leaves the deletion copy.
    void configurationHandOver()
    {
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        window->move(-20, 30);

        RAID_DELETEINFO deletion;
        std::memset(&deletion, 0, sizeof(deletion));
        std::strcpy(deletion.szRaidName[1], "Archive");
        deletion.nCopied[1] = 3;
        window->slotShowProgressMessage(nullptr, 2, &deletion);
        QCOMPARE(peer.pendingRequest(), uchar(2));
        QCOMPARE(peer.pendingDeleteInfo().nRaidCount, uchar(2));
        QCOMPARE(QByteArray(peer.pendingDeleteInfo().szRaidName[1]), QByteArray("Archive"));
        QVERIFY(peer.progress()->isVisible());
        QCOMPARE(peer.progress()->pos(), QPoint(0, 30 + (575 - 264) / 2));
        // That run ends (as a failure) before the next request starts.
        peer.progress()->slotCloseProgressMessage(false);
        QVERIFY(!peer.progress()->isVisible());

        RAID_VOLUME creation;
        std::memset(&creation, 0, sizeof(creation));
        creation.nCapacity = 4096;
        creation.nMemberCount = 3;
        window->slotShowProgressMessage(&creation, -1, nullptr);
        QCOMPARE(peer.pendingRequest(), uchar(1));
        QCOMPARE(peer.pendingVolume().nCapacity, 4096u);
        QCOMPARE(peer.pendingDeleteInfo().nRaidCount, uchar(2));

        // The progress window gave up: the request and the busy flag are forgotten.
        g_KirsaRaidAPI.SetRaidConfigureChange(true);
        window->slotUpdateProgressWindowState();
        QCOMPARE(peer.pendingRequest(), uchar(0));
        QCOMPARE(peer.pendingVolume().nCapacity, 0u);
        QCOMPARE(peer.pendingDeleteInfo().nRaidCount, uchar(0));
        QVERIFY(!g_KirsaRaidAPI.IsRaidConfigure());
        peer.progress()->hide();
    }

    // The count sent with a deletion indexes the record's five RAID entries later on.
    void deletionCountIsBoundedByTheRecord()
    {
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        RAID_DELETEINFO deletion;
        std::memset(&deletion, 0, sizeof(deletion));
        window->slotShowProgressMessage(nullptr, 200, &deletion);
        QCOMPARE(peer.pendingDeleteInfo().nRaidCount, uchar(KV900_MAX_RAIDS));
        peer.progress()->hide();
    }

    // The status text names the state, the level (RAID 10 for a four-member level 1),
    // the controller and RAID port and the disk being rebuilt, with the percentage of the
    // window's copy at once, before any device request has come back (a RAID 10 counts
    // half its capacity).
    void rebuildStatusText_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("rebuildMember");
        QTest::addColumn<uint>("rebuilt");  // of a capacity of 2000
        QTest::addColumn<QString>("text");
        QTest::newRow("RAID 5") << 5 << 3 << 1 << 900u << "Rebuilding RAID 5<br>Controller1, P2<br>Disk4 (45%)";
        QTest::newRow("RAID 10") << 1 << 4 << 1 << 450u << "Rebuilding RAID 10<br>Controller1, P2<br>Disk4 (45%)";
        QTest::newRow("RAID 1") << 1 << 2 << 1 << 1999u << "Rebuilding RAID 1<br>Controller1, P2<br>Disk4 (99%)";
    }
    void rebuildStatusText()
    {
        QFETCH(int, level);
        QFETCH(int, members);
        QFETCH(int, rebuildMember);
        QFETCH(uint, rebuilt);
        QFETCH(QString, text);
        auto info = fixture::Controller();
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, uchar(members));
        RAID_PORT &raid = info->ctrlRecord.raidPort[0];
        raid.nCapacity = 2000;
        raid.nRebuiltSize = rebuilt;
        raid.nLevel = uchar(level);
        raid.nState = KV900_RAID_STATE_REBUILDING;
        raid.nPortNumber = 2;
        raid.nRebuildMember = uchar(rebuildMember);
        raid.members[1].nPort = 3;
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *info, 1);
        g_KirsaRaidAPI.SetInitState(true);

        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        window->slotUpdateSelectedInfo(QByteArray("\x02\x00\x00\x7F\x7F\x7F", 6));
        QVERIFY(peer.rebuildAnimating());
        QCOMPARE(peer.rebuildStatusLabel()->text(), QStringLiteral("<font color=blue>%1</font>").arg(text));
        QVERIFY(peer.rebuildStatusLabel()->isVisible());

        // Selecting the controller ends the rebuild animation and clears the text.
        window->slotUpdateSelectedInfo(QByteArray("\x01\x00\x7F\x7F\x7F\x7F", 6));
        QVERIFY(!peer.rebuildAnimating());
        QVERIFY(peer.rebuildStatusLabel()->text().isEmpty());
        QVERIFY(!peer.rebuildStatusLabel()->isVisible());
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *fixture::Controller(), 0);
    }

    // The window's copy can lag the service for a moment and name no member being
    // rebuilt (15): the text then leaves the disk line out instead of reading a member
    // entry that does not exist.
    void rebuildStatusWithoutRebuildMember()
    {
        auto info = fixture::Controller();
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 3);
        info->ctrlRecord.raidPort[0].nLevel = 5;
        info->ctrlRecord.raidPort[0].nState = KV900_RAID_STATE_REBUILDING;
        info->ctrlRecord.raidPort[0].nPortNumber = 2;
        info->ctrlRecord.raidPort[0].nRebuildMember = 1;
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *info, 1);
        g_KirsaRaidAPI.SetInitState(true);
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        window->slotUpdateSelectedInfo(QByteArray("\x02\x00\x00\x7F\x7F\x7F", 6));
        for (int nMember : {int(KV900_NO_REBUILD_MEMBER), 5, 255}) {
            peer.controller(0).ctrlRecord.raidPort[0].nRebuildMember = uchar(nMember);
            window->UpdateRebuildingProgress(true);
            QCOMPARE(peer.rebuildStatusLabel()->text(),
                     QStringLiteral("<font color=blue>Rebuilding RAID 5<br>Controller1, P2</font>"));
        }
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *fixture::Controller(), 0);
    }

    // The buzzer button follows the selected controller's buzzer capability.
    void muteButtonFollowsTheSelection()
    {
        auto withBuzzer = fixture::Controller();
        withBuzzer->firmwareInfo.nBondingOption = KV900_CAP_BUZZER | KV900_CAP_BASIC_LEVELS;
        auto without = fixture::Controller();
        without->firmwareInfo.nBondingOption = KV900_CAP_BASIC_LEVELS;
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *withBuzzer, 2);
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 1, *without, 2);
        g_KirsaRaidAPI.SetInitState(true);

        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        QVERIFY(peer.muteButton()->isVisible());
        window->slotUpdateSelectedInfo(QByteArray("\x01\x01\x7F\x7F\x7F\x7F", 6));
        QVERIFY(!peer.muteButton()->isVisible());
        window->slotUpdateSelectedInfo(QByteArray("\x01\x00\x7F\x7F\x7F\x7F", 6));
        QVERIFY(peer.muteButton()->isVisible());
        // A key naming a controller that does not exist falls back to controller 0.
        window->slotUpdateSelectedInfo(QByteArray("\x01\x09\x7F\x7F\x7F\x7F", 6));
        QVERIFY(peer.muteButton()->isVisible());
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *fixture::Controller(), 0);
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 1, *fixture::Controller(), 0);
    }

    // A double click on the tray icon toggles the window; other clicks do nothing.
    // Hiding hides an open About window too, and restoring brings it back.
    void trayToggleAndAboutWindow()
    {
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        window->createTrayIconAndActions();
        window->move(100, 50);
        window->slotShowAboutDlg();
        AboutWindow *about = window->findChild<AboutWindow *>();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->pos(), QPoint(307, 166));
        QSignalSpy advInfo(window.get(), &KirsaRaidMgrDlg::AdvInfoWndStateChanged);

        window->slotHandleTrayEvent(QSystemTrayIcon::Trigger);
        window->slotHandleTrayEvent(QSystemTrayIcon::MiddleClick);
        QVERIFY(window->isVisible());
        QVERIFY(advInfo.isEmpty());

        window->slotHandleTrayEvent(QSystemTrayIcon::DoubleClick);
        QVERIFY(!window->isVisible());
        QVERIFY(!about->isVisible());
        QVERIFY(about->isOpen());
        window->slotHandleTrayEvent(QSystemTrayIcon::DoubleClick);
        QVERIFY(window->isVisible());
        QVERIFY(about->isVisible());
        QCOMPARE(advInfo.size(), 2);
        QCOMPARE(advInfo.at(0).at(0).toInt(), 2);
        QCOMPARE(advInfo.at(1).at(0).toInt(), 1);

        // Asked for again while shown: the same window, not moved.
        about->move(10, 20);
        window->slotShowAboutDlg();
        QCOMPARE(window->findChildren<AboutWindow *>().size(), 1);
        QCOMPARE(about->pos(), QPoint(10, 20));
    }

    // The tray sees the window as the user does: minimised counts as hidden. The menu
    // offers what the window's state calls for, and a double click or "&Open window"
    // brings a hidden or minimised window back at its own size, activated.
    void trayFollowsTheWindowState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("bShownAfter");
        for (const char *szState : {"shown", "minimised", "hidden"}) {
            const bool bShown = QByteArray(szState) == "shown";
            QTest::newRow(qPrintable(QStringLiteral("%1, double click").arg(szState)))
                << szState << "double click" << !bShown;
            QTest::newRow(qPrintable(QStringLiteral("%1, the menu's default entry").arg(szState)))
                << szState << "default entry" << !bShown;
        }
    }
    void trayFollowsTheWindowState()
    {
        QFETCH(QString, state);
        QFETCH(QString, action);
        QFETCH(bool, bShownAfter);
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        window->createTrayIconAndActions();
        const QSize ownSize = window->size();
        if (state == QLatin1String("minimised"))
            QTest::mouseClick(peer.element(QStringLiteral("minimizeButton")), Qt::LeftButton);
        else if (state == QLatin1String("hidden"))
            peer.closeAction()->trigger();
        QCOMPARE(window->isMinimized(), state == QLatin1String("minimised"));

        const bool bSeen = state == QLatin1String("shown");
        QCOMPARE(peer.openAction()->isEnabled(), !bSeen);
        QCOMPARE(peer.closeAction()->isEnabled(), bSeen);
        QCOMPARE(peer.trayMenu()->defaultAction(), bSeen ? peer.closeAction() : peer.openAction());

        if (action == QLatin1String("double click"))
            window->slotHandleTrayEvent(QSystemTrayIcon::DoubleClick);
        else
            peer.trayMenu()->defaultAction()->trigger();

        QCOMPARE(window->isVisible(), bShownAfter);
        QCOMPARE(peer.openAction()->isEnabled(), !bShownAfter);
        QCOMPARE(peer.closeAction()->isEnabled(), bShownAfter);
        QCOMPARE(peer.trayMenu()->defaultAction(), bShownAfter ? peer.closeAction() : peer.openAction());
        if (bShownAfter) {
            QCOMPARE(window->windowState(), Qt::WindowNoState);
            QCOMPARE(window->size(), ownSize);
            QTRY_COMPARE(QApplication::activeWindow(), window.get());
        }
    }

    // Quitting from the close button (no tray here) or the window manager while a job
    // runs is refused with a message; once the job has ended the same action quits.
    void quitRefusedWhileAJobRuns_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("how");
        for (const char *szJob : {"RAID configuration", "firmware update"})
            for (const char *szHow : {"close button", "window close", "tray menu"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(szJob, szHow))) << szJob << szHow;
        // The modal progress window keeps clicks from the main window; the window manager
        // can still ask it to close.
        QTest::newRow("progress window, window close") << "progress window" << "window close";
    }
    void quitRefusedWhileAJobRuns()
    {
        QFETCH(QString, job);
        QFETCH(QString, how);
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        peer.watchQuit();
        RAID_VOLUME creation;
        std::memset(&creation, 0, sizeof(creation));
        auto setJob = [&](bool bRunning) {
            if (job == QLatin1String("RAID configuration"))
                g_KirsaRaidAPI.SetRaidConfigureChange(bRunning);
            else if (job == QLatin1String("firmware update"))
                emit peer.firmwarePage()->FirmwareUpdateSignal(bRunning);
            else if (bRunning)
                window->slotShowProgressMessage(&creation, -1, nullptr);
            else
                peer.progress()->hide();
        };
        if (how == QLatin1String("tray menu"))
            window->createTrayIconAndActions();
        auto tryQuit = [&] {
            if (how == QLatin1String("tray menu")) {
                QAction *quit = nullptr;
                for (QAction *action : window->findChildren<QAction *>())
                    if (action->text() == QStringLiteral("&Quit"))
                        quit = action;
                QVERIFY(quit);
                quit->trigger();
            } else if (how == QLatin1String("close button")) {
                QTest::mouseClick(peer.closeButton(), Qt::LeftButton);
            } else {
                QCloseEvent event;
                QCoreApplication::sendEvent(window.get(), &event);
                QVERIFY(!event.isAccepted()); // the window itself never just closes
            }
        };

        setJob(true);
        QVERIFY(window->isJobRunning());
        tryQuit();
        QCOMPARE(peer.nQuits, 0);
        QTRY_COMPARE(m_prompts.prompts.size(), 1);
        QCOMPARE(m_prompts.prompts.first().icon, QMessageBox::Warning);
        QVERIFY(!m_prompts.prompts.first().szText.isEmpty());

        setJob(false);
        QVERIFY(!window->isJobRunning());
        tryQuit();
        QCOMPARE(peer.nQuits, 1);
    }

    // A quit signal during a job waits for its end instead of being refused or lost.
    void signalQuitDeferredUntilTheJobEnds_data()
    {
        QTest::addColumn<bool>("firmware");
        QTest::newRow("firmware update") << true;
        QTest::newRow("RAID configuration") << false;
    }
    void signalQuitDeferredUntilTheJobEnds()
    {
        QFETCH(bool, firmware);
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        peer.watchQuit();
        if (firmware)
            emit peer.firmwarePage()->FirmwareUpdateSignal(true);
        else
            g_KirsaRaidAPI.SetRaidConfigureChange(true);

        window->slotQuitWhenIdle();
        QCOMPARE(peer.nQuits, 0);
        QVERIFY(window->isQuitDeferred());
        QTest::qWait(0);
        QCOMPARE(peer.nQuits, 0);

        if (firmware)
            emit peer.firmwarePage()->FirmwareUpdateSignal(false);
        else
            g_KirsaRaidAPI.SetRaidConfigureChange(false);
        QTRY_COMPARE(peer.nQuits, 1);
        QVERIFY(!window->isQuitDeferred());
        QVERIFY(m_prompts.prompts.isEmpty());
    }

    void signalQuitWhileIdleQuitsAtOnce()
    {
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        peer.watchQuit();
        window->slotQuitWhenIdle();
        QCOMPARE(peer.nQuits, 1);
        QVERIFY(!window->isQuitDeferred());
    }

    // The window follows the pointer while a button pressed on it is held: any button on
    // its own surface, and a press a child passes on (a button takes only the left one).
    void dragging_data()
    {
        QTest::addColumn<QString>("element"); // empty: the window's own surface
        QTest::addColumn<QPoint>("point");    // in the window
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("drags");
        QTest::newRow("surface, left") << QString() << QPoint(400, 20) << int(Qt::LeftButton) << true;
        QTest::newRow("surface, middle") << QString() << QPoint(400, 20) << int(Qt::MiddleButton) << true;
        QTest::newRow("close button, right") << "closeButton" << QPoint(627, 21) << int(Qt::RightButton) << true;
        QTest::newRow("close button, left") << "closeButton" << QPoint(627, 21) << int(Qt::LeftButton) << false;
    }
    void dragging()
    {
        QFETCH(QString, element);
        QFETCH(QPoint, point);
        QFETCH(int, button);
        QFETCH(bool, drags);
        auto window = makeWindow();
        KirsaRaidMgrDlgTestPeer peer(*window);
        window->move(100, 80);
        const QPoint start = window->pos();
        const auto mouseButton = Qt::MouseButton(button);
        const auto send = [](QWidget *target, QEvent::Type type, const QPoint &local, const QPoint &global,
                             Qt::MouseButton changed, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(local), QPointF(global), changed, held, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        };

        // The press goes to whatever the user hits there.
        QWidget *target = element.isEmpty() ? window.get() : peer.element(element);
        QVERIFY(target);
        QCOMPARE(window->childAt(point), element.isEmpty() ? nullptr : target);
        const QPoint global = start + point;
        send(target, QEvent::MouseButtonPress, target->mapFrom(window.get(), point), global, mouseButton, mouseButton);
        send(window.get(), QEvent::MouseMove, point + QPoint(30, -20), global + QPoint(30, -20), Qt::NoButton,
             mouseButton);
        const QPoint dropped = drags ? start + QPoint(30, -20) : start;
        QCOMPARE(window->pos(), dropped);
        send(window.get(), QEvent::MouseButtonRelease, point, global + QPoint(30, -20), mouseButton, Qt::NoButton);
        // After the release, moves no longer drag.
        send(window.get(), QEvent::MouseMove, point, global + QPoint(200, 200), Qt::NoButton, Qt::NoButton);
        QCOMPARE(window->pos(), dropped);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
