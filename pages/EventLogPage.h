// The event log viewer: one row per event the program has shown, oldest first. The log
// file is read when the page is built: a first piece at once, so that a short log is
// complete with the page, the rest in short steps so that a long log never freezes the
// window; after that the page takes the events of this run from the service's queue.
// Two buttons export the log file and clear the log.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QWidget>

#include <memory>

class EventLogModel;
class EventLogView;
class EventLogWidths;
class QElapsedTimer;
class QLabel;
class QPixmap;
class QPushButton;
class QTimer;

class EventLogPage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    explicit EventLogPage(QPixmap *background, QWidget *parent = nullptr);
    ~EventLogPage() override;

    // Loads the log file into the table as the file stands now; the rest of the file is
    // left to the queue. Called once, by the constructor.
    void InitEventInfo();
    // Moves the queued events of the service into the table (after the file's rows).
    void AppendEventInfo();
    // True while rows of the file are still being added, or measured for the columns'
    // widths.
    bool isBusy() const;

public slots:
    void slotRefreshGUIData();
    void slotClearEvent();
    void slotSaveToFile();

private:
    // Tests reach the table through this peer.
    friend struct EventLogPageTestPeer;

    // One step of background work: reads more of the file, measures what it read and shows
    // it.
    void _step();
    // Measures the lines read and not yet measured; with a clock, only until the step's time
    // is up.
    void _measureLines(const QElapsedTimer *clock);
    // Reads the next piece of the file; closes the file at its end.
    void _readChunk();
    void _takeLine(QByteArrayView line);
    void _showLines();
    // Moves the service's queue into the table; true when that added rows.
    bool _takeQueued();
    void _stopLoading();
    void _fitColumns();
    void _clear();
    void _copyLogTo(const QString &szTarget);
    QString _title() const;
    QString _logPath() const;

    QPixmap *pBackground = nullptr;
    QLabel *titleLabel = nullptr;
    EventLogModel *logModel = nullptr;
    EventLogView *logTable = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *clearButton = nullptr;

    // The file is read only up to where it ended when loading began: later events reach
    // the page through the queue, so none shows twice.
    QFile logFile;
    qint64 nLogEnd = 0;
    QByteArray pendingLine; // the start of a line whose end is not read yet
    bool bLineCut = false;  // the pending line passed the length kept of a line
    bool bAppendWaiting = false; // a refresh came while the file was still read
    QTimer *stepTimer = nullptr;
    // What the columns need for the rows so far; the lines of the file before
    // nMeasuredLines are in it.
    std::unique_ptr<EventLogWidths> columnWidths;
    qsizetype nMeasuredLines = 0;
};
