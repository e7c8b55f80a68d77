// The cache fillers against the emulated chip: discovery fills the four elements whole,
// a re-read replaces one element, event fetches and sensor reads go through the library.
#include "tests/service/ServiceFixtures.h"
#include "service/KirsaRaidAPI.h"

#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"
#include "platform/Clock.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// One enclosure: a RAID 5 over ports 0-2, a single-disk volume on port 3, a free disk on
// port 4.
const char *kScenario = R"({
  "enclosures": [{
    "serial": "0x4B560100",
    "sensors": { "temperature": 44, "fanRpm": 2400 },
    "disks": [
      { "port": 0, "capacity": 64000 }, { "port": 1, "capacity": 64000 },
      { "port": 2, "capacity": 64000 }, { "port": 3, "capacity": 32000 },
      { "port": 4, "capacity": 32000 }
    ],
    "raids": [
      { "slot": 0, "name": "Archive", "level": "RAID 5",
        "members": [ { "port": 0, "size": 60000 }, { "port": 1, "size": 60000 }, { "port": 2, "size": 60000 } ] },
      { "slot": 1, "type": "single", "name": "Solo", "members": [ { "port": 3 } ] }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  }]
})";


} // namespace

// init builds a new emulator and a new service object for every test function, so cached state
// never carries from one test to the next.
class TestServiceCache : public QObject {
    Q_OBJECT

    std::unique_ptr<emulator::InProcessEmulator> emu;
    std::unique_ptr<CKirsaRaidAPI> api;

private slots:
    void init()
    {
        // The emulator exposes its device nodes under the same pattern the environment variable
        // hands to the service.
        emu = std::make_unique<emulator::InProcessEmulator>(kScenario, "/emu/service/rdisk%d");
        qputenv("KIRSA_RAW_DEVICE_PATTERN", "/emu/service/rdisk%d");
        // Sleeps taken through the platform layer advance the emulator's clock by the same span
        // instead of waiting, so timed waits end at once.
        platform::setSleepHook([this](std::chrono::microseconds d) { emu->clock().advance(d); });
        api = std::make_unique<CKirsaRaidAPI>();
        api->InitVendorID(KV900_VENDOR_PRODUCT_ID);
        api->SetNotificationFlag(true);
        // One full discovery; its return of 1 is the one controller of the scenario.
        QCOMPARE(int(api->InitializeAllControllerInfo()), 1);
    }

    void cleanup()
    {
        // The hook is cleared before the emulator goes, since the hook's lambda reaches the
        // emulator through this.
        platform::setSleepHook({});
        api.reset();
        emu.reset();
        qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
    }

    void discoveryFillsTheFirstElementAndZeroesTheRest()
    {
        QCOMPARE(int(api->GetControllerCount()), 1);
        auto table = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
        // The table is filled for all KV900_MAX_CONTROLLERS elements, and the call returns the
        // count found, 1.
        QCOMPARE(int(api->GetControllerTable(table.get())), 1);
        const KV900_CONTROLLER_INFO &info = table[0];
        // Serial and RAID name come from the scenario.
        QCOMPARE(info.ctrlRecord.nSerial, 0x4B560100u);
        QCOMPARE(QByteArray(info.ctrlRecord.raidPort[0].szName), QByteArray("Archive"));
        QVERIFY(info.firmwareInfo.nFlashCount > 0);
        QVERIFY(info.firmwareInfo.nBondingOption & KV900_CAP_BASIC_LEVELS);
        // SMART rows: members read, the single-disk volume and the free disk left zero.
        for (int p = 0; p < 3; ++p)
            QVERIFY2(info.smartInfo.diskAttributes[p][0].nID != 0, qPrintable(QString::number(p)));
        QVERIFY(fixture::IsZero(info.smartInfo.diskAttributes[3], sizeof(info.smartInfo.diskAttributes[3])));
        QVERIFY(fixture::IsZero(info.smartInfo.diskAttributes[4], sizeof(info.smartInfo.diskAttributes[4])));
        // For each member, the ten attribute rows from index 20 on stay zero.
        for (int p = 0; p < 3; ++p)
            QVERIFY(fixture::IsZero(info.smartInfo.diskAttributes[p] + 20, sizeof(SMART_ATTRIBUTE) * 10));
        // Every element past the one found is all zero bytes.
        for (int c = 1; c < KV900_MAX_CONTROLLERS; ++c)
            QVERIFY(fixture::IsZero(&table[c], sizeof(KV900_CONTROLLER_INFO)));

        auto smart = std::make_unique<KV900_DISK_SMART_INFO_TABLE>();
        QVERIFY(api->GetAllDiskSmartInfo(0, smart.get()));
        // The per-controller SMART query returns the same bytes as the cached table.
        QVERIFY(std::memcmp(smart.get(), &info.smartInfo, sizeof(*smart)) == 0);
    }

    void selectionAndLevelsFollowTheDiscoveredController()
    {
        uchar nController = 0;
        uchar nRaid = 255;
        // A slot of 255 comes back as 0, the one RAID there is to show.
        api->SetCurrentControllerInfo(&nController, &nRaid);
        QCOMPARE(int(nRaid), 0);
        nRaid = 1; // the single-disk volume is no RAID to show
        api->SetCurrentControllerInfo(&nController, &nRaid);
        QCOMPARE(int(nRaid), 0);
        uchar levels[8];
        // At least three levels are offered, and the first is level 0.
        QVERIFY(api->GetSupportedRaidTypeFromBondingOption(0, levels) >= 3);
        QCOMPARE(int(levels[0]), 0);
    }

    void sensorsAreReadPerController()
    {
        api->GetSystemInfo(4);
        HW_MONITOR_INFO sensors[KV900_MAX_CONTROLLERS];
        api->GetSystemInfoTable(sensors);
        QCOMPARE(int(sensors[0].bValid), 1);
        QCOMPARE(int(sensors[0].nTemperature), 44);
        QVERIFY(sensors[0].nFanRPM > 2000 && sensors[0].nFanRPM < 2800); // the chip counts in steps
        // The three entries after the first stay zero.
        QVERIFY(fixture::IsZero(&sensors[1], sizeof(HW_MONITOR_INFO) * 3));
    }

    void aPulledMemberIsFetchedAsEventsAndReRead()
    {
        // Port 1 holds a member of the RAID 5 in slot 0.
        QVERIFY(emu->enclosure(0).pullDisk(1).empty());
        NOTIFICATION_GROUP group = {};
        HW_MONITOR_INFO fresh;
        // The status check sees the change and fills the group that the event fetch uses.
        QVERIFY(api->IsDiskOrRaidStatusChanged(0, &group, &fresh));
        CONTROLLER previous;
        EVENT_TYPE events[KV900_MAX_EVENTS];
        uchar nCount = 0;
        QVERIFY(api->GetControllerEvent(0, &previous, &group, events, &nCount));
        QVERIFY(nCount >= 1 && nCount <= KV900_MAX_EVENTS);
        // previous holds the cached record from before the pull, slot 0 still in state 3.
        QCOMPARE(int(previous.raidPort[0].nState), 3);

        // The re-read replaces controller 0's element: slot 0 then shows state 1 and port 1 state
        // 0.
        QVERIFY(api->GetSpecificControllerInfo(0));
        auto info = std::make_unique<KV900_CONTROLLER_INFO>();
        QVERIFY(api->GetControllerInfoCopy(0, info.get()));
        QCOMPARE(int(info->ctrlRecord.raidPort[0].nState), 1); // Degraded
        QCOMPARE(int(info->ctrlRecord.sataPort[1].nState), 0);
        // The remaining members' SMART rows are read again.
        QVERIFY(info->smartInfo.diskAttributes[0][0].nID != 0);
    }

    void anUnpluggedControllerKeepsItsElement()
    {
        auto before = std::make_unique<KV900_CONTROLLER_INFO>();
        QVERIFY(api->GetControllerInfoCopy(0, before.get()));
        emu->unplug(0);
        // With the controller gone the re-read fails and the element keeps every byte.
        QVERIFY(!api->GetSpecificControllerInfo(0));
        auto after = std::make_unique<KV900_CONTROLLER_INFO>();
        QVERIFY(api->GetControllerInfoCopy(0, after.get()));
        QVERIFY(std::memcmp(before.get(), after.get(), sizeof(*after)) == 0);

        CONTROLLER previous;
        NOTIFICATION_GROUP group = {KV900_NOTIFY_CHANGES, 0};
        EVENT_TYPE events[KV900_MAX_EVENTS];
        // 0xEE shows that the failed fetch leaves the count untouched.
        uchar nCount = 0xEE;
        QVERIFY(!api->GetControllerEvent(0, &previous, &group, events, &nCount));
        QCOMPARE(int(nCount), 0xEE);

        api->SetNotificationFlag(true);
        // As in init, the flag is set before a full discovery; this time no controller is found
        // and element 0 is zeroed.
        QCOMPARE(int(api->InitializeAllControllerInfo()), 0);
        QVERIFY(api->GetControllerInfoCopy(0, after.get()));
        QVERIFY(fixture::IsZero(after.get(), sizeof(*after)));
    }
};

QTEST_GUILESS_MAIN(TestServiceCache)
#include "test_service_cache.moc"
