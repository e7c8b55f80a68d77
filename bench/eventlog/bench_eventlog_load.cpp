// Starts the real main window over a "KirsaRaidEvent.log" (no enclosures) with the event
// log page in front and measures the time to the first paint, the longest stall of the GUI
// thread until every row is in, that time, and the resident memory. It also checks that
// the table holds each line once, in order and numbered, that an event of the run logged
// while the table fills comes after them, and that the last rows show whole in every
// column.
//
//   bench_eventlog_load            100,000 and 500,000 lines side by side, each in a
//                                  process of its own, with the goals
//   bench_eventlog_load LINES      one run, one "name value" line per figure
//
// Goals at 500,000 lines (about 60 MB): every row in within 3 s, resident memory under
// 150 MB, no stall of the GUI thread over 50 ms, first paint within 1 s, and the time
// growing no faster than the log. The window goes to Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "pages/EventLogPage.h"
#include "service/KirsaRaidAPI.h"
#include "app/KirsaRaidMgrDlg.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMap>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int qInitResources_KirsaRaidMgr();

namespace {

constexpr int kSmallLog = 100000;
constexpr int kLargeLog = 500000;
constexpr qint64 kGoalFilledMs = 3000;
constexpr qint64 kGoalResidentKiB = 150 * 1024;
constexpr qint64 kGoalStallMs = 50;
constexpr qint64 kGoalFirstPaintMs = 1000;
// Five times the lines may take at most this many times five the time: the fixed cost of
// a run (the window, the first paint) makes a small log slower per line, never faster.
constexpr double kGoalGrowth = 1.5;
constexpr int kRunTimeoutMs = 600000;
// More rows than the table shows at once.
constexpr int kRowsAtTheEnd = 100;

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

bool WriteLog(const QString &szPath, int nLines)
{
    QFile log(szPath);
    if (!log.open(QIODevice::WriteOnly))
        return false;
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
    return log.write(content) == content.size();
}

// One run in this process; prints one "name value" line per figure.
int RunOnce(int argc, char *argv[], int nLines)
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString szExeDir = dir.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS"));
    QDir().mkpath(szExeDir);
    QDir().mkpath(dir.filePath(QStringLiteral("nodes")));
    // No enclosure: discovery looks at an empty folder.
    qputenv("KIRSA_RAW_DEVICE_PATTERN", dir.filePath(QStringLiteral("nodes/rdisk%d")).toLocal8Bit());
    g_KirsaRaidAPI.SetCurrentAPPath(szExeDir);
    if (!WriteLog(dir.filePath(QStringLiteral("KirsaRaidEvent.log")), nLines))
        return 1;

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

    // An event of the run while the table fills (the page has read only the first piece of
    // the log yet): into the file and the queue.
    const bool bLoggedWhileFilling = page->isBusy();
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

    // The longest gap between two beats of a timer that asks to run as often as it can.
    qint64 nLongestStallMs = 0;
    qint64 nLastBeat = clock.elapsed();
    qint64 nFilledMs = -1;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 nNow = clock.elapsed();
        nLongestStallMs = qMax(nLongestStallMs, nNow - nLastBeat);
        nLastBeat = nNow;
        if (!page->isBusy()) {
            nFilledMs = nNow;
            app.quit();
        }
    });
    beat.start();
    QTimer::singleShot(kRunTimeoutMs, &app, &QApplication::quit);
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

    // The last rows (the event and the file's last) against Qt's own fit of each column to
    // them; done after the clock stopped.
    table->scrollToBottom();
    table->horizontalHeader()->setResizeContentsPrecision(kRowsAtTheEnd);
    bool bWhole = true;
    for (int nColumn = 0; nColumn < model->columnCount(); ++nColumn) {
        const int nWidth = table->columnWidth(nColumn);
        table->resizeColumnToContents(nColumn);
        bWhole = bWhole && nWidth >= table->columnWidth(nColumn);
    }

    std::printf("lines %d\n", nLines);
    std::printf("firstPaintMs %lld\n", static_cast<long long>(paints.nFirstPaintMs));
    std::printf("longestStallMs %lld\n", static_cast<long long>(nLongestStallMs));
    std::printf("filledMs %lld\n", static_cast<long long>(nFilledMs));
    std::printf("residentKiB %ld\n", ResidentKiB());
    std::printf("rows %d\n", nRows);
    std::printf("inOrder %d\n", bOrdered ? 1 : 0);
    std::printf("loggedWhileFilling %d\n", bLoggedWhileFilling ? 1 : 0);
    std::printf("lastRowsWhole %d\n", bWhole ? 1 : 0);
    return bOrdered && bWhole && nFilledMs >= 0 ? 0 : 1;
}

using Figures = QMap<QByteArray, qint64>;

Figures RunChild(int nLines)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::number(nLines)});
    Figures figures;
    if (!child.waitForFinished(kRunTimeoutMs + 60000) || child.exitStatus() != QProcess::NormalExit)
        return figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2)
            figures.insert(words[0], words[1].toLongLong());
    }
    figures.insert("exitCode", child.exitCode());
    return figures;
}

const char *Verdict(bool bMet)
{
    return bMet ? "met" : "MISSED";
}

int RunBoth()
{
    const Figures small = RunChild(kSmallLog);
    const Figures large = RunChild(kLargeLog);
    if (small.value("exitCode", 1) != 0 || large.value("exitCode", 1) != 0) {
        std::printf("a run failed: rows missing, out of order, cut short, or never all in\n");
        return 1;
    }
    const auto row = [&](const char *szName, const char *szKey) {
        std::printf("%-28s %12lld %12lld\n", szName, static_cast<long long>(small.value(szKey)),
                    static_cast<long long>(large.value(szKey)));
    };
    std::printf("%-28s %12d %12d\n", "lines in the log", kSmallLog, kLargeLog);
    row("first paint (ms)", "firstPaintMs");
    row("longest GUI stall (ms)", "longestStallMs");
    row("every row in (ms)", "filledMs");
    row("resident memory (KiB)", "residentKiB");
    row("rows", "rows");
    std::printf("%-28s %12s %12s\n", "in order, run's event last", small.value("inOrder") ? "yes" : "NO",
                large.value("inOrder") ? "yes" : "NO");
    std::printf("%-28s %12s %12s\n", "last rows shown whole", small.value("lastRowsWhole") ? "yes" : "NO",
                large.value("lastRowsWhole") ? "yes" : "NO");
    std::printf("%-28s %12s %12s\n", "event logged while filling", small.value("loggedWhileFilling") ? "yes" : "no",
                large.value("loggedWhileFilling") ? "yes" : "no");

    const double dGrowth = double(large.value("filledMs")) / double(qMax<qint64>(1, small.value("filledMs")));
    const double dLineGrowth = double(kLargeLog) / double(kSmallLog);
    std::printf("\ntime grows %.1f times for %.0f times the lines\n", dGrowth, dLineGrowth);
    const bool bFilled = large.value("filledMs") <= kGoalFilledMs;
    const bool bMemory = large.value("residentKiB") < kGoalResidentKiB;
    const bool bStall = qMax(small.value("longestStallMs"), large.value("longestStallMs")) <= kGoalStallMs;
    const bool bPaint = qMax(small.value("firstPaintMs"), large.value("firstPaintMs")) <= kGoalFirstPaintMs;
    const bool bLinear = dGrowth <= dLineGrowth * kGoalGrowth;
    std::printf("goal: every row in within %lld ms:      %s\n", static_cast<long long>(kGoalFilledMs), Verdict(bFilled));
    std::printf("goal: resident memory under %lld KiB: %s\n", static_cast<long long>(kGoalResidentKiB), Verdict(bMemory));
    std::printf("goal: no GUI stall over %lld ms:         %s\n", static_cast<long long>(kGoalStallMs), Verdict(bStall));
    std::printf("goal: first paint within %lld ms:      %s\n", static_cast<long long>(kGoalFirstPaintMs), Verdict(bPaint));
    std::printf("goal: time grows as the log, no faster: %s\n", Verdict(bLinear));
    return bFilled && bMemory && bStall && bPaint && bLinear ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1)
        return RunOnce(argc, argv, QByteArray(argv[1]).toInt());
    QCoreApplication app(argc, argv);
    return RunBoth();
}
