// Device services: hardware-monitor and firmware information decoded from chip
// information, and (on the emulated chip) SMART, lights, buzzer and the restart seam.
#include <QtTest>

#include <array>
#include <cstring>
#include <memory>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidOpsInternal.h"
#include "tests/controller/PackedValue.h"
#include "tests/controller/EmulatedController.h"

namespace {

using ChipInfo = std::array<uint8_t, KV900_CHIPINFO_SIZE>;

// Writes the value little-endian: byte 0 of the value goes to the lowest offset.
void put32(ChipInfo &c, int offset, uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        c[static_cast<size_t>(offset + b)] = static_cast<uint8_t>(value >> (8 * b));
}

// A chip with a monitor: scale 10, 3.3 V raw 66 ratio 5.0, 5 V raw 100 ratio 5.0,
// 12 V raw 120 ratio 10.0, limits around each reading.
ChipInfo monitorChip()
{
    // Zero-initialised, so every byte not set below reads as 0 to the decoder.
    ChipInfo c{};
    // Byte 84 set to 1 marks the monitor as present. Clearing it later gives the all-zero record.
    c[84] = 1;
    put32(c, 86, 10);
    // Byte 94 is the temperature the record must report (41).
    c[94] = 41;
    // Each rail holds its low limit, high limit, raw reading and ratio. 0x50 stands for 5.0, so 66
    // × 5.0 × 10 gives 3300 mV.
    const uint8_t rails[3][4] = {{60, 70, 66, 0x50}, {90, 110, 100, 0x50}, {110, 130, 120, 0xA0}};
    // The three rails fill bytes 104 to 115, four per rail.
    for (int r = 0; r < 3; ++r)
        std::memcpy(&c[static_cast<size_t>(104 + 4 * r)], rails[r], 4);
    // Exponent 2 and count 135 at bytes 117 and 118 give the 2500 rpm that the fan formula table
    // also expects.
    c[117] = 2;
    c[118] = 135;
    return c;
}

// Enclosure 1001 has a sounding buzzer, firmware strings, sensors and SMART data on port 0, plus a
// second disk on port 2; enclosure 1002 has only a disk on port 1. The raw SMART value
// 0x060504030201 must come back as bytes 01 to 06, lowest first.
const char *const kTwoEnclosures = R"({"enclosures":[
    {"serial":1001,"buzzerSounding":true,
     "firmware":{"capabilities":"0x01000871","product":"KV900 Test","manufacturer":"Kirsa"},
     "sensors":{"temperature":45,"fanRpm":2500,"volt3_3":3300,"volt5":5000,"volt12":12000},
     "disks":[{"port":0,"smart":[{"id":5,"flags":51,"current":100,"worst":99,"threshold":36,"raw":"0x060504030201"},
                                 {"id":9,"current":97,"threshold":0,"raw":1234}]},
              {"port":2}],
     "volumes":[{"template":"gpt"}]},
    {"serial":1002,"disks":[{"port":1}],"volumes":[{"template":"mbr"}]}]})";

// Sets the chip's light values of ports 0..5 with a raw light command.
void setLights(uint8_t nController, const std::array<uint8_t, 6> &values)
{
    // The command's first two bytes are group 2, code 6, the pair the light tests later count in
    // the command log. Each of ports 0 to 5 gets a 4 in its first field and its light value 32
    // bytes further on.
    const int result = _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
        uint8_t cmd[66] = {2, 6};
        for (int p = 0; p < 6; ++p) {
            cmd[2 + p] = 4;
            cmd[2 + 32 + p] = values[static_cast<size_t>(p)];
        }
        uint8_t reply[KV900_BLOCK_SIZE];
        // Only a zero status from _InvokeCommand counts as success, so the lambda gives 1 then and
        // 0 otherwise.
        return _InvokeCommand(dev, nSector, g_SeqId, cmd, sizeof cmd, reply, sizeof reply) == 0 ? 1 : 0;
    });
    // A failed light write stops the calling test here, before anything compares lights.
    QCOMPARE(result, 1);
}

std::array<uint8_t, 6> lightsOf(emutest::EmulatedControllers &env, int nEnclosure)
{
    // Reads the lights from the emulator's own state, not through the library, so the test sees
    // what the chip holds.
    return env.emu.enclosure(nEnclosure).state().lights;
}

// The enclosure that controller index c reaches (discovery order need not match).
int enclosureOf(emutest::EmulatedControllers &env, uint8_t c)
{
    // Matches by serial, because controller indices follow discovery order. It returns -1 when no
    // enclosure has that serial.
    for (int e = 0; e < env.emu.enclosureCount(); ++e)
        if (env.emu.enclosure(e).state().nSerial == env.controllers[c].nSerial)
            return e;
    return -1;
}

} // namespace

class TestDeviceInfo : public QObject {
    Q_OBJECT

private slots:
    void railFormula_data()
    {
        QTest::addColumn<int>("nRaw");
        QTest::addColumn<int>("nRatio");
        QTest::addColumn<uint>("nScale");
        QTest::addColumn<uint>("nMillivolts");
        // Ratio bytes hold a whole part and a tenth: 0x25 is 2.5, so 100 × 2.5 × 10 gives 2500.
        QTest::newRow("5.0 x 66 x 10") << 66 << 0x50 << 10u << 3300u;
        QTest::newRow("2.5 x 100 x 10") << 100 << 0x25 << 10u << 2500u;
        // 7 × 1.3 × 1 is 9.1, and the fraction is dropped, so the result is 9.
        QTest::newRow("tenths round down") << 7 << 0x13 << 1u << 9u;
    }

    void railFormula()
    {
        QFETCH(int, nRaw);
        QFETCH(int, nRatio);
        QFETCH(uint, nScale);
        QFETCH(uint, nMillivolts);
        QCOMPARE(_RailMillivolts(static_cast<uint8_t>(nRaw), static_cast<uint8_t>(nRatio), nScale), nMillivolts);
    }

    void fanFormula_data()
    {
        QTest::addColumn<int>("nExponent");
        QTest::addColumn<int>("nCount");
        QTest::addColumn<uint>("nRpm");
        QTest::newRow("2 and 135") << 2 << 135 << 2500u;
        // Counts of 0xFF and 0, or an exponent of 0, all report 0 rpm rather than a huge or
        // undefined value.
        QTest::newRow("count 0xFF") << 1 << 0xFF << 0u;
        QTest::newRow("count 0") << 3 << 0 << 0u;
        QTest::newRow("exponent 0") << 0 << 100 << 0u;
        QTest::newRow("exponent 20 count 1") << 20 << 1 << 1u;
        // When the exponent shifts the divisor out of range, the result is 0 instead of a division
        // by zero.
        QTest::newRow("divisor wraps to zero") << 31 << 2 << 0u;
        QTest::newRow("divisor wraps to zero, smaller exponent") << 28 << 16 << 0u;
        // Exponents of 32 and above also give 0.
        QTest::newRow("exponent 32") << 32 << 1 << 0u;
        QTest::newRow("exponent 200") << 200 << 7 << 0u;
        QTest::newRow("exponent 10 count 1") << 10 << 1 << 1318u;
    }

    void fanFormula()
    {
        QFETCH(int, nExponent);
        QFETCH(int, nCount);
        QFETCH(uint, nRpm);
        QCOMPARE(_FanRpm(static_cast<uint8_t>(nExponent), static_cast<uint8_t>(nCount)), nRpm);
    }

    void monitorRecord()
    {
        ChipInfo c = monitorChip();
        HW_MONITOR_INFO info;
        // Filling the record with 0xEE first proves the decoder writes every checked field,
        // including the ones expected to be 0.
        std::memset(&info, 0xEE, sizeof info);
        _HwMonitorFromChipInfo(c.data(), &info);
        QCOMPARE(info.bValid, uint8_t{1});
        QCOMPARE(packed::val(info.nAlarm), uint8_t{0});
        QCOMPARE(packed::val(info.nTemperature), uint8_t{41});
        // The three rails the chip reports are marked present. The 1.2 V rail, which has no data
        // here, reads 0.
        QCOMPARE(packed::val(info.nVoltPresent), uint8_t{0x0E});
        QCOMPARE(packed::val(info.nVolt1_2), 0u);
        QCOMPARE(packed::val(info.nVolt3_3), 3300u);
        QCOMPARE(packed::val(info.nVolt5), 5000u);
        QCOMPARE(packed::val(info.nVolt12), 12000u);
        QCOMPARE(packed::val(info.nFanRPM), 2500u);
        QCOMPARE(packed::val(info.nVoltFault), uint8_t{0});

        // Out of limits, but the chip raises no voltage alarm: limits are not evaluated.
        c[106] = 80;
        _HwMonitorFromChipInfo(c.data(), &info);
        QCOMPARE(packed::val(info.nVoltFault), uint8_t{0});
        // With the alarm every rail is checked against its own limits.
        c[85] = 0x10 | 0x20 | 0x40;
        // Byte 114 is the 12 V raw reading.
        c[114] = 109; // 12 V below its low limit of 110
        _HwMonitorFromChipInfo(c.data(), &info);
        QCOMPARE(packed::val(info.nAlarm), uint8_t{KV900_ALARM_VOLTAGE | KV900_ALARM_FAN | KV900_ALARM_TEMPERATURE});
        // The 3.3 V rail is still at 80 from before, so both it and the 12 V rail are flagged,
        // while the 5 V rail is within limits.
        QCOMPARE(packed::val(info.nVoltFault), uint8_t{KV900_RAIL_3V3 | KV900_RAIL_12V});

        // No monitor: an all-zero record.
        c[84] = 0;
        _HwMonitorFromChipInfo(c.data(), &info);
        const HW_MONITOR_INFO zero{};
        // Compared byte for byte, the whole record, padding included, must be zero once byte 84
        // reads 0.
        QVERIFY(std::memcmp(&info, &zero, sizeof info) == 0);
    }

    void capabilityMapping_data()
    {
        QTest::addColumn<uint>("nChipBits");
        QTest::addColumn<uint>("nExpected");
        // The capability word is translated, not copied. The rows pin how chip bits such as 0, 4
        // and 24 turn into library bits, and which bits have no effect.
        QTest::newRow("bits 4 and 0: no RAID 10") << 0x11u << 0x01u;
        QTest::newRow("bit 4 alone keeps RAID 10") << 0x10u << 0x03u;
        QTest::newRow("RAID 5, CLONE, two pages") << (0x11u | 1u << 5 | 1u << 6 | 1u << 11) << 0x8Du;
        QTest::newRow("buzzer") << (1u << 24) << 0x403u;
        QTest::newRow("uninterpreted bits")
            << (1u << 22 | 1u << 7 | 1u << 8 | 1u << 12 | 1u << 23) << (0x03u | 0x10 | 0x20 | 0x40 | 0x100 | 0x800);
    }

    void capabilityMapping()
    {
        QFETCH(uint, nChipBits);
        QFETCH(uint, nExpected);
        ChipInfo c{};
        // The capability word is read from bytes 4 to 7.
        put32(c, 4, nChipBits);
        FIRMWARE_INFO info;
        _FirmwareInfoFromChipInfo(c.data(), &info);
        QCOMPARE(packed::val(info.nBondingOption), nExpected);
    }

    void firmwareRecord_data()
    {
        QTest::addColumn<int>("nByte1");
        QTest::addColumn<int>("nFlashCount");
        // Byte 1 decides the number of flash banks: 3 gives two, 1 gives one, 0 gives none.
        QTest::newRow("two banks") << 3 << 2;
        QTest::newRow("one bank") << 1 << 1;
        QTest::newRow("no flash") << 0 << 0;
    }

    void firmwareRecord()
    {
        QFETCH(int, nByte1);
        QFETCH(int, nFlashCount);
        ChipInfo c{};
        c[0] = 0x21;
        c[1] = static_cast<uint8_t>(nByte1);
        // Byte 2 becomes the minor version and byte 3 the major, in that order.
        c[2] = 0x05;
        c[3] = 0x12;
        std::memcpy(&c[20], "KV900 RAID Controller", 21);
        std::memcpy(&c[52], "Kirsa Technology", 16);
        // Bytes 156 and 157 form the build stamp little-endian, so 0x11 then 0x0C read as 0x0C11.
        c[156] = 0x11;
        c[157] = 0x0C;
        FIRMWARE_INFO info;
        std::memset(&info, 0xEE, sizeof info);
        _FirmwareInfoFromChipInfo(c.data(), &info);
        QCOMPARE(int(info.nFlashCount), nFlashCount);
        QCOMPARE(packed::val(info.nChipVersion), uint8_t{0x21});
        QCOMPARE(packed::val(info.nFwMajor), uint8_t{0x12});
        QCOMPARE(packed::val(info.nFwMinor), uint8_t{0x05});
        // The product ID is written as 0 even though the record was filled with 0xEE.
        QCOMPARE(packed::val(info.nProductID), 0u);
        QCOMPARE(QByteArray(info.szProduct), QByteArray("KV900 RAID Controller"));
        QCOMPARE(QByteArray(info.szManufacturer), QByteArray("Kirsa Technology"));
        QCOMPARE(packed::val(info.nBuildStamp), uint16_t{0x0C11});
    }

    void smartFromTheChip()
    {
        emutest::EmulatedControllers env(kTwoEnclosures);
        QCOMPARE(env.nControllers, uint8_t{2});
        // The test uses the controller that reached serial 1001, the enclosure that holds the
        // SMART data.
        const uint8_t c = env.controllers[0].nSerial == 1001 ? 0 : 1;
        SMART_ATTRIBUTE entries[30];
        std::memset(entries, 0xEE, sizeof entries);
        // The call returns 1 on success and 0 on a refusal.
        QCOMPARE(GetDiskSmartInfo(c, 0, entries), 1);
        QCOMPARE(packed::val(entries[0].nID), uint8_t{5});
        QCOMPARE(packed::val(entries[0].nFlags), uint16_t{51});
        QCOMPARE(packed::val(entries[0].nCurrent), uint8_t{100});
        QCOMPARE(packed::val(entries[0].nWorst), uint8_t{99});
        QCOMPARE(packed::val(entries[0].nThreshold), uint8_t{36});
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(entries[0].rawValue), 6), QByteArray("\x01\x02\x03\x04\x05\x06"));
        QCOMPARE(packed::val(entries[1].nID), uint8_t{9});
        QCOMPARE(packed::val(entries[1].nCurrent), uint8_t{97});
        // Raw value 1234 comes back in the two lowest raw bytes, least significant first.
        QCOMPARE(int(entries[1].rawValue[0] | entries[1].rawValue[1] << 8), 1234);
        // Entries the chip does not report are zeroed, up to entry 19.
        QCOMPARE(packed::val(entries[2].nID), uint8_t{0});
        QCOMPARE(packed::val(entries[19].nID), uint8_t{0});
        for (int i = 20; i < 30; ++i)
            QCOMPARE(packed::val(entries[i].nID), uint8_t{0xEE}); // the library fills only the first 20
        // Both reads went out as SMART commands through the pass-through.
        const auto sent = env.commands(enclosureOf(env, c), 2, 3);
        QCOMPARE(sent.size(), size_t{2});
        for (size_t n = 0; n < 2; ++n) {
            const uint8_t *b = sent[n].block.data();
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(b) + 12, 4), QByteArray("\x00\x02\x00\xE0", 4));
            QCOMPARE(b[16 + 2], uint8_t(n == 0 ? 0xD0 : 0xD1));
            QCOMPARE(b[16 + 8], uint8_t{0x4F});
            QCOMPARE(b[16 + 10], uint8_t{0xC2});
            QCOMPARE(b[16 + 12], uint8_t{0xA0});
            QCOMPARE(b[16 + 14], uint8_t{0xB0});
        }
        // No disk at port 4: the chip refuses and the entries stay as they were.
        std::memset(entries, 0xEE, sizeof entries);
        // Port 4 has no disk in this enclosure, and neither has port 5 below, so both reads are
        // refused.
        QCOMPARE(GetDiskSmartInfo(c, 4, entries), 0);
        QCOMPARE(packed::val(entries[0].nID), uint8_t{0xEE});
        QCOMPARE(GetDiskSmartInfo(c, 5, entries), 0);
    }

    void monitorAndFirmwareFromTheChip()
    {
        emutest::EmulatedControllers env(kTwoEnclosures);
        const uint8_t c = env.controllers[0].nSerial == 1001 ? 0 : 1;
        HW_MONITOR_INFO monitor{};
        QCOMPARE(GetHwMonitorInfo(c, &monitor), 1);
        QCOMPARE(monitor.bValid, uint8_t{1});
        QCOMPARE(packed::val(monitor.nTemperature), uint8_t{45});
        QCOMPARE(packed::val(monitor.nVolt3_3), 3300u);
        QCOMPARE(packed::val(monitor.nVolt5), 5000u);
        QCOMPARE(packed::val(monitor.nVolt12), 12000u);
        QCOMPARE(packed::val(monitor.nFanRPM), 2500u);
        // With the sensors gone the call still succeeds, but reports an invalid, zeroed record.
        env.emu.enclosure(enclosureOf(env, c)).setSensorsPresent(false);
        QCOMPARE(GetHwMonitorInfo(c, &monitor), 1);
        QCOMPARE(monitor.bValid, uint8_t{0});
        QCOMPARE(packed::val(monitor.nVolt3_3), 0u);

        FIRMWARE_INFO info{};
        QCOMPARE(GetFirmwareInfo(c, &info), 1);
        // 0x48D is what the emulator's capability word 0x01000871 maps to.
        QCOMPARE(packed::val(info.nBondingOption), 0x48Du);
        QCOMPARE(QByteArray(info.szProduct), QByteArray("KV900 Test"));
        QCOMPARE(QByteArray(info.szManufacturer), QByteArray("Kirsa"));
        QCOMPARE(packed::val(info.nFlashCount), uint8_t{2});

        // An unreachable controller leaves the caller's records as they were.
        env.emu.unplug(enclosureOf(env, c));
        // 0x5A is a marker: the failing call must write nothing over it.
        std::memset(&monitor, 0x5A, sizeof monitor);
        QCOMPARE(GetHwMonitorInfo(c, &monitor), 0);
        QCOMPARE(monitor.bValid, uint8_t{0x5A});
        QCOMPARE(GetFirmwareInfo(c, &info), 0);
        // The firmware record still holds the value from the successful read, since the failed
        // call leaves it as it was.
        QCOMPARE(packed::val(info.nBondingOption), 0x48Du);
    }

    // Each controller gets back the lights it had when its own identification started.
    void lightsBlinkAndRestorePerController()
    {
        emutest::EmulatedControllers env(kTwoEnclosures);
        const int e0 = enclosureOf(env, 0), e1 = enclosureOf(env, 1);
        setLights(0, {1, 2, 3, 4, 5, 6});
        setLights(1, {7, 7, 7, 7, 7, 7});
        // Port 9 is past the last port and is ignored. Only ports 1 and 3 change, to 0x0A, and the
        // other four keep their values.
        const uint8_t ports[] = {1, 3, 9};
        QCOMPARE(IdentifyDisk(KV900_IDENTIFY_START, 0, ports, 3), 1);
        QCOMPARE(lightsOf(env, e0), (std::array<uint8_t, 6>{1, 0x0A, 3, 0x0A, 5, 6}));
        const uint8_t other[] = {0};
        // Starting on controller 1 while controller 0 is still identifying must not disturb
        // controller 0's saved lights.
        QCOMPARE(IdentifyDisk(KV900_IDENTIFY_START, 1, other, 1), 1);
        QCOMPARE(lightsOf(env, e1), (std::array<uint8_t, 6>{0x0A, 7, 7, 7, 7, 7}));
        // Each stop writes back the lights that its own start saved.
        QCOMPARE(IdentifyDisk(KV900_IDENTIFY_STOP, 0, nullptr, 0), 1);
        QCOMPARE(lightsOf(env, e0), (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(IdentifyDisk(KV900_IDENTIFY_STOP, 1, nullptr, 0), 1);
        QCOMPARE(lightsOf(env, e1), (std::array<uint8_t, 6>{7, 7, 7, 7, 7, 7}));
    }

    // A start whose light read fails saves nothing, and the stop then writes nothing:
    // it must not switch every light off.
    void stopAfterFailedStartWritesNothing()
    {
        emutest::EmulatedControllers env(kTwoEnclosures);
        const int e0 = enclosureOf(env, 0);
        setLights(0, {1, 2, 3, 4, 5, 6});
        const uint8_t ports[] = {2};
        // A clean start and stop first, so the saved state from an earlier success is used up
        // before the failing start.
        QCOMPARE(IdentifyDisk(KV900_IDENTIFY_START, 0, ports, 1), 1);
        QCOMPARE(IdentifyDisk(KV900_IDENTIFY_STOP, 0, nullptr, 0), 1);
        // The light command's reply now carries an error status, so the start cannot read the
        // current lights.
        env.emu.enclosure(e0).injectReplyFault(emulator::ReplyFault::ErrorStatus, -1, 2, 6);
        QCOMPARE(IdentifyDisk(KV900_IDENTIFY_START, 0, ports, 1), 0);
        env.emu.enclosure(e0).clearFaults();
        // The number of light commands sent so far, to prove that the stop adds none.
        const size_t nBefore = env.commands(e0, 2, 6).size();
        // The stop reports failure because nothing was saved to restore.
        QCOMPARE(IdentifyDisk(KV900_IDENTIFY_STOP, 0, nullptr, 0), 0);
        QCOMPARE(env.commands(e0, 2, 6).size(), nBefore);
        QCOMPARE(lightsOf(env, e0), (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    }

    void buzzer()
    {
        emutest::EmulatedControllers env(kTwoEnclosures);
        const uint8_t c = env.controllers[0].nSerial == 1001 ? 0 : 1;
        const int e = enclosureOf(env, c);
        QVERIFY(env.emu.enclosure(e).state().bBuzzerSounding);
        QCOMPARE(SetAlarmMute(c), 1);
        QVERIFY(!env.emu.enclosure(e).state().bBuzzerSounding);
        // The mute goes out as group 1, code 6, with byte 12 set to 1.
        QCOMPARE(env.commands(e, 1, 6).back().block[12], uint8_t{1});
        // Controller index 4 does not exist, with only two discovered, so the call fails.
        QCOMPARE(SetAlarmMute(4), 0);
        env.emu.unplug(e);
        QCOMPARE(SetAlarmMute(c), 0);
    }

    // The restart goes through the session-manager seam and reports a refusal.
    void restartRequest()
    {
        emutest::EmulatedControllers env(kTwoEnclosures);
        env.rebootOutcome = {false, "not allowed"};
        // A refusal from the reboot seam gives -1, and an accepted restart gives 0.
        QCOMPARE(RebootSystem(), -1);
        env.rebootOutcome = {true, {}};
        QCOMPARE(RebootSystem(), 0);
        // Each call reaches the seam once, so two calls make two reboots.
        QCOMPARE(env.nReboots, 2);
    }
};

// These tests need no GUI, so a console test main suffices.
QTEST_GUILESS_MAIN(TestDeviceInfo)
#include "test_deviceinfo.moc"
