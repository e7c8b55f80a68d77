/*
 * Sleeps for a duration, either for real or through a hook that setSleepHook installs under a
 * mutex.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex st_hookMutex;
SleepHook st_hook;

void realSleep(std::chrono::microseconds duration)
{
    if (duration.count() <= 0)
        return;
    timespec request{};
    request.tv_sec = static_cast<time_t>(duration.count() / 1000000);
    // 1500000 µs splits into 1 s and 500000000 ns.
    request.tv_nsec = static_cast<long>((duration.count() % 1000000) * 1000);
    timespec remaining{};
    // Resume after a signal so that the caller always gets the whole pause.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

} // namespace

void sleepFor(std::chrono::microseconds duration)
{
    SleepHook hook;
    {
        std::lock_guard<std::mutex> guard(st_hookMutex);
        // The hook is copied under the lock and called after the lock is released, so a long hook
        // call does not hold up setSleepHook.
        hook = st_hook;
    }
    if (hook)
        hook(duration);
    else
        realSleep(duration);
}

void setSleepHook(SleepHook hook)
{
    std::lock_guard<std::mutex> guard(st_hookMutex);
    st_hook = std::move(hook);
}

} // namespace platform
