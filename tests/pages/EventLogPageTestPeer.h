// Reaches the event log page's table for the tests.
#pragma once

#include "pages/EventLogPage.h"
#include "pages/EventLogTable.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

// Holds only a reference to the page and reads its logModel, logTable and buttons directly; it
// owns nothing, so it must not outlive the page it was built on.
struct EventLogPageTestPeer {
    explicit EventLogPageTestPeer(EventLogPage &page) : p(page) {}
    EventLogPage &p;

    int rows() const { return p.logModel->rowCount(); }
    QString cell(int nRow, int nColumn) const { return p.logModel->row(nRow).at(nColumn); }
    int width(int nColumn) const { return p.logTable->columnWidth(nColumn); }
    // Adds up the widths of all EventLogModel::kColumns columns; a hidden column counts with
    // whatever width the table reports for it.
    int totalWidth() const
    {
        int nTotal = 0;
        for (int n = 0; n < EventLogModel::kColumns; ++n)
            nTotal += width(n);
        return nTotal;
    }
    int height(int nRow) const { return p.logTable->rowHeight(nRow); }
    int rowAt(int y) const { return p.logTable->rowAt(y); }
    QScrollBar *scrollBar() const { return p.logTable->verticalScrollBar(); }
    QTableView *table() const { return p.logTable; }
    // The font the cells are drawn in.
    QFont cellFont() const
    {
        // Reads FontRole of cell (0, 0) only and fills every attribute the model leaves unset from
        // the table's font; with no rows the index is invalid, the role yields a default QFont,
        // and the result is the table's font.
        return p.logModel->index(0, 0).data(Qt::FontRole).value<QFont>().resolve(p.logTable->font());
    }
    // Both buttons must be enabled; with one enabled and one disabled this and buttonsDisabled()
    // are both false, so a mixed state fails either check.
    bool buttonsEnabled() const { return p.saveButton->isEnabled() && p.clearButton->isEnabled(); }
    bool buttonsDisabled() const { return !p.saveButton->isEnabled() && !p.clearButton->isEnabled(); }
};
