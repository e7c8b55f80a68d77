// The information page's device work against the in-process emulated chip: disk
// identification by the enclosure's lights, and the rebuild percentage read off the GUI
// thread while someone else holds the device-access flag.
#include "tests/views/RaidDiskPagePeer.h"

#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"

#include <QtTest>

#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {

// Enclosure "left": a RAID 5 over ports 1 and 4 with its third member missing, and a
// RAID 1 over ports 0 and 3 a quarter rebuilt. Enclosure "right": one free disk.
const char *kScenario = R"({
  "enclosures": [
    { "name": "left", "serial": "0x4B560201",
      "disks": [ { "port": 0, "capacity": 2000 }, { "port": 1, "capacity": 2000 }, { "port": 2, "capacity": 2000 },
                 { "port": 3, "capacity": 2000 }, { "port": 4, "capacity": 2000 } ],
      "raids": [
        { "slot": 0, "name": "Main", "level": "RAID 5", "state": "Degraded",
          "members": [ { "port": 1, "size": 1000 }, { "port": 4, "size": 1000 }, { "port": 2, "size": 1000, "present": false } ] },
        { "slot": 1, "name": "Mirror", "level": "RAID 1", "state": "Rebuilding", "rebuildMember": 1, "rebuilt": 250,
          "capacity": 1000, "members": [ { "port": 0, "size": 1000 }, { "port": 3, "size": 1000 } ] }
      ],
      "volumes": [{ "node": 0, "sizeMiB": 16 }] },
    { "name": "right", "serial": "0x4B560202",
      "disks": [ { "port": 0, "capacity": 1000 } ],
      "volumes": [{ "node": 1, "sizeMiB": 16 }] }
  ]
})";

constexpr uint8_t kBlink = 0x0A;
// Bounded waits for the worker threads; never a measure of speed.
constexpr int kWaitMs = 30000;

QByteArray key(const char *szHex)
{
    return QByteArray::fromHex(szHex);
}

// Light commands (group 2, code 6) that set at least one light.
int lightWrites(const std::vector<emulator::CommandRecord> &log)
{
    int nCount = 0;
    for (const emulator::CommandRecord &record : log) {
        if (record.nGroup != 2 || record.nCode != 6)
            continue;
        const std::vector<uint8_t> params = record.bytes(16, 6);
        if (std::find(params.begin(), params.end(), 4) != params.end())
            ++nCount;
    }
    return nCount;
}

} // namespace

class TestRaidDiskPageDevice : public QObject {
    Q_OBJECT

    QPixmap background{609, 391};
    std::unique_ptr<emulator::InProcessEmulator> emu;

    std::array<uint8_t, 6> lights(int nEnclosure) { return emu->enclosure(nEnclosure).state().lights; }

    void discover(int nExpected)
    {
        DeviceAccessGuard guard;
        QTRY_VERIFY_WITH_TIMEOUT(guard.tryTake(), kWaitMs);
        // As the arrival notice does: the next discovery scans the nodes afresh.
        g_KirsaRaidAPI.SetNotificationFlag(true);
        QCOMPARE(int(g_KirsaRaidAPI.InitializeAllControllerInfo()), nExpected);
    }

private slots:
    // One emulator for the whole run; each test leaves both enclosures plugged and known.
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        emu = std::make_unique<emulator::InProcessEmulator>(kScenario, "/emu/views/rdisk%d");
        qputenv("KIRSA_RAW_DEVICE_PATTERN", "/emu/views/rdisk%d");
        g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    }

    void init()
    {
        discover(2);
        g_KirsaRaidAPI.SetInitState(true);
    }

    void cleanup()
    {
        emu->plug(0);
        g_KirsaRaidAPI.SetInitState(false);
    }

    void cleanupTestCase()
    {
        emu.reset();
        qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
    }

    // The RAID's present members blink, nothing else; a second press changes nothing;
    // the flag is free during the wait; then every light is as it was.
    void identifyBlinksTheItemsDisksThenRestores()
    {
        RaidDiskPage page(&background, 0, 0);
        RaidDiskPageTestPeer peer(page);
        peer.identifyThread().setBlinkTime(std::chrono::seconds(600));
        emu->enclosure(0).clearCommandLog();
        QTest::mouseClick(peer.identifyButton(), Qt::LeftButton);
        QVERIFY(peer.identifyThread().isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(lights(0), (std::array<uint8_t, 6>{0, kBlink, 0, 0, kBlink, 0}), kWaitMs);

        // Another item, another press: ignored while the first runs.
        page.slotUpdateSelectedInfo(key("030001000000"));
        QCOMPARE(page.currentItem(), key("030001000000"));
        page.slotIdentifyDisk();

        // The monitor's kind of work goes on meanwhile.
        {
            // The lights blink as soon as the chip has the command; the thread lets the
            // flag go once that call has closed the device.
            DeviceAccessGuard guard;
            QTRY_VERIFY_WITH_TIMEOUT(guard.tryTake(), kWaitMs);
            QVERIFY(g_KirsaRaidAPI.GetSpecificControllerInfo(0));
        }
        QVERIFY(peer.identifyThread().isRunning());
        peer.identifyThread().cutWaitShort();
        QTRY_VERIFY_WITH_TIMEOUT(!peer.identifyThread().isRunning(), kWaitMs);
        QCOMPARE(lights(0), (std::array<uint8_t, 6>{}));
        // Blink and restore of the one accepted press.
        QCOMPARE(lightWrites(emu->enclosure(0).commandLog()), 2);
        QCOMPARE(lights(1), (std::array<uint8_t, 6>{}));
    }

    // A page that goes while its identification waits restores the lights first.
    void pageDestroyedMidWayRestoresTheLights()
    {
        auto page = std::make_unique<RaidDiskPage>(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(*page);
        // Far longer than the test may run: only the cut-short wait lets it end.
        peer.identifyThread().setBlinkTime(std::chrono::hours(1));
        page->slotUpdateSelectedInfo(key("030001000000"));
        page->slotIdentifyDisk();
        QTRY_COMPARE_WITH_TIMEOUT(lights(0)[0], kBlink, kWaitMs);
        page.reset();
        QCOMPARE(lights(0), (std::array<uint8_t, 6>{}));
    }

    // The enclosures change during the wait: the restore follows the identified
    // enclosure to wherever it now sits, and never reaches another one.
    void restoreFollowsTheEnclosure_data()
    {
        QTest::addColumn<int>("nIdentified");
        QTest::newRow("identified enclosure unplugged: the other gets nothing") << 0;
        QTest::newRow("identified enclosure moved to index 0: restored there") << 1;
    }
    void restoreFollowsTheEnclosure()
    {
        QFETCH(int, nIdentified);
        RaidDiskPage page(&background, uchar(nIdentified), KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        QCOMPARE(page.currentItem(), itemkey::make(ITEM_CONTROLLER, uchar(nIdentified)));
        peer.identifyThread().setBlinkTime(std::chrono::hours(1));
        page.slotIdentifyDisk();
        QTRY_COMPARE_WITH_TIMEOUT(lights(nIdentified)[0], kBlink, kWaitMs);

        // "left" goes; the next discovery puts "right" at index 0.
        emu->unplug(0);
        discover(1);
        emu->enclosure(1).clearCommandLog();
        peer.identifyThread().cutWaitShort();
        QTRY_VERIFY_WITH_TIMEOUT(!peer.identifyThread().isRunning(), kWaitMs);
        QCOMPARE(lightWrites(emu->enclosure(1).commandLog()), nIdentified == 1 ? 1 : 0);
        QCOMPARE(lights(1), (std::array<uint8_t, 6>{}));
    }

    // With the flag held elsewhere a rebuilding RAID shows at once the percentage of the
    // record as it was last read; the fresh one shows when the flag is free, only while
    // that RAID is shown.
    void rebuildPercentageNeverWaitsForTheFlag()
    {
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        peer.rebuildWorker().setRetryPause(std::chrono::milliseconds(1));
        // Five emulated seconds at 64 units a second: 570 of 1000 units rebuilt by now.
        emu->clock().advance(std::chrono::seconds(5));
        auto guard = std::make_unique<DeviceAccessGuard>();
        QVERIFY(guard->owns());
        page.slotUpdateSelectedInfo(key("0200017f7f7f"));
        QCOMPARE(peer.cellText(1, 1), QStringLiteral("Rebuilding (25%)"));
        QCOMPARE(peer.rebuildWorker().pendingCount(), 1);
        guard.reset();
        QTRY_COMPARE_WITH_TIMEOUT(peer.rebuildWorker().pendingCount(), 0, kWaitMs);
        QCOMPARE(peer.cellText(1, 1), QStringLiteral("Rebuilding (57%)"));

        // A late answer for a RAID no longer shown leaves the table alone.
        guard = std::make_unique<DeviceAccessGuard>();
        QVERIFY(guard->owns());
        page.slotUpdateSelectedInfo(key("0200007f7f7f"));
        page.slotUpdateSelectedInfo(key("0200017f7f7f"));
        page.slotUpdateSelectedInfo(key("0200007f7f7f"));
        guard.reset();
        QTRY_COMPARE_WITH_TIMEOUT(peer.rebuildWorker().pendingCount(), 0, kWaitMs);
        QCOMPARE(peer.cellText(1, 1), QStringLiteral("Degraded"));
        QCOMPARE(peer.rebuildPercent(0, 1), 57);
    }
};

QTEST_MAIN(TestRaidDiskPageDevice)
#include "test_raiddiskpage_device.moc"
