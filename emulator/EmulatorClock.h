// The emulated chip's time. Work that takes long on real hardware (flash erase and
// programming, rebuilds) is measured on this clock so that tests can step it and the
// daemon can run it faster than real time; nothing in the emulator sleeps for real.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace emulator {

class EmulatorClock {
public:
    using Duration = std::chrono::microseconds;

    // Scale 0 (the default) gives a clock that moves only through advance(); a scale s > 0
    // also lets it run s times as fast as real time.
    explicit EmulatorClock(double dScale = 0.0);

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
