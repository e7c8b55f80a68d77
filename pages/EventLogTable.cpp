/*
 * Serves the event log table. EventLogModel shows the raw file lines, parsing a line only when its
 * row is asked for and keeping the result in a small cache; after those rows come the queued
 * service events, turned into text at once. EventLogView sizes row heights lazily.
 * sizeRowsToColumns records the widths that cells wrap at, and sizeShownRows and scrollTo size the
 * rows that can be seen. A flag per row keeps a row from being measured twice until the widths
 * change or rows are removed.
 */
#include "pages/EventLogTable.h"

#include "pages/EventLogFile.h"
#include "service/KirsaRaidAPI.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionViewItem>

namespace {

constexpr const char *kApiContext = "CKirsaRaidAPI";

// The sensor events name their controller by its number.
QString ModuleText(const EVENTLOG_DATA &record, const QString &szModule)
{
    if (record.nCode == EV_VOLTAGE_ABNORMAL || record.nCode == EV_FAN_ABNORMAL
        || record.nCode == EV_TEMPERATURE_ABNORMAL)
        return QStringLiteral("%1 %2").arg(KirsaTableTr(kApiContext, st_szCommonText, 1), szModule);
    return szModule;
}

QString TypeText(int nType)
{
    // Types outside 0 to 2 show the text of type 0, so a type field that cannot be read still gets
    // a label.
    return KirsaTableTr(kApiContext, st_szEventType, nType >= 0 && nType <= 2 ? nType : 0);
}

QString MessageText(const EVENTLOG_DATA &record)
{
    QString szTranslated;
    QString szEnglish;
    // Only the translated text is shown; the English one is dropped.
    g_KirsaRaidAPI.TranslateEventMessage(&record, szTranslated, szEnglish);
    return szTranslated;
}

} // namespace

// Every cell returns this font for FontRole, and the page measures column widths with the same
// font.
EventLogModel::EventLogModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_font(QStringLiteral("Verdana"))
{
    m_font.setPixelSize(12);
    m_font.setBold(false);
}

void EventLogModel::setHeaders(const QStringList &szHeaders)
{
    m_szHeaders = szHeaders;
    // Covers all kColumns sections; a section beyond the given list falls back to the base class's
    // header text.
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void EventLogModel::showLines()
{
    const int nLines = int(m_lines.size());
    // Lines become rows only here: the lines added since the last call become rows m_nFileRows to
    // nLines-1. For example, with 2000 rows shown and 2500 lines held, rows 2000 to 2499 are
    // inserted.
    if (nLines == m_nFileRows)
        return;
    beginInsertRows({}, m_nFileRows, nLines - 1);
    m_nFileRows = nLines;
    endInsertRows();
}

void EventLogModel::appendEvents(const QList<EVENTLOG_DATA> &events)
{
    if (events.isEmpty())
        return;
    const int nFirst = rowCount();
    beginInsertRows({}, nFirst, nFirst + int(events.size()) - 1);
    for (const EVENTLOG_DATA &event : events)
        m_events.append(eventRow(m_nFileRows + int(m_events.size()), event));
    endInsertRows();
}

EventLogModel::Row EventLogModel::lineRow(int nRow, const QByteArray &line)
{
    const EventLogLine parsed = ParseEventLogLine(line);
    // File rows are numbered with a trailing dot, so row index 0 shows "1.".
    return {QStringLiteral("%1.").arg(nRow + 1), ModuleText(parsed.record, parsed.szModule), parsed.szDate,
            TypeText(parsed.nType), MessageText(parsed.record)};
}

EventLogModel::Row EventLogModel::eventRow(int nRow, const EVENTLOG_DATA &event)
{
    return {QString::number(nRow + 1), ModuleText(event, event.strModule),
            event.eventTime.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")), TypeText(event.nEventType),
            MessageText(event)};
}

void EventLogModel::clear()
{
    // The reset drops the header's section count, which makes EventLogView forget which rows it
    // has sized.
    beginResetModel();
    m_lines.clear();
    m_nFileRows = 0;
    m_events = {};
    m_cache = {};
    endResetModel();
}

EventLogModel::Row EventLogModel::row(int nRow) const
{
    if (nRow < 0 || nRow >= rowCount())
        return {};
    if (nRow >= m_nFileRows)
        return m_events.at(nRow - m_nFileRows);
    // Rows with the same remainder modulo kCachedRows push each other out. At most kCachedRows
    // parsed file rows are held at once, and a row that was pushed out is parsed again when it is
    // next asked for.
    CachedRow &cached = m_cache[std::size_t(nRow % kCachedRows)];
    if (cached.nRow != nRow) {
        cached.nRow = nRow;
        cached.texts = lineRow(nRow, m_lines.at(nRow));
    }
    return cached.texts;
}

int EventLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_nFileRows + int(m_events.size());
}

int EventLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant EventLogModel::data(const QModelIndex &index, int nRole) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns)
        return {};
    switch (nRole) {
    case Qt::DisplayRole:
        return row(index.row()).at(index.column());
    case Qt::FontRole:
        return m_font;
    case Qt::TextAlignmentRole:
        // Columns 0 to 3 are centred; the message column keeps the view's default alignment.
        return index.column() < 4 ? QVariant(Qt::AlignCenter) : QVariant();
    default:
        return {};
    }
}

QVariant EventLogModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation == Qt::Horizontal && nRole == Qt::DisplayRole && nSection >= 0 && nSection < m_szHeaders.size())
        return m_szHeaders.at(nSection);
    return QAbstractTableModel::headerData(nSection, orientation, nRole);
}

Qt::ItemFlags EventLogModel::flags(const QModelIndex &index) const
{
    // Cells are only enabled, never selectable or editable.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

EventLogView::EventLogView(QWidget *parent)
    : QTableView(parent)
{
    // Whole rows, as the platform's style gives: where the view stands then depends only on
    // the rows in view and the last ones, and only those need their heights.
    setVerticalScrollMode(ScrollPerItem);
    // Each scroll sizes the rows that come into view.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &EventLogView::sizeShownRows);
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, [this](int nOld, int nNew) {
        // A smaller row count means rows were removed, so the sized flags no longer match their
        // rows.
        if (nNew < nOld)
            m_sized.clear();
    });
}

void EventLogView::sizeRowsToColumns()
{
    std::array<int, EventLogModel::kColumns> widths{};
    for (int nColumn = 0; nColumn < EventLogModel::kColumns; ++nColumn)
        widths[std::size_t(nColumn)] = columnWidth(nColumn);
    // New widths change how the cells wrap.
    if (widths != m_widths)
        m_sized.clear();
    m_widths = widths;
}

void EventLogView::sizeShownRows()
{
    if (!model())
        return;
    const int nRows = model()->rowCount();
    // The whole view is at least as high as what it shows of the rows.
    const int nSpan = height();
    // rowAt(0) is -1 on an empty view, so the walk then starts at row 0.
    const int nTop = qMax(0, rowAt(0));
    int nBottom = nTop;
    for (int nHeight = 0; nBottom < nRows && nHeight < nSpan; ++nBottom) {
        _sizeRows(nBottom, nBottom);
        nHeight += rowHeight(nBottom);
    }
    int nLast = nRows - 1;
    // Sizes the last rows up to one view height from the bottom, stopping where the first walk
    // ended. For example, 5000 rows of 20 px in a 335 px view size rows 4999 down to 4983.
    for (int nHeight = 0; nLast >= nBottom && nHeight < nSpan; --nLast) {
        _sizeRows(nLast, nLast);
        nHeight += rowHeight(nLast);
    }
}

int EventLogView::widthHint(const QString &szText, const QFont &font) const
{
    // What the item delegate and the table make of a cell when they size its column.
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.font = font.resolve(option.font);
    option.fontMetrics = QFontMetrics(option.font);
    // An empty text gives only the item's frame, with no text width.
    if (!szText.isEmpty()) {
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = szText;
    }
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() + (showGrid() ? 1 : 0);
}

void EventLogView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The rows that can end up in view around the target: no row is lower than the
    // header's smallest section.
    if (index.isValid() && model()) {
        // For example, a 335 px view with a smallest section of 20 px reaches 17 rows each way.
        const int nReach = height() / qMax(1, verticalHeader()->minimumSectionSize()) + 1;
        _sizeRows(qMax(0, index.row() - nReach), qMin(model()->rowCount() - 1, index.row() + nReach));
    }
    QTableView::scrollTo(index, hint);
}

void EventLogView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    sizeShownRows();
}

void EventLogView::_sizeRows(int nFirst, int nLast)
{
    if (nLast < nFirst)
        return;
    // The flags grow to the current row count, with each new row marked unsized.
    if (m_sized.size() <= std::size_t(nLast))
        m_sized.resize(std::size_t(model()->rowCount()), false);
    // Section positions are worked out once after the batch, not for every row: the header
    // would count them all again for each.
    QHeaderView *header = verticalHeader();
    const bool bUpdates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int nRow = nFirst; nRow <= nLast; ++nRow) {
        // A sized row is not measured again until sizeRowsToColumns or a drop in row count clears
        // the flags.
        if (m_sized[std::size_t(nRow)])
            continue;
        m_sized[std::size_t(nRow)] = true;
        resizeRowToContents(nRow);
    }
    header->setUpdatesEnabled(bUpdates);
}

int EventLogView::sizeHintForRow(int nRow) const
{
    // Returns -1 for rows outside the model.
    if (!model() || nRow < 0 || nRow >= model()->rowCount())
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    if (wordWrap())
        option.features |= QStyleOptionViewItem::WrapText;
    int nHeight = 0;
    // The height follows only the module and message columns; text in the other columns adds no
    // height.
    for (int nColumn : {1, 4}) {
        // The cell wraps at the width its column had when the rows were last sized.
        option.rect.setWidth(m_widths[std::size_t(nColumn)]);
        const QModelIndex index = model()->index(nRow, nColumn);
        nHeight = qMax(nHeight, itemDelegateForIndex(index)->sizeHint(option, index).height());
    }
    // One more pixel for the grid line, as in widthHint.
    return nHeight + (showGrid() ? 1 : 0);
}

std::array<int, EventLogModel::kColumns> WidenEventLogColumns(std::array<int, EventLogModel::kColumns> widths)
{
    int nTotal = 0;
    for (int nWidth : widths)
        nTotal += nWidth;
    // A total over 584 is kept as it is; for example, the initial widths add up to
    // 35+100+100+60+292 = 587.
    if (nTotal > 584)
        return widths;
    // Otherwise the gap up to 585 is shared between the module and message columns, with the odd
    // pixel going to the message. A total of 500 gives them 42 and 43.
    const int nRest = 585 - nTotal;
    const int nHalf = nRest / 2;
    if (nHalf == 0) {
        // A gap of 1 has no half to share, so column 1 takes it all.
        widths[1] += nRest;
    } else {
        widths[1] += nHalf;
        widths[4] += nRest - nHalf;
    }
    return widths;
}
