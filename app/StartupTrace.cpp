#include "app/StartupTrace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace startup {

namespace {

// Opened at the first step; the sensor read is traced from the device worker's thread.
std::mutex st_mutex;
FILE *st_pTrace = nullptr;
bool st_bOpened = false;

class FirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) {
            pWatched->removeEventFilter(this);
            // Once the paint event is handled, i.e. the window has been painted.
            QTimer::singleShot(0, this, [this] {
                traceStep("window painted");
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void traceStep(const char *szStep)
{
    std::lock_guard locker(st_mutex);
    if (!st_bOpened) {
        st_bOpened = true;
        const char *szFile = std::getenv("RAIDWARDEN_STARTUP_TRACE");
        if (szFile && *szFile)
            st_pTrace = std::fopen(szFile, "ae");
    }
    if (!st_pTrace)
        return;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(st_pTrace, "%lld %s\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000, szStep);
    std::fflush(st_pTrace);
}

void traceFirstPaint(QWidget *pWindow)
{
    const char *szFile = std::getenv("RAIDWARDEN_STARTUP_TRACE");
    if (pWindow && szFile && *szFile)
        pWindow->installEventFilter(new FirstPaintFilter(pWindow));
}

} // namespace startup
