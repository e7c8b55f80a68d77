// Helpers for the monitor tests: a gate that steps the monitor one pass at a time in
// place of its sleeps, and a log of the signals as the GUI thread receives them.
#pragma once

#include "service/StateMonitorThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// Stops the test function when a helper has already failed.
#define RUN(call)                                                                               \
    do {                                                                                        \
        call;                                                                                   \
        if (QTest::currentTestFailed())                                                         \
            return;                                                                             \
    } while (false)

namespace monitortest {

using Pause = StateMonitorThread::Pause;

// Replaces the monitor's pauses. A pause between passes or while the device flag is busy
// blocks until the test lets the monitor go on; a pause inside a pass returns at once.
// Every pause is recorded. Nothing waits on a clock: the monitor only moves when told.
class PassGate {
public:
    struct Record {
        Pause kind;
        int nSeconds;
        bool operator==(const Record &) const = default;
    };

    StateMonitorThread::Sleeper sleeper()
    {
        return [this](Pause kind, int nSeconds) { pause(kind, nSeconds); };
    }

    // Waits (bounded, so that a broken monitor fails rather than hangs the run) until the
    // monitor stands at its first blocking pause.
    bool waitFirstStop()
    {
        std::unique_lock locker(m_lock);
        return m_changed.wait_for(locker, kLimit, [this] { return m_nArrivals > 0; });
    }

    // Lets the monitor leave the pause where it stands and waits until it stands at the
    // next blocking one: one whole pass, or one more try at a busy flag.
    bool step()
    {
        std::unique_lock locker(m_lock);
        const int nArrived = m_nArrivals;
        ++m_nTokens;
        m_changed.notify_all();
        return m_changed.wait_for(locker, kLimit, [&] { return m_nArrivals > nArrived; });
    }

    // From now on no pause blocks (for stopping the monitor).
    void open()
    {
        {
            std::lock_guard locker(m_lock);
            m_bOpen = true;
        }
        m_changed.notify_all();
    }

    // The pauses recorded since the last call.
    std::vector<Record> takeRecords()
    {
        std::lock_guard locker(m_lock);
        std::vector<Record> records;
        records.swap(m_records);
        return records;
    }

    // The pause at which the monitor stands now.
    Record current()
    {
        std::lock_guard locker(m_lock);
        return m_current;
    }

private:
    static constexpr std::chrono::seconds kLimit{60};

    void pause(Pause kind, int nSeconds)
    {
        std::unique_lock locker(m_lock);
        m_records.push_back({kind, nSeconds});
        if (kind == Pause::HoldingDevice || m_bOpen)
            return;
        m_current = {kind, nSeconds};
        ++m_nArrivals;
        m_changed.notify_all();
        m_changed.wait(locker, [this] { return m_bOpen || m_nTokens > 0; });
        if (m_nTokens > 0)
            --m_nTokens;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Record> m_records;
    Record m_current{Pause::BetweenPasses, 0};
    int m_nArrivals = 0;
    int m_nTokens = 0;
    bool m_bOpen = false;
};

// One signal as the GUI thread received it.
struct Received {
    enum Kind { StateChanged, SmartChanged, SensorsChanged, Fault } kind = StateChanged;
    bool bUpdate = false;
    KV900_EVENTBATCH batch;
    int nEvent = 0;
    int nController = -1;
    int nFault = 0;
};

// Receives the monitor's signals in this (the test's) thread through queued connections,
// exactly as the main window does.
class SignalLog {
public:
    explicit SignalLog(StateMonitorThread &monitor)
    {
        QObject::connect(&monitor, &StateMonitorThread::controllerStateChanged, &m_receiver,
                         [this](bool bUpdate, const KV900_EVENTBATCH &batch, unsigned char nEvent) {
                             Received &r = add(Received::StateChanged);
                             r.bUpdate = bUpdate;
                             r.batch = batch;
                             r.nEvent = nEvent;
                         });
        QObject::connect(&monitor, &StateMonitorThread::SmartInfoChanged, &m_receiver,
                         [this] { add(Received::SmartChanged); });
        QObject::connect(&monitor, &StateMonitorThread::SystemInfoChanged, &m_receiver,
                         [this] { add(Received::SensorsChanged); });
        QObject::connect(&monitor, &StateMonitorThread::SystemInfoFault, &m_receiver,
                         [this](unsigned char nController, unsigned char nFault) {
                             Received &r = add(Received::Fault);
                             r.nController = nController;
                             r.nFault = nFault;
                         });
    }

    // Delivers what the monitor has posted so far and hands it over, oldest first.
    std::vector<Received> take()
    {
        QCoreApplication::sendPostedEvents();
        std::vector<Received> log;
        log.swap(m_log);
        return log;
    }

private:
    Received &add(Received::Kind kind)
    {
        m_log.emplace_back();
        m_log.back().kind = kind;
        return m_log.back();
    }

    QObject m_receiver;
    std::vector<Received> m_log;
};

// A readable line per signal, for failure messages.
inline QString describe(const std::vector<Received> &log)
{
    QString szText;
    for (const Received &r : log) {
        switch (r.kind) {
        case Received::StateChanged:
            szText += QStringLiteral("controllerStateChanged(%1, %2 records) ").arg(r.bUpdate).arg(r.nEvent);
            break;
        case Received::SmartChanged:
            szText += QStringLiteral("SmartInfoChanged ");
            break;
        case Received::SensorsChanged:
            szText += QStringLiteral("SystemInfoChanged ");
            break;
        case Received::Fault:
            szText += QStringLiteral("SystemInfoFault(%1, 0x%2) ").arg(r.nController).arg(r.nFault, 0, 16);
            break;
        }
    }
    return szText;
}

// True when the batch is a controller-change notice: one record with one event of code 23.
inline bool isChangeNotice(const Received &r)
{
    return r.kind == Received::StateChanged && r.nEvent == 1 && r.batch.size() == 1 && r.batch[0].nEventCount == 1
           && r.batch[0].events[0].nCode == EV_CONTROLLER_CHANGED;
}

} // namespace monitortest
