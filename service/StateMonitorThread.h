// Watches every controller in the background: re-discovers after arrivals and removals,
// fetches controller events, keeps the service's cache, sensor records and SMART tables
// current, and tells the GUI thread what changed through queued signals.
#pragma once

#include "service/KirsaRaidAPI.h"

#include <QList>
#include <QMetaType>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// One pass's event batch, carried to the GUI thread by value: the receiver owns its copy
// and the monitor refills its own buffer at once.
using KV900_EVENTBATCH = QList<KV900_EVENTINFO>;
Q_DECLARE_METATYPE(KV900_EVENTINFO)

class StateMonitorThread : public QThread {
    Q_OBJECT
public:
    // Where a pause of the loop falls. Only the first two may be cut short by a stop: inside
    // a pass the device-access flag is held and the pass runs to its end.
    enum class Pause {
        BetweenPasses,  // the pass rhythm: 4 seconds, 1 while a RAID configuration runs
        AwaitingDevice, // the flag is busy elsewhere; tried again after 1 second
        HoldingDevice,  // inside a pass: settling after a configuration or a re-discovery
    };
    // Waits nSeconds loop seconds. A replacement must return at once for BetweenPasses and
    // AwaitingDevice once requestStop() was called (it may ask stopRequested()).
    using Sleeper = std::function<void(Pause kind, int nSeconds)>;

    explicit StateMonitorThread(QObject *parent = nullptr, CKirsaRaidAPI &api = g_KirsaRaidAPI);
    // Asks the loop to stop and waits for it: the thread never outlives its object.
    ~StateMonitorThread() override;

    // Asks the loop to end after the current pass; a pause between passes ends at once.
    // Callable from any thread, also before start().
    void requestStop();
    bool stopRequested() const;

    // Both before start(): the length of a loop second for the built-in pauses, and a
    // replacement for all pauses (tests step passes with it).
    void setLoopSecond(std::chrono::milliseconds second) { m_second = second; }
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    // The built-in pause, in the monitor thread: nSeconds loop seconds, ended at once by a
    // stop unless the kind is HoldingDevice. A replacement sleeper may call it.
    void sleepLoopSeconds(Pause kind, int nSeconds);

signals:
    // A controller-change notice (one record, one event of code 23; bUpdate false when no
    // controller is left) or a pass's event batch (one record per controller with events,
    // in index order; bUpdate true). nEvent is the number of records.
    void controllerStateChanged(bool bUpdate, KV900_EVENTBATCH eventsInfo, unsigned char nEvent);
    // Declared for the main window's wiring; rebuild progress travels in the event batch.
    void RebuildProgressChanged(unsigned char nControllerID, unsigned char nRaidPort);
    void SmartInfoChanged();
    void SystemInfoChanged();
    // nFault: 0x01 voltage with the rail bits 0x08 << rail, 0x02 fan, 0x04 temperature;
    // 0x80 when the fault was found by this pass rather than present at start.
    void SystemInfoFault(unsigned char nControllerID, unsigned char nFault);

protected:
    void run() override;

private:
    // Returns false when a stop cut an interruptible pause short.
    bool pause(Pause kind, int nSeconds);
    void reportFaultsAlreadyPresent();
    void rediscover();
    void pollControllers();

    CKirsaRaidAPI &m_api;
    int m_nPass = 0; // 0 until the first pass, then 1 to 2001
    std::chrono::milliseconds m_second{1000};
    Sleeper m_sleeper;
    unsigned char m_marks[KV900_MAX_CONTROLLERS] = {};

    mutable std::mutex m_stopLock;
    std::condition_variable m_stopWake;
    bool m_bStop = false;
};
