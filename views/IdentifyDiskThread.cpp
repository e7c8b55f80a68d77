/*
 * Runs one identify cycle on its own thread. doIdentify stores the key bytes and a copy of the
 * controller record; run then turns the lights on, waits for the blink time or until cutWaitShort,
 * and restores them. Each light call first takes the device-access flag by polling, with the mutex
 * released between tries. Each also looks the enclosure up again by serial number, because
 * controller indexes can change between the calls.
 */
#include "views/IdentifyDiskThread.h"

#include "views/ItemKey.h"

#include <algorithm>
#include <cstring>
#include <memory>

IdentifyDiskThread::IdentifyDiskThread(QObject *parent, CKirsaRaidAPI &api)
    : QThread(parent)
    , m_api(api)
{
}

IdentifyDiskThread::~IdentifyDiskThread()
{
    // Cutting the wait short before wait() makes a running thread finish its restore at once, so
    // run never outlives the members it uses.
    cutWaitShort();
    wait();
}

void IdentifyDiskThread::doIdentify(QByteArray key, const CONTROLLER *controller)
{
    // A key of the wrong size or a null controller leaves every stored value unchanged.
    if (key.size() != itemkey::kSize || !controller)
        return;
    nKind = itemkey::at(key, 0);
    nController = itemkey::at(key, 1);
    nRaidPort = itemkey::at(key, 2);
    nMember = itemkey::at(key, 3);
    nPage = itemkey::at(key, 4);
    nPort = itemkey::at(key, 5);
    // The record is copied, so the page may rewrite its controller table while the thread runs.
    std::memcpy(&controllerRecord, controller, sizeof(controllerRecord));
    const std::lock_guard<std::mutex> locker(m_mutex);
    // Reset under the mutex so that a cut left over from the last run does not end the next wait
    // at once.
    m_bCutShort = false;
}

void IdentifyDiskThread::cutWaitShort()
{
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_bCutShort = true;
    }
    m_wake.notify_all();
}

void IdentifyDiskThread::setBlinkTime(std::chrono::milliseconds blinkTime)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_blinkTime = blinkTime;
}

void IdentifyDiskThread::setRetryPause(std::chrono::milliseconds pause)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_retryPause = pause;
}

unsigned char IdentifyDiskThread::collectPorts(unsigned char ports[KV900_MAX_PORTS]) const
{
    switch (nKind) {
    case ITEM_CONTROLLER:
        return GetAvailableDisks(&controllerRecord, ports);
    case ITEM_RAID: {
        if (nRaidPort >= KV900_MAX_RAIDS)
            return 0;
        const RAID_PORT &raid = controllerRecord.raidPort[nRaidPort];
        // The member count from the record is clamped, so a bad count never indexes past the
        // members array.
        const int nMembers = std::min<int>(raid.nMemberCount, KV900_MAX_MEMBERS);
        unsigned char nCount = 0;
        for (int m = 0; m < nMembers && nCount < KV900_MAX_PORTS; ++m) {
            const RAID_MEMBER &member = raid.members[m];
            // Only members marked present with an in-range port are collected. Absent slots are
            // skipped without leaving gaps.
            if (member.bPresent == 1 && member.nPort < KV900_MAX_PORTS)
                ports[nCount++] = member.nPort;
        }
        return nCount;
    }
    case ITEM_MEMBER:
    case ITEM_SINGLE_DISK:
    case ITEM_DISK:
    case ITEM_SPARE:
        if (nPort >= KV900_MAX_PORTS)
            return 0;
        ports[0] = nPort;
        return 1;
    default:
        return 0;
    }
}

void IdentifyDiskThread::takeFlag(DeviceAccessGuard &guard)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    // The pause is read under the lock, then the mutex is released while sleeping. This keeps
    // cutWaitShort and the setters from blocking during the retries.
    while (!guard.tryTake()) {
        const std::chrono::milliseconds pause = m_retryPause;
        locker.unlock();
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        locker.lock();
    }
}

int IdentifyDiskThread::findEnclosure() const
{
    auto table = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
    // Clamped, so a count larger than the table never reads beyond its KV900_MAX_CONTROLLERS
    // entries.
    const int nCount = std::min<int>(m_api.GetControllerTable(table.get()), KV900_MAX_CONTROLLERS);
    // The index it had first, when the enclosure is still there.
    if (nController < nCount && table[nController].ctrlRecord.nSerial == controllerRecord.nSerial)
        return nController;
    for (int c = 0; c < nCount; ++c)
        if (table[c].ctrlRecord.nSerial == controllerRecord.nSerial)
            return c;
    return -1;
}

void IdentifyDiskThread::run()
{
    // These checks repeat the kind and controller range tests, so a thread started without a valid
    // doIdentify does nothing.
    if (nKind < ITEM_CONTROLLER || nKind > ITEM_SPARE || nController >= KV900_MAX_CONTROLLERS)
        return;
    unsigned char ports[KV900_MAX_PORTS] = {};
    const unsigned char nCount = collectPorts(ports);

    int nStartedAt = -1;
    {
        DeviceAccessGuard guard(m_api);
        takeFlag(guard);
        // The enclosure the user pointed at, wherever the last discovery put it.
        nStartedAt = findEnclosure();
        // When no enclosure has the stored serial, no lights are touched, and the restore below is
        // skipped too.
        if (nStartedAt >= 0)
            m_api.IdentifyPort(true, static_cast<uchar>(nStartedAt), ports, nCount);
    }
    if (nStartedAt < 0)
        return;

    {
        std::unique_lock<std::mutex> locker(m_mutex);
        // The predicate covers a cut that arrived before the wait began, and it also covers
        // spurious wakeups.
        m_wake.wait_for(locker, m_blinkTime, [this] { return m_bCutShort; });
    }

    DeviceAccessGuard guard(m_api);
    takeFlag(guard);
    // A re-discovery during the wait may have moved the enclosure or taken it away; the
    // lights go back only to the same enclosure.
    const int nNow = findEnclosure();
    if (nNow >= 0)
        m_api.RestoreIdentifiedPorts(static_cast<uchar>(nStartedAt), static_cast<uchar>(nNow));
}
