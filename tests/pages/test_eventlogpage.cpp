// The event log page over real log files in a temporary application directory: reading
// lines (UTF-8 and older Latin-1 files, damaged files), numbering, the queue, the column
// fit, export and clearing.
#include "pages/EventLogFile.h"
#include "pages/EventLogLines.h"
#include "pages/EventLogPage.h"
#include "pages/EventLogTable.h"
#include "pages/EventLogWidths.h"
#include "tests/pages/EventLogPageTestPeer.h"
#include "tests/pages/PageFixtures.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

constexpr int kWaitMs = 120000;
const QString kLog = QStringLiteral("KirsaRaidEvent.log");

EVENTLOG_DATA QueuedEvent(int nCode, const QString &szDisk)
{
    EVENTLOG_DATA event;
    event.eventTime = QDateTime(QDate(2026, 5, 2), QTime(8, 30, 0));
    event.nEventType = 1;
    event.nCode = nCode;
    event.strModule = QStringLiteral("DISK (%1)").arg(szDisk);
    event.strRaid = QStringLiteral("NULL");
    event.strDisk = szDisk;
    event.nDisk = 2;
    event.strController = QStringLiteral("1263927552");
    event.nController = 0;
    return event;
}

QByteArray DiskLine(int n)
{
    return QStringLiteral("DISK (KIRSA, KD%1);2026/04/01 12:00:00;1;18;;KIRSA (KD%1);3;1263927552;0\n")
        .arg(n)
        .toUtf8();
}

// Lines of three kinds in turn, by n % 3: a message of two lines, one of three lines, and
// a line of words without a message.
QByteArray MixedLine(int n)
{
    switch (n % 3) {
    case 0: return DiskLine(n);
    case 1: return QStringLiteral("R5 (S1);2026/04/02 08:00:00;2;9;R5 (S1);KIRSA (KD%1);3;77;0\n").arg(n).toUtf8();
    default: return QStringLiteral("plain words %1\n").arg(n).toUtf8();
    }
}

// The page at the size the main window gives it, on screen.
struct ShownPage {
    QPixmap background{609, 391};
    EventLogPage page{&background};

    // Shows the page and waits until it has read and measured the whole log.
    bool loaded()
    {
        page.show();
        return QTest::qWaitForWindowExposed(&page) && QTest::qWaitFor([this] { return !page.isBusy(); }, kWaitMs);
    }
};

int LastRowInView(const EventLogPageTestPeer &peer)
{
    const int nLast = peer.rowAt(peer.table()->viewport()->height() - 1);
    return nLast < 0 ? peer.rows() - 1 : nLast;
}

// The cells of the rows in view whose text, one line per line of the text, is wider than
// the room the cell leaves it: such a text is cut short on screen (or broken into lines).
QStringList CutCells(const EventLogPageTestPeer &peer)
{
    QTableView *table = peer.table();
    const QFontMetricsF metrics(peer.cellFont());
    // A cell is its column less the grid line, and its text keeps a margin on both sides.
    const int nMargin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    QStringList cut;
    for (int nRow = qMax(0, peer.rowAt(0)); nRow <= LastRowInView(peer); ++nRow) {
        for (int nColumn = 0; nColumn < EventLogModel::kColumns; ++nColumn) {
            const int nRoom = peer.width(nColumn) - 1 - 2 * nMargin;
            for (const QString &szLine : peer.cell(nRow, nColumn).split(QLatin1Char('\n')))
                if (metrics.horizontalAdvance(szLine) > nRoom)
                    cut << QStringLiteral("row %1 column %2: \"%3\" needs %4, has %5")
                               .arg(nRow)
                               .arg(nColumn)
                               .arg(szLine)
                               .arg(metrics.horizontalAdvance(szLine))
                               .arg(nRoom);
        }
    }
    return cut;
}

} // namespace

class TestEventLogPage : public QObject {
    Q_OBJECT

private slots:
    void parsesLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("raid");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<int>("index");

        QTest::newRow("whole line") << QByteArray("R5 (S1);2026/03/01 10:00:00;1;9;R5 (S1);KIRSA (KD1);3;77;1")
                                    << "R5 (S1)" << "2026/03/01 10:00:00" << 1 << 9 << "R5 (S1)" << "KIRSA (KD1)" << 3
                                    << "77" << 1;
        QTest::newRow("no RAID, no disk") << QByteArray("1;2026/03/01 10:00:00;1;26;;;0;77;2") << "1"
                                          << "2026/03/01 10:00:00" << 1 << 26 << "NULL" << "NULL" << 0 << "77" << 2;
        QTest::newRow("words only") << QByteArray("just some words") << "just some words" << "just some words" << 0
                                    << 0 << "NULL" << "NULL" << 0 << "NULL" << 0;
        QTest::newRow("ends after the port") << QByteArray("M;D;0;17;;KIRSA (KD2);4") << "M" << "D" << 0 << 17
                                             << "NULL" << "KIRSA (KD2)" << 4 << "NULL" << 0;
        QTest::newRow("type 7, type text") << QByteArray("M;D;7;18;;d;2;5;0") << "M" << "D" << 7 << 18 << "NULL"
                                           << "d" << 2 << "5" << 0;
        QTest::newRow("no numbers") << QByteArray("M;D;x;y;r;d;z;c;w") << "M" << "D" << 0 << 0 << "r" << "d" << 0
                                    << "c" << 0;
        QTest::newRow("low eight bits") << QByteArray("M;D;2;18;r;d;300;c;260") << "M" << "D" << 2 << 18 << "r"
                                        << "d" << 44 << "c" << 4;
        QTest::newRow("UTF-8 name") << QByteArray("M\xc3\xbcll (\xc3\x9c" "1);D;0;21;M\xc3\xbcll;;0;9;0")
                                    << QStringLiteral("M\u00fcll (\u00dc1)") << "D" << 0 << 21
                                    << QStringLiteral("M\u00fcll") << "NULL" << 0 << "9" << 0;
        QTest::newRow("Latin-1 line") << QByteArray("M\xfcll;D;0;21;M\xfcll;;0;9;0") << QStringLiteral("M\u00fcll")
                                      << "D" << 0 << 21 << QStringLiteral("M\u00fcll") << "NULL" << 0 << "9" << 0;
        QTest::newRow("zero byte ends a field") << QByteArray("AB\0CD;D;0;21;R\0X;;0;9;0", 24) << "AB" << "D" << 0
                                                << 21 << "R" << "NULL" << 0 << "9" << 0;
    }
    void parsesLines()
    {
        QFETCH(QByteArray, line);
        const EventLogLine parsed = ParseEventLogLine(line);
        QTEST(parsed.szModule, "module");
        QTEST(parsed.szDate, "date");
        QTEST(parsed.nType, "type");
        QTEST(int(parsed.record.nCode), "code");
        QTEST(parsed.record.strRaid, "raid");
        QTEST(parsed.record.strDisk, "disk");
        QTEST(int(parsed.record.nDisk), "port");
        QTEST(parsed.record.strController, "controller");
        QTEST(int(parsed.record.nController), "index");
    }

    // Lines kept in blocks read back as they were put in, across the ends of blocks and
    // for a line longer than a block.
    void linesKeepTheirBytes()
    {
        EventLogLines lines;
        QList<QByteArray> expected;
        for (int n = 0; n < 30000; ++n) {
            QByteArray line = QByteArray::number(n) + ':' + QByteArray(n % 97, char('a' + n % 26));
            if (n == 12345)
                line = QByteArray(1536 * 1024, 'L');
            expected.append(line);
            lines.append(line);
        }
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype n = 0; n < lines.size(); ++n)
            QCOMPARE(lines.at(n), expected.at(n));
        QCOMPARE(lines.at(lines.size()), QByteArray());
        lines.clear();
        QCOMPARE(lines.size(), 0);
    }

    void noLogFile()
    {
        pagetest::AppDir dir;
        QVERIFY(dir.isValid());
        pagetest::Prompts prompts;
        EventLogPage page(nullptr);
        EventLogPageTestPeer peer(page);
        QCOMPARE(peer.rows(), 0);
        QVERIFY(peer.buttonsDisabled());
        QVERIFY(!page.isBusy());
        QTest::qWait(0);
        QVERIFY(prompts.boxes.isEmpty());
    }

    // Blank lines are skipped and not counted; types and sensor modules as the table shows them.
    void pageShowsFileRows()
    {
        pagetest::AppDir dir;
        QVERIFY(dir.write(kLog, DiskLine(1) + "\n   \n" + "1;2026/04/01 12:01:00;1;26;1200 RPM;;0;77;1\r\n"
                                    + "M;2026/04/01 12:02:00;7;18;;KIRSA (KD9);3;77;0\n"
                                    + "plain words\n"));
        EventLogPage page(nullptr);
        EventLogPageTestPeer peer(page);
        QVERIFY(!page.isBusy());
        QCOMPARE(peer.rows(), 4);
        QVERIFY(peer.buttonsEnabled());
        const QStringList numbers{peer.cell(0, 0), peer.cell(1, 0), peer.cell(2, 0), peer.cell(3, 0)};
        QCOMPARE(numbers, (QStringList{"1.", "2.", "3.", "4."}));
        QCOMPARE(peer.cell(0, 1), QStringLiteral("DISK (KIRSA, KD1)"));
        QCOMPARE(peer.cell(0, 2), QStringLiteral("2026/04/01 12:00:00"));
        QCOMPARE(peer.cell(0, 3), QStringLiteral("Warning"));
        QVERIFY2(peer.cell(0, 4).contains(QStringLiteral("The disk is unplugged.")), qPrintable(peer.cell(0, 4)));
        QVERIFY(peer.cell(0, 4).contains(QStringLiteral("KIRSA (KD1)")));
        QCOMPARE(peer.cell(1, 1), QStringLiteral("Controller 1"));
        QVERIFY(peer.cell(1, 4).contains(QStringLiteral("The fan speed is abnormal. (1200 RPM)")));
        QCOMPARE(peer.cell(2, 3), QStringLiteral("Info"));
        QCOMPARE(peer.cell(3, 1), QStringLiteral("plain words"));
        QCOMPARE(peer.cell(3, 2), QStringLiteral("plain words"));
        QCOMPARE(peer.cell(3, 4), QString());
        // Rows take the height of their contents: two message lines against none.
        QVERIFY2(peer.height(0) > peer.height(3), qPrintable(QStringLiteral("%1 %2").arg(peer.height(0)).arg(peer.height(3))));
    }

    // A log of two thousand lines lies within what the page reads when it is built: it is
    // complete with the page, however slow the machine.
    void shortLogIsCompleteWithThePage()
    {
        pagetest::AppDir dir;
        QByteArray content;
        for (int n = 1; n <= 2000; ++n)
            content += DiskLine(n);
        QVERIFY(dir.write(kLog, content));
        EventLogPage page(nullptr);
        EventLogPageTestPeer peer(page);
        QVERIFY(!page.isBusy());
        QCOMPARE(peer.rows(), 2000);
        QCOMPARE(peer.cell(1999, 0), QStringLiteral("2000."));
        QCOMPARE(peer.cell(1999, 1), QStringLiteral("DISK (KIRSA, KD2000)"));
        QVERIFY(peer.buttonsEnabled());
    }

    // Every row shows its line's texts in the file's order; a row in view, wherever the view
    // stands, has the height of its contents: three message lines, two, or one line of words.
    void rowsShowTheirLinesInOrderAndFitTheirContents()
    {
        pagetest::AppDir dir;
        const int nLines = 600;
        QByteArray content;
        for (int n = 0; n < nLines; ++n)
            content += MixedLine(n);
        QVERIFY(dir.write(kLog, content));
        ShownPage shown;
        QVERIFY(shown.loaded());
        EventLogPageTestPeer peer(shown.page);
        QCOMPARE(peer.rows(), nLines);
        for (int n = 0; n < nLines; ++n) {
            const QString szNumber = QStringLiteral("%1.").arg(n + 1);
            QCOMPARE(peer.cell(n, 0), szNumber);
            switch (n % 3) {
            case 0:
                QCOMPARE(peer.cell(n, 1), QStringLiteral("DISK (KIRSA, KD%1)").arg(n));
                QCOMPARE(peer.cell(n, 2), QStringLiteral("2026/04/01 12:00:00"));
                QCOMPARE(peer.cell(n, 3), QStringLiteral("Warning"));
                QCOMPARE(peer.cell(n, 4), QStringLiteral("[Controller 1: 1263927552, Disk 4: KIRSA (KD%1)]\nThe disk is "
                                                         "unplugged.")
                                              .arg(n));
                break;
            case 1:
                QCOMPARE(peer.cell(n, 1), QStringLiteral("R5 (S1)"));
                QCOMPARE(peer.cell(n, 3), QStringLiteral("Error"));
                QCOMPARE(peer.cell(n, 4).count(QLatin1Char('\n')), 2);
                QVERIFY(peer.cell(n, 4).contains(QStringLiteral("KIRSA (KD%1)").arg(n)));
                break;
            default:
                QCOMPARE(peer.cell(n, 1), QStringLiteral("plain words %1").arg(n));
                QCOMPARE(peer.cell(n, 2), QStringLiteral("plain words %1").arg(n));
                QCOMPARE(peer.cell(n, 4), QString());
            }
        }

        const int nHeights[3] = {peer.height(0), peer.height(1), peer.height(2)};
        QVERIFY(nHeights[1] > nHeights[0]);
        QVERIFY(nHeights[0] > nHeights[2]);
        QScrollBar *bar = peer.scrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, kWaitMs);
        for (const int nTop : {nLines / 2, nLines / 3 + 1, bar->maximum()}) {
            bar->setValue(nTop);
            const int nFirst = peer.rowAt(0);
            QVERIFY(nFirst >= 0);
            for (int n = nFirst; n <= nFirst + 6 && n < nLines; ++n)
                QCOMPARE(peer.height(n), nHeights[n % 3]);
        }
        // The last rows set where the view ends; they have their heights too.
        for (int n = nLines - 4; n < nLines; ++n)
            QCOMPARE(peer.height(n), nHeights[n % 3]);
    }

    // Rows of the file are numbered "n.", queued events go on counting without the dot;
    // an empty refresh changes nothing.
    void queuedEventsContinueTheCount()
    {
        pagetest::AppDir dir;
        QVERIFY(dir.write(kLog, DiskLine(1) + DiskLine(2) + DiskLine(3) + DiskLine(4)));
        EventLogPage page(nullptr);
        EventLogPageTestPeer peer(page);
        QCOMPARE(peer.rows(), 4);
        const int nWidth1 = peer.width(1);
        page.slotRefreshGUIData();
        QCOMPARE(peer.rows(), 4);
        QCOMPARE(peer.width(1), nWidth1);

        g_KirsaRaidAPI.eventLogList.append(QueuedEvent(18, QStringLiteral("KIRSA (Q1)")));
        g_KirsaRaidAPI.eventLogList.append(QueuedEvent(28, QStringLiteral("NULL")));
        g_KirsaRaidAPI.eventLogList.last().strRaid = QStringLiteral("Connection refused");
        page.slotRefreshGUIData();
        QCOMPARE(peer.rows(), 6);
        QCOMPARE(peer.cell(4, 0), QStringLiteral("5"));
        QCOMPARE(peer.cell(5, 0), QStringLiteral("6"));
        QCOMPARE(peer.cell(4, 2), QStringLiteral("2026/05/02 08:30:00"));
        QCOMPARE(peer.cell(5, 4), QStringLiteral("The notification mail could not be sent: Connection refused"));
        QVERIFY(g_KirsaRaidAPI.eventLogList.isEmpty());
    }

    void columnFit_data()
    {
        QTest::addColumn<QList<int>>("contents");
        QTest::addColumn<QList<int>>("fitted");
        QTest::newRow("584") << QList<int>{35, 100, 100, 60, 289} << QList<int>{35, 101, 100, 60, 289};
        QTest::newRow("580") << QList<int>{35, 100, 100, 60, 285} << QList<int>{35, 102, 100, 60, 288};
        QTest::newRow("585") << QList<int>{35, 100, 100, 60, 290} << QList<int>{35, 100, 100, 60, 290};
        QTest::newRow("wider") << QList<int>{40, 300, 120, 60, 400} << QList<int>{40, 300, 120, 60, 400};
    }
    void columnFit()
    {
        QFETCH(QList<int>, contents);
        QFETCH(QList<int>, fitted);
        std::array<int, 5> widths{};
        std::copy(contents.begin(), contents.end(), widths.begin());
        const std::array<int, 5> result = WidenEventLogColumns(widths);
        QCOMPARE(QList<int>(result.begin(), result.end()), fitted);
    }
    // The widest texts of a long log come last: a number of more digits, a longer module, a
    // wider type, a longer date and a longer message. The columns fit them, and an event of
    // the run whose number has one digit more and whose texts are longer still widens them,
    // while the view stands at the top.
    void lastRowsShowWhole()
    {
        pagetest::AppDir dir;
        const int nLines = 9999;
        QByteArray content;
        for (int n = 1; n <= nLines - 3; ++n)
            content += QStringLiteral("DISK (KD%1);2026/04/01 12:00:00;0;18;;KD%1;3;77;0\n").arg(n).toUtf8();
        content += "DISK (KIRSA KD1000 SATA EXTENDED, KD9997);2026/04/01 12:00:00;0;18;;KD9997;3;77;0\n"
                   "DISK (KD9998);2026/04/01 12:00:00 (clock reset);1;18;;KD9998;3;77;0\n"
                   "DISK (KD9999);2026/04/01 12:00:00;0;18;;KIRSA KD1000 SATA EXTENDED FIRMWARE (KD9999);3;77;0\n";
        QVERIFY(dir.write(kLog, content));
        ShownPage shown;
        QVERIFY(shown.loaded());
        EventLogPageTestPeer peer(shown.page);
        QCOMPARE(peer.rows(), nLines);

        peer.table()->scrollToBottom();
        QCOMPARE(LastRowInView(peer), nLines - 1);
        QStringList cut = CutCells(peer);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));

        peer.table()->scrollToTop();
        EVENTLOG_DATA event = QueuedEvent(18, QStringLiteral("KIRSA KD1000 SATA EXTENDED FIRMWARE REVISION B (Q1)"));
        event.strModule = QStringLiteral("DISK (KIRSA KD1000 SATA EXTENDED FIRMWARE REVISION B, Q1)");
        g_KirsaRaidAPI.eventLogList.append(event);
        shown.page.slotRefreshGUIData();
        QCOMPARE(peer.rows(), nLines + 1);
        QCOMPARE(peer.cell(nLines, 0), QString::number(nLines + 1));
        peer.table()->scrollToBottom();
        QCOMPARE(LastRowInView(peer), nLines);
        cut = CutCells(peer);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // A line of the file is measured unless one before it differed from it only in digits of
    // the texts shown as written (module, date, disk), which take the same room; the digits
    // of the numbers that make the texts (type, code, RAID field, port, controller index)
    // always count, and so does every digit of a line whose fields are not certain.
    void linesMeasuredUnlessOnlyDigitsOfTextsDiffer_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("measured");
        const QByteArray line = "DISK (KD1);2026/04/01 12:00:00;1;19;1;KD1;3;77;0";
        QTest::newRow("digits of module, date, disk")
            << line << QByteArray("DISK (KD7);2027/05/09 18:59:59;1;19;1;KD8;3;77;0") << false;
        QTest::newRow("a letter") << line << QByteArray("DISK (KE1);2026/04/01 12:00:00;1;19;1;KD1;3;77;0") << true;
        QTest::newRow("type") << line << QByteArray("DISK (KD1);2026/04/01 12:00:00;2;19;1;KD1;3;77;0") << true;
        QTest::newRow("code") << line << QByteArray("DISK (KD1);2026/04/01 12:00:00;1;18;1;KD1;3;77;0") << true;
        QTest::newRow("disk error word") << line << QByteArray("DISK (KD1);2026/04/01 12:00:00;1;19;7;KD1;3;77;0")
                                         << true;
        QTest::newRow("port") << line << QByteArray("DISK (KD1);2026/04/01 12:00:00;1;19;1;KD1;9;77;0") << true;
        QTest::newRow("controller index") << line << QByteArray("DISK (KD1);2026/04/01 12:00:00;1;19;1;KD1;3;77;9")
                                          << true;
        // Cut short after the date, a line reads its date as the code too.
        QTest::newRow("fields not certain") << QByteArray("DISK (KD1);18") << QByteArray("DISK (KD1);17") << true;
    }
    void linesMeasuredUnlessOnlyDigitsOfTextsDiffer()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, measured);
        const EventLogModel model;
        const QFontMetricsF metrics(model.font());
        for (char cDigit = '1'; cDigit <= '9'; ++cDigit)
            if (metrics.horizontalAdvance(QLatin1Char(cDigit)) != metrics.horizontalAdvance(QLatin1Char('0')))
                QSKIP("the cell font's digits differ in width");
        QStringList texts;
        EventLogWidths widths(model.font(), [&texts](const QString &szText) {
            texts << szText;
            return int(szText.size());
        });
        widths.addLine(first);
        const qsizetype nFirst = texts.size();
        QVERIFY(nFirst > 0);
        widths.addLine(second);
        QCOMPARE(texts.size() > nFirst, measured);
    }

    // Short contents: after loading, the five columns fill exactly 585 pixels.
    void shortRowsFillTheTable()
    {
        pagetest::AppDir dir;
        QVERIFY(dir.write(kLog, "a;b;0;0;;;0;;0\n"));
        EventLogPage page(nullptr);
        EventLogPageTestPeer peer(page);
        QCOMPARE(peer.rows(), 1);
        QCOMPARE(peer.totalWidth(), 585);
    }

    // Binary bytes and a line of megabytes: the page loads what it can, and a cell never
    // holds the whole huge line.
    void damagedLogLoads()
    {
        pagetest::AppDir dir;
        QByteArray content = DiskLine(1);
        for (int n = 0; n < 4096; ++n)
            content += char((n * 37) % 256 == '\n' ? 0 : (n * 37) % 256);
        content += "\n" + QByteArray(3 * 1024 * 1024, 'x') + ";2026/01/01 00:00:00;2;19;65535;d;1;2;0\n";
        content += DiskLine(2);
        QVERIFY(dir.write(kLog, content));
        EventLogPage page(nullptr);
        EventLogPageTestPeer peer(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isBusy(), kWaitMs);
        QCOMPARE(peer.rows(), 4);
        QCOMPARE(peer.cell(3, 1), QStringLiteral("DISK (KIRSA, KD2)"));
        QCOMPARE(peer.cell(3, 0), QStringLiteral("4."));
        QVERIFY(peer.cell(2, 1).size() <= 16 * 1024);
    }

    // A long log fills in steps; what the file held when the page was built is read once,
    // and the events of the run follow it in the queue's order.
    void longLogFillsInStepsWithoutDuplicates()
    {
        pagetest::AppDir dir;
        QByteArray content;
        const int nLines = 10000;
        for (int n = 1; n <= nLines; ++n)
            content += DiskLine(n);
        QVERIFY(dir.write(kLog, content));
        EventLogPage page(nullptr);
        EventLogPageTestPeer peer(page);
        QVERIFY(page.isBusy());
        QVERIFY(peer.rows() < nLines);

        // An event of the run: the service appends it to the file and to the queue.
        const EVENTLOG_DATA event = QueuedEvent(17, QStringLiteral("KIRSA (NEW)"));
        g_KirsaRaidAPI.AppendEventLog(&event);
        page.slotRefreshGUIData();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isBusy(), kWaitMs);
        QCOMPARE(peer.rows(), nLines + 1);
        QCOMPARE(peer.cell(nLines - 1, 0), QStringLiteral("%1.").arg(nLines));
        QCOMPARE(peer.cell(nLines - 1, 1), QStringLiteral("DISK (KIRSA, KD%1)").arg(nLines));
        QCOMPARE(peer.cell(nLines, 0), QString::number(nLines + 1));
        QCOMPARE(peer.cell(nLines, 1), QStringLiteral("DISK (KIRSA (NEW))"));
        QVERIFY(g_KirsaRaidAPI.eventLogList.isEmpty());
    }

    void saveToFile()
    {
        pagetest::AppDir dir;
        const QByteArray log = DiskLine(1) + DiskLine(2);
        QVERIFY(dir.write(kLog, log));
        pagetest::Prompts prompts;
        EventLogPage page(nullptr);

        // Cancelled: nothing happens.
        page.slotSaveToFile();
        QTRY_COMPARE(prompts.requests.size(), 1);
        QCOMPARE(prompts.requests.first().mode, userprompt::FileRequest::Save);
        QCOMPARE(prompts.requests.first().szFilter, QStringLiteral("Log file (*.log *.txt)"));
        QCOMPARE(prompts.requests.first().szDirectory, g_KirsaRaidAPI.GetCurrentAPPath());
        QVERIFY(prompts.requests.first().bConfirmOverwrite);
        QTest::qWait(0);
        QVERIFY(prompts.boxes.isEmpty());

        // A replace the dialog confirmed is done: the copy is the log file.
        QVERIFY(dir.write(QStringLiteral("old.txt"), "older export"));
        prompts.szFile = dir.path(QStringLiteral("old.txt"));
        page.slotSaveToFile();
        QTRY_COMPARE(prompts.requests.size(), 2);
        QTest::qWait(0);
        QVERIFY(prompts.boxes.isEmpty());
        QCOMPARE(dir.read(QStringLiteral("old.txt")), log);

        // An unwritable place: the critical box, nothing written.
        prompts.szFile = dir.path(QStringLiteral("no such folder/export.log"));
        page.slotSaveToFile();
        QTRY_COMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.last().icon, QMessageBox::Critical);
        QCOMPARE(prompts.boxes.last().szText, QStringLiteral("Fail to save the event logs!"));
        QCOMPARE(prompts.boxes.last().szTitle, QStringLiteral("Event Log Viewer"));

        // The log file gone (here: a folder in its place): the box, and an earlier export
        // that was to be replaced stays whole.
        QVERIFY(QFile::remove(dir.path(kLog)));
        QVERIFY(QDir().mkdir(dir.path(kLog)));
        prompts.szFile = dir.path(QStringLiteral("old.txt"));
        page.slotSaveToFile();
        QTRY_COMPARE(prompts.boxes.size(), 2);
        QCOMPARE(prompts.boxes.last().szText, QStringLiteral("Fail to save the event logs!"));
        QCOMPARE(dir.read(QStringLiteral("old.txt")), log);
    }

    void clear()
    {
        pagetest::AppDir dir;
        QVERIFY(dir.write(kLog, DiskLine(1) + DiskLine(2)));
        pagetest::Prompts prompts;
        EventLogPage page(nullptr);
        EventLogPageTestPeer peer(page);

        prompts.answer = QMessageBox::No;
        page.slotClearEvent();
        QTRY_COMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(prompts.boxes.first().defaultButton, QMessageBox::No);
        QTest::qWait(0);
        QCOMPARE(peer.rows(), 2);
        QVERIFY(QFile::exists(dir.path(kLog)));

        prompts.answer = QMessageBox::Yes;
        page.slotClearEvent();
        QTRY_COMPARE(peer.rows(), 0);
        QVERIFY(!QFile::exists(dir.path(kLog)));
        QVERIFY(peer.buttonsDisabled());
        QCOMPARE(prompts.boxes.size(), 2);

        // The next event is row 1 and brings the buttons back.
        g_KirsaRaidAPI.eventLogList.append(QueuedEvent(18, QStringLiteral("KIRSA (Q2)")));
        page.slotRefreshGUIData();
        QCOMPARE(peer.rows(), 1);
        QCOMPARE(peer.cell(0, 0), QStringLiteral("1"));
        QVERIFY(peer.buttonsEnabled());

        // A log that cannot be removed (a folder with a file in it stands in its place):
        // the critical box; table and file stay.
        QVERIFY(QDir().mkpath(dir.path(kLog + QStringLiteral("/inside"))));
        page.slotClearEvent();
        QTRY_COMPARE(prompts.boxes.size(), 4);
        QCOMPARE(prompts.boxes.last().icon, QMessageBox::Critical);
        QVERIFY(prompts.boxes.last().szText.startsWith(QStringLiteral("Fail to delete the event log file!")));
        QCOMPARE(peer.rows(), 1);
        QVERIFY(QFileInfo::exists(dir.path(kLog)));
    }
};

QTEST_MAIN(TestEventLogPage)
#include "test_eventlogpage.moc"
