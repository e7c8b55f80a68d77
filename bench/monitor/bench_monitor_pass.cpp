// Cost of one state-monitor pass over the four enclosures of four-enclosures.json, through
// the in-process chip and through the emulator daemon's device files:
//   - a quiet pass: the notification poll of every controller, nothing to fetch;
//   - a full pass: every controller reports a disk error, so each is polled, its events are
//     fetched and it is re-read whole (record, firmware information, SMART tables).
// The real StateMonitorThread runs the passes, stepped one at a time in place of its
// sleeps. Reported: milliseconds per pass (the benchmark time) and chip commands per pass
// (counted on the in-process chip; the daemon answers the same commands).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"
#include "platform/Clock.h"
#include "service/StateMonitorThread.h"
#include "tests/service/test_statemonitor_support.h"
#include "tests/support/EmulatorDaemon.h"

namespace {

constexpr int kEnclosures = 4;
const char *const kPattern = "/bench/monitor/rdisk%d";

emutest::EmulatorDaemon *st_daemon = nullptr;

std::string fourEnclosuresScenario()
{
    QFile file(emutest::scenarioPath(QStringLiteral("four-enclosures.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The service and its monitor over whatever the node pattern names, after the program's
// start-up discovery and the monitor's first pass (the re-discovery).
class MonitorRig {
public:
    explicit MonitorRig(const std::string &szPattern)
    {
        ::setenv("KIRSA_RAW_DEVICE_PATTERN", szPattern.c_str(), 1);
        api.InitVendorID(KV900_VENDOR_PRODUCT_ID);
        api.SetNotificationFlag(true);
        nControllers = api.InitializeAllControllerInfo();
        api.GetSystemInfo(nControllers);
        api.SetNotificationFlag(true);
        monitor.setSleeper(gate.sleeper());
        monitor.start();
        bReady = nControllers == kEnclosures && gate.waitFirstStop() && gate.step();
    }
    ~MonitorRig()
    {
        monitor.requestStop();
        gate.open();
        monitor.wait();
        ::unsetenv("KIRSA_RAW_DEVICE_PATTERN");
    }

    bool ready() const { return bReady; }
    bool pass() { return gate.step(); }

private:
    CKirsaRaidAPI api;
    monitortest::PassGate gate;
    StateMonitorThread monitor{nullptr, api};
    uchar nControllers = 0;
    bool bReady = false;
};

// Runs passes; `prepare` (untimed) sets up what the next pass finds.
void runPasses(benchmark::State &state, MonitorRig &rig, const std::function<bool()> &prepare)
{
    if (!rig.ready()) {
        state.SkipWithError("the monitor did not find the four enclosures");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool bPrepared = prepare();
        state.ResumeTiming();
        if (!bPrepared || !rig.pass()) {
            state.SkipWithError("a pass failed");
            break;
        }
    }
}

void InProcessPass(benchmark::State &state, bool bFull)
{
    emulator::InProcessEmulator emu(fourEnclosuresScenario(), kPattern);
    platform::setSleepHook([&emu](std::chrono::microseconds d) { emu.clock().advance(d); });
    {
        MonitorRig rig(kPattern);
        auto prepare = [&] {
            for (int e = 0; e < kEnclosures; ++e) {
                emu.enclosure(e).clearCommandLog();
                if (bFull && !emu.enclosure(e).setDiskErrors(0, 0x0001).empty())
                    return false;
            }
            return true;
        };
        runPasses(state, rig, prepare);

        // One more pass of the same kind, counted.
        if (prepare() && rig.pass()) {
            size_t nCommands = 0;
            for (int e = 0; e < kEnclosures; ++e)
                nCommands += emu.commandLog(e).size();
            state.counters["commands/pass"] = static_cast<double>(nCommands);
        }
    }
    platform::setSleepHook({});
}

void BM_QuietPassInProcess(benchmark::State &state) { InProcessPass(state, false); }
void BM_FullPassInProcess(benchmark::State &state) { InProcessPass(state, true); }
BENCHMARK(BM_QuietPassInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullPassInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void FusePass(benchmark::State &state, bool bFull)
{
    if (!st_daemon) {
        state.SkipWithError("the emulator daemon is not running");
        return;
    }
    MonitorRig rig(st_daemon->nodePattern().toStdString());
    runPasses(state, rig, [bFull] {
        for (int e = 0; bFull && e < kEnclosures; ++e) {
            if (!st_daemon->control(QStringLiteral("disk-errors %1 0 1").arg(e)).startsWith(QLatin1String("ok")))
                return false;
        }
        return true;
    });
}

void BM_QuietPassFuse(benchmark::State &state) { FusePass(state, false); }
void BM_FullPassFuse(benchmark::State &state) { FusePass(state, true); }
BENCHMARK(BM_QuietPassFuse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullPassFuse)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (fourEnclosuresScenario().empty()) {
        std::fprintf(stderr, "Cannot read %s\n", qPrintable(emutest::scenarioPath(QStringLiteral("four-enclosures.json"))));
        return 1;
    }

    std::unique_ptr<emutest::EmulatorDaemon> daemon;
    if (emutest::fuseAvailable()) {
        daemon = std::make_unique<emutest::EmulatorDaemon>();
        if (daemon->start(emutest::scenarioPath(QStringLiteral("four-enclosures.json"))))
            st_daemon = daemon.get();
        else
            std::fprintf(stderr, "The emulator daemon did not start: %s\n", qPrintable(daemon->errorString()));
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    st_daemon = nullptr;
    if (daemon)
        daemon->stop();
    return 0;
}
