// The state monitor end to end: the emulator daemon serves four enclosures as real device
// files, its control socket changes them between two passes, and the monitor, stepped
// one pass at a time, reports what the GUI thread must hear.
#include "test_statemonitor_support.h"

#include "controller/kv900_protocol.h"
#include "service/NotificationThread.h"
#include "tests/support/EmulatorDaemon.h"

#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace monitortest;

namespace {

// Four enclosures, each a RAID 5 over ports 0-2 with free disks at ports 3 and 4.
QByteArray fourEnclosures()
{
    QByteArray json = R"({ "enclosures": [)";
    for (int e = 0; e < 4; ++e) {
        const QByteArray szE = QByteArray::number(e);
        json += e ? "," : "";
        json += R"({ "name": "enc)" + szE + R"(",
          "disks": [ { "port": 0, "capacity": 32000 }, { "port": 1, "capacity": 32000 },
                     { "port": 2, "capacity": 32000 }, { "port": 3, "capacity": 32000 },
                     { "port": 4, "capacity": 32000 } ],
          "raids": [ { "slot": 0, "name": "Data )" + szE + R"(", "level": "RAID 5",
                       "members": [ { "port": 0, "size": 30000 }, { "port": 1, "size": 30000 },
                                    { "port": 2, "size": 30000 } ] } ],
          "volumes": [ { "node": )" + szE + R"(, "sizeMiB": 16, "template": "gpt" } ] })";
    }
    return json + "] }";
}

struct ExpectedEvent {
    int nCode;
    int nRaid;
    int nPort;
};

// Counts the arrival thread's raises of the arrival flag, so that a test can wait for one.
class RaiseCounter {
public:
    void raise(CKirsaRaidAPI &api)
    {
        api.SetNotificationFlag(true);
        {
            std::lock_guard locker(m_lock);
            ++m_nRaised;
        }
        m_changed.notify_all();
    }
    // Bounded so that a broken arrival thread fails the test instead of hanging it.
    bool waitBeyond(int nSeen)
    {
        std::unique_lock locker(m_lock);
        return m_changed.wait_for(locker, std::chrono::seconds(30), [&] { return m_nRaised > nSeen; });
    }
    int raised()
    {
        std::lock_guard locker(m_lock);
        return m_nRaised;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_nRaised = 0;
};

} // namespace

class TestStateMonitorE2E : public QObject {
    Q_OBJECT

    std::unique_ptr<emutest::EmulatorDaemon> daemon;
    std::unique_ptr<CKirsaRaidAPI> api;
    std::unique_ptr<PassGate> gate;
    std::unique_ptr<StateMonitorThread> monitor;
    std::unique_ptr<SignalLog> log;
    std::unique_ptr<RaiseCounter> raises;
    std::unique_ptr<NotificationThread> arrivals;

    void control(const QString &szCommand)
    {
        const QString szReply = daemon->control(szCommand);
        QVERIFY2(szReply.startsWith(QLatin1String("ok")), qPrintable(szCommand + QStringLiteral(": ") + szReply));
    }

    // The program's start-up against the daemon: discovery, the sensor read, the arrival
    // thread (which raises the flag as it arms), then the monitor, which runs its first pass.
    void startAll()
    {
        daemon = std::make_unique<emutest::EmulatorDaemon>();
        QVERIFY2(daemon->startWithJson(fourEnclosures()), qPrintable(daemon->errorString()));
        qputenv("KIRSA_RAW_DEVICE_PATTERN", QFile::encodeName(daemon->nodePattern()));
        api = std::make_unique<CKirsaRaidAPI>();
        api->InitVendorID(KV900_VENDOR_PRODUCT_ID);
        api->SetNotificationFlag(true);
        const uchar nCount = api->InitializeAllControllerInfo();
        QCOMPARE(int(nCount), 4);
        api->GetSystemInfo(nCount);

        raises = std::make_unique<RaiseCounter>();
        arrivals = std::make_unique<NotificationThread>();
        arrivals->setRaiseFlag([this] { raises->raise(*api); });
        arrivals->start();
        QVERIFY(raises->waitBeyond(0));

        gate = std::make_unique<PassGate>();
        monitor = std::make_unique<StateMonitorThread>(nullptr, *api);
        monitor->setSleeper(gate->sleeper());
        log = std::make_unique<SignalLog>(*monitor);
        monitor->start();
        QVERIFY(gate->waitFirstStop());
        QVERIFY(gate->step());
        const std::vector<Received> first = log->take();
        QVERIFY2(first.size() == 1 && isChangeNotice(first[0]) && first[0].bUpdate, qPrintable(describe(first)));
    }

    void step(std::vector<Received> &received)
    {
        QVERIFY(gate->step());
        received = log->take();
        QVERIFY(!api->IsHandleLocked());
    }

    static void checkEvents(const KV900_EVENTINFO &record, int nController, const std::vector<ExpectedEvent> &expected)
    {
        QCOMPARE(int(record.nEventCount), int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const EVENT_TYPE &event = record.events[i];
            const QByteArray szAt = "event " + QByteArray::number(int(i));
            QVERIFY2(event.nCode == expected[i].nCode, szAt.constData());
            QVERIFY2(event.nController == nController, szAt.constData());
            QVERIFY2(event.nRaid == expected[i].nRaid, szAt.constData());
            QVERIFY2(event.nPort == expected[i].nPort, szAt.constData());
        }
    }

private slots:
    void init()
    {
        EMUTEST_REQUIRE_FUSE();
#if defined(__SANITIZE_THREAD__)
        QSKIP("the emulator daemon dies under ThreadSanitizer (threads started after a fork)");
#endif
        RUN(startAll());
    }

    void cleanup()
    {
        if (monitor) {
            monitor->requestStop();
            gate->open();
            QVERIFY(monitor->wait(60000));
        }
        arrivals.reset(); // stops and waits
        log.reset();
        monitor.reset();
        gate.reset();
        raises.reset();
        api.reset();
        if (daemon)
            daemon->stop();
        daemon.reset();
        qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
    }

    void pluggingAnEnclosureYieldsTheChangeNotice()
    {
        std::vector<Received> received;
        for (const auto &[szCommand, nControllers] :
             {std::pair{QStringLiteral("unplug enc2"), 3}, std::pair{QStringLiteral("plug enc2"), 4}}) {
            const int nSeen = raises->raised();
            RUN(control(szCommand));
            // The arrival thread notices the device files come or go and raises the flag.
            QVERIFY2(raises->waitBeyond(nSeen), qPrintable(szCommand));
            RUN(step(received));
            QVERIFY2(!received.empty() && isChangeNotice(received[0]), qPrintable(describe(received)));
            QVERIFY(received[0].bUpdate);
            QCOMPARE(int(api->GetControllerCount()), nControllers);
        }
        // Nothing changed since: no further notice.
        RUN(step(received));
        QVERIFY2(received.empty(), qPrintable(describe(received)));
    }

    void aDiskPulledFromARaid5IsReportedInTheNextPass()
    {
        RUN(control(QStringLiteral("pull-disk enc1 2")));
        std::vector<Received> received;
        RUN(step(received));
        QVERIFY2(received.size() == 1 && received[0].kind == Received::StateChanged, qPrintable(describe(received)));
        QVERIFY(received[0].bUpdate);
        QCOMPARE(received[0].nEvent, 1);
        QCOMPARE(received[0].batch.size(), 1);
        const KV900_EVENTINFO &record = received[0].batch[0];
        RUN(checkEvents(record, 1, {{EV_MEMBER_OUT_DEGRADED, 0, 2}}));
        QCOMPARE(int(record.prevController.raidPort[0].nState), 3); // Normal before
        auto cached = std::make_unique<KV900_CONTROLLER_INFO>();
        QVERIFY(api->GetControllerInfoCopy(1, cached.get()));
        QCOMPARE(int(cached->ctrlRecord.raidPort[0].nState), 1); // Degraded now
        QCOMPARE(int(cached->ctrlRecord.sataPort[2].nState), 0);
    }

    void aNewlyFailingRailIsReportedWithItsBit()
    {
        std::vector<Received> received;
        // Rail bits: 0x10 +3.3 V, 0x20 +5 V, 0x40 +12 V; a rail already failed adds nothing.
        for (const auto &[szCommand, nFault] : {std::pair{QStringLiteral("rail enc3 12 14000"), 0x01 | 0x40 | 0x80},
                                                std::pair{QStringLiteral("rail enc3 5 6000"), 0x01 | 0x20 | 0x80},
                                                std::pair{QStringLiteral("rail enc3 3.3 2500"), 0x01 | 0x10 | 0x80}}) {
            RUN(control(szCommand));
            RUN(step(received));
            QVERIFY2(received.size() == 1 && received[0].kind == Received::Fault, qPrintable(describe(received)));
            QCOMPARE(received[0].nController, 3);
            QCOMPARE(received[0].nFault, nFault);
        }
    }

    void fourEnclosuresWithTenEventsEachGiveOneBatch()
    {
        // On every enclosure: errors on all five disks, then all five pulled. The three RAID
        // members leave a RAID that is Broken afterwards, the two free disks go, and the
        // chip reports the five error ports: ten events.
        for (int e = 0; e < 4; ++e) {
            for (int p = 0; p < 5; ++p)
                RUN(control(QStringLiteral("disk-errors enc%1 %2 1").arg(e).arg(p)));
            for (int p = 0; p < 5; ++p)
                RUN(control(QStringLiteral("pull-disk enc%1 %2").arg(e).arg(p)));
        }
        std::vector<Received> received;
        RUN(step(received));
        QVERIFY2(received.size() == 1 && received[0].kind == Received::StateChanged, qPrintable(describe(received)));
        QVERIFY(received[0].bUpdate);
        QCOMPARE(received[0].nEvent, 4);
        QCOMPARE(received[0].batch.size(), 4);
        const std::vector<ExpectedEvent> expected = {
            {EV_MEMBER_OUT_BROKEN, 0, 0}, {EV_MEMBER_OUT_BROKEN, 0, 1}, {EV_MEMBER_OUT_BROKEN, 0, 2},
            {EV_DISK_UNPLUGGED, 0, 3},    {EV_DISK_UNPLUGGED, 0, 4},    {EV_DISK_ERROR, 0, 0},
            {EV_DISK_ERROR, 0, 1},        {EV_DISK_ERROR, 0, 2},        {EV_DISK_ERROR, 0, 3},
            {EV_DISK_ERROR, 0, 4}};
        for (int c = 0; c < 4; ++c)
            RUN(checkEvents(received[0].batch[c], c, expected));
    }
};

QTEST_GUILESS_MAIN(TestStateMonitorE2E)
#include "test_statemonitor_e2e.moc"
