// The emulated chip's time. Work that takes long on real hardware (flash erase and
// programming, rebuilds) is measured on this clock so that tests can step it and the
// daemon can run it faster than real time; nothing in the emulator sleeps for real.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace emulator {

// The fastest the clock runs: a million times real time. Scenario files, the daemon's
// option and its control command all take a scale from 0 to this.
inline constexpr double kMaxClockScale = 1e6;

// A finite number from 0 to kMaxClockScale.
bool IsClockScale(double dScale);
// "0 to 1000000", for the messages that refuse another scale.
std::string ClockScaleRange();

class EmulatorClock {
public:
    using Duration = std::chrono::microseconds;

    // Scale 0 (the default) gives a clock that moves only through advance(); a scale s > 0
    // also lets it run s times as fast as real time, from realStart on. A scale outside
    // 0 to kMaxClockScale counts as the nearer end of that range.
    explicit EmulatorClock(double dScale = 0.0,
                           std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now());

    Duration now() const;
    void advance(Duration step);
    void setScale(double dScale);
    double scale() const;

private:
    Duration realElapsedScaledLocked() const;

    mutable std::mutex m_mutex;
    double m_dScale;
    Duration m_base{0};
    std::chrono::steady_clock::time_point m_realStart;
};

} // namespace emulator
