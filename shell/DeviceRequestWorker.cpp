#include "shell/DeviceRequestWorker.h"

#include <QMetaObject>
#include <QPointer>

DeviceRequestWorker::DeviceRequestWorker(CKirsaRaidAPI &api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("DeviceRequestWorker"));
    m_thread->start();
}

DeviceRequestWorker::~DeviceRequestWorker()
{
    stop();
    delete m_thread;
}

void DeviceRequestWorker::submit(Job job, Done done)
{
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        if (m_bStop)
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
    m_thread->wait();
}

void DeviceRequestWorker::setRetryPause(std::chrono::milliseconds pause)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_pause = pause;
}

int DeviceRequestWorker::pendingCount() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return static_cast<int>(m_queue.size()) + m_nRunning;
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
        ++m_nRunning;

        // Wait for the device-access flag without holding the queue lock, so that the
        // GUI thread can always queue more and stop() is heard within one pause.
        DeviceAccessGuard guard(m_api);
        while (!guard.owns()) {
            if (m_wake.wait_for(locker, m_pause, [this] { return m_bStop; })) {
                --m_nRunning;
                return;
            }
            locker.unlock();
            guard.tryTake();
            locker.lock();
        }
        locker.unlock();
        const int nResult = request.job ? request.job() : 0;
        guard.release();

        // Back to the object's thread; a worker destroyed meanwhile drops the result.
        QMetaObject::invokeMethod(
            this,
            [this, nResult, done = std::move(request.done)] {
                if (done)
                    done(nResult);
                emit requestFinished(nResult);
            },
            Qt::QueuedConnection);
        locker.lock();
        --m_nRunning;
    }
}
