// Hands out the beats of a progress window's timer thread from the test, so that a test
// decides when the bar moves and when the 60-second time-out comes, never a clock.
#pragma once

#include "app/ProgressMessage.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QTest>

#include <functional>

namespace progresstest {

// Hands out the beats of one window's timer thread and counts what reached the GUI thread.
class BeatDriver {
public:
    explicit BeatDriver(ProgressMessage &window)
        : m_window(&window)
    {
        window.timer().setPause([this](const ProgressMessageTimerThread &thread) {
            while (!m_permits.tryAcquire(1, 5))
                if (thread.isStopRequested())
                    return;
        });
        QObject::connect(&window.timer(), &ProgressMessageTimerThread::TimeOut, &m_context, [this] { ++nBeats; });
        QObject::connect(&window.timer(), &ProgressMessageTimerThread::ConfigFail, &m_context,
                         [this] { ++nTimeOuts; });
    }

    // The pause refers to this driver: the loop must be over before the driver goes.
    ~BeatDriver()
    {
        if (!m_window)
            return; // the window went first and ended its loop itself
        m_window->timer().stop();
        m_window->timer().wait();
        m_window->timer().setPause({});
    }

    // Lets n more beats happen and waits until they reached the window.
    bool beat(int n)
    {
        const int nTarget = nBeats + n;
        m_permits.release(n);
        const bool bReached = QTest::qWaitFor([&] { return nBeats >= nTarget; }, 20000);
        // The window's own handlers of those beats were posted with them.
        QCoreApplication::sendPostedEvents();
        return bReached;
    }
    // Lets beats happen until cond holds; for runs that end themselves after a beat.
    bool beatUntil(const std::function<bool()> &cond)
    {
        for (int n = 0; n < 2000 && !cond(); ++n) {
            m_permits.release(1);
            const int nTarget = nBeats + 1;
            if (!QTest::qWaitFor([&] { return nBeats >= nTarget || cond(); }, 20000))
                return false;
            QCoreApplication::sendPostedEvents();
        }
        return cond();
    }

    int nBeats = 0;
    int nTimeOuts = 0;

private:
    QPointer<ProgressMessage> m_window;
    QSemaphore m_permits;
    QObject m_context;
};

} // namespace progresstest
