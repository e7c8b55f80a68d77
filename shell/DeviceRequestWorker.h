// Runs the GUI thread's short device requests (buzzer, rebuild percentage, the first
// sensor read) on a thread of its own. Each request waits there for the device-access
// flag, which the state monitor may hold for seconds, runs while holding it, and hands
// its result back to the GUI thread, so the window never waits for the device.
#pragma once

#include "service/KirsaRaidAPI.h"

#include <QObject>
#include <QThread>

class QSocketNotifier;

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class DeviceRequestWorker : public QObject {
    Q_OBJECT

public:
    // Runs on the worker thread while the device-access flag is held.
    using Job = std::function<int()>;
    // Runs in the thread of the worker object with the job's result.
    using Done = std::function<void(int nResult)>;

    explicit DeviceRequestWorker(CKirsaRaidAPI &api = g_KirsaRaidAPI, QObject *parent = nullptr);
    // Stops and waits, so the thread never outlives its object.
    ~DeviceRequestWorker() override;

    // Queues a request; returns at once. done (may be empty) follows the job's run.
    // Requests run one at a time, in the order they were queued.
    void submit(Job job, Done done = {});

    // Ends the thread: a request waiting for the flag is dropped, one that runs is
    // finished first. Queued requests are dropped. Callable more than once.
    void stop();

    // How long the worker pauses between two attempts at the flag; tests shorten it.
    void setRetryPause(std::chrono::milliseconds pause);

    // Number of requests queued, running, or finished with their result not yet handed
    // back.
    int pendingCount() const;

signals:
    // A request finished; emitted in the object's thread.
    void requestFinished(int nResult);

private:
    struct Request {
        Job job;
        Done done;
    };
    struct Result {
        Done done;
        int nResult = 0;
    };
    void run();
    // Hands the finished requests' results to their callbacks (object's thread).
    void deliverResults();

    CKirsaRaidAPI &m_api;
    QThread *m_thread = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    // Finished requests wait here until the object's thread takes them; an eventfd wakes
    // that thread's event loop, so the worker never touches Qt's event queues.
    std::deque<Result> m_results;
    int m_nResultFd = -1;
    QSocketNotifier *m_resultNotifier = nullptr;
    int m_nRunning = 0;
    bool m_bStop = false;
    std::chrono::milliseconds m_pause{10};
};
