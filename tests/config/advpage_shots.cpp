// Writes pictures of the advanced configuration page for review into the folder given
// as the first argument: a level chosen over the free disks, disks ticked with the slider
// open on its dark red tile, LARGE over disks of unequal sizes, and delete mode with two
// RAIDs hatched and the password box. The controller records are put into the service's
// cache; no enclosure is needed.
#include "config/ConfigurationAdvPage.h"
#include "shell/DiskChart.h"
#include "tests/service/ServiceFixtures.h"
#include "tests/support/ShotHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>


int qInitResources_KirsaRaidMgr();

struct ConfigurationAdvPageTestPeer {
    ConfigurationAdvPage &p;
    void level(int i) const { p.raidTypeRadio[i]->setChecked(true); }
    void tick(int port) const { p.diskCheckBox[port]->setChecked(true); }
    void tickRaid(int slot) const { p.deleteRaidCheckBox[slot]->setChecked(true); }
    void deleteMode() const { p.deleteRaidRadio->setChecked(true); }
    void press(int id) const { p.slotShowSlider(id); }
    QDoubleSpinBox *spinBox() const { return p.capacitySpinBox; }
    QLineEdit *password() const { return p.passwordEdit; }
};

namespace {

using shots::Save;

using fixture::SetText;

// Ports 0 and 1: RAID 1 "Mirror" (page 0) and RAID 0 "Scratch" (page 1), both with the
// password "pw"; port 2: a spare of "Mirror" on page 1; ports 3 and 4 free.
std::unique_ptr<KV900_CONTROLLER_INFO> Record(bool bUnequal)
{
    auto info = fixture::Controller();
    info->firmwareInfo.nBondingOption = 0x0F | KV900_CAP_TWO_PAGES;
    if (bUnequal) {
        const uint32_t sizes[KV900_MAX_PORTS] = {32000, 16000, 64000, 8000, 24000};
        for (uchar port = 0; port < KV900_MAX_PORTS; ++port)
            fixture::FreeDisk(*info, port, sizes[port]);
        return info;
    }
    RAID_PORT &mirror = fixture::NamedRaid(*info, 0, KV900_LEVEL_RAID1, "Mirror", "KV-0001", 20000);
    RAID_PORT &scratch = fixture::NamedRaid(*info, 1, KV900_LEVEL_RAID0, "Scratch", "KV-0002", 20000);
    std::memcpy(mirror.raidPassword, "pw", 2);
    std::memcpy(scratch.raidPassword, "pw", 2);
    fixture::MemberArea(*info, 0, 64000, 0, 0, 0, 0, 20000);
    fixture::MemberArea(*info, 1, 64000, 0, 0, 1, 0, 20000);
    fixture::MemberArea(*info, 0, 64000, 1, 1, 0, 20000, 10000);
    fixture::MemberArea(*info, 1, 64000, 1, 1, 1, 20000, 10000);
    fixture::FreeDisk(*info, 2, 48000);
    SATA_PORT &spare = info->ctrlRecord.sataPort[2];
    spare.nState = KV900_DISK_RAID_PAGES;
    spare.nPage1Type = KV900_PAGE_SPARE;
    spare.nPage1Start = 28000;
    spare.nPage1Size = 20000;
    SetText(spare.szPage1RaidName, sizeof(spare.szPage1RaidName), "Mirror");
    SetText(spare.szPage1RaidSerial, sizeof(spare.szPage1RaidSerial), "KV-0001");
    fixture::FreeDisk(*info, 3, 64000);
    fixture::FreeDisk(*info, 4, 32000);
    for (uchar port = 0; port < KV900_MAX_PORTS; ++port)
        SetText(info->ctrlRecord.sataPort[port].szModel, 41, "KIRSA KD2000 SATA");
    return info;
}

std::unique_ptr<ConfigurationAdvPage> NewPage(QPixmap &background, bool bUnequal)
{
    g_KirsaRaidAPI.SetInitState(true);
    KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *Record(bUnequal), 1);
    auto page = std::make_unique<ConfigurationAdvPage>(&background, 0);
    page->setAutoFillBackground(true);
    page->setPalette(QPalette(QColor(206, 222, 220)));
    page->show();
    return page;
}

} // namespace

int main(int argc, char *argv[])
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    const QString szOut = shots::OutputFolder(argc, argv);
    if (szOut.isEmpty())
        return 2;
    QTranslator translator;
    shots::InstallLanguage(translator);
    QPixmap background(QStringLiteral(":/Images/subpage_bg.bmp"));
    if (background.isNull())
        background = QPixmap(609, 391);
    bool bOk = true;
    {
        auto page = NewPage(background, false);
        ConfigurationAdvPageTestPeer peer{*page};
        // The disk with a spare page does not count as free: RAID 1 over the two free disks.
        peer.level(KV900_LEVEL_RAID1);
        bOk = Save(*page, szOut + QStringLiteral("/advpage-level.png")) && bOk;
        for (int port : {3, 4})
            peer.tick(port);
        peer.press(3 * 5 + 1);
        peer.spinBox()->setValue(400.0);
        bOk = Save(*page, szOut + QStringLiteral("/advpage-slider.png")) && bOk;
        peer.deleteMode();
        peer.tickRaid(0);
        peer.tickRaid(1);
        peer.password()->setText(QStringLiteral("pw"));
        bOk = Save(*page, szOut + QStringLiteral("/advpage-delete.png")) && bOk;
    }
    {
        auto page = NewPage(background, true);
        ConfigurationAdvPageTestPeer peer{*page};
        peer.level(KV900_LEVEL_LARGE);
        for (int port : {0, 1, 2, 3})
            peer.tick(port);
        bOk = Save(*page, szOut + QStringLiteral("/advpage-large.png")) && bOk;
    }
    return bOk ? 0 : 1;
}
