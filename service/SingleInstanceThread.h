// The heartbeat thread: stamps "Cfg.kirsa" once a second for as long as the application
// runs, so that a second instance sees this one alive.
#pragma once

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class ValidateAPThread : public QThread {
    Q_OBJECT

public:
    explicit ValidateAPThread(QObject *parent = nullptr);
    // Stops and waits, so the thread never outlives its object.
    ~ValidateAPThread() override;

    // Makes run() return at once, also from inside its pause; callable from any thread.
    void stop();

    // Test seams: beat replaces the heartbeat write, pause the one-second wait. Set them
    // before start().
    void setBeat(std::function<void()> beat);
    void setPause(std::function<void()> pause);

protected:
    void run() override;

private:
    void _pauseOneSecond();

    std::function<void()> beat;
    std::function<void()> pause;
    std::mutex mutex;
    std::condition_variable wake;
    bool bStop = false;
    // Set as run() returns and read after wait(): orders everything run() touched before
    // the destructor in terms the thread checkers see (QThread::wait itself is opaque).
    std::atomic<bool> bRunEnded{false};
};
