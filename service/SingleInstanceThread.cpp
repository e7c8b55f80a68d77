/*
 * Runs a loop on its own thread that pauses, checks bStop under the mutex and then calls beat,
 * until stop() sets the flag and wakes the pause. The destructor stops and joins the thread, then
 * reads the end mark that run() sets as it leaves.
 */
#include "service/SingleInstanceThread.h"

#include "service/KirsaRaidAPI.h"

#include <chrono>

ValidateAPThread::ValidateAPThread(QObject *parent)
    : QThread(parent)
    , beat([] { g_KirsaRaidAPI.IsAPRunning(true); })
    , pause([this] { _pauseOneSecond(); })
{
}

ValidateAPThread::~ValidateAPThread()
{
    stop();
    wait();
    bRunEnded.load(std::memory_order_acquire);
}

void ValidateAPThread::stop()
{
    {
        std::lock_guard locker(mutex);
        bStop = true;
    }
    wake.notify_all();
}

void ValidateAPThread::setBeat(std::function<void()> newBeat)
{
    beat = std::move(newBeat);
}

void ValidateAPThread::setPause(std::function<void()> newPause)
{
    pause = std::move(newPause);
}

void ValidateAPThread::_pauseOneSecond()
{
    std::unique_lock locker(mutex);
    // The predicate is checked before waiting, so a stop() that lands between run()'s flag check
    // and this wait still returns at once.
    wake.wait_for(locker, std::chrono::seconds(1), [this] { return bStop; });
}

void ValidateAPThread::run()
{
    struct EndMark {
        std::atomic<bool> &bEnded;
        ~EndMark() { bEnded.store(true, std::memory_order_release); }
    } endMark{bRunEnded};

    // The first stamp comes one second after the start; a failed write is tried again
    // a second later.
    for (;;) {
        pause();
        {
            std::lock_guard locker(mutex);
            if (bStop)
                return;
        }
        beat();
    }
}
