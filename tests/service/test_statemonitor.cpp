// The state monitor against the in-process emulated chip, stepped one pass at a time: what
// each pass sends to the GUI thread and in which order, how it sleeps, retries and waits
// for the device-access flag, and how it stops.
#include "tests/service/ServiceFixtures.h"
#include "test_statemonitor_support.h"

#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"
#include "platform/Clock.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

using namespace monitortest;
using emulator::Rail;

namespace {

const char *const kPattern = "/emu/monitor/rdisk%d";

// RAID states as the chip reports them.
constexpr int kRaidDegraded = 1;
constexpr int kRaidNormal = 3;

// nEnclosures enclosures, each with a RAID 5 over ports 0-2 and free disks at ports 3 and 4.
std::string scenario(int nEnclosures)
{
    std::string szJson = R"({ "enclosures": [)";
    for (int e = 0; e < nEnclosures; ++e) {
        const std::string szE = std::to_string(e);
        szJson += e ? "," : "";
        szJson += R"({ "serial": ")" + std::to_string(0x4B560200 + e) + R"(",
          "disks": [ { "port": 0, "capacity": 32000 }, { "port": 1, "capacity": 32000 },
                     { "port": 2, "capacity": 32000 }, { "port": 3, "capacity": 32000 },
                     { "port": 4, "capacity": 32000 } ],
          "raids": [ { "slot": 0, "name": "Data )" + szE + R"(", "level": "RAID 5",
                       "members": [ { "port": 0, "size": 30000 }, { "port": 1, "size": 30000 },
                                    { "port": 2, "size": 30000 } ] } ],
          "volumes": [ { "node": )" + szE + R"(, "sizeMiB": 16 } ] })";
    }
    return szJson + "] }";
}


int CountSmartReads(const std::vector<emulator::CommandRecord> &log)
{
    int n = 0;
    for (const emulator::CommandRecord &command : log)
        n += command.nGroup == 2 && command.nCode == 3;
    return n;
}

} // namespace

class TestStateMonitor : public QObject {
    Q_OBJECT

    std::unique_ptr<emulator::InProcessEmulator> emu;
    std::unique_ptr<CKirsaRaidAPI> api;
    std::unique_ptr<PassGate> gate;
    std::unique_ptr<StateMonitorThread> monitor;
    std::unique_ptr<SignalLog> log;

    // The program's start-up order: discovery, the sensor read that fills the cache, the
    // arrival flag raised as the arrival thread raises it when it arms, then the monitor,
    // which is left standing at its first sleep.
    void startMonitor(int nEnclosures, const std::function<void()> &beforeSensorRead = {})
    {
        emu = std::make_unique<emulator::InProcessEmulator>(scenario(nEnclosures), kPattern);
        qputenv("KIRSA_RAW_DEVICE_PATTERN", kPattern);
        platform::setSleepHook([this](std::chrono::microseconds d) { emu->clock().advance(d); });
        api = std::make_unique<CKirsaRaidAPI>();
        api->InitVendorID(KV900_VENDOR_PRODUCT_ID);
        api->SetNotificationFlag(true);
        const uchar nCount = api->InitializeAllControllerInfo();
        QCOMPARE(int(nCount), nEnclosures);
        if (beforeSensorRead)
            beforeSensorRead();
        api->GetSystemInfo(nCount);
        api->SetNotificationFlag(true);

        gate = std::make_unique<PassGate>();
        monitor = std::make_unique<StateMonitorThread>(nullptr, *api);
        monitor->setSleeper(gate->sleeper());
        log = std::make_unique<SignalLog>(*monitor);
        monitor->start();
        QVERIFY(gate->waitFirstStop());
        QCOMPARE(gate->takeRecords(), (std::vector<PassGate::Record>{{Pause::BetweenPasses, 4}}));
    }

    // Runs the first pass, which re-discovers and sends the controller-change notice.
    void runFirstPass()
    {
        QVERIFY(gate->step());
        const std::vector<Received> first = log->take();
        QVERIFY2(first.size() == 1 && isChangeNotice(first[0]) && first[0].bUpdate, qPrintable(describe(first)));
        gate->takeRecords();
    }

    void stepExpecting(const std::vector<Received::Kind> &kinds, std::vector<Received> &received,
                       bool bFlagFreeAfter = true)
    {
        QVERIFY(gate->step());
        received = log->take();
        bool bMatch = received.size() == kinds.size();
        for (size_t i = 0; bMatch && i < kinds.size(); ++i)
            bMatch = received[i].kind == kinds[i];
        QVERIFY2(bMatch, qPrintable(describe(received)));
        // Between passes the monitor holds nothing.
        if (bFlagFreeAfter)
            QVERIFY(!api->IsHandleLocked());
    }

private slots:
    void cleanup()
    {
        if (monitor) {
            monitor->requestStop();
            gate->open();
            QVERIFY(monitor->wait(60000));
        }
        log.reset();
        monitor.reset();
        gate.reset();
        platform::setSleepHook({});
        api.reset();
        emu.reset();
        qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
    }

    void firstPassReportsFaultsAlreadyPresentThenRediscovers()
    {
        RUN(startMonitor(2, [this] {
            emu->enclosure(1).setAlarms(KV900_ALARM_FAN);
            emu->enclosure(1).setRail(Rail::Volt12, 14000);
        }));
        std::vector<Received> received;
        RUN(stepExpecting({Received::Fault, Received::StateChanged}, received));
        // Found at start: no 0x80. Voltage with the +12 V rail (0x40), and the fan.
        QCOMPARE(received[0].nController, 1);
        QCOMPARE(received[0].nFault, 0x01 | 0x40 | 0x02);
        QVERIFY(isChangeNotice(received[1]));
        QVERIFY(received[1].bUpdate);
        QCOMPARE(int(api->GetControllerCount()), 2);
        // The re-discovery settles for a second with the flag held, then the next pass waits 4.
        QCOMPARE(gate->takeRecords(), (std::vector<PassGate::Record>{{Pause::HoldingDevice, 1},
                                                                     {Pause::BetweenPasses, 4}}));

        // The faults stand, but they are not new: later passes send nothing.
        for (int i = 0; i < 3; ++i)
            RUN(stepExpecting({}, received));
    }

    void sensorChangesFoundByAPass_data()
    {
        QTest::addColumn<int>("nRail12AtStart");
        QTest::addColumn<QString>("szChange");
        QTest::addColumn<int>("nValue");
        QTest::addColumn<int>("nExpected"); // fault byte, or 0x80 for SystemInfoChanged

        QTest::newRow("+12 V rail fails") << 12000 << "rail12" << 14000 << (0x01 | 0x40 | 0x80);
        QTest::newRow("+3.3 V rail fails") << 12000 << "rail3.3" << 2500 << (0x01 | 0x10 | 0x80);
        QTest::newRow("+5 V rail fails beside a failed +12 V") << 14000 << "rail5" << 6000 << (0x01 | 0x20 | 0x80);
        QTest::newRow("fan alarm") << 12000 << "alarms" << int(KV900_ALARM_FAN) << (0x02 | 0x80);
        QTest::newRow("temperature alarm") << 12000 << "alarms" << int(KV900_ALARM_TEMPERATURE) << (0x04 | 0x80);
        QTest::newRow("reading changes, no alarm") << 12000 << "temperature" << 45 << 0x80;
        QTest::newRow("reading changes, rail still failed") << 14000 << "temperature" << 45 << 0x80;
    }

    void sensorChangesFoundByAPass()
    {
        QFETCH(int, nRail12AtStart);
        QFETCH(QString, szChange);
        QFETCH(int, nValue);
        QFETCH(int, nExpected);
        RUN(startMonitor(1, [&] { emu->enclosure(0).setRail(Rail::Volt12, uint32_t(nRail12AtStart)); }));
        QVERIFY(gate->step());
        log->take(); // the first pass: notice, and the start-up fault report where there is one

        emulator::Enclosure &enclosure = emu->enclosure(0);
        if (szChange == QLatin1String("rail12"))
            enclosure.setRail(Rail::Volt12, uint32_t(nValue));
        else if (szChange == QLatin1String("rail3.3"))
            enclosure.setRail(Rail::Volt3_3, uint32_t(nValue));
        else if (szChange == QLatin1String("rail5"))
            enclosure.setRail(Rail::Volt5, uint32_t(nValue));
        else if (szChange == QLatin1String("alarms"))
            enclosure.setAlarms(uint8_t(nValue));
        else
            enclosure.setTemperature(uint8_t(nValue));

        std::vector<Received> received;
        if (nExpected == 0x80) {
            RUN(stepExpecting({Received::SensorsChanged}, received));
        } else {
            RUN(stepExpecting({Received::Fault}, received));
            QCOMPARE(received[0].nController, 0);
            QCOMPARE(received[0].nFault, nExpected);
        }
        HW_MONITOR_INFO cached;
        QVERIFY(api->GetSystemInfoCopy(0, &cached));
        QCOMPARE(int(cached.bValid), 1);
        // Stored: the same reading is no news on the next pass.
        RUN(stepExpecting({}, received));
    }

    void aFailedSensorReadKeepsTheLastRecord()
    {
        RUN(startMonitor(1, [this] { emu->enclosure(0).setAlarms(KV900_ALARM_FAN); }));
        std::vector<Received> received;
        RUN(stepExpecting({Received::Fault, Received::StateChanged}, received));
        QCOMPARE(received[0].nFault, 0x02);

        // The enclosure stops answering for a pass: nothing is news, the record stays.
        QVERIFY(emu->enclosure(0).setVolumeFault(0, emulator::IoFault::Open, 1000).empty());
        RUN(stepExpecting({}, received));
        HW_MONITOR_INFO cached;
        QVERIFY(api->GetSystemInfoCopy(0, &cached));
        QCOMPARE(int(cached.bValid), 1);
        QCOMPARE(int(cached.nAlarm), int(KV900_ALARM_FAN));
        // Back again with the same alarm: it is not reported a second time.
        emu->enclosure(0).clearFaults();
        RUN(stepExpecting({}, received));
        RUN(stepExpecting({}, received));
        // A sensor read at start-up that fails keeps the record as well.
        QVERIFY(emu->enclosure(0).setVolumeFault(0, emulator::IoFault::Open, 1000).empty());
        api->GetSystemInfo(1);
        emu->enclosure(0).clearFaults();
        QVERIFY(api->GetSystemInfoCopy(0, &cached));
        QCOMPARE(int(cached.nAlarm), int(KV900_ALARM_FAN));
    }

    void eventsGoOutAsOneBatchAheadOfTheSensorSignals()
    {
        RUN(startMonitor(3));
        RUN(runFirstPass());

        // Controller 0 loses a RAID 5 member, controller 1's temperature changes, controller 2
        // raises its fan alarm. The batch goes out, the plain sensor change is not sent in a
        // pass with events, the new fault is, after the batch.
        QVERIFY(emu->enclosure(0).pullDisk(1).empty());
        emu->enclosure(1).setTemperature(45);
        emu->enclosure(2).setAlarms(KV900_ALARM_FAN);
        for (int e = 0; e < 3; ++e)
            emu->enclosure(e).clearCommandLog();
        std::vector<Received> received;
        RUN(stepExpecting({Received::StateChanged, Received::Fault}, received));

        const Received &batch = received[0];
        QVERIFY(batch.bUpdate);
        QCOMPARE(batch.nEvent, 1);
        QCOMPARE(batch.batch.size(), 1);
        const KV900_EVENTINFO &record = batch.batch[0];
        QVERIFY(record.nEventCount >= 1 && record.nEventCount <= KV900_MAX_EVENTS);
        QCOMPARE(record.events[0].nCode, int(EV_MEMBER_OUT_DEGRADED));
        QCOMPARE(int(record.events[0].nController), 0);
        QCOMPARE(int(record.events[0].nRaid), 0);
        QCOMPARE(int(record.events[0].nPort), 1);
        for (int i = 0; i < record.nEventCount; ++i)
            QCOMPARE(int(record.events[i].nController), 0);
        QVERIFY(fixture::IsZero(record.events + record.nEventCount, sizeof(EVENT_TYPE) * (KV900_MAX_EVENTS - record.nEventCount)));
        // The record carries the controller as it stood before; the cache holds it as it is now.
        QCOMPARE(int(record.prevController.raidPort[0].nState), kRaidNormal);
        QCOMPARE(int(record.prevController.sataPort[1].nState), int(KV900_DISK_RAID_PAGES));
        auto cached = std::make_unique<KV900_CONTROLLER_INFO>();
        QVERIFY(api->GetControllerInfoCopy(0, cached.get()));
        QCOMPARE(int(cached->ctrlRecord.raidPort[0].nState), kRaidDegraded);
        QCOMPARE(int(cached->ctrlRecord.sataPort[1].nState), 0);

        QCOMPARE(received[1].nController, 2);
        QCOMPARE(received[1].nFault, 0x02 | 0x80);
        // No SMART pass in a pass with events: the quiet controllers saw no SMART read.
        QCOMPARE(CountSmartReads(emu->enclosure(1).commandLog()), 0);
        QCOMPARE(CountSmartReads(emu->enclosure(2).commandLog()), 0);

        // A quiet pass with two plain sensor changes sends two SystemInfoChanged.
        emu->enclosure(1).setTemperature(46);
        emu->enclosure(2).setTemperature(47);
        RUN(stepExpecting({Received::SensorsChanged, Received::SensorsChanged}, received));

        // Kind 3 has nothing to fetch, yet the controller's sensors are still compared.
        QVERIFY(emu->enclosure(0).setNotificationByte(9, 0x40).empty());
        emu->enclosure(0).setTemperature(50);
        RUN(stepExpecting({Received::SensorsChanged}, received));
    }

    void smartTablesAreReadOnEveryTenthQuietPass()
    {
        RUN(startMonitor(1));
        RUN(runFirstPass()); // quiet pass 1: the notice is no event batch

        std::vector<Received> received;
        for (int nQuiet = 2; nQuiet <= 5; ++nQuiet)
            RUN(stepExpecting({}, received));
        // A pass with events does not count towards the ten.
        QVERIFY(emu->enclosure(0).pullDisk(4).empty());
        RUN(stepExpecting({Received::StateChanged}, received));
        QCOMPARE(int(received[0].batch[0].events[0].nCode), int(EV_DISK_UNPLUGGED));

        // Changed after that pass's full re-read, so only a SMART pass can see it.
        auto before = std::make_unique<KV900_CONTROLLER_INFO>();
        QVERIFY(api->GetControllerInfoCopy(0, before.get()));
        const SMART_ATTRIBUTE attribute = before->smartInfo.diskAttributes[0][0];
        QVERIFY(attribute.nID != 0);
        emulator::SmartEntry entry;
        entry.nId = attribute.nID;
        entry.nFlags = attribute.nFlags;
        entry.nCurrent = uint8_t(attribute.nCurrent - 7);
        entry.nWorst = uint8_t(attribute.nCurrent - 7);
        entry.nThreshold = attribute.nThreshold;
        QVERIFY(emu->enclosure(0).setSmartAttribute(0, entry).empty());
        auto cachedCurrent = [this] {
            auto info = std::make_unique<KV900_CONTROLLER_INFO>();
            api->GetControllerInfoCopy(0, info.get());
            return int(info->smartInfo.diskAttributes[0][0].nCurrent);
        };
        for (int nQuiet = 6; nQuiet <= 9; ++nQuiet)
            RUN(stepExpecting({}, received));
        QCOMPARE(cachedCurrent(), int(attribute.nCurrent));
        emu->enclosure(0).clearCommandLog();
        RUN(stepExpecting({Received::SmartChanged}, received)); // quiet pass 10
        QCOMPARE(cachedCurrent(), int(attribute.nCurrent) - 7);
        // Values and thresholds of each of the three RAID members.
        QCOMPARE(CountSmartReads(emu->enclosure(0).commandLog()), 2 * 3);
        // Unchanged tables are no news.
        for (int nQuiet = 11; nQuiet <= 20; ++nQuiet)
            RUN(stepExpecting({}, received));
    }

    void rediscoveryThatFindsNothing_data()
    {
        QTest::addColumn<bool>("bConfiguringBefore");
        QTest::addColumn<bool>("bConfiguringDuringSleep");
        QTest::addColumn<std::vector<int>>("holdingPauses");
        QTest::addColumn<int>("nNextSleep");
        QTest::addColumn<bool>("bSensorsKept");

        // Each held pause is one second: the settle after a configuration began, the retries,
        // the settle after the notice.
        QTest::newRow("idle: three retries, sensors cleared") << false << false << std::vector<int>{1, 1, 1, 1} << 4
                                                               << false;
        QTest::newRow("configuring: six retries, sensors kept") << true << false
                                                                 << std::vector<int>{1, 1, 1, 1, 1, 1, 1} << 1 << true;
        QTest::newRow("configuration began during the long sleep")
            << false << true << std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1} << 1 << true;
    }

    void rediscoveryThatFindsNothing()
    {
        QFETCH(bool, bConfiguringBefore);
        QFETCH(bool, bConfiguringDuringSleep);
        QFETCH(std::vector<int>, holdingPauses);
        QFETCH(int, nNextSleep);
        QFETCH(bool, bSensorsKept);
        RUN(startMonitor(1));
        RUN(runFirstPass());
        std::vector<Received> received;
        if (bConfiguringBefore) {
            api->SetRaidConfigureChange(true);
            RUN(stepExpecting({}, received));
            QCOMPARE(gate->current(), (PassGate::Record{Pause::BetweenPasses, 1}));
            gate->takeRecords();
        }
        if (bConfiguringDuringSleep)
            api->SetRaidConfigureChange(true);

        emu->unplug(0);
        api->SetNotificationFlag(true);
        RUN(stepExpecting({Received::StateChanged}, received));
        QVERIFY(isChangeNotice(received[0]));
        QVERIFY(!received[0].bUpdate);
        QCOMPARE(int(api->GetControllerCount()), 0);

        std::vector<PassGate::Record> expected;
        for (int nSeconds : holdingPauses)
            expected.push_back({Pause::HoldingDevice, nSeconds});
        expected.push_back({Pause::BetweenPasses, nNextSleep});
        QCOMPARE(gate->takeRecords(), expected);

        HW_MONITOR_INFO sensors;
        QVERIFY(api->GetSystemInfoCopy(0, &sensors));
        QCOMPARE(sensors.bValid == 1, bSensorsKept);
        if (!bSensorsKept)
            QVERIFY(fixture::IsZero(&sensors, sizeof sensors));

        // The enclosure comes back: the next arrival gives a notice that finds it. Cleared
        // sensor records differ from the first fresh reading, which is then sent as a change.
        emu->plug(0);
        api->SetNotificationFlag(true);
        if (bSensorsKept)
            RUN(stepExpecting({Received::StateChanged}, received));
        else
            RUN(stepExpecting({Received::StateChanged, Received::SensorsChanged}, received));
        QVERIFY(isChangeNotice(received[0]));
        QVERIFY(received[0].bUpdate);
        QCOMPARE(int(api->GetControllerCount()), 1);
    }

    void aRetryThatFindsTheEnclosureEndsTheRetries()
    {
        RUN(startMonitor(1));
        monitor->requestStop();
        gate->open();
        QVERIFY(monitor->wait(60000));
        log->take();

        // The enclosure is gone at the first scan and back before the second retry: each
        // retry scans the disks afresh, and the first that finds a controller is the last.
        emu->unplug(0);
        StateMonitorThread retrying(nullptr, *api);
        SignalLog retryLog(retrying);
        std::vector<PassGate::Record> pauses; // monitor thread only until wait() below
        retrying.setSleeper([&](Pause kind, int nSeconds) {
            pauses.push_back({kind, nSeconds});
            if (kind == Pause::HoldingDevice && pauses.size() == 3)
                emu->plug(0);
            if (kind == Pause::HoldingDevice && pauses.size() == 4)
                retrying.requestStop();
        });
        retrying.start();
        QVERIFY(retrying.wait(60000));
        const std::vector<Received> received = retryLog.take();
        QVERIFY2(!received.empty() && isChangeNotice(received[0]), qPrintable(describe(received)));
        QVERIFY(received[0].bUpdate);
        QCOMPARE(int(api->GetControllerCount()), 1);
        // The long sleep, two retries, the settle after the notice.
        DeviceAccessGuard settled(*api); // orders the monitor's writes before these reads
        QVERIFY(settled.owns());
        QCOMPARE(pauses, (std::vector<PassGate::Record>{{Pause::BetweenPasses, 4}, {Pause::HoldingDevice, 1},
                                                        {Pause::HoldingDevice, 1}, {Pause::HoldingDevice, 1}}));
    }

    void withoutControllersPassesSendNothing()
    {
        RUN(startMonitor(1));
        emu->unplug(0);
        std::vector<Received> received;
        RUN(stepExpecting({Received::StateChanged}, received)); // pass 1: the notice, no controller
        QVERIFY(!received[0].bUpdate);
        for (int nPass = 2; nPass <= 9; ++nPass) {
            gate->takeRecords();
            RUN(stepExpecting({}, received));
            QCOMPARE(gate->takeRecords(), (std::vector<PassGate::Record>{{Pause::BetweenPasses, 4}}));
        }
        // Every one of the nine passes advanced the SMART pacing: this call is the tenth.
        QVERIFY(api->IsUpdateSMARTInfo());
    }

    void waitsForTheDeviceFlagAndMayStopWhileWaiting()
    {
        RUN(startMonitor(1));
        RUN(runFirstPass());

        QVERIFY(emu->enclosure(0).pullDisk(3).empty());
        auto worker = std::make_unique<DeviceAccessGuard>(*api);
        QVERIFY(worker->owns());
        std::vector<Received> received;
        for (int nTry = 0; nTry < 3; ++nTry) {
            RUN(stepExpecting({}, received, false));
            QCOMPARE(gate->current(), (PassGate::Record{Pause::AwaitingDevice, 1}));
        }
        worker.reset();
        RUN(stepExpecting({Received::StateChanged}, received));
        QCOMPARE(int(received[0].batch[0].events[0].nCode), int(EV_DISK_UNPLUGGED));
        QCOMPARE(gate->current(), (PassGate::Record{Pause::BetweenPasses, 4}));

        // A stop while the flag is busy elsewhere ends the loop without a pass and without
        // touching the holder's flag.
        QVERIFY(emu->enclosure(0).pullDisk(4).empty());
        worker = std::make_unique<DeviceAccessGuard>(*api);
        QVERIFY(gate->step());
        QCOMPARE(gate->current(), (PassGate::Record{Pause::AwaitingDevice, 1}));
        monitor->requestStop();
        gate->open();
        QVERIFY(monitor->wait(60000));
        QVERIFY(log->take().empty());
        QVERIFY(api->IsHandleLocked());
        worker.reset();
        QVERIFY(!api->IsHandleLocked());
    }

    void aStopInsideAPassLetsThePassFinish()
    {
        RUN(startMonitor(1));
        monitor->requestStop();
        gate->open();
        QVERIFY(monitor->wait(60000));
        QVERIFY(log->take().empty()); // stopped in its first sleep: no pass at all

        // A stop that arrives while the pass holds the flag: the pass still sends its notice
        // and its events and releases the flag, and no further pass starts.
        StateMonitorThread second(nullptr, *api);
        SignalLog secondLog(second);
        std::atomic<int> nBetween = 0;
        std::atomic<int> nHolding = 0;
        second.setSleeper([&](Pause kind, int) {
            if (kind == Pause::HoldingDevice) {
                ++nHolding;
                second.requestStop();
            } else {
                ++nBetween;
            }
        });
        QVERIFY(emu->enclosure(0).pullDisk(4).empty());
        api->SetNotificationFlag(true);
        second.start();
        QVERIFY(second.wait(60000));
        const std::vector<Received> received = secondLog.take();
        QVERIFY2(received.size() == 2 && isChangeNotice(received[0]), qPrintable(describe(received)));
        QCOMPARE(int(received[1].batch[0].events[0].nCode), int(EV_DISK_UNPLUGGED));
        QCOMPARE(nBetween.load(), 1);
        QCOMPARE(nHolding.load(), 1);
        QVERIFY(!api->IsHandleLocked());
    }

    void aStopEndsTheSleepBetweenPasses_data()
    {
        QTest::addColumn<bool>("bAwaitingDevice");
        QTest::newRow("sleep between passes") << false;
        QTest::newRow("waiting for a busy flag") << true;
    }

    void aStopEndsTheSleepBetweenPasses()
    {
        QFETCH(bool, bAwaitingDevice);
        RUN(startMonitor(1));
        auto worker = std::make_unique<DeviceAccessGuard>(*api);
        if (!bAwaitingDevice)
            worker.reset();

        // The built-in pauses with an hour to the loop second: only the stop can end them.
        // The sleeper only tells the test that the monitor has entered its pause. The wait
        // bound below is a fail-safe against a hang, not a speed target.
        auto sleeping = std::make_unique<StateMonitorThread>(nullptr, *api);
        StateMonitorThread *pSleeping = sleeping.get();
        std::mutex entered;
        std::condition_variable enteredChanged;
        Pause enteredKind = Pause::HoldingDevice;
        int nEntered = 0;
        const Pause waitedKind = bAwaitingDevice ? Pause::AwaitingDevice : Pause::BetweenPasses;
        sleeping->setLoopSecond(std::chrono::hours(1));
        sleeping->setSleeper([&, pSleeping](Pause kind, int nSeconds) {
            {
                std::lock_guard locker(entered);
                enteredKind = kind;
                ++nEntered;
            }
            enteredChanged.notify_all();
            // The first sleep between passes is skipped, so that the flag wait is reached.
            if (bAwaitingDevice && kind == Pause::BetweenPasses)
                return;
            pSleeping->sleepLoopSeconds(kind, nSeconds);
        });
        sleeping->start();
        {
            std::unique_lock locker(entered);
            QVERIFY(enteredChanged.wait_for(locker, std::chrono::seconds(60),
                                            [&] { return nEntered > 0 && enteredKind == waitedKind; }));
        }
        sleeping->requestStop();
        QVERIFY(sleeping->wait(60000));
        {
            std::lock_guard locker(entered);
            QCOMPARE(nEntered, bAwaitingDevice ? 2 : 1);
        }
        sleeping.reset();
        QCOMPARE(api->IsHandleLocked(), bAwaitingDevice);
        worker.reset();
        QVERIFY(!api->IsHandleLocked());

        // The destructor of a sleeping monitor stops it and waits.
        auto destroyed = std::make_unique<StateMonitorThread>(nullptr, *api);
        destroyed->setLoopSecond(std::chrono::hours(1));
        destroyed->start();
        destroyed.reset();
    }

    void passCounterWrapsWithoutRepeatingTheStartReport()
    {
        RUN(startMonitor(1, [this] { emu->enclosure(0).setAlarms(KV900_ALARM_TEMPERATURE); }));
        monitor->requestStop();
        gate->open();
        QVERIFY(monitor->wait(60000));
        log->take();

        // The counter runs 1..2001 and starts over at 1: 2100 passes never see 0 again.
        StateMonitorThread looping(nullptr, *api);
        SignalLog loopLog(looping);
        int nPasses = 0;
        looping.setSleeper([&](Pause kind, int) {
            if (kind == Pause::BetweenPasses && ++nPasses > 2100)
                looping.requestStop();
        });
        looping.start();
        QVERIFY(looping.wait(600000));
        const std::vector<Received> received = loopLog.take();
        QVERIFY2(received.size() == 2, qPrintable(describe(received)));
        QCOMPARE(int(received[0].kind), int(Received::Fault));
        QCOMPARE(received[0].nFault, 0x04);
        QVERIFY(isChangeNotice(received[1]));
    }
};

QTEST_GUILESS_MAIN(TestStateMonitor)
#include "test_statemonitor.moc"
