#include "service/StateMonitorThread.h"

#include <cstring>

namespace {

constexpr unsigned char kMarkChanged = 0x80;
constexpr unsigned char kFaultVoltage = 0x01;
constexpr unsigned char kFaultRail0 = 0x08;
constexpr int kRails = 4;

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
    QMutexLocker locker(&m_stopLock);
    m_bStop = true;
    m_stopWake.wakeAll();
}

bool StateMonitorThread::stopRequested()
{
    QMutexLocker locker(&m_stopLock);
    return m_bStop;
}

bool StateMonitorThread::pause(int seconds, bool bInterruptible)
{
    const auto total = m_second * seconds;
    QMutexLocker locker(&m_stopLock);
    if (!bInterruptible) {
        // Held-flag pauses are never cut: the pass must finish what it started.
        locker.unlock();
        QThread::msleep(static_cast<unsigned long>(total.count()));
        return true;
    }
    QDeadlineTimer deadline(total);
    while (!m_bStop) {
        if (!m_stopWake.wait(&m_stopLock, deadline))
            break;
    }
    return !m_bStop;
}

void StateMonitorThread::run()
{
    while (!stopRequested()) {
        const bool bSleptShort = m_api.IsRaidConfigure();
        if (!pause(bSleptShort ? 1 : 4, true))
            break;

        if (m_nPass == 0)
            reportFaultsAlreadyPresent();
        m_nPass = m_nPass > 2000 ? 1 : m_nPass + 1;

        // The flag is held for the whole pass; waiting for it is the only other place a
        // stop is honoured, since nothing has been taken yet.
        DeviceAccessGuard guard(m_api);
        while (!guard.owns()) {
            if (!pause(1, true))
                return;
            guard.tryTake();
        }

        if (m_api.IsRaidConfigure() && !bSleptShort)
            pause(1, false);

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
    m_api.SetNotificationFlag(true);
    uchar nCount = m_api.InitializeAllControllerInfo();
    const int nRetries = m_api.IsRaidConfigure() ? 6 : 3;
    for (int i = 0; i < nRetries && nCount == 0; ++i) {
        pause(1, false);
        m_api.SetNotificationFlag(true);
        nCount = m_api.InitializeAllControllerInfo();
    }
    if (!m_api.IsRaidConfigure() && m_api.GetControllerCount() == 0)
        m_api.ClearSystemInfo();

    KV900_EVENTINFO notice;
    std::memset(&notice, 0, sizeof notice);
    notice.nEventCount = 1;
    notice.events[0].nCode = EV_CONTROLLER_CHANGED;
    emit controllerStateChanged(nCount > 0, KV900_EVENTBATCH{notice}, 1);
    pause(1, false);
}

void StateMonitorThread::pollControllers()
{
    std::memset(m_marks, 0, sizeof m_marks);
    KV900_EVENTBATCH batch;

    for (uchar j = 0; j < m_api.GetControllerCount() && j < KV900_MAX_CONTROLLERS; ++j) {
        HW_MONITOR_INFO fresh;
        std::memset(&fresh, 0, sizeof fresh);
        NOTIFICATION_GROUP group{};
        if (m_api.IsDiskOrRaidStatusChanged(j, &group, &fresh) && group.nGroup != KV900_NOTIFY_MISC) {
            KV900_EVENTINFO record;
            std::memset(&record, 0, sizeof record);
            uchar nCount = 0;
            m_api.GetControllerEvent(j, &record.prevController, &group, record.events, &nCount);
            if (nCount > 0 && nCount <= KV900_MAX_EVENTS) {
                m_api.GetSpecificControllerInfo(j);
                record.nEventCount = nCount;
                batch.append(record);
            }
        }

        HW_MONITOR_INFO cached;
        std::memset(&cached, 0, sizeof cached);
        m_api.GetSystemInfoCopy(j, &cached);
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

    bool bSmartChanged = false;
    if (!bBatchSent && m_api.IsUpdateSMARTInfo()) {
        for (uchar m = 0; m < m_api.GetControllerCount() && m < KV900_MAX_CONTROLLERS; ++m) {
            KV900_DISK_SMART_INFO_TABLE scratch;
            m_api.GetAllDiskSmartInfo(m, &scratch);
            KV900_CONTROLLER_INFO cached;
            if (!m_api.GetControllerInfoCopy(m, &cached))
                continue;
            if (std::memcmp(&scratch, &cached.smartInfo, sizeof scratch) != 0) {
                m_api.StoreSmartInfo(m, scratch);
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
