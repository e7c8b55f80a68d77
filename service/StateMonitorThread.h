// Watches every controller in the background: re-discovers after arrivals and removals,
// fetches controller events, keeps the service's cache, sensor records and SMART tables
// current, and tells the GUI thread what changed through queued signals.
#pragma once

#include "service/KirsaRaidAPI.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <chrono>

// One pass's event batch, carried to the GUI thread by value.
using KV900_EVENTBATCH = QList<KV900_EVENTINFO>;
Q_DECLARE_METATYPE(KV900_EVENTINFO)

class StateMonitorThread : public QThread {
    Q_OBJECT
public:
    explicit StateMonitorThread(QObject *parent = nullptr, CKirsaRaidAPI &api = g_KirsaRaidAPI);
    ~StateMonitorThread() override;

    // Asks the loop to end after the current pass; a pause between passes ends at once.
    void requestStop();

    // Length of one "second" of the loop's pauses; tests shorten it.
    void setSecond(std::chrono::milliseconds second) { m_second = second; }

signals:
    // bUpdate is false only for a controller-change notice after which no controller is
    // known. The batch holds one record per controller with events, in index order; a
    // controller-change notice is one record with one event of code 23.
    void controllerStateChanged(bool bUpdate, KV900_EVENTBATCH eventsInfo, unsigned char nEvent);
    void RebuildProgressChanged(unsigned char nControllerID, unsigned char nRaidPort);
    void SmartInfoChanged();
    void SystemInfoChanged();
    void SystemInfoFault(unsigned char nControllerID, unsigned char nFault);

protected:
    void run() override;

private:
    // Sleeps `seconds` loop seconds; returns false at once when a stop was asked for and
    // `bInterruptible` is set.
    bool pause(int seconds, bool bInterruptible);
    bool stopRequested();
    void reportFaultsAlreadyPresent();
    void rediscover();
    void pollControllers();

    CKirsaRaidAPI &m_api;
    int m_nPass = 0;
    std::chrono::milliseconds m_second{1000};
    unsigned char m_marks[KV900_MAX_CONTROLLERS] = {};

    QMutex m_stopLock;
    QWaitCondition m_stopWake;
    bool m_bStop = false;
};
