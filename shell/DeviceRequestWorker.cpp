/*
 * Runs queued device requests on a worker thread. submit appends to the queue under the mutex and
 * wakes run. run takes one request, waits for the device-access flag, runs the job, stores the
 * result and bumps an eventfd. The eventfd's notifier then calls deliverResults in the object's
 * thread, which drains every stored result. stop sets the stop flag, drops the queue and joins the
 * thread.
 */
#include "shell/DeviceRequestWorker.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

DeviceRequestWorker::DeviceRequestWorker(CKirsaRaidAPI &api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{
    // Non-blocking, so the read in deliverResults cannot hang when the counter is already zero. If
    // the eventfd cannot be created, submit refuses every request.
    m_nResultFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nResultFd >= 0) {
        m_resultNotifier = new QSocketNotifier(m_nResultFd, QSocketNotifier::Read, this);
        connect(m_resultNotifier, &QSocketNotifier::activated, this, &DeviceRequestWorker::deliverResults);
    }
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("DeviceRequestWorker"));
    m_thread->start();
}

DeviceRequestWorker::~DeviceRequestWorker()
{
    // The thread is joined before it is deleted. The notifier is deleted before its descriptor is
    // closed.
    stop();
    delete m_thread;
    delete m_resultNotifier;
    if (m_nResultFd >= 0)
        ::close(m_nResultFd);
}

void DeviceRequestWorker::submit(Job job, Done done)
{
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        // Without a way to hand results back nothing is run either.
        if (m_bStop || m_nResultFd < 0)
            return;
        m_queue.push_back(Request{std::move(job), std::move(done)});
    }
    m_wake.notify_all();
}

void DeviceRequestWorker::stop()
{
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_bStop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // Waited on without the mutex, which run needs in order to return. Results cleared afterwards
    // never reach their callbacks.
    m_thread->wait();
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_results.clear();
}

void DeviceRequestWorker::setRetryPause(std::chrono::milliseconds pause)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_pause = pause;
}

int DeviceRequestWorker::pendingCount() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    // Two queued, one running and one undelivered give 4.
    return static_cast<int>(m_queue.size() + m_results.size()) + m_nRunning;
}

void DeviceRequestWorker::run()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    for (;;) {
        m_wake.wait(locker, [this] { return m_bStop || !m_queue.empty(); });
        if (m_bStop)
            return;
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        // Counted while the lock is released, so pendingCount still sees the request.
        ++m_nRunning;
        locker.unlock();

        // Wait for the device-access flag without holding the queue lock, so that the
        // GUI thread can always queue more and stop() is heard within one pause.
        DeviceAccessGuard guard(m_api);
        locker.lock();
        while (!guard.owns()) {
            // True only once a stop is requested: the request is dropped and its done callback
            // never runs.
            if (m_wake.wait_for(locker, m_pause, [this] { return m_bStop; })) {
                --m_nRunning;
                return;
            }
            locker.unlock();
            guard.tryTake();
            locker.lock();
        }
        locker.unlock();
        // Runs without the queue lock. An empty job yields 0.
        const int nResult = request.job ? request.job() : 0;
        guard.release();

        locker.lock();
        m_results.push_back(Result{std::move(request.done), nResult});
        --m_nRunning;
        // Each write adds 1 to the counter. Several results may wake the notifier only once, so
        // deliverResults takes them all.
        const uint64_t nOne = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_nResultFd, &nOne, sizeof(nOne));
    }
}

void DeviceRequestWorker::deliverResults()
{
    uint64_t nCount = 0;
    // Without EFD_SEMAPHORE, one read returns the whole count and resets it to zero.
    [[maybe_unused]] const ssize_t n = ::read(m_nResultFd, &nCount, sizeof(nCount));
    std::deque<Result> results;
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        // Swapped out under the lock, so callbacks run unlocked and may submit again without
        // deadlocking.
        results.swap(m_results);
    }
    for (Result &result : results) {
        if (result.done)
            result.done(result.nResult);
        emit requestFinished(result.nResult);
    }
}
