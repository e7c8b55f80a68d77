// The event table: a compact model of text rows behind a table view, so that a log of a
// hundred thousand events fills and scrolls without freezing the window. Cells can be
// neither selected nor edited; columns 0 to 3 are centred.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>

#include <array>

class EventLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 5;
    using Row = std::array<QString, kColumns>;

    explicit EventLogModel(QObject *parent = nullptr);

    void setHeaders(const QStringList &szHeaders);
    void appendRows(const QList<Row> &rows);
    void clear();
    const Row &row(int nRow) const { return m_rows.at(nRow); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Row> m_rows;
    QStringList m_szHeaders;
    QFont m_font;
};

// The view sizes a row by its two long cells only (module and message), which keeps
// sizing a row cheap; the other cells hold one short line.
class EventLogView : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;

protected:
    int sizeHintForRow(int nRow) const override;
};

// The widening after the columns were sized to their contents: when they take at most
// 584 pixels, the module and message columns share the rest up to 585.
std::array<int, EventLogModel::kColumns> WidenEventLogColumns(std::array<int, EventLogModel::kColumns> widths);
