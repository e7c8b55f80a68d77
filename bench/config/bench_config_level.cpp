// One level choice on the basic configuration page with five disks: the planned RAID, the
// RAID table, the chart of five rows and the page painted offscreen. The target is one
// frame: under 16 ms per choice.
//
//     QT_QPA_PLATFORM=offscreen bench_config_level
#include "tests/config/ConfigPagePeer.h"
#include "tests/service/ServiceFixtures.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstring>

int qInitResources_KirsaRaidMgr();

namespace {

// Five disks: two free, one with a RAID on page 0, two full, one of them bad.
void PublishFiveDisks()
{
    auto info = fixture::Controller();
    info->ctrlRecord.nSerial = 0x4B560100;
    info->firmwareInfo.nBondingOption = 0x0F | KV900_CAP_TWO_PAGES;
    fixture::FreeDisk(*info, 0, 64000);
    fixture::FreeDisk(*info, 1, 32000);
    fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
    std::strcpy(info->ctrlRecord.raidPort[0].szName, "Photos");
    fixture::MemberArea(*info, 2, 32000, 0, 0, 0, 0, 20000);
    fixture::MemberArea(*info, 3, 32000, 0, 0, 1, 0, 20000);
    fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 2);
    std::strcpy(info->ctrlRecord.raidPort[1].szName, "Scratch");
    fixture::MemberArea(*info, 3, 32000, 1, 1, 0, 20000, 10000);
    fixture::MemberArea(*info, 4, 32000, 0, 1, 1, 0, 10000);
    info->ctrlRecord.sataPort[4].nErrorBits = 0x40;
    KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *info, 1);
    g_KirsaRaidAPI.SetInitState(true);
}

void LevelChoice(benchmark::State &state)
{
    PublishFiveDisks();
    QPixmap background(QStringLiteral(":/Images/subpage_bg.bmp"));
    ConfigurationPage page(&background, 0);
    page.resize(background.size());
    ConfigurationPageTestPeer peer(page);
    QPixmap canvas(page.size());
    int nLevel = 0;
    for (auto _ : state) {
        nLevel = nLevel == KV900_LEVEL_RAID0 ? KV900_LEVEL_RAID5 : KV900_LEVEL_RAID0;
        peer.radio(nLevel)->setChecked(true);
        page.render(&canvas);
        benchmark::DoNotOptimize(canvas);
    }
}
BENCHMARK(LevelChoice)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
