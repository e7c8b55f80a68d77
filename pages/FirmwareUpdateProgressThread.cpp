/*
 * Polls the service's update percentage on its own thread and emits StatusChanged each time it
 * rises. doInit sets the controller and clears the stop flag, so it must come before start(); a
 * stop flag still set from before makes run() return at once. run() ends when it reads 100, or
 * when it sees stop() at one of its checks before each read and after each pause.
 */
#include "pages/FirmwareUpdateProgressThread.h"

#include "platform/Clock.h"
#include "service/KirsaRaidAPI.h"

#include <chrono>

namespace {
constexpr std::chrono::seconds kStalePause{1};
// With the 1-second pause, a leftover 100 gets up to 30 s to drop before it is taken as the real
// end.
constexpr int kStaleWaits = 30;
constexpr std::chrono::milliseconds kPollPause{50};
constexpr int kDone = 100;
} // namespace

FirmwareUpdateProgressThread::FirmwareUpdateProgressThread(QObject *parent)
    : QThread(parent)
{
}

FirmwareUpdateProgressThread::~FirmwareUpdateProgressThread()
{
    stop();
    wait();
}

void FirmwareUpdateProgressThread::doInit(uchar nControllerIndex, uchar nBanks)
{
    nController = nControllerIndex;
    nFlashCount = nBanks;
    bStop = false;
}

void FirmwareUpdateProgressThread::stop()
{
    bStop = true;
}

int FirmwareUpdateProgressThread::percentage() const
{
    return g_KirsaRaidAPI.FirmwareUpdateProgressPercentage(nController);
}

void FirmwareUpdateProgressThread::run()
{
    if (bStop)
        return;
    int nReading = percentage();
    int nLast = 0;
    bool bReported = false;
    // A 100 may be what an earlier update left, until the new one has begun.
    if (nReading == kDone) {
        for (int i = 0; i < kStaleWaits && nReading == kDone; ++i) {
            platform::sleepFor(kStalePause);
            if (bStop)
                return;
            nReading = percentage();
        }
        if (nReading == kDone) {
            emit StatusChanged(kDone);
            bReported = true;
        }
    }
    if (!bReported && nReading > 0)
        emit StatusChanged(nReading);
    nLast = nReading;

    for (;;) {
        if (bStop)
            return;
        nReading = percentage();
        // Only rises are emitted: a reading of 40 after 60 is passed over, and nLast stays 60.
        if (nReading > nLast) {
            emit StatusChanged(nReading);
            nLast = nReading;
        }
        if (nReading == kDone)
            return;
        platform::sleepFor(kPollPause);
    }
}
