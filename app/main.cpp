// The program's entry: registers the resources, refuses to run twice, discovers the
// controllers, installs the translation and fonts, and runs the main window.
#include "controller/kv900_protocol.h"
#include "service/KirsaRaidAPI.h"
#include "app/KirsaRaidMgrDlg.h"
#include "app/Startup.h"
#include "app/StartupTrace.h"

#include <QApplication>
#include <QLocale>
#include <QSystemTrayIcon>
#include <QTranslator>

int qInitResources_KirsaRaidMgr();

int main(int argc, char *argv[])
{
    startup::traceStep("main");
    // Registered already by static initialisation; a second registration changes nothing.
    qInitResources_KirsaRaidMgr();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RaidWarden"));
    startup::traceStep("application");

    // SIGTERM and SIGINT become an orderly quit, heard once the event loop runs: through
    // the window, which defers it while a firmware update or RAID configuration runs.
    KirsaRaidMgrDlg *pMainWindow = nullptr;
    startup::installQuitSignals(&app, [&pMainWindow](int) {
        if (pMainWindow)
            pMainWindow->slotQuitWhenIdle();
        else
            startup::endEventLoop();
    });

    g_KirsaRaidAPI.SetCurrentAPPath(QCoreApplication::applicationDirPath());
    if (g_KirsaRaidAPI.IsAPRunning(false))
        return 1;
    g_KirsaRaidAPI.IsAPRunning(true);
    startup::traceStep("instance check");
    // An installed program keeps its branding files beside its other shared data.
    startup::provideBrandingFiles(g_KirsaRaidAPI.GetCurrentAPPath(),
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/../share/raidwarden"));

    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    {
        // No other thread runs yet, so the flag is free; it is taken all the same so that
        // discovery follows the rule every device exchange follows.
        DeviceAccessGuard guard;
        g_KirsaRaidAPI.SetInitState(guard.owns() && g_KirsaRaidAPI.InitializeAllControllerInfo() != 0);
    }
    g_KirsaRaidAPI.IsAPRunning(true);
    startup::traceStep("discovery");

    QTranslator translator;
    startup::installTranslation(translator, QLocale::system().name());
    startup::traceStep("catalogue");

    g_KirsaRaidAPI.SetWindowState(!startup::startsHidden(QCoreApplication::arguments(),
                                                         QSystemTrayIcon::isSystemTrayAvailable()));

    KirsaRaidMgrDlg mainWindow;
    pMainWindow = &mainWindow;
    startup::traceFirstPaint(&mainWindow);
    mainWindow.setVisible(g_KirsaRaidAPI.GetWindowState());
    startup::traceStep("window");

    const int nExitCode = QApplication::exec();
    pMainWindow = nullptr;
    return nExitCode;
}
