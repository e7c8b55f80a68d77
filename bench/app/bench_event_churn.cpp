// The real main window against the emulator daemon's device files for a long while, with
// the monitor running, while an enclosure is unplugged and plugged and disks are pulled
// and put back every few seconds, as an enclosure with a loose cable does. Prints the
// resident memory, the message windows open and the events logged as time goes on.
//
//     bench_event_churn [--seconds=N] [--step-seconds=N]     (defaults 600 and 3)
//
// Needs /dev/fuse; run with QT_QPA_PLATFORM=offscreen where there is no display.
#include "app/KirsaRaidMgrDlg.h"
#include "app/Startup.h"
#include "service/KirsaRaidAPI.h"
#include "shell/MessageWindow.h"
#include "shell/UserPrompt.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ProcessStatus.h"
#include "tests/support/ServiceDiscovery.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {

// What goes wrong, in turn: a free disk, a whole enclosure, a RAID member.
const char *const kChurn[] = {
    "pull-disk left 4", "insert-disk left 4", "unplug right", "plug right", "pull-disk left 0", "insert-disk left 0",
};
constexpr int kReportEverySeconds = 30;

int IntOption(int argc, char **argv, const char *szName, int nDefault)
{
    const size_t nLength = std::strlen(szName);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], szName, nLength) == 0)
            return std::atoi(argv[i] + nLength);
    return nDefault;
}

double MiB(long nKiB)
{
    return double(nKiB) / 1024.0;
}

int OpenMessageWindows(const KirsaRaidMgrDlg &window)
{
    const QList<MessageWindow *> windows = window.findChildren<MessageWindow *>();
    return int(std::count_if(windows.begin(), windows.end(), [](const MessageWindow *w) { return w->isVisible(); }));
}

int LoggedEvents(const QString &szLog)
{
    QFile file(szLog);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int nSeconds = IntOption(argc, argv, "--seconds=", 600);
    const int nStepSeconds = std::max(1, IntOption(argc, argv, "--step-seconds=", 3));
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    if (!emutest::fuseAvailable()) {
        std::fprintf(stderr, "churn: /dev/fuse is absent: the emulator daemon cannot mount here\n");
        return 1;
    }
    emutest::EmulatorDaemon daemon;
    if (!daemon.start(emutest::scenarioPath(QStringLiteral("two-enclosures.json")), 1.0)) {
        std::fprintf(stderr, "churn: the emulator daemon did not start: %s\n", qPrintable(daemon.errorString()));
        return 1;
    }
    QTemporaryDir appDir;
    const QString szExeDir = appDir.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS"));
    QDir().mkpath(szExeDir);
    g_KirsaRaidAPI.SetCurrentAPPath(szExeDir);
    const QString szLog = appDir.filePath(QStringLiteral("KirsaRaidEvent.log"));
    if (!emutest::DiscoverControllers(daemon)) {
        std::fprintf(stderr, "churn: no controller found\n");
        return 1;
    }
    // Boxes that would wait for a click are answered at once and counted.
    int nPrompts = 0;
    userprompt::setResponder([&nPrompts](const userprompt::Prompt &) {
        ++nPrompts;
        return QMessageBox::Ok;
    });

    auto window = std::make_unique<KirsaRaidMgrDlg>();
    window->setVisible(true);
    QCoreApplication::processEvents();
    const long nStartKiB = emutest::StatusKiB("VmRSS:");
    std::printf("%6s %10s %14s %14s\n", "time", "RSS (MiB)", "open windows", "events logged");
    std::printf("%5ds %10.1f %14d %14d\n", 0, MiB(nStartKiB), OpenMessageWindows(*window), LoggedEvents(szLog));
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    int nMostOpen = 0;
    size_t nStep = 0;
    QTimer churn;
    churn.setInterval(nStepSeconds * 1000);
    QObject::connect(&churn, &QTimer::timeout, [&] {
        const QString szReply = daemon.control(QString::fromLatin1(kChurn[nStep++ % std::size(kChurn)]));
        if (!szReply.startsWith(QStringLiteral("ok")))
            std::fprintf(stderr, "churn: %s\n", qPrintable(szReply));
        nMostOpen = std::max(nMostOpen, OpenMessageWindows(*window));
    });
    long nEndKiB = nStartKiB;
    const auto reportNow = [&] {
        const int nOpen = OpenMessageWindows(*window);
        nMostOpen = std::max(nMostOpen, nOpen);
        nEndKiB = emutest::StatusKiB("VmRSS:");
        std::printf("%5llds %10.1f %14d %14d\n", static_cast<long long>((clock.elapsed() + 500) / 1000), MiB(nEndKiB),
                    nOpen, LoggedEvents(szLog));
        std::fflush(stdout);
    };
    QTimer report;
    report.setInterval(kReportEverySeconds * 1000);
    QObject::connect(&report, &QTimer::timeout, reportNow);
    churn.start();
    report.start();
    // The last figures are taken before the loop ends the way the program's own quit ends it.
    QTimer::singleShot(nSeconds * 1000 + 500, &app, [&] {
        report.stop();
        reportNow();
        startup::endEventLoop();
    });
    QCoreApplication::exec();

    std::printf("After %d s of churn (a change every %d s): %d events logged, at most %d message windows open, "
                "resident memory %.1f MiB -> %.1f MiB (%+.1f MiB), peak %.1f MiB, %d message boxes answered\n",
                nSeconds, nStepSeconds, LoggedEvents(szLog), nMostOpen, MiB(nStartKiB), MiB(nEndKiB),
                MiB(nEndKiB - nStartKiB), MiB(emutest::StatusKiB("VmHWM:")), nPrompts);
    window.reset();
    userprompt::setResponder({});
    return 0;
}
