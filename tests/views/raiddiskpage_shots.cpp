// Writes pictures of the RAID and disk information page for review into the folder given
// as the first argument: the controller picture, the RAID picture, the pie of a disk
// holding two RAIDs, a bad disk, two stand-alone disks, a single-disk volume, the no-data
// view, and both pop-ups (one supply rail abnormal). The enclosures are in-process emulated
// ones with a spare, a single-disk volume and two bad disks, one of them of the widest
// capacity the legend shows. Not a test.
#include "tests/views/RaidDiskPagePeer.h"

#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"
#include "tests/support/ShotHelpers.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <utility>

// The registration function the Qt resource compiler makes for the program's resources; it has to
// run before any ":/Images" file is loaded.
int qInitResources_KirsaRaidMgr();

namespace {

// Two enclosures. On the first, ports 0 and 1 hold RAID 5 "Archive" on their first area and RAID 0
// "Scratch" on page 1, which is where the two-RAID pie comes from; port 3 is a spare of Archive,
// and port 4 is failed and in no RAID. The second holds the single-disk "Photos" on port 0 and a
// 99999 GB disk on port 1.
const char *kScenario = R"({
  "enclosures": [
    { "name": "desk", "serial": "0x4B560300",
      "sensors": { "temperature": 43, "fanRpm": 2450, "volt3_3": 3310, "volt5": 4300, "volt12": 12050, "alarms": ["voltage"] },
      "disks": [
        { "port": 0, "model": "KIRSA KD2000 SATA", "serial": "KD2A0001", "firmware": "KD02A110", "capacityGB": 2000 },
        { "port": 1, "model": "KIRSA KD2000 SATA", "serial": "KD2A0002", "firmware": "KD02A110", "capacityGB": 2000 },
        { "port": 2, "model": "KIRSA KD2000 SATA", "serial": "KD2A0003", "firmware": "KD02A110", "capacityGB": 2000 },
        { "port": 3, "model": "KIRSA KD1500 SATA", "serial": "KD1C0004", "firmware": "KD01C100", "capacityGB": 1500 },
        { "port": 4, "model": "KIRSA KD1000 SATA", "serial": "KD1B0005", "firmware": "KD01A100", "capacityGB": 1000,
          "state": "failed" }
      ],
      "raids": [
        { "slot": 0, "name": "Archive", "level": "RAID 5",
          "members": [ { "port": 0, "size": 38400 }, { "port": 1, "size": 38400 }, { "port": 2, "size": 38400 } ],
          "spares": [ { "port": 3, "page": 0, "start": 0, "size": 38400 } ] },
        { "slot": 1, "name": "Scratch", "level": "RAID 0",
          "members": [ { "port": 0, "page": 1, "start": 38400, "size": 16000 },
                       { "port": 1, "page": 1, "start": 38400, "size": 16000 } ] }
      ],
      "volumes": [{ "node": 0, "sizeMiB": 16 }] },
    { "name": "shelf", "serial": "0x4B560301",
      "disks": [ { "port": 0, "model": "KIRSA KD4000 SATA", "serial": "KD4A0001", "capacityGB": 4000 },
                 { "port": 1, "model": "KIRSA KD100000 SATA", "serial": "KDXA0002", "capacityGB": 99999 } ],
      "raids": [ { "slot": 0, "type": "single", "name": "Photos", "members": [ { "port": 0 } ] } ],
      "volumes": [{ "node": 1, "sizeMiB": 16 }] }
  ]
})";

} // namespace

int main(int argc, char *argv[])
{
    // Must precede the QPixmap of ":/Images/subpage_bg.bmp" below, or the background would load as
    // a null pixmap.
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    // Exit code 2 for wrong arguments keeps a usage error apart from code 1, which means a picture
    // failed.
    const QString szOut = shots::OutputFolder(argc, argv);
    if (szOut.isEmpty())
        return 2;
    QTranslator translator;
    shots::InstallLanguage(translator);
    bool bOk = true;

    // The page over the sub-page image that the main window paints behind it.
    QPixmap background(QStringLiteral(":/Images/subpage_bg.bmp"));
    QLabel frame;
    frame.setPixmap(background);
    frame.resize(background.size());

    // The save is on the left of && bOk, so each picture is still written after an earlier
    // failure, and one failure keeps bOk false.
    auto save = [&](QWidget *widget, const QString &szName) {
        bOk = shots::SaveShaped(*widget, QDir(szOut).filePath(szName)) && bOk;
    };

    {
        // Built before the emulator and the discovery, so this page has no controller and shows
        // its no-data view; it is destroyed at the closing brace.
        auto page = std::make_unique<RaidDiskPage>(&background, 0, KV900_NO_RAID, &frame);
        page->setGeometry(frame.rect());
        save(&frame, QStringLiteral("raiddisk-nodata.png"));
    }

    // The emulator and the service's scan use the same node pattern, so discovery finds exactly
    // the two scenario enclosures.
    emulator::InProcessEmulator emu(kScenario, "/emu/shots/rdisk%d");
    qputenv("KIRSA_RAW_DEVICE_PATTERN", "/emu/shots/rdisk%d");
    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    g_KirsaRaidAPI.SetNotificationFlag(true);
    {
        // The guard is held through discovery, the sensor read and the record edits, and is
        // released at the end of the block.
        DeviceAccessGuard guard;
        // GetSystemInfo reads the sensors of the nCount controllers found, which is what the
        // sensors pop-up later shows.
        const uchar nCount = g_KirsaRaidAPI.InitializeAllControllerInfo();
        g_KirsaRaidAPI.GetSystemInfo(nCount);
        g_KirsaRaidAPI.SetInitState(nCount != 0);
        // The bad disks: error bits as the chip reports them after a failed read.
        auto info = std::make_unique<KV900_CONTROLLER_INFO>();
        // Controller 0 port 2 is a member of Archive; controller 1 port 1 is the 99999 GB disk.
        // Each record is copied, given error bit 0x80 and stored back; a controller whose copy
        // fails is left as it is.
        for (const auto [nController, nPort] : {std::pair{0, 2}, std::pair{1, 1}}) {
            if (g_KirsaRaidAPI.GetControllerInfoCopy(uchar(nController), info.get())) {
                info->ctrlRecord.sataPort[nPort].nErrorBits = 0x80;
                KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, uchar(nController), *info, nCount);
            }
        }
    }

    // This page is made only after the edited records are in the service's cache, so its tree
    // shows the bad disks.
    auto page = std::make_unique<RaidDiskPage>(&background, 0, KV900_NO_RAID, &frame);
    page->setGeometry(frame.rect());
    RaidDiskPageTestPeer peer(*page);
    // Each key is kind, controller, then the RAID slot, member slot, page and port the item needs;
    // itemkey::kNone fills the parts that do not apply.
    const struct {
        QByteArray key;
        const char *szName;
    } shots[] = {
        {itemkey::make(ITEM_CONTROLLER, 0), "raiddisk-controller.png"},
        {itemkey::make(ITEM_RAID, 0, 0), "raiddisk-raid.png"},
        {itemkey::make(ITEM_MEMBER, 0, 0, 0, 0, 0), "raiddisk-disk-two-raids.png"},
        {itemkey::make(ITEM_MEMBER, 0, 0, 2, 0, 2), "raiddisk-bad-disk.png"},
        {itemkey::make(ITEM_SPARE, 0, 0, itemkey::kNone, 0, 3), "raiddisk-spare.png"},
        {itemkey::make(ITEM_DISK, 0, itemkey::kNone, itemkey::kNone, itemkey::kNone, 4), "raiddisk-standalone.png"},
        {itemkey::make(ITEM_SINGLE_DISK, 1, 0, 0, 0, 0), "raiddisk-single-volume.png"},
        {itemkey::make(ITEM_DISK, 1, itemkey::kNone, itemkey::kNone, itemkey::kNone, 1), "raiddisk-standalone-wide.png"},
    };
    for (const auto &shot : shots) {
        page->slotUpdateSelectedInfo(shot.key);
        // A key the page does not select still gets its picture, but it counts as a failure, since
        // the picture would show some other item.
        bOk = page->currentItem() == shot.key && bOk;
        save(&frame, QString::fromLatin1(shot.szName));
    }

    page->slotUpdateSelectedInfo(itemkey::make(ITEM_MEMBER, 0, 0, 1, 0, 1));
    // Member 1 on port 1 is chosen first; in the disk table and in the controller table, the cell
    // at row 4, column 2 is the "Advanced" cell, which opens the SMART window or the sensors
    // window.
    page->slotTableItemClicked(peer.table()->item(4, 2));
    save(peer.smartWindow(), QStringLiteral("raiddisk-smart.png"));
    peer.smartWindow()->close();
    page->slotUpdateSelectedInfo(itemkey::make(ITEM_CONTROLLER, 0));
    page->slotTableItemClicked(peer.table()->item(4, 2));
    save(peer.systemWindow(), QStringLiteral("raiddisk-sensors.png"));

    // The page goes first, while the emulator, the service's records and the application still
    // exist.
    page.reset();
    qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
    if (!bOk)
        std::fprintf(stderr, "raiddisk shots: a picture could not be taken\n");
    return bOk ? 0 : 1;
}
