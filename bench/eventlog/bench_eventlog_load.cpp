// Starts the real main window over a "KirsaRaidEvent.log" of 100,000 lines (no
// enclosures) with the event log page in front, and prints the time to the first paint,
// the longest stall of the GUI thread until every row is in, that time, and the resident
// memory. Goals: first paint within 1 s, no stall over 100 ms. It also checks that the
// table holds each line once, in order and numbered, and that an event of the run logged
// while the table fills comes after them.
//
//   bench_eventlog_load [lines]
#include "pages/EventLogPage.h"
#include "service/KirsaRaidAPI.h"
#include "app/KirsaRaidMgrDlg.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int qInitResources_KirsaRaidMgr();

namespace {

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Notes the first paint of the window.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const QElapsedTimer &clock) : m_clock(clock) {}
    qint64 nFirstPaintMs = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && nFirstPaintMs < 0)
            nFirstPaintMs = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

} // namespace

int main(int argc, char *argv[])
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    const int nLines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

    QTemporaryDir dir;
    const QString szExeDir = dir.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS"));
    QDir().mkpath(szExeDir);
    QDir().mkpath(dir.filePath(QStringLiteral("nodes")));
    // No enclosure: discovery looks at an empty folder.
    qputenv("KIRSA_RAW_DEVICE_PATTERN", dir.filePath(QStringLiteral("nodes/rdisk%d")).toLocal8Bit());
    g_KirsaRaidAPI.SetCurrentAPPath(szExeDir);
    {
        QFile log(dir.filePath(QStringLiteral("KirsaRaidEvent.log")));
        if (!log.open(QIODevice::WriteOnly))
            return 1;
        QByteArray content;
        for (int n = 1; n <= nLines; ++n) {
            const int nCode = (n % 3 == 0) ? 9 : (n % 3 == 1 ? 18 : 21);
            content += QStringLiteral("DISK (KIRSA KD1000 SATA, KD%1);2026/03/02 10:02:41;%2;%3;Archive (4B56-0001);"
                                      "KIRSA KD1000 SATA (KD%1);3;1263927552;0\n")
                           .arg(n)
                           .arg(n % 3)
                           .arg(nCode)
                           .toUtf8();
        }
        log.write(content);
    }

    QElapsedTimer clock;
    clock.start();
    PaintWatch paints(clock);
    KirsaRaidMgrDlg window;
    window.installEventFilter(&paints);
    window.slotShowEventLogPage();
    window.setVisible(true);
    auto *page = window.findChild<EventLogPage *>();
    auto *table = page ? page->findChild<QTableView *>() : nullptr;
    if (!table)
        return 1;

    // The longest gap between two beats of a timer that asks to run as often as it can.
    qint64 nLongestStallMs = 0;
    qint64 nLastBeat = clock.elapsed();
    qint64 nFilledMs = -1;
    bool bEventLogged = false;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 nNow = clock.elapsed();
        nLongestStallMs = qMax(nLongestStallMs, nNow - nLastBeat);
        nLastBeat = nNow;
        if (!bEventLogged && table->model()->rowCount() > nLines / 10) {
            // An event of the run while the table fills: into the file and the queue.
            bEventLogged = true;
            EVENTLOG_DATA event;
            event.eventTime = QDateTime::currentDateTime();
            event.nEventType = 0;
            event.nCode = 17;
            event.strModule = QStringLiteral("DISK (NEW)");
            event.strRaid = QStringLiteral("NULL");
            event.strDisk = QStringLiteral("NEW");
            event.strController = QStringLiteral("1263927552");
            g_KirsaRaidAPI.AppendEventLog(&event);
            emit window.InfoChanged();
        }
        if (bEventLogged && !page->isBusy()) {
            nFilledMs = nNow;
            app.quit();
        }
    });
    beat.start();
    QTimer::singleShot(300000, &app, &QApplication::quit);
    app.exec();

    const QAbstractItemModel *model = table->model();
    const int nRows = model->rowCount();
    bool bOrdered = nRows == nLines + 1;
    for (int n = 0; bOrdered && n < nLines; n += qMax(1, nLines / 1000))
        bOrdered = model->index(n, 0).data().toString() == QStringLiteral("%1.").arg(n + 1)
                   && model->index(n, 1).data().toString().endsWith(QStringLiteral("KD%1)").arg(n + 1));
    bOrdered = bOrdered && model->index(nLines - 1, 0).data().toString() == QStringLiteral("%1.").arg(nLines)
               && model->index(nLines, 0).data().toString() == QString::number(nLines + 1)
               && model->index(nLines, 1).data().toString() == QStringLiteral("DISK (NEW)");

    std::printf("lines in the log:         %d\n", nLines);
    std::printf("first paint:              %lld ms (goal: at most 1000)\n", static_cast<long long>(paints.nFirstPaintMs));
    std::printf("longest GUI-thread stall: %lld ms (goal: at most 100)\n", static_cast<long long>(nLongestStallMs));
    std::printf("every row in:             %lld ms\n", static_cast<long long>(nFilledMs));
    std::printf("resident memory:          %ld KiB\n", ResidentKiB());
    std::printf("rows: %d, each line once, in order, the run's event last: %s\n", nRows, bOrdered ? "yes" : "NO");
    return bOrdered && nFilledMs >= 0 ? 0 : 1;
}
