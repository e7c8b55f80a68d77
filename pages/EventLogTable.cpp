#include "pages/EventLogTable.h"

#include <QFont>
#include <QStyleOptionViewItem>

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
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void EventLogModel::appendRows(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    const int nFirst = int(m_rows.size());
    beginInsertRows({}, nFirst, nFirst + int(rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
}

void EventLogModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rows.squeeze();
    endResetModel();
}

int EventLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EventLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant EventLogModel::data(const QModelIndex &index, int nRole) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= kColumns)
        return {};
    switch (nRole) {
    case Qt::DisplayRole:
        return m_rows.at(index.row()).at(index.column());
    case Qt::FontRole:
        return m_font;
    case Qt::TextAlignmentRole:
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
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

int EventLogView::sizeHintForRow(int nRow) const
{
    if (!model() || nRow < 0 || nRow >= model()->rowCount())
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    if (wordWrap())
        option.features |= QStyleOptionViewItem::WrapText;
    int nHeight = 0;
    for (int nColumn : {1, 4}) {
        // The cell wraps at its column's width, as it is painted.
        option.rect.setWidth(columnWidth(nColumn));
        const QModelIndex index = model()->index(nRow, nColumn);
        nHeight = qMax(nHeight, itemDelegateForIndex(index)->sizeHint(option, index).height());
    }
    return nHeight + (showGrid() ? 1 : 0);
}

std::array<int, EventLogModel::kColumns> WidenEventLogColumns(std::array<int, EventLogModel::kColumns> widths)
{
    int nTotal = 0;
    for (int nWidth : widths)
        nTotal += nWidth;
    if (nTotal > 584)
        return widths;
    const int nRest = 585 - nTotal;
    const int nHalf = nRest / 2;
    if (nHalf == 0) {
        widths[1] += nRest;
    } else {
        widths[1] += nHalf;
        widths[4] += nRest - nHalf;
    }
    return widths;
}
