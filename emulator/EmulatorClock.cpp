#include "emulator/EmulatorClock.h"

namespace emulator {

EmulatorClock::EmulatorClock(double dScale)
    : m_dScale(dScale < 0 ? 0 : dScale), m_realStart(std::chrono::steady_clock::now())
{
}

EmulatorClock::Duration EmulatorClock::realElapsedScaledLocked() const
{
    if (m_dScale <= 0)
        return Duration{0};
    const auto real = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_realStart);
    return Duration{static_cast<int64_t>(static_cast<double>(real.count()) * m_dScale)};
}

EmulatorClock::Duration EmulatorClock::now() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_base + realElapsedScaledLocked();
}

void EmulatorClock::advance(Duration step)
{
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
    m_realStart = std::chrono::steady_clock::now();
    m_dScale = dScale < 0 ? 0 : dScale;
}

double EmulatorClock::scale() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_dScale;
}

} // namespace emulator
