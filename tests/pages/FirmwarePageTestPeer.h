// Reaches the firmware page's widgets and workers for the tests.
#pragma once

#include "pages/FirmwarePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

// Holds only a reference to the page and hands out its widgets and its two worker threads; nothing
// is owned, so pointers and references from it are valid only while the page lives.
struct FirmwarePageTestPeer {
    explicit FirmwarePageTestPeer(FirmwarePage &page) : p(page) {}
    FirmwarePage &p;

    QLabel *statusLabel() const { return p.statusLabel; }
    QTableWidget *table() const { return p.firmwareTable; }
    QPushButton *browseButton() const { return p.browseButton; }
    QPushButton *updateButton() const { return p.updateButton; }
    QLineEdit *fileEdit() const { return p.fileEdit; }
    QProgressBar *progressBar() const { return p.progressBar; }
    FirmwareThread &firmwareThread() const { return p.firmwareThread; }
    FirmwareUpdateProgressThread &progressThread() const { return p.progressThread; }

    // All three inputs in one state: 1 enabled, 0 disabled, -1 mixed.
    int inputs() const
    {
        // The browse button's state is the reference: if the update button or the file edit
        // differs from it, the result is -1, for example browse enabled and update disabled.
        const bool b = p.browseButton->isEnabled();
        if (p.updateButton->isEnabled() != b || p.fileEdit->isEnabled() != b)
            return -1;
        return b ? 1 : 0;
    }
    QString cell(int nRow, int nColumn) const
    {
        // item() is null for a cell that was never filled; the empty string then lets tests
        // compare text without a null check.
        const QTableWidgetItem *item = p.firmwareTable->item(nRow, nColumn);
        return item ? item->text() : QString();
    }
    // True only when neither the flashing thread nor the progress thread is running.
    bool workersIdle() const { return !p.firmwareThread.isRunning() && !p.progressThread.isRunning(); }
};
