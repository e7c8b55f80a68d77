// The advanced configuration page offscreen over five free disks. Goals: a slider
// release (member view, table and paint) and the free-disk view of a level choice
// (table, chart and paint) under 16 ms each; one drag step (the spin box following the
// slider) under 1 ms.
//
//   QT_QPA_PLATFORM=offscreen bench_configadv
#include "config/ConfigurationAdvPage.h"
#include "shell/DiskChart.h"
#include "tests/service/ServiceFixtures.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPixmap>
#include <QRadioButton>
#include <QCheckBox>
#include <QSlider>

#include <benchmark/benchmark.h>

int qInitResources_KirsaRaidMgr();

struct ConfigurationAdvPageTestPeer {
    ConfigurationAdvPage &p;
    QSlider *slider() const { return p.capacitySlider; }
    QRadioButton *level(int i) const { return p.raidTypeRadio[i]; }
    QCheckBox *disk(int port) const { return p.diskCheckBox[port]; }
    void pressPlanned(int port) const { p.slotShowSlider(port * 5 + 1); }
};

namespace {

// The page over five free disks of 2 TB, every level offered.
struct Rig {
    QPixmap background{609, 391};
    std::unique_ptr<ConfigurationAdvPage> page;
    std::unique_ptr<ConfigurationAdvPageTestPeer> peer;

    Rig()
    {
        auto info = fixture::Controller();
        info->firmwareInfo.nBondingOption = 0x0F | KV900_CAP_TWO_PAGES;
        for (uchar port = 0; port < KV900_MAX_PORTS; ++port)
            fixture::FreeDisk(*info, port, 64000);
        g_KirsaRaidAPI.SetInitState(true);
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *info, 1);
        page = std::make_unique<ConfigurationAdvPage>(&background, 0);
        peer = std::make_unique<ConfigurationAdvPageTestPeer>(ConfigurationAdvPageTestPeer{*page});
        page->show();
    }
    void planAllDisks()
    {
        peer->level(KV900_LEVEL_RAID0)->setChecked(true);
        for (int port = 0; port < KV900_MAX_PORTS; ++port)
            peer->disk(port)->setChecked(true);
        peer->pressPlanned(2);
    }
};

void BM_SliderRelease(benchmark::State &state)
{
    Rig rig;
    rig.planAllDisks();
    QSlider *slider = rig.peer->slider();
    int v = 10;
    for (auto _ : state) {
        slider->setSliderDown(true);
        slider->setSliderPosition(v);
        slider->setSliderDown(false); // released: member view and table
        rig.page->repaint();
        v = v == 10 ? 1500 : 10;
    }
}
BENCHMARK(BM_SliderRelease)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FreeDiskView(benchmark::State &state)
{
    Rig rig;
    int nLevel = KV900_LEVEL_RAID0;
    for (auto _ : state) {
        rig.peer->level(nLevel)->setChecked(true);
        rig.page->repaint();
        nLevel = nLevel == KV900_LEVEL_RAID0 ? KV900_LEVEL_LARGE : KV900_LEVEL_RAID0;
    }
}
BENCHMARK(BM_FreeDiskView)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragStep(benchmark::State &state)
{
    Rig rig;
    rig.planAllDisks();
    QSlider *slider = rig.peer->slider();
    slider->setSliderDown(true);
    int v = 1;
    for (auto _ : state) {
        slider->setSliderPosition(v);
        v = v >= 1900 ? 1 : v + 1;
    }
    slider->setSliderDown(false);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInitResources_KirsaRaidMgr();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
