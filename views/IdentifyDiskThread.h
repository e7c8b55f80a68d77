// Blinks the disk lights of one tree item for a few seconds so that the user finds the
// disks in the enclosure, then restores the lights. Each of the two light exchanges holds
// the device-access flag; the wait between them does not, so the monitor keeps running.
#pragma once

#include "service/KirsaRaidAPI.h"

#include <QByteArray>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

class IdentifyDiskThread : public QThread {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kBlinkTime{3000};

    explicit IdentifyDiskThread(QObject *parent = nullptr, CKirsaRaidAPI &api = g_KirsaRaidAPI);
    // Never destroys a running thread: cuts the wait short and waits for the restore.
    ~IdentifyDiskThread() override;

    // Stores the key's bytes and a copy of the item's controller record; start() runs it.
    void doIdentify(QByteArray key, const CONTROLLER *controller);
    // Ends the wait at once; the lights are still restored.
    void cutWaitShort();
    // How long the lights blink; tests shorten it.
    void setBlinkTime(std::chrono::milliseconds blinkTime);
    // How long the thread pauses between two attempts at the device-access flag.
    void setRetryPause(std::chrono::milliseconds pause);

protected:
    void run() override;

private:
    // Collects the disk ports of the stored item, at most five.
    unsigned char collectPorts(unsigned char ports[KV900_MAX_PORTS]) const;
    // Takes the device-access flag in short polls.
    void takeFlag(DeviceAccessGuard &guard);
    // Index of the enclosure with the stored serial number in the service's cache (the
    // caller holds the device flag, so the cache matches the library's indexes), or -1.
    int findEnclosure() const;

    CKirsaRaidAPI &m_api;
    unsigned char nKind = 0;
    unsigned char nController = 0;
    unsigned char nRaidPort = 0;
    unsigned char nMember = 0;
    unsigned char nPage = 0;
    unsigned char nPort = 0;
    CONTROLLER controllerRecord{};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bCutShort = false;
    std::chrono::milliseconds m_blinkTime{kBlinkTime};
    std::chrono::milliseconds m_retryPause{10};
};
