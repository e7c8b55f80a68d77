/*
 * Runs the beat loop in its own thread. stop() and startConfig() share the atomic stop flag and
 * beat count with run(), which checks the flag only after each beat has been signalled.
 */
#include "app/ProgressMessageTimerThread.h"

ProgressMessageTimerThread::ProgressMessageTimerThread(QObject *parent)
    : QThread(parent)
{
}

ProgressMessageTimerThread::~ProgressMessageTimerThread()
{
    stop();
    wait();
}

void ProgressMessageTimerThread::stop()
{
    bStop = true;
    nBeatCount = 1;
}

void ProgressMessageTimerThread::startConfig()
{
    bStop = false;
    nBeatCount = 1;
}

void ProgressMessageTimerThread::setPause(Pause pause)
{
    m_pause = std::move(pause);
}

void ProgressMessageTimerThread::run()
{
    if (bStop)
        return;
    for (;;) {
        if (m_pause)
            m_pause(*this);
        else
            msleep(kBeatMilliseconds);
        emit TimeOut();
        // The count starts at 1 and restarts from 0 before the increment, so ConfigFail comes on
        // beats 1000, 2000 and so on.
        if (nBeatCount % kBeatsPerTimeOut == 0) {
            nBeatCount = 0;
            emit ConfigFail();
        }
        ++nBeatCount;
        if (bStop)
            return;
    }
}
