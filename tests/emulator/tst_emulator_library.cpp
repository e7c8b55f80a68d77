// The controller library against the emulated chip: every record it reads must carry
// what the scenario says, and its commands must change the chip as intended.
#include <QtTest>

#include <cstdlib>

#include "EmulatorTestKit.h"
#include "controller/KirsaRaid.h"
#include "emulator/InProcessEmulator.h"
#include "platform/Clock.h"

using namespace emutest;

namespace {

// Four free 1000-unit disks and a RAID 1 of 1000-unit members beside them.
const char *const kSmallScenario = R"({
  "enclosures": [{
    "serial": "0x4B56AA01",
    "rebuildRate": 100,
    "disks": [
      {"port": 0, "serial": "S0", "capacity": 1000}, {"port": 1, "serial": "S1", "capacity": 1000},
      {"port": 2, "serial": "S2", "capacity": 1000}, {"port": 3, "serial": "S3", "capacity": 1000},
      {"port": 4, "serial": "S4", "capacity": 1200}
    ],
    "raids": [{"slot": 0, "name": "Pair", "level": "RAID 1",
               "members": [{"port": 3, "size": 1000}, {"port": 4, "size": 1000}]}],
    "volumes": [{"node": 0, "sizeMiB": 8, "template": "mbr", "firstLba": 63}]
  }]
})";

// Discovery scans only on its first call or after a hot-plug notice; every test brings
// new enclosures, so it asks for the scan.
uint8_t discover(CONTROLLER *ctrl)
{
    // Setting the flag makes InitAllController rescan. Its return value is the number of
    // controllers found.
    SetNotifyFlag(1);
    return InitAllController(ctrl);
}

// One pass of the state monitor on controller 0: poll, and fetch the events when the
// chip has something pending. Returns "code/raid/port" entries and the kind.
QStringList monitorPass(int *pGroup = nullptr)
{
    NOTIFICATION_GROUP group{};
    HW_MONITOR_INFO hw{};
    QStringList events;
    // Any result other than 1 means nothing is pending, and an empty list is returned.
    if (GetNotificationFlag(0, &group, &hw) != 1)
        return events;
    if (pGroup)
        *pGroup = group.nGroup;
    // ControllerEvent is given a zeroed previous controller and the group just polled.
    CONTROLLER previous{};
    EVENT_TYPE list[10] = {};
    uint8_t nCount = 0;
    // The return value, not nCount, is taken as the number of events, and it is capped at the ten
    // entries of list.
    const uint8_t nResult = ControllerEvent(0, &previous, &group, list, &nCount);
    for (uint8_t i = 0; i < nResult && i < 10; ++i)
        events << QString("%1/%2/%3").arg(list[i].nCode).arg(list[i].nRaid).arg(list[i].nPort);
    return events;
}

} // namespace

class TestEmulatorLibrary : public QObject {
    Q_OBJECT

private slots:
    // Runs once: every test uses the emulator's device paths and the same vendor ID.
    void initTestCase()
    {
        qputenv("KIRSA_RAW_DEVICE_PATTERN", "/emu/rdisk%d");
        SetVendorID(KV900_VENDOR_PRODUCT_ID);
    }
    // Runs after each test. The hook is cleared before the emulator it may capture is destroyed,
    // and the next test starts with a fresh chip.
    void cleanup()
    {
        platform::setSleepHook({});
        m_emu.reset();
    }

    // Checks that discovery reports what two-enclosures.json describes and writes neither the
    // plain disk nor the unused node's command sector.
    void discoveryReadsTheScenario()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(loadScenario("two-enclosures.json"));
        emulator::Volume &plain = m_emu->plainDisk(0);
        // Snapshots the first 64 sectors of the plain disk, to show afterwards that discovery
        // never wrote them.
        std::vector<Sector> plainBefore;
        for (uint64_t s = 0; s < 64; ++s)
            plainBefore.push_back(plain.sector(s));
        Sector keptLeft{};
        keptLeft.fill(0x3C);
        // Fills sector 62 (offset 62 × 512 = 31744) of enclosure 0's owner data with 0x3C. The
        // final check reads it back unchanged.
        m_emu->enclosure(0).writeOwnerData(0, keptLeft.data(), keptLeft.size(), 62 * 512);

        CONTROLLER ctrl[4] = {};
        QCOMPARE(discover(ctrl), uint8_t(2));

        // The left enclosure shows through two nodes; the later one (node 1) serves it.
        QCOMPARE(QByteArray(ctrl[0].szDevicePath), QByteArray("/emu/rdisk1"));
        QCOMPARE(ctrl[0].nSerial, 0x4B560201u);
        const auto chipBytes = m_emu->enclosure(0).state().chipBytes;
        // The controller password is the bitwise complement of the chip bytes. For example, a chip
        // byte of 0x12 shows as 0xED.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(ctrl[0].ctrlPassword[i], uint8_t(~chipBytes[static_cast<size_t>(i)]));
        QCOMPARE(QByteArray(ctrl[0].sataPort[0].szModel), QByteArray("KIRSA KD1000 SATA"));
        QCOMPARE(QByteArray(ctrl[0].sataPort[2].szSerial), QByteArray("KL000003"));
        // State 1 is what free disks show, and 2 is what RAID members show, as the creation and
        // deletion tests also check.
        QCOMPARE(ctrl[0].sataPort[4].nState, uint8_t(1));
        QCOMPARE(ctrl[0].sataPort[0].nState, uint8_t(2));
        const RAID_PORT &mirror = ctrl[0].raidPort[0];
        QCOMPARE(QByteArray(mirror.szName), QByteArray("Mirror"));
        QCOMPARE(mirror.nLevel, uint8_t(1));
        QCOMPARE(mirror.nMemberCount, uint8_t(2));
        QCOMPARE(mirror.nCapacity, 31000u);
        // Only the first 7 bytes of the password are compared.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(mirror.raidPassword), 7), QByteArray("mirror1"));
        QCOMPARE(mirror.members[1].nPort, uint8_t(1));
        // 15 is also the value the rebuild test reads once a rebuild has finished.
        QCOMPARE(mirror.nRebuildMember, uint8_t(15));
        QCOMPARE(mirror.nRebuildPriority, uint8_t(3));

        // The right enclosure: one disk with a page in each of two RAIDs.
        const SATA_PORT &shared = ctrl[1].sataPort[0];
        // One disk carries page 0 in RAID 0 and page 1 in RAID 1.
        QCOMPARE(shared.nPage0Raid, uint8_t(0));
        QCOMPARE(shared.nPage1Raid, uint8_t(1));
        QCOMPARE(QByteArray(shared.szPage1RaidName), QByteArray("Backup"));
        QCOMPARE(shared.nPage1Start, 31000u);
        QCOMPARE(shared.nPage1Size, 32000u);
        QCOMPARE(ctrl[1].raidPort[1].nLevel, uint8_t(2));
        QCOMPARE(ctrl[1].raidPort[1].nCapacity, 63000u);

        // Discovery left the plain disk, and the command sector of the node it no longer
        // uses, as they were.
        for (uint64_t s = 0; s < 64; ++s)
            QCOMPARE(plain.sector(s), plainBefore[s]);
        QCOMPARE(m_emu->volumeSector(0, 0, 62), keptLeft);
    }

    void sensorsFirmwareAndSmart()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(loadScenario("two-enclosures.json"));
        CONTROLLER ctrl[4] = {};
        QCOMPARE(discover(ctrl), uint8_t(2));

        HW_MONITOR_INFO hw{};
        // Sensor values of the right enclosure, controller 1.
        QCOMPARE(GetHwMonitorInfo(1, &hw), 1);
        QCOMPARE(hw.bValid, uint8_t(1));
        QCOMPARE(hw.nTemperature, uint8_t(47));
        QCOMPARE(hw.nVolt3_3, 3300u);
        QCOMPARE(hw.nVolt5, 5000u);
        QCOMPARE(hw.nVolt12, 12000u);
        // Only a window of 1781 to 1819 RPM is required of the fan reading.
        QVERIFY(hw.nFanRPM > 1780 && hw.nFanRPM < 1820);
        QCOMPARE(hw.nAlarm, uint8_t(0));

        // A rail out of its limits raises the voltage alarm and the rail's fault bit.
        m_emu->enclosure(1).setRail(emulator::Rail::Volt12, 9000);
        m_emu->enclosure(1).setAlarms(0x04);
        QCOMPARE(GetHwMonitorInfo(1, &hw), 1);
        QCOMPARE(hw.nAlarm, uint8_t(0x05));
        QCOMPARE(hw.nVoltFault, uint8_t(0x08));

        FIRMWARE_INFO fw{};
        QCOMPARE(GetFirmwareInfo(0, &fw), 1);
        // Controller 0 reports two flash banks, and controller 1 below reports one.
        QCOMPARE(fw.nFlashCount, uint8_t(2));
        QCOMPARE(fw.nBondingOption, 0x48Fu);
        QCOMPARE(QByteArray(fw.szProduct), QByteArray("KV900 RAID Controller"));
        QCOMPARE(GetFirmwareInfo(1, &fw), 1);
        QCOMPARE(fw.nFlashCount, uint8_t(1));

        // The fields are ID 5, flags 0x0033, current 90, worst 88, threshold 140 and raw 37, as
        // the comparisons below confirm. An empty string from setSmartAttribute means success.
        emulator::SmartEntry worn{5, 0x0033, 90, 88, 140, 37};
        QCOMPARE(m_emu->enclosure(0).setSmartAttribute(2, worn), std::string());
        SMART_ATTRIBUTE smart[30] = {};
        QCOMPARE(GetDiskSmartInfo(0, 2, smart), 1);
        // The attribute with ID 5 comes back at index 3, and ID 199 at index 19.
        QCOMPARE(smart[3].nID, uint8_t(5));
        QCOMPARE(smart[3].nCurrent, uint8_t(90));
        QCOMPARE(smart[3].nWorst, uint8_t(88));
        QCOMPARE(smart[3].nThreshold, uint8_t(140));
        QCOMPARE(smart[3].rawValue[0], uint8_t(37));
        QCOMPARE(smart[19].nID, uint8_t(199));
        QCOMPARE(GetDiskSmartInfo(1, 4, smart), 0); // no disk at that port
    }

    void lightsAndBuzzer()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(loadScenario("raid5.json"));
        CONTROLLER ctrl[4] = {};
        QCOMPARE(discover(ctrl), uint8_t(1));
        emulator::Enclosure &chip = m_emu->enclosure(0);
        const uint8_t ports[2] = {1, 3};
        // A first argument of 1 lights the listed ports with 0x0A and leaves the others at 0. The
        // call with 0 below clears them.
        QCOMPARE(IdentifyDisk(1, 0, ports, 2), 1);
        auto lights = chip.state().lights;
        QCOMPARE(lights[1], uint8_t(0x0A));
        QCOMPARE(lights[3], uint8_t(0x0A));
        QCOMPARE(lights[0], uint8_t(0));
        QCOMPARE(IdentifyDisk(0, 0, ports, 2), 1);
        lights = chip.state().lights;
        QCOMPARE(lights[1], uint8_t(0));

        chip.setBuzzerSounding(true);
        // Muting stops a buzzer that is already sounding.
        QCOMPARE(SetAlarmMute(0), 1);
        QVERIFY(!chip.state().bBuzzerSounding);
    }

    // Creates a RAID 5 beside the scenario's mirror, checks the chip and the library's view, then
    // deletes every RAID.
    void raidCreationAndDeletion()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(kSmallScenario);
        CONTROLLER ctrl[4] = {};
        QCOMPARE(discover(ctrl), uint8_t(1));
        emulator::Enclosure &chip = m_emu->enclosure(0);

        RAID_VOLUME volume{};
        volume.nLevel = 5;
        volume.nMemberCount = 3;
        // RAID 5 over three 900-unit members keeps two members' worth: 2 × 900 = 1800.
        volume.nCapacity = 1800;
        std::strcpy(volume.szName, "Fresh");
        for (uint8_t m = 0; m < 3; ++m) {
            volume.memberPort[m] = m;
            volume.memberSize[m] = 900;
        }
        // Only two password bytes are set. The rest stay zero from the value-initialization above.
        std::memcpy(volume.raidPassword, "pw", 2);
        // The RAID lands in slot 1, because slot 0 holds the scenario's Pair mirror.
        QCOMPARE(ConfigRaid(0, 1, &volume, 0, nullptr, 1), 1);

        emulator::ChipState state = chip.state();
        const emulator::RaidState &fresh = state.raids[1];
        QCOMPARE(fresh.nType, uint8_t(1));
        QCOMPARE(fresh.szName, std::string("Fresh"));
        QCOMPARE(fresh.nLevel, uint8_t(5));
        QCOMPARE(fresh.nCapacity, 1800u);
        QCOMPARE(fresh.password[1], uint8_t('w'));
        // Port 2 is now a member (state 2) and holds member index 2 of RAID 1 in its page 0.
        QCOMPARE(state.disks[2].nState, uint8_t(2));
        QCOMPARE(state.disks[2].pages[0].nRaid, uint8_t(1));
        QCOMPARE(state.disks[2].pages[0].nMember, uint8_t(2));
        QVERIFY(state.notification[4] & 0x07);

        CONTROLLER after{};
        // Rereads the controller from the chip, so the names come from chip state and not from the
        // request.
        QCOMPARE(GetControllerInfo(0, &after), 1);
        QCOMPARE(QByteArray(after.raidPort[1].szName), QByteArray("Fresh"));
        QCOMPARE(QByteArray(after.sataPort[0].szPage0RaidName), QByteArray("Fresh"));

        // Deleting every RAID frees all member disks.
        RAID_VOLUME doomed[2] = {};
        // Builds the deletion descriptors from what the library reported, copying each member's
        // port, page, start and size.
        for (int r = 0; r < 2; ++r) {
            const RAID_PORT &raid = after.raidPort[r];
            doomed[r].nLevel = raid.nLevel;
            doomed[r].nCapacity = raid.nCapacity;
            doomed[r].nMemberCount = raid.nMemberCount;
            for (int m = 0; m < raid.nMemberCount; ++m) {
                doomed[r].memberPort[m] = raid.members[m].nPort;
                doomed[r].memberPage[m] = raid.members[m].nPage;
                doomed[r].memberStart[m] = raid.members[m].nStart;
                doomed[r].memberSize[m] = raid.members[m].nSize;
            }
        }
        // Clearing the log makes the configuration command the last record.
        chip.clearCommandLog();
        QCOMPARE(ConfigRaid(0, 2, doomed, 0, nullptr, 2), 1);
        state = chip.state();
        for (const auto &raid : state.raids)
            QCOMPARE(raid.nType, uint8_t(0));
        for (const auto &disk : state.disks)
            QCOMPARE(disk.nState, uint8_t(1));
        const auto log = chip.commandLog();
        QVERIFY(!log.empty());
        const emulator::CommandRecord &config = log.back();
        QCOMPARE(config.nGroup, uint8_t(3));
        QCOMPARE(config.nCode, uint8_t(4));
        QCOMPARE(config.block[12], uint8_t(0)); // all RAIDs go: no reset mark
        QCOMPARE(config.block[16], uint8_t(0x98)); // the two-member mirror
    }

    // Asks for a RAID 0 that reuses port 3, which is already in the mirror, and checks that the
    // chip refuses it without side effects.
    void refusedConfigurationChangesNothing()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(kSmallScenario);
        CONTROLLER ctrl[4] = {};
        QCOMPARE(discover(ctrl), uint8_t(1));
        const emulator::ChipState before = m_emu->enclosure(0).state();
        // Port 3 already holds page 0 of the mirror.
        RAID_VOLUME volume{};
        volume.nLevel = 0;
        volume.nMemberCount = 2;
        volume.nCapacity = 1000;
        volume.memberPort[0] = 0;
        volume.memberPort[1] = 3;
        volume.memberSize[0] = volume.memberSize[1] = 500;
        // ConfigRaid returns 1 even though the chip refuses, so refusal is only visible in the
        // chip state below.
        QCOMPARE(ConfigRaid(0, 1, &volume, 0, nullptr, 1), 1); // not answered: the chip decides
        const emulator::ChipState after = m_emu->enclosure(0).state();
        QCOMPARE(after.raids[1].nType, uint8_t(0));
        QCOMPARE(after.disks[0].nState, before.disks[0].nState);
        // Refusal also raises no notification bits.
        QCOMPARE(after.notification, before.notification);
    }

    // Degrades the mirror, starts a rebuild, and checks progress and completion purely by
    // advancing the emulated clock.
    void rebuildRunsToCompletionOnTheClock()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(kSmallScenario);
        CONTROLLER ctrl[4] = {};
        QCOMPARE(discover(ctrl), uint8_t(1));
        emulator::Enclosure &chip = m_emu->enclosure(0);
        // degradeRaid sets state 1, and startRebuild then sets state 2.
        QCOMPARE(chip.degradeRaid(0), std::string());
        QCOMPARE(chip.state().raids[0].nState, uint8_t(1));
        QCOMPARE(chip.startRebuild(0), std::string());
        emulator::ChipState state = chip.state();
        QCOMPARE(state.raids[0].nState, uint8_t(2));
        const uint8_t nTarget = state.raids[0].members[state.raids[0].nRebuildMember].nPort;
        QCOMPARE(nTarget, uint8_t(0)); // the first free disk

        // At rebuildRate 100, five seconds cover 500 of the 1000-unit member, which is 50 %.
        m_emu->clock().advance(std::chrono::seconds(5)); // 100 units per second
        QCOMPARE(GetRaidRebuildingPercentage(0, 0), 50u);
        // This brings the total to 10.1 s, just past the 10 s that 1000 units need, so the rebuild
        // has finished.
        m_emu->clock().advance(std::chrono::milliseconds(5100));
        state = chip.state();
        QCOMPARE(state.raids[0].nState, uint8_t(3));
        QCOMPARE(state.raids[0].nRebuildMember, uint8_t(15));
        // Completion sets bit 0x01 of notification byte 5.
        QVERIFY(state.notification[5] & 0x01);
        RAID_PORT raid{};
        QCOMPARE(GetRaidPortInfo(0, 0, &raid), 1);
        QCOMPARE(raid.nState, uint8_t(3));
    }

    // A chip that shows every disk as a single-disk volume gives them up for a new RAID;
    // a spare page is taken as soon as the RAID degrades; parameters change in place.
    void singleVolumesSparesAndParameters()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(R"({"enclosures": [{
          "disks": [{"port": 0, "capacity": 800}, {"port": 1, "capacity": 800}, {"port": 2, "capacity": 800},
                    {"port": 3, "capacity": 800}],
          "raids": [{"slot": 0, "type": "single", "members": [{"port": 0}]},
                    {"slot": 1, "type": "single", "members": [{"port": 1}]},
                    {"slot": 2, "type": "single", "members": [{"port": 2}]},
                    {"slot": 3, "type": "single", "members": [{"port": 3}]}],
          "volumes": [{"node": 0, "sizeMiB": 8}]}]})");
        CONTROLLER ctrl[4] = {};
        QCOMPARE(discover(ctrl), uint8_t(1));
        // The library reports the single-disk volumes with type 0x81.
        QCOMPARE(ctrl[0].raidPort[0].nType, uint8_t(0x81));
        emulator::Enclosure &chip = m_emu->enclosure(0);

        RAID_VOLUME volume{};
        volume.nLevel = 1;
        volume.nMemberCount = 2;
        volume.nCapacity = 700;
        volume.memberPort[0] = 0;
        volume.memberPort[1] = 1;
        volume.memberSize[0] = volume.memberSize[1] = 700;
        // The mirror takes slot 0. Slots 1 to 4 are empty afterwards, and the unused disks 2 and 3
        // are also freed.
        QCOMPARE(ConfigRaid(0, 1, &volume, 0, nullptr, 1), 1);
        emulator::ChipState state = chip.state();
        QCOMPARE(state.raids[0].nType, uint8_t(1));
        for (int s = 1; s < 5; ++s)
            QCOMPARE(state.raids[static_cast<size_t>(s)].nType, uint8_t(0));
        QCOMPARE(state.disks[2].nState, uint8_t(1));
        QCOMPARE(state.disks[3].nState, uint8_t(1));

        // Makes port 3 a 700-unit spare for RAID slot 0. Its page gets kind 3 and RAID value 5.
        QCOMPARE(SetSpareDisk(0, 3, 0, 0, 0, 700), 1);
        state = chip.state();
        QCOMPARE(state.disks[3].pages[0].nKind, uint8_t(3));
        QCOMPARE(state.disks[3].pages[0].nRaid, uint8_t(5));
        QCOMPARE(state.notification[0], uint8_t(6)); // twice the spare's port

        // Failing port 1 puts the mirror into state 2 at once, with the spare on port 3 as member
        // 1 and its page kind now 2.
        QCOMPARE(chip.failDisk(1), std::string());
        state = chip.state();
        QCOMPARE(state.raids[0].nState, uint8_t(2));
        QCOMPARE(state.raids[0].members[1].nPort, uint8_t(3));
        QCOMPARE(state.disks[3].pages[0].nKind, uint8_t(2));

        QCOMPARE(SetRebuildPriority(0, 0, 1), 1);
        QCOMPARE(SetStandbyTimer(0, 0, 30), 1);
        QCOMPARE(ModifyRaidPassword(0, 0, reinterpret_cast<const uint8_t *>("secret!!")), 1);
        // Slot 4 holds no RAID, so the call returns 0.
        QCOMPARE(SetRebuildPriority(0, 4, 1), 0); // an empty slot is refused
        RAID_PORT raid{};
        // Rereads the controller so the three changed parameters come from the chip.
        QCOMPARE(GetControllerInfo(0, &ctrl[0]), 1);
        raid = ctrl[0].raidPort[0];
        QCOMPARE(raid.nRebuildPriority, uint8_t(1));
        QCOMPARE(raid.nStandbyTimer, uint16_t(30));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(raid.raidPassword), 8), QByteArray("secret!!"));
    }

    // The notification bits the chip raises lead the library's event detection to the
    // events of each change.
    void eventsFollowChipChanges()
    {
        m_emu = std::make_unique<emulator::InProcessEmulator>(kSmallScenario);
        CONTROLLER ctrl[4] = {};
        QCOMPARE(discover(ctrl), uint8_t(1));
        emulator::Enclosure &chip = m_emu->enclosure(0);
        // The first pass drains whatever setup left pending. The second proves nothing remains.
        monitorPass();
        QVERIFY(monitorPass().isEmpty());

        QCOMPARE(chip.pullDisk(4), std::string());
        // Entries read as code/raid/port: code 9 for RAID 0 at port 4.
        QVERIFY2(monitorPass().contains("9/0/4"), "member left, RAID 1 degraded");

        emulator::DiskState blank;
        blank.szModel = "KIRSA KD1000 SATA";
        blank.szSerial = "NEW4";
        blank.nCapacity = 1000;
        QCOMPARE(chip.insertDisk(4, blank), std::string());
        QVERIFY2(monitorPass().contains("11/0/4"), "new disk rebuilt into the RAID");

        // Two seconds into the 10 s rebuild, a progress event (code 13) appears.
        m_emu->clock().advance(std::chrono::seconds(2));
        QVERIFY2(monitorPass().contains("13/0/0"), "rebuild progress");
        // Twelve seconds have now passed in total, past the rebuild's 10 s, so code 4 reports
        // completion.
        m_emu->clock().advance(std::chrono::seconds(10));
        QVERIFY2(monitorPass().contains("4/0/0"), "rebuild done");

        int nGroup = 0;
        QCOMPARE(chip.failDisk(3), std::string());
        // A failing disk comes in group kind 5, with events 9 and 19 for port 3.
        const QStringList failed = monitorPass(&nGroup);
        QCOMPARE(nGroup, 5);
        QVERIFY2(failed.contains("9/0/3") && failed.contains("19/0/3"), qPrintable(failed.join(' ')));
        QVERIFY(monitorPass().isEmpty());
    }

private:
    // Created by each test and released in cleanup.
    std::unique_ptr<emulator::InProcessEmulator> m_emu;
};

QTEST_GUILESS_MAIN(TestEmulatorLibrary)
#include "tst_emulator_library.moc"
