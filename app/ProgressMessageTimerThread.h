// The beat of the RAID-configuration progress window: a small thread that sleeps 60
// milliseconds, signals a beat, and after every 1000th beat signals the time-out.
#pragma once

#include <QThread>

#include <atomic>
#include <functional>

class ProgressMessageTimerThread : public QThread {
    Q_OBJECT

public:
    static constexpr int kBeatMilliseconds = 60;
    static constexpr int kBeatsPerTimeOut = 1000;

    explicit ProgressMessageTimerThread(QObject *parent = nullptr);
    // Stops the loop and waits for it, so that no running thread is ever destroyed.
    ~ProgressMessageTimerThread() override;

    // The loop ends after its current beat; the beat count starts again.
    void stop();
    // Prepares a fresh run; called before start() once the previous loop has ended.
    void startConfig();
    bool isStopRequested() const { return bStop.load(); }

    // The wait before each beat, run in the thread. The default sleeps 60 milliseconds;
    // tests hand in their own beat. A replacement must return soon after stop().
    // Set it only while the loop is not running.
    using Pause = std::function<void(const ProgressMessageTimerThread &)>;
    void setPause(Pause pause);

signals:
    void TimeOut();
    void ConfigFail();

protected:
    void run() override;

private:
    std::atomic<bool> bStop{false};
    std::atomic<int> nBeatCount{1};
    Pause m_pause;
};
