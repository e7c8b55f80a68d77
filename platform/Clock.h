// Sleeping goes through one injectable hook so that tests never wait for real time.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

void sleepFor(std::chrono::microseconds duration);

// Replaces the real sleep; an empty hook restores it.
using SleepHook = std::function<void(std::chrono::microseconds)>;
void setSleepHook(SleepHook hook);

} // namespace platform
