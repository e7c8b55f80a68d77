// Start-up time of the real program: RaidWarden against four enclosures served by the
// emulator daemon, from the moment the process is started to its first painted window,
// broken down by the program's start-up steps (which it traces when
// RAIDWARDEN_STARTUP_TRACE names a file). Each run starts with a fresh data folder that
// holds the branding files, as scripts/demo and an installed program provide them; the
// median of the runs is printed per step.
//
//     bench_startup [RUNS]      (default 5)
//
// The window goes to Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "tests/support/EmulatorDaemon.h"

namespace {

constexpr int kDefaultRuns = 5;
constexpr int kRunTimeoutMs = 60000;
// The steps as the program traces them, in order; the sensor read runs beside the window.
const char *const st_steps[] = {"main", "application", "instance check", "discovery", "catalogue", "window",
                                 "window painted"};
const char *const st_szSensorRead = "sensor read";

long long MonotonicUs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Step name -> microseconds since the process was started.
using Trace = std::map<std::string, long long>;

Trace ReadTrace(const QString &szFile, long long nStartUs)
{
    Trace trace;
    QFile file(szFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return trace;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int nSpace = line.indexOf(' ');
        if (nSpace > 0)
            trace[line.mid(nSpace + 1).toStdString()] = line.left(nSpace).toLongLong() - nStartUs;
    }
    return trace;
}

bool RunOnce(const QString &szPattern, Trace &trace, QString &szError)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        szError = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    const QString szTrace = home.filePath(QStringLiteral("startup.trace"));
    const QDir branding(QStringLiteral(RAIDWARDEN_BRANDING_DIR));
    const QString szAppDir = home.filePath(QStringLiteral("data/RaidWarden"));
    if (!QDir().mkpath(szAppDir)) {
        szError = QStringLiteral("cannot create ") + szAppDir;
        return false;
    }
    for (const QString &szName : branding.entryList(QDir::Files)) {
        if (!QFile::copy(branding.filePath(szName), QDir(szAppDir).filePath(szName))) {
            szError = QStringLiteral("cannot copy the branding file ") + szName;
            return false;
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("KIRSA_RAW_DEVICE_PATTERN"), szPattern);
    env.insert(QStringLiteral("RAIDWARDEN_STARTUP_TRACE"), szTrace);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());

    const long long nStartUs = MonotonicUs();
    program.start(QStringLiteral(RAIDWARDEN_PROGRAM), {});
    const QDeadlineTimer deadline(kRunTimeoutMs);
    // Until the window is painted and the first sensor read is in: both belong to start-up.
    while (!deadline.hasExpired() && program.state() != QProcess::NotRunning) {
        trace = ReadTrace(szTrace, nStartUs);
        if (trace.count(st_steps[std::size(st_steps) - 1]) && trace.count(st_szSensorRead))
            break;
        QThread::msleep(2);
    }
    const bool bRunning = program.state() != QProcess::NotRunning;
    if (bRunning) {
        program.terminate(); // the program's orderly quit
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    for (const char *szStep : st_steps) {
        if (!trace.count(szStep)) {
            szError = bRunning ? QStringLiteral("no \"%1\" step within %2 s").arg(QLatin1String(szStep)).arg(kRunTimeoutMs / 1000)
                               : QStringLiteral("the program ended before \"%1\" (exit code %2)")
                                     .arg(QLatin1String(szStep))
                                     .arg(program.exitCode());
            return false;
        }
    }
    return true;
}

double MedianMs(std::vector<long long> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int nRuns = kDefaultRuns;
    if (argc > 2 || (argc == 2 && ((nRuns = QByteArray(argv[1]).toInt()) < 1 || nRuns > 1000))) {
        std::fprintf(stderr, "usage: %s [RUNS]   (1 to 1000; default %d)\n", argv[0], kDefaultRuns);
        return 2;
    }
    if (!emutest::fuseAvailable()) {
        std::fprintf(stderr, "bench_startup needs /dev/fuse: the program reads the emulator daemon's device files\n");
        return 1;
    }
    emutest::EmulatorDaemon daemon;
    if (!daemon.start(emutest::scenarioPath(QStringLiteral("four-enclosures.json")))) {
        std::fprintf(stderr, "The emulator daemon did not start: %s\n", qPrintable(daemon.errorString()));
        return 1;
    }

    // Per step: the time it took (from the step before), over all runs.
    std::map<std::string, std::vector<long long>> durations;
    std::vector<long long> totals;
    std::vector<long long> sensorReads;
    for (int n = 0; n < nRuns; ++n) {
        Trace trace;
        QString szError;
        if (!RunOnce(daemon.nodePattern(), trace, szError)) {
            std::fprintf(stderr, "Run %d failed: %s\n", n + 1, qPrintable(szError));
            return 1;
        }
        long long nBefore = 0;
        for (const char *szStep : st_steps) {
            durations[szStep].push_back(trace[szStep] - nBefore);
            nBefore = trace[szStep];
        }
        totals.push_back(nBefore);
        if (trace.count(st_szSensorRead))
            sensorReads.push_back(trace[st_szSensorRead]);
    }

    std::printf("Start-up of RaidWarden, 4 emulated enclosures, median of %d runs:\n", nRuns);
    const char *const st_labels[] = {"process start to main", "application object", "instance check", "discovery",
                                     "catalogue", "window built and shown", "first paint"};
    for (size_t s = 0; s < std::size(st_steps); ++s)
        std::printf("  %-24s %8.1f ms\n", st_labels[s], MedianMs(durations[st_steps[s]]));
    std::printf("  %-24s %8.1f ms\n", "start to painted window", MedianMs(totals));
    if (!sensorReads.empty())
        std::printf("  %-24s %8.1f ms after start (on the device worker, beside the window)\n", "first sensor read",
                    MedianMs(sensorReads));
    daemon.stop();
    return 0;
}
