// Costs of the information page over four enclosures of five disks each
// (four-enclosures.json):
//   - in-process chip: from InfoChanged to the painted page, and each kind of item
//     selected and painted (goal: median at most 8 ms);
//   - with --stall-seconds N (default 60; 0 leaves it out): the real main window against
//     the emulator daemon's device files, monitor running, a rebuilding RAID shown and
//     re-selected every second; reports the longest pause of the GUI thread's event loop
//     (goal: none above 16 ms), and the longest stretch of the thread's own processor time
//     between two turns, which a machine busy with other work does not lengthen.
#include <benchmark/benchmark.h>

#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"
#include "app/KirsaRaidMgrDlg.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ServiceDiscovery.h"
#include "views/ItemKey.h"
#include "views/RaidDiskPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int qInitResources_KirsaRaidMgr();

namespace {

const char *const kPattern = "/bench/views/rdisk%d";

std::string fourEnclosuresScenario()
{
    QFile file(emutest::scenarioPath(QStringLiteral("four-enclosures.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The page over the sub-page image, as the main window shows it.
struct PageRig {
    QPixmap background{QStringLiteral(":/Images/subpage_bg.bmp")};
    QLabel frame;
    std::unique_ptr<RaidDiskPage> page;

    PageRig()
    {
        frame.setPixmap(background);
        frame.resize(background.size());
        page = std::make_unique<RaidDiskPage>(&background, 0, KV900_NO_RAID, &frame);
        page->setGeometry(frame.rect());
        frame.show();
    }
    void paint() { benchmark::DoNotOptimize(frame.grab()); }
};

void BM_InfoChangedToPaintedPage(benchmark::State &state)
{
    PageRig rig;
    for (auto _ : state) {
        rig.page->slotRefreshGUIData();
        rig.paint();
    }
}

void BM_SelectItem(benchmark::State &state)
{
    PageRig rig;
    const uchar nController = 3;
    const QByteArray keys[] = {
        itemkey::make(ITEM_CONTROLLER, nController),
        itemkey::make(ITEM_RAID, nController, 0),
        itemkey::make(ITEM_MEMBER, nController, 0, 0, 0, 0),
        itemkey::make(ITEM_CONTROLLER, nController),
    };
    const QByteArray &key = keys[state.range(0)];
    // Alternate with another item so that every round is a real change of selection.
    const QByteArray other = itemkey::make(ITEM_CONTROLLER, 0);
    for (auto _ : state) {
        rig.page->slotUpdateSelectedInfo(other);
        rig.page->slotUpdateSelectedInfo(key);
        rig.paint();
    }
    state.SetLabel(state.range(0) == 0 ? "controller" : state.range(0) == 1 ? "RAID" : "member disk");
}

qint64 ThreadCpuMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The real window against the daemon; the longest gap between two turns of the event loop.
int measureStall(int nSeconds)
{
    emutest::EmulatorDaemon daemon;
    if (!daemon.start(emutest::scenarioPath(QStringLiteral("four-enclosures.json")), 1.0)) {
        std::fprintf(stderr, "stall: the emulator daemon did not start: %s\n", qPrintable(daemon.errorString()));
        return 1;
    }
    QTemporaryDir appDir;
    g_KirsaRaidAPI.SetCurrentAPPath(appDir.path());
    daemon.control(QStringLiteral("degrade-raid bench0 0"));
    daemon.control(QStringLiteral("rebuild bench0 0"));
    if (!emutest::DiscoverControllers(daemon)) {
        std::fprintf(stderr, "stall: no controller found\n");
        return 1;
    }
    auto window = std::make_unique<KirsaRaidMgrDlg>();
    window->setVisible(true);
    RaidDiskPage *page = window->findChild<RaidDiskPage *>();
    const QByteArray raid = itemkey::make(ITEM_RAID, 0, 0);

    QElapsedTimer clock;
    clock.start();
    qint64 nLast = clock.elapsed();
    qint64 nLongest = 0;
    // The processor time the GUI thread itself spends between two turns: on a busy machine
    // a wall-clock gap also holds the time the thread waited for a processor.
    qint64 nLastCpuUs = ThreadCpuMicroseconds();
    qint64 nLongestCpuUs = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 nNow = clock.elapsed();
        const qint64 nNowCpuUs = ThreadCpuMicroseconds();
        // Past the first seconds of start-up.
        if (nNow > 5000) {
            nLongest = std::max(nLongest, nNow - nLast);
            nLongestCpuUs = std::max(nLongestCpuUs, nNowCpuUs - nLastCpuUs);
        }
        nLast = nNow;
        nLastCpuUs = nNowCpuUs;
    });
    QTimer reselect;
    reselect.setInterval(1000);
    QObject::connect(&reselect, &QTimer::timeout, [&] {
        page->slotUpdateSelectedInfo(itemkey::make(ITEM_CONTROLLER, 0));
        page->slotUpdateSelectedInfo(raid);
    });
    tick.start();
    reselect.start();
    QTimer::singleShot((nSeconds + 5) * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    window.reset();
    std::printf("Longest GUI-thread stall over %d s with a rebuilding RAID shown: %lld ms (goal: at most 16 ms); "
                "longest stretch of the thread's own processor time between two turns: %.1f ms\n",
                nSeconds, static_cast<long long>(nLongest), double(nLongestCpuUs) / 1000.0);
    return 0;
}

} // namespace

BENCHMARK(BM_InfoChangedToPaintedPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SelectItem)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    int nStallSeconds = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--stall-seconds=", 16) == 0) {
            nStallSeconds = std::atoi(argv[i] + 16);
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    }
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    {
        emulator::InProcessEmulator emu(fourEnclosuresScenario(), kPattern);
        if (!emutest::DiscoverControllersAt(kPattern)) {
            std::fprintf(stderr, "no controller found in the in-process enclosures\n");
            return 1;
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_KirsaRaidAPI.SetInitState(false);
    }
    return nStallSeconds > 0 ? measureStall(nStallSeconds) : 0;
}
