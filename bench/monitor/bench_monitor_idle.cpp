// Idle cost of the running service: the start-up discovery and sensor read, then the three
// background threads (state monitor, device arrival, heartbeat) on their real rhythm over
// four emulated enclosures for a while, with nothing happening. Prints the CPU time this
// process spent per minute of that while and its resident memory.
//
//     bench_monitor_idle [SECONDS]      (default 60)
//
// The enclosures are served by the emulator daemon when this machine can mount FUSE, so
// that the chip's own work is not counted; otherwise by the in-process chip, whose work
// then is.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"
#include "platform/Clock.h"
#include "service/KirsaRaidAPI.h"
#include "service/NotificationThread.h"
#include "service/SingleInstanceThread.h"
#include "service/StateMonitorThread.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ProcessStatus.h"

namespace {

constexpr int kEnclosures = 4;
constexpr int kDefaultSeconds = 60;

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

using emutest::StatusKiB;

int Usage(const char *szProgram)
{
    std::fprintf(stderr, "usage: %s [SECONDS]   (a whole number of seconds, 1 to 86400; default %d)\n", szProgram,
                 kDefaultSeconds);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int nSeconds = kDefaultSeconds;
    if (argc > 2)
        return Usage(argv[0]);
    if (argc == 2) {
        bool bOk = false;
        nSeconds = QByteArray(argv[1]).toInt(&bOk);
        if (!bOk || nSeconds < 1 || nSeconds > 86400)
            return Usage(argv[0]);
    }

    // Heartbeat and trace files go to a private folder, never the user's data folder.
    QTemporaryDir dataDir;
    if (!dataDir.isValid()) {
        std::fprintf(stderr, "Cannot create a temporary folder\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataDir.path()));
    QCoreApplication app(argc, argv);

    const QString szScenario = emutest::scenarioPath(QStringLiteral("four-enclosures.json"));
    std::unique_ptr<emutest::EmulatorDaemon> daemon;
    std::unique_ptr<emulator::InProcessEmulator> emu;
    const char *szServedBy = "the emulator daemon";
    if (emutest::fuseAvailable()) {
        daemon = std::make_unique<emutest::EmulatorDaemon>();
        if (!daemon->start(szScenario)) {
            std::fprintf(stderr, "The emulator daemon did not start: %s\n", qPrintable(daemon->errorString()));
            return 1;
        }
        qputenv("KIRSA_RAW_DEVICE_PATTERN", QFile::encodeName(daemon->nodePattern()));
    } else {
        QFile file(szScenario);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(szScenario));
            return 1;
        }
        const char *szPattern = "/bench/idle/rdisk%d";
        emu = std::make_unique<emulator::InProcessEmulator>(file.readAll().toStdString(), szPattern);
        platform::setSleepHook([&emu](std::chrono::microseconds d) { emu->clock().advance(d); });
        qputenv("KIRSA_RAW_DEVICE_PATTERN", szPattern);
        szServedBy = "the in-process chip (its work is counted)";
    }

    // The program's start-up, then its three threads.
    CKirsaRaidAPI &api = g_KirsaRaidAPI;
    api.SetCurrentAPPath(QCoreApplication::applicationDirPath());
    api.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    api.SetNotificationFlag(true);
    const uchar nControllers = api.InitializeAllControllerInfo();
    if (nControllers != kEnclosures) {
        std::fprintf(stderr, "Discovery found %d enclosures, not %d\n", int(nControllers), kEnclosures);
        return 1;
    }
    api.GetSystemInfo(nControllers);

    int nSignals = 0;
    auto heartbeat = std::make_unique<ValidateAPThread>();
    auto arrivals = std::make_unique<NotificationThread>();
    auto monitor = std::make_unique<StateMonitorThread>(nullptr, api);
    QObject::connect(monitor.get(), &StateMonitorThread::controllerStateChanged, &app, [&] { ++nSignals; });
    QObject::connect(monitor.get(), &StateMonitorThread::SystemInfoChanged, &app, [&] { ++nSignals; });
    QObject::connect(monitor.get(), &StateMonitorThread::SystemInfoFault, &app, [&] { ++nSignals; });
    QObject::connect(monitor.get(), &StateMonitorThread::SmartInfoChanged, &app, [&] { ++nSignals; });
    heartbeat->start();
    arrivals->start();
    monitor->start();

    const double dCpuBefore = CpuSeconds();
    QTimer::singleShot(std::chrono::seconds(nSeconds), &app, &QCoreApplication::quit);
    app.exec();
    const double dCpu = CpuSeconds() - dCpuBefore;
    const long nRssKiB = StatusKiB("VmRSS:");
    const long nPeakKiB = StatusKiB("VmHWM:");

    monitor.reset();
    arrivals.reset();
    heartbeat.reset();
    platform::setSleepHook({});

    std::printf("Idle service, %d enclosures served by %s, %d s:\n", kEnclosures, szServedBy, nSeconds);
    std::printf("  CPU time:        %.3f s (%.3f s per minute, %.3f %% of a core)\n", dCpu, dCpu * 60.0 / nSeconds,
                dCpu * 100.0 / nSeconds);
    std::printf("  resident memory: %.1f MiB (peak %.1f MiB)\n", nRssKiB / 1024.0, nPeakKiB / 1024.0);
    std::printf("  monitor signals: %d (the start-up re-discovery's notice; more means something changed)\n",
                nSignals);
    if (daemon)
        daemon->stop();
    return 0;
}
