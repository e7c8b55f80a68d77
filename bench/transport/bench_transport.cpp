// Transport costs: one command exchange through the in-process chip and through the FUSE
// daemon, the bare pwrite+pread pair on the same FUSE file (the floor an exchange cannot
// beat; the goal is an exchange within 1.2x of it), and discovery of four enclosures
// over sixteen nodes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "controller/KirsaRaidInternal.h"
#include "emulator/InProcessEmulator.h"
#include "platform/Clock.h"
#include "platform/RawDisk.h"
#include "tests/support/EmulatorDaemon.h"

namespace {

const char *const kOneEnclosure = R"({ "enclosures": [{ "volumes": [{ "node": 0, "sizeMiB": 64 }] }] })";

// Four enclosures of four volumes each: nodes 0 to 15.
std::string fourEnclosuresOnSixteenNodes()
{
    // Builds the scenario text piece by piece; a comma goes before every item but the first, and
    // enclosure e, volume v lands on node e * 4 + v, so enclosure 2, volume 1 is node 9.
    std::string szJson = R"({ "enclosures": [)";
    for (int e = 0; e < 4; ++e) {
        szJson += e ? "," : "";
        szJson += R"({ "volumes": [)";
        for (int v = 0; v < 4; ++v)
            szJson += (v ? "," : "") + std::string(R"({ "node": )") + std::to_string(e * 4 + v) + R"(, "sizeMiB": 64 })";
        szJson += "] }";
    }
    return szJson + "] }";
}

// Set by main only when the daemon started; the FUSE benchmarks skip while it is null, and main
// clears it before stopping the daemon.
emutest::EmulatorDaemon *st_daemon = nullptr;

// Unlocks the node and runs chip-information exchanges until the benchmark ends.
void runExchanges(benchmark::State &state, const std::string &szPath)
{
    std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(szPath);
    if (!dev) {
        state.SkipWithError("cannot open the node");
        return;
    }
    KEPT_SECTOR kept;
    // If unlocking fails, the kept command sector is still restored before the benchmark is
    // skipped.
    if (_UnlockController(dev.get(), &kept, 0) != 0) {
        _RestoreCommandSector(dev.get(), &kept);
        state.SkipWithError("the chip does not unlock");
        return;
    }
    uint8_t chipInfo[KV900_CHIPINFO_SIZE];
    for (auto _ : state) {
        // Each iteration is one chip-information exchange on the unlocked node's command sector,
        // using the shared sequence id.
        if (!_GetChipInfo(dev.get(), kept.nSector, g_SeqId, chipInfo)) {
            state.SkipWithError("exchange failed");
            break;
        }
        benchmark::DoNotOptimize(chipInfo);
    }
    // Reached after the loop ends normally and after an error breaks it, so the command sector is
    // restored either way.
    _RestoreCommandSector(dev.get(), &kept);
}

void BM_ExchangeInProcess(benchmark::State &state)
{
    emulator::InProcessEmulator emu(kOneEnclosure, "/bench/rdisk%d");
    runExchanges(state, emu.nodePath(0));
}
BENCHMARK(BM_ExchangeInProcess);

void BM_ExchangeFuse(benchmark::State &state)
{
    if (!st_daemon) {
        state.SkipWithError("the emulator daemon is not running");
        return;
    }
    runExchanges(state, st_daemon->nodePath(0).toStdString());
}
// Real time, since the daemon answers in another process whose work this process's CPU time would
// not include; it also puts the "/real_time" suffix on the name main looks up.
BENCHMARK(BM_ExchangeFuse)->UseRealTime();

void BM_BareIoFuse(benchmark::State &state)
{
    if (!st_daemon) {
        state.SkipWithError("the emulator daemon is not running");
        return;
    }
    // Opened as a plain file rather than through openRawDevice, so each iteration times only the
    // pwrite and pread.
    const int fd = ::open(st_daemon->nodePath(0).toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("cannot open the node");
        return;
    }
    // A data sector far from the command sector: the chip only stores it.
    constexpr off_t kOffset = 1000 * 512;
    alignas(4096) uint8_t block[512] = {};
    for (auto _ : state) {
        // Anything short of a full 512-byte transfer in either direction ends the run as an error.
        if (::pwrite(fd, block, sizeof block, kOffset) != 512 || ::pread(fd, block, sizeof block, kOffset) != 512) {
            state.SkipWithError("I/O failed");
            break;
        }
        benchmark::DoNotOptimize(block);
    }
    ::close(fd);
}
BENCHMARK(BM_BareIoFuse)->UseRealTime();

void BM_Discovery4Of16(benchmark::State &state)
{
    emulator::InProcessEmulator emu(fourEnclosuresOnSixteenNodes(), "/bench/rdisk%d");
    ::setenv("KIRSA_RAW_DEVICE_PATTERN", "/bench/rdisk%d", 1);
    CONTROLLER controllers[KV900_MAX_CONTROLLERS];
    for (auto _ : state) {
        // Set again before each round of discovery, as the service sets its notification flag
        // before its own discovery.
        SetNotifyFlag(1);
        if (InitAllController(controllers) != 4) {
            state.SkipWithError("discovery did not find the four enclosures");
            break;
        }
    }
    ::unsetenv("KIRSA_RAW_DEVICE_PATTERN");
}
BENCHMARK(BM_Discovery4Of16)->Unit(benchmark::kMillisecond);

// Keeps the per-iteration real time of every benchmark for the ratio printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Runs with an error or no iterations are left out, so the per-iteration average never
            // divides by zero.
            if (!run.error_occurred && run.iterations > 0)
                times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        // The normal console output is still printed after the times are kept.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetVendorID(KV900_VENDOR_PRODUCT_ID);

    std::unique_ptr<emutest::EmulatorDaemon> daemon;
    if (emutest::fuseAvailable()) {
        daemon = std::make_unique<emutest::EmulatorDaemon>();
        // The daemon serves the same one-enclosure scenario as the in-process exchange, so the two
        // exchange benchmarks run against the same layout.
        if (daemon->startWithJson(kOneEnclosure))
            st_daemon = daemon.get();
        else
            std::fprintf(stderr, "The emulator daemon did not start: %s\n", qPrintable(daemon->errorString()));
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto exchange = reporter.times.find("BM_ExchangeFuse/real_time");
    const auto bare = reporter.times.find("BM_BareIoFuse/real_time");
    // The ratio is printed only when both FUSE benchmarks ran and the bare time is positive; for
    // example, a 30 µs exchange over a 25 µs bare pair prints 1.20x.
    if (exchange != reporter.times.end() && bare != reporter.times.end() && bare->second > 0) {
        std::printf("FUSE exchange / bare pwrite+pread: %.2fx (goal: within 1.2x)\n", exchange->second / bare->second);
    } else {
        std::printf("FUSE exchange / bare pwrite+pread: not measured\n");
    }
    st_daemon = nullptr;
    if (daemon)
        daemon->stop();
    return 0;
}
