#include "service/StateMonitorThread.h"

#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr unsigned char kMarkChanged = 0x80;
constexpr unsigned char kFaultVoltage = 0x01;
constexpr unsigned char kFaultRail0 = 0x08;
constexpr int kRails = 4;

constexpr int kPassSeconds = 4;
constexpr int kConfigurePassSeconds = 1;
constexpr int kRetries = 3;
constexpr int kConfigureRetries = 6;
// The pass counter runs from 1 to this value and starts over at 1, never at 0 again.
constexpr int kPassCounterTop = 2001;

} // namespace

StateMonitorThread::StateMonitorThread(QObject *parent, CKirsaRaidAPI &api) : QThread(parent), m_api(api)
{
    qRegisterMetaType<KV900_EVENTBATCH>("KV900_EVENTBATCH");
}

StateMonitorThread::~StateMonitorThread()
{
    requestStop();
    wait();
}

void StateMonitorThread::requestStop()
{
    {
        std::lock_guard locker(m_stopLock);
        m_bStop = true;
    }
    m_stopWake.notify_all();
}

bool StateMonitorThread::stopRequested() const
{
    std::lock_guard locker(m_stopLock);
    return m_bStop;
}

void StateMonitorThread::sleepLoopSeconds(Pause kind, int nSeconds)
{
    const auto total = m_second * nSeconds;
    if (kind == Pause::HoldingDevice) {
        // Inside a pass the wait runs whole: the flag is held and the pass must finish.
        std::this_thread::sleep_for(total);
        return;
    }
    std::unique_lock locker(m_stopLock);
    m_stopWake.wait_for(locker, total, [this] { return m_bStop; });
}

bool StateMonitorThread::pause(Pause kind, int nSeconds)
{
    if (m_sleeper)
        m_sleeper(kind, nSeconds);
    else
        sleepLoopSeconds(kind, nSeconds);
    return kind == Pause::HoldingDevice || !stopRequested();
}

void StateMonitorThread::run()
{
    while (!stopRequested()) {
        const bool bSleptShort = m_api.IsRaidConfigure();
        if (!pause(Pause::BetweenPasses, bSleptShort ? kConfigurePassSeconds : kPassSeconds))
            break;

        if (m_nPass == 0)
            reportFaultsAlreadyPresent();
        m_nPass = m_nPass >= kPassCounterTop ? 1 : m_nPass + 1;

        // Taken with the one test-and-set and released on every path out of this scope.
        // Waiting for it is the last point at which a stop ends the loop: nothing is held yet.
        DeviceAccessGuard guard(m_api);
        while (!guard.owns()) {
            if (!pause(Pause::AwaitingDevice, 1))
                return;
            guard.tryTake();
        }

        // A configuration that began while this pass slept its long sleep gets a second to settle.
        if (m_api.IsRaidConfigure() && !bSleptShort)
            pause(Pause::HoldingDevice, 1);

        if (m_api.IsControllerChanged())
            rediscover();

        pollControllers();
    }
}

void StateMonitorThread::reportFaultsAlreadyPresent()
{
    HW_MONITOR_INFO sensors[KV900_MAX_CONTROLLERS];
    m_api.GetSystemInfoTable(sensors);
    const uchar nCount = m_api.GetControllerCount();
    for (uchar j = 0; j < nCount && j < KV900_MAX_CONTROLLERS; ++j) {
        const HW_MONITOR_INFO &info = sensors[j];
        if (info.bValid != 1 || info.nAlarm == 0)
            continue;
        unsigned char nFault = info.nAlarm;
        if (info.nAlarm & kFaultVoltage) {
            for (int r = 0; r < kRails; ++r) {
                if ((info.nVoltPresent & info.nVoltFault) & (1u << r))
                    nFault |= static_cast<unsigned char>(kFaultRail0 << r);
            }
        }
        emit SystemInfoFault(j, nFault);
    }
}

void StateMonitorThread::rediscover()
{
    // The flag is raised again before every scan so that discovery really reads the raw
    // disks rather than answering from what it found last time.
    m_api.SetNotificationFlag(true);
    uchar nCount = m_api.InitializeAllControllerInfo();
    if (nCount == 0) {
        // An enclosure that has just been reconfigured may take a few seconds to come back.
        const int nRetries = m_api.IsRaidConfigure() ? kConfigureRetries : kRetries;
        for (int i = 0; i < nRetries && nCount == 0; ++i) {
            pause(Pause::HoldingDevice, 1);
            m_api.SetNotificationFlag(true);
            nCount = m_api.InitializeAllControllerInfo();
        }
    }
    // Sensor records survive an empty result while a configuration runs: the enclosure is
    // expected back.
    if (nCount == 0 && !m_api.IsRaidConfigure())
        m_api.ClearSystemInfo();

    KV900_EVENTINFO notice;
    std::memset(&notice, 0, sizeof notice);
    notice.nEventCount = 1;
    notice.events[0].nCode = EV_CONTROLLER_CHANGED;
    emit controllerStateChanged(nCount > 0, KV900_EVENTBATCH{notice}, 1);
    pause(Pause::HoldingDevice, 1);
}

void StateMonitorThread::pollControllers()
{
    std::memset(m_marks, 0, sizeof m_marks);
    KV900_EVENTBATCH batch;

    for (uchar j = 0; j < m_api.GetControllerCount() && j < KV900_MAX_CONTROLLERS; ++j) {
        // The notification read fills in the sensors only when the chip answered; a failed
        // read leaves the last known record, so an alarm that stands is not news again
        // at the next good read.
        HW_MONITOR_INFO cached;
        std::memset(&cached, 0, sizeof cached);
        m_api.GetSystemInfoCopy(j, &cached);
        HW_MONITOR_INFO fresh = cached;
        NOTIFICATION_GROUP group{};
        if (m_api.IsDiskOrRaidStatusChanged(j, &group, &fresh) && group.nGroup != KV900_NOTIFY_MISC) {
            KV900_EVENTINFO record;
            std::memset(&record, 0, sizeof record);
            uchar nCount = 0;
            m_api.GetControllerEvent(j, &record.prevController, &group, record.events, &nCount);
            // A controller that cannot be read leaves the count at 0: no record, and the
            // cache element stays as it was.
            if (nCount > 0 && nCount <= KV900_MAX_EVENTS) {
                m_api.GetSpecificControllerInfo(j);
                // The disk-error events name their errors from the cache.
                if (group.nDiskErrorPorts != 0)
                    m_api.ReadDiskErrors(j, group.nDiskErrorPorts);
                record.nEventCount = nCount;
                batch.append(record);
            }
        }

        if (std::memcmp(&fresh, &cached, sizeof fresh) != 0) {
            m_marks[j] = kMarkChanged;
            uchar nFault = 0;
            if (m_api.IsSystemInfoFault(&fresh, j, &nFault))
                m_marks[j] |= nFault;
            m_api.StoreSystemInfo(j, fresh);
        }
    }

    const bool bBatchSent = !batch.isEmpty();
    if (bBatchSent)
        emit controllerStateChanged(true, batch, static_cast<unsigned char>(batch.size()));

    // SMART data changes slowly and costs a read per disk: only every tenth quiet pass.
    bool bSmartChanged = false;
    if (!bBatchSent && m_api.IsUpdateSMARTInfo()) {
        auto scratch = std::make_unique<KV900_DISK_SMART_INFO_TABLE>();
        auto cached = std::make_unique<KV900_CONTROLLER_INFO>();
        for (uchar m = 0; m < m_api.GetControllerCount() && m < KV900_MAX_CONTROLLERS; ++m) {
            m_api.GetAllDiskSmartInfo(m, scratch.get());
            if (!m_api.GetControllerInfoCopy(m, cached.get()))
                continue;
            if (std::memcmp(scratch.get(), &cached->smartInfo, sizeof *scratch) != 0) {
                m_api.StoreSmartInfo(m, *scratch);
                bSmartChanged = true;
            }
        }
    }

    for (uchar j = 0; j < KV900_MAX_CONTROLLERS; ++j) {
        if (m_marks[j] > kMarkChanged)
            emit SystemInfoFault(j, m_marks[j]);
        else if (m_marks[j] == kMarkChanged && !bBatchSent)
            emit SystemInfoChanged();
    }
    if (bSmartChanged)
        emit SmartInfoChanged();
}
