// The event table: a compact model behind a table view, so that a log of half a million
// events fills and scrolls without freezing the window. The lines of the log file are
// kept as their bytes and turned into texts when a row is shown; a row's height is worked
// out when it comes into view. Cells can be neither selected nor edited; columns 0 to 3
// are centred.
#pragma once

#include "pages/EventLogLines.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QTableView>

#include <array>
#include <vector>

struct EVENTLOG_DATA;

class EventLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 5;
    using Row = std::array<QString, kColumns>;

    explicit EventLogModel(QObject *parent = nullptr);

    void setHeaders(const QStringList &szHeaders);
    // Lines of the log file (trimmed, not empty) wait here until showLines() makes them
    // rows, so that a step adds all its lines at once. They come before any queued event.
    void addLine(QByteArrayView line) { m_lines.append(line); }
    void showLines();
    // Rows of the run's events, after the file's.
    void appendEvents(const QList<EVENTLOG_DATA> &events);
    void clear();
    // The texts the row shows.
    Row row(int nRow) const;
    // The texts of a row made of a line of the file, or of an event of the run.
    static Row lineRow(int nRow, const QByteArray &line);
    static Row eventRow(int nRow, const EVENTLOG_DATA &event);
    // The lines of the file read so far, shown or not.
    qsizetype lineCount() const { return m_lines.size(); }
    QByteArrayView line(qsizetype nLine) const { return m_lines.view(nLine); }
    int fileRowCount() const { return m_nFileRows; }
    const QFont &font() const { return m_font; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // The rows made last: painting and sizing ask for the same few rows again and again.
    struct CachedRow {
        int nRow = -1;
        Row texts;
    };
    static constexpr int kCachedRows = 256;

    EventLogLines m_lines;
    int m_nFileRows = 0; // lines shown as rows
    QList<Row> m_events;
    QStringList m_szHeaders;
    QFont m_font;
    mutable std::array<CachedRow, kCachedRows> m_cache;
};

// The view sizes a row by its two long cells only (module and message), which keeps
// sizing a row cheap; the other cells hold one short line. A row is sized when it comes
// into view: it scrolls by whole rows, so the rows out of view change nothing on screen.
class EventLogView : public QTableView {
    Q_OBJECT

public:
    explicit EventLogView(QWidget *parent = nullptr);

    // Rows are sized for the columns' widths as they are now; when those changed since,
    // every row is sized again, each when it is next seen.
    void sizeRowsToColumns();
    // Sizes the rows in view and the last ones, which set the scroll range.
    void sizeShownRows();
    // The width a column needs to show the text in the font whole, on one line per line of
    // the text, as fitting the column to its contents would find it.
    int widthHint(const QString &szText, const QFont &font) const;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    int sizeHintForRow(int nRow) const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _sizeRows(int nFirst, int nLast);

    std::vector<bool> m_sized;
    std::array<int, EventLogModel::kColumns> m_widths{};
};

// The widening after the columns were sized to their contents: when they take at most
// 584 pixels, the module and message columns share the rest up to 585.
std::array<int, EventLogModel::kColumns> WidenEventLogColumns(std::array<int, EventLogModel::kColumns> widths);
