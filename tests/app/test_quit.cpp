// Quitting ends the program's event loop every time: from the tray menu, on SIGTERM and
// SIGINT, from the close button or the window manager without a tray, and when a quit
// that waited for a running job finally goes ahead, whatever windows are shown, hidden
// or minimised. The real main window runs under the offscreen platform inside the real
// QApplication::exec(); the tray is taken as present by building the window's tray icon
// and menu, as the window does where a tray host runs.
#include "tests/app/test_mainwindow_peer.h"

#include "app/Startup.h"
#include "shell/AboutWindow.h"
#include "shell/MessageWindow.h"
#include "shell/UserPrompt.h"

#include <QAction>
#include <QMenu>
#include <QCloseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

int qInitResources_KirsaRaidMgr();

namespace {

// A safety bound only: a loop that ends does so within the first few events.
constexpr int kSafetyBoundMs = 30000;
// What exec() returns when the safety bound had to end the loop.
constexpr int kStillRunning = 77;

// Counts the close requests that reach any widget. Quitting must ask none: a window that
// hides instead of closing refuses, and a refusal would cancel the quit.
class CloseCounter : public QObject {
public:
    int nCloses = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType())
            ++nCloses;
        return false;
    }
};

QAction *quitAction(const KirsaRaidMgrDlg &window)
{
    for (QAction *action : window.findChildren<QAction *>())
        if (action->text() == QStringLiteral("&Quit"))
            return action;
    return nullptr;
}

} // namespace

class TestQuit : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_appDir;

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        QVERIFY(m_appDir.isValid());
        // No device node exists there; the event log of the shown events goes there too.
        qputenv("KIRSA_RAW_DEVICE_PATTERN", m_appDir.filePath("rdisk%d").toLocal8Bit());
        g_KirsaRaidAPI.SetCurrentAPPath(m_appDir.path());
        userprompt::setResponder([](const userprompt::Prompt &) { return QMessageBox::Ok; });
    }

    void init()
    {
        g_KirsaRaidAPI.SetInitState(false);
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
        g_KirsaRaidAPI.SetFirmwareUpdateState(false);
    }

    void cleanupTestCase() { userprompt::setResponder({}); }

    void quitEndsTheEventLoop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("bTray");
        QTest::addColumn<QString>("mainWindow"); // shown, minimised or hidden
        QTest::addColumn<bool>("bAbout");
        QTest::addColumn<bool>("bEvent");
        // Each window that hides instead of closing (the main window with a tray, the
        // About window) refuses the close that a polite quit asks of every window.
        QTest::newRow("tray menu, About window") << "tray menu" << true << "shown" << true << false;
        QTest::newRow("tray menu, event window") << "tray menu" << true << "shown" << false << true;
        QTest::newRow("tray menu, minimised, About and event window")
            << "tray menu" << true << "minimised" << true << true;
        QTest::newRow("tray menu, hidden to the tray, About and event window")
            << "tray menu" << true << "hidden" << true << true;
        QTest::newRow("SIGTERM, About and event window") << "SIGTERM" << true << "shown" << true << true;
        QTest::newRow("SIGINT, hidden to the tray, About and event window")
            << "SIGINT" << true << "hidden" << true << true;
        QTest::newRow("after a firmware update, About and event window")
            << "after firmware update" << true << "shown" << true << true;
        QTest::newRow("after a RAID configuration, About window")
            << "after RAID configuration" << true << "shown" << true << false;
        QTest::newRow("close button, no tray, About and event window")
            << "close button" << false << "shown" << true << true;
        QTest::newRow("window close, no tray, About window") << "window close" << false << "shown" << true << false;
    }
    void quitEndsTheEventLoop()
    {
        QFETCH(QString, how);
        QFETCH(bool, bTray);
        QFETCH(QString, mainWindow);
        QFETCH(bool, bAbout);
        QFETCH(bool, bEvent);

        auto window = std::make_unique<KirsaRaidMgrDlg>();
        KirsaRaidMgrDlgTestPeer peer(*window);
        window->setVisible(true);
        if (bTray)
            window->createTrayIconAndActions();
        if (bEvent)
            window->ShowMessageBox(EV_DISK_PLUGGED, 0, 0, 2);
        if (bAbout)
            window->slotShowAboutDlg();
        if (mainWindow == QLatin1String("minimised"))
            window->showMinimized();
        else if (mainWindow == QLatin1String("hidden"))
            window->slotTrayIconHideWnd();
        QCOMPARE(window->isHiddenFromUser(), mainWindow != QLatin1String("shown"));
        if (bEvent) {
            QCOMPARE(window->findChildren<MessageWindow *>().size(), 1);
            QVERIFY(window->findChild<MessageWindow *>()->isVisible());
        }
        if (bAbout)
            QCOMPARE(window->findChild<AboutWindow *>()->isVisible(), mainWindow != QLatin1String("hidden"));

        // The job-bound rows also see that the quit waited for the job's end.
        bool bDeferred = true;
        QTimer::singleShot(0, window.get(), [&] {
            if (how == QLatin1String("tray menu")) {
                quitAction(*window)->trigger();
            } else if (how == QLatin1String("SIGTERM") || how == QLatin1String("SIGINT")) {
                startup::installQuitSignals(window.get(), [pWindow = window.get()](int) { pWindow->slotQuitWhenIdle(); });
                ::kill(::getpid(), how == QLatin1String("SIGTERM") ? SIGTERM : SIGINT);
            } else if (how == QLatin1String("after firmware update")) {
                emit peer.firmwarePage()->FirmwareUpdateSignal(true);
                window->slotQuitWhenIdle();
                bDeferred = window->isQuitDeferred();
                emit peer.firmwarePage()->FirmwareUpdateSignal(false);
            } else if (how == QLatin1String("after RAID configuration")) {
                g_KirsaRaidAPI.SetRaidConfigureChange(true);
                window->slotQuitWhenIdle();
                bDeferred = window->isQuitDeferred();
                g_KirsaRaidAPI.SetRaidConfigureChange(false);
            } else if (how == QLatin1String("close button")) {
                QTest::mouseClick(peer.closeButton(), Qt::LeftButton);
            } else {
                QCloseEvent event;
                QCoreApplication::sendEvent(window.get(), &event);
            }
        });
        QTimer safetyBound;
        safetyBound.setSingleShot(true);
        connect(&safetyBound, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
        safetyBound.start(kSafetyBoundMs);
        QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
        CloseCounter closes;
        qApp->installEventFilter(&closes);

        const int nExitCode = QApplication::exec();
        QVERIFY2(nExitCode != kStillRunning, "the quit was cancelled: the event loop kept running");
        QCOMPARE(nExitCode, 0);
        QCOMPARE(aboutToQuit.size(), 1);
        QVERIFY(bDeferred);
        // Only the window manager's close that this test itself sent.
        QCOMPARE(closes.nCloses, how == QLatin1String("window close") ? 1 : 0);
    }

    // Closing the window with a tray hides it to the tray and quits nothing, whether the
    // close button or the window manager asks.
    void closeHidesToTheTray_data()
    {
        QTest::addColumn<bool>("bCloseButton");
        QTest::newRow("close button") << true;
        QTest::newRow("window close") << false;
    }
    void closeHidesToTheTray()
    {
        QFETCH(bool, bCloseButton);
        auto window = std::make_unique<KirsaRaidMgrDlg>();
        KirsaRaidMgrDlgTestPeer peer(*window);
        peer.watchQuit();
        window->setVisible(true);
        window->createTrayIconAndActions();
        if (bCloseButton) {
            QTest::mouseClick(peer.closeButton(), Qt::LeftButton);
        } else {
            QCloseEvent event;
            QCoreApplication::sendEvent(window.get(), &event);
            QVERIFY(!event.isAccepted());
        }
        QVERIFY(!window->isVisible());
        QVERIFY(peer.openAction()->isEnabled());
        QCOMPARE(peer.trayMenu()->defaultAction(), peer.openAction());
        QCOMPARE(peer.nQuits, 0);
    }
};

QTEST_MAIN(TestQuit)
#include "test_quit.moc"
