/*
 * Keeps emulated time as a base plus, when the scale is above 0, the real steady-clock time since
 * m_realStart multiplied by the scale. The base moves only through advance() and setScale(). One
 * mutex guards the scale, base and start, and realElapsedScaledLocked expects the caller to hold
 * it.
 */
#include "emulator/EmulatorClock.h"

#include <cmath>

namespace emulator {

namespace {

// Some hundred thousand years: the run of the clock stops there instead of overflowing.
constexpr double kLongestRunUs = 4611686018427387904.0; // 2^62

// NaN and anything not above 0 give 0; large values, infinity included, are capped. For example,
// -3 gives 0 and 2e6 gives 1e6.
double Bounded(double dScale)
{
    if (!(dScale > 0))
        return 0;
    return dScale < kMaxClockScale ? dScale : kMaxClockScale;
}

} // namespace

bool IsClockScale(double dScale)
{
    // Unlike Bounded, this rejects NaN and infinity instead of clamping them.
    return std::isfinite(dScale) && dScale >= 0 && dScale <= kMaxClockScale;
}

std::string ClockScaleRange()
{
    return "0 to " + std::to_string(static_cast<long long>(kMaxClockScale));
}

EmulatorClock::EmulatorClock(double dScale, std::chrono::steady_clock::time_point realStart)
    : m_dScale(Bounded(dScale)), m_realStart(realStart)
{
}

// Two real seconds at scale 1000 give 2e9 µs. The 2^62 cap keeps the double-to-int64 cast in
// range.
EmulatorClock::Duration EmulatorClock::realElapsedScaledLocked() const
{
    if (m_dScale <= 0)
        return Duration{0};
    const auto real = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_realStart);
    const double dScaled = static_cast<double>(real.count()) * m_dScale;
    return Duration{static_cast<int64_t>(dScaled < kLongestRunUs ? dScaled : kLongestRunUs)};
}

EmulatorClock::Duration EmulatorClock::now() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_base + realElapsedScaledLocked();
}

void EmulatorClock::advance(Duration step)
{
    // A zero or negative step is ignored, so advance() cannot move the clock backwards.
    if (step.count() <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_base += step;
}

void EmulatorClock::setScale(double dScale)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Fold the time run so far into the base so that the clock never jumps back.
    m_base += realElapsedScaledLocked();
    // Restarting the real measure makes the new scale count only from now. At scale 10 after 3 s,
    // the base gains 30 s before the switch.
    m_realStart = std::chrono::steady_clock::now();
    m_dScale = Bounded(dScale);
}

double EmulatorClock::scale() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_dScale;
}

} // namespace emulator
