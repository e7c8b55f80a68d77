#include "pages/EventLogPage.h"

#include "pages/EventLogTable.h"
#include "pages/EventLogWidths.h"
#include "service/KirsaRaidAPI.h"
#include "service/RegularFile.h"
#include "shell/UserPrompt.h"
#include "shell/WindowFonts.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>

namespace {

constexpr const char *kApiContext = "CKirsaRaidAPI";
// Reading per step before the window gets its turn again; showing what was read takes a
// few milliseconds more.
constexpr qint64 kStepBudgetMs = 12;
constexpr qint64 kReadChunk = 64 * 1024;
// Read by the constructor whatever the time it takes: some two thousand lines.
constexpr qint64 kFirstPieceBytes = 4 * kReadChunk;
// A log line is a few hundred bytes; of a longer one (a damaged file) only this much is
// kept, so that one huge line cannot take the memory or the table.
constexpr qsizetype kMaxLineBytes = 16 * 1024;
constexpr int kInitialWidths[EventLogModel::kColumns] = {35, 100, 100, 60, 292};

} // namespace

EventLogPage::EventLogPage(QPixmap *background, QWidget *parent)
    : QWidget(parent)
    , pBackground(background)
{
    const QSize size = background ? background->size() : QSize(609, 391);
    setFixedSize(size);
    const int w = size.width();
    const int h = size.height();

    titleLabel = new QLabel(this);
    titleLabel->setText(QStringLiteral("<h3><font face=Verdana color=%1>%2</font></h3>")
                            .arg(QStringLiteral("blue"), _title().toHtmlEscaped()));
    titleLabel->setGeometry(35, 8, 300, 24);
    titleLabel->show();

    logModel = new EventLogModel(this);
    logModel->setHeaders({tr("No."), tr("Issued Module"), tr("Date"), tr("Type"), tr("Message")});
    logTable = new EventLogView(this);
    logTable->setModel(logModel);
    logTable->verticalHeader()->hide();
    logTable->setSelectionMode(QAbstractItemView::NoSelection);
    logTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    logTable->setWordWrap(true);
    for (int nColumn = 0; nColumn < EventLogModel::kColumns; ++nColumn)
        logTable->setColumnWidth(nColumn, kInitialWidths[nColumn]);
    logTable->sizeRowsToColumns();
    logTable->horizontalHeader()->setStyleSheet(QStringLiteral(
        " QHeaderView::section { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #616161, "
        "stop: 0.5 #505050, stop: 0.6 #434343, stop:1 #656565); color: white; padding-left: 4px; border: 1px "
        "solid #6c6c6c; }"));
    logTable->setStyleSheet(QStringLiteral("background-color: #CEDEDC"));
    logTable->setGeometry(0, 32, w - 18, h - 56);
    logTable->show();
    columnWidths = std::make_unique<EventLogWidths>(
        logModel->font(), [this](const QString &szText) { return logTable->widthHint(szText, logModel->font()); });

    stepTimer = new QTimer(this);
    stepTimer->setSingleShot(true);
    stepTimer->setInterval(0);
    connect(stepTimer, &QTimer::timeout, this, &EventLogPage::_step);

    const QFont buttonFont = windowfonts::verdana(12, true);
    saveButton = new QPushButton(tr("&Save To File"), this);
    saveButton->setFont(buttonFont);
    saveButton->setToolTip(tr("Save the event logs to a file..."));
    saveButton->setGeometry(w - 228, h - 22, 120, 22);
    clearButton = new QPushButton(tr("&Clear"), this);
    clearButton->setFont(buttonFont);
    clearButton->setToolTip(tr("Clear all the event logs..."));
    clearButton->setGeometry(w - 100, h - 22, 80, 22);
    connect(saveButton, &QPushButton::clicked, this, &EventLogPage::slotSaveToFile);
    connect(clearButton, &QPushButton::clicked, this, &EventLogPage::slotClearEvent);
    saveButton->setEnabled(false);
    clearButton->setEnabled(false);

    InitEventInfo();
    saveButton->show();
    clearButton->show();
}

EventLogPage::~EventLogPage() = default;

QString EventLogPage::_title() const
{
    return KirsaTableTr(kApiContext, st_szCommonText, 9);
}

QString EventLogPage::_logPath() const
{
    return g_KirsaRaidAPI.EventLogPath();
}

bool EventLogPage::isBusy() const
{
    return logFile.isOpen() || nMeasuredLines < logModel->lineCount();
}

void EventLogPage::InitEventInfo()
{
    if (g_KirsaRaidAPI.GetCurrentAPPath().isEmpty())
        return;
    if (!regularfile::open(logFile, _logPath(), QIODevice::ReadOnly))
        return;
    nLogEnd = logFile.size();
    pendingLine.clear();
    bLineCut = false;
    // The first piece is read now and is the same on every machine: a short log is
    // complete when the page is.
    while (logFile.isOpen() && logFile.pos() < kFirstPieceBytes)
        _readChunk();
    _measureLines(nullptr);
    _showLines();
    if (isBusy())
        stepTimer->start();
}

void EventLogPage::_step()
{
    QElapsedTimer clock;
    clock.start();
    // Lines are measured as soon as they are read, so the columns fit the rows shown.
    _measureLines(&clock);
    while (logFile.isOpen() && clock.elapsed() < kStepBudgetMs) {
        _readChunk();
        _measureLines(&clock);
    }
    _showLines();
    if (isBusy())
        stepTimer->start();
}

void EventLogPage::_readChunk()
{
    const qint64 nLeft = nLogEnd - logFile.pos();
    const QByteArray chunk = nLeft > 0 ? logFile.read(qMin(nLeft, kReadChunk)) : QByteArray();
    if (chunk.isEmpty()) {
        // The end of what the file held, or a read error: the last line ends here.
        _takeLine(pendingLine);
        _stopLoading();
        return;
    }
    const QByteArrayView bytes(chunk);
    qsizetype nStart = 0;
    for (qsizetype nEnd; (nEnd = bytes.indexOf('\n', nStart)) >= 0; nStart = nEnd + 1) {
        const QByteArrayView line = bytes.sliced(nStart, nEnd - nStart);
        if (pendingLine.isEmpty()) {
            _takeLine(line.first(qMin(line.size(), kMaxLineBytes)));
        } else {
            if (!bLineCut)
                pendingLine += line.first(qMin(line.size(), kMaxLineBytes - pendingLine.size()));
            _takeLine(pendingLine);
            pendingLine.clear();
        }
        bLineCut = false;
    }
    if (!bLineCut) {
        pendingLine += bytes.sliced(nStart).first(qMin(bytes.size() - nStart, kMaxLineBytes - pendingLine.size()));
        bLineCut = pendingLine.size() >= kMaxLineBytes;
    }
}

void EventLogPage::_measureLines(const QElapsedTimer *clock)
{
    const qsizetype nLines = logModel->lineCount();
    while (nMeasuredLines < nLines && (!clock || clock->elapsed() < kStepBudgetMs))
        columnWidths->addLine(logModel->line(nMeasuredLines++));
}

void EventLogPage::_takeLine(QByteArrayView line)
{
    line = line.trimmed();
    if (!line.isEmpty())
        logModel->addLine(line);
}

void EventLogPage::_showLines()
{
    const int nRows = logModel->rowCount();
    logModel->showLines();
    if (logModel->rowCount() > nRows) {
        saveButton->setEnabled(true);
        clearButton->setEnabled(true);
    }
    if (!logFile.isOpen()) {
        // Events that waited for the file's rows follow them now.
        if (bAppendWaiting)
            _takeQueued();
        bAppendWaiting = false;
    }
    // The columns follow the rows measured step by step; they change only when a step
    // brought a wider text.
    if (logModel->rowCount() > 0)
        _fitColumns();
    logTable->sizeShownRows();
}

void EventLogPage::_stopLoading()
{
    logFile.close();
    pendingLine.clear();
    bLineCut = false;
}

void EventLogPage::AppendEventInfo()
{
    // Queued events belong after the file's rows; they wait in the queue until then.
    if (logFile.isOpen()) {
        bAppendWaiting = true;
        return;
    }
    if (_takeQueued())
        _fitColumns();
}

bool EventLogPage::_takeQueued()
{
    QList<EVENTLOG_DATA> &queue = g_KirsaRaidAPI.eventLogList;
    if (queue.isEmpty())
        return false;
    const int nFirst = logModel->rowCount();
    logModel->appendEvents(queue);
    queue.clear();
    for (int nRow = nFirst; nRow < logModel->rowCount(); ++nRow)
        columnWidths->addRow(logModel->row(nRow));
    if (!clearButton->isEnabled()) {
        saveButton->setEnabled(true);
        clearButton->setEnabled(true);
    }
    return true;
}

void EventLogPage::_fitColumns()
{
    // As fitting each column to its contents would: the widest text of all its rows, and at
    // least its header.
    logTable->ensurePolished();
    EventLogWidths::Widths widths = columnWidths->widths(logModel->fileRowCount(), logModel->rowCount());
    const QHeaderView *header = logTable->horizontalHeader();
    for (int nColumn = 0; nColumn < EventLogModel::kColumns; ++nColumn)
        widths[nColumn] = qMax(widths[nColumn], header->sectionSizeHint(nColumn));
    widths = WidenEventLogColumns(widths);
    for (int nColumn = 0; nColumn < EventLogModel::kColumns; ++nColumn)
        logTable->setColumnWidth(nColumn, widths[nColumn]);
    logTable->sizeRowsToColumns();
    logTable->sizeShownRows();
}

void EventLogPage::slotRefreshGUIData()
{
    AppendEventInfo();
}

void EventLogPage::slotSaveToFile()
{
    if (logModel->rowCount() == 0) {
        userprompt::show(this, {QMessageBox::Warning, _title(), tr("No event logs!"), QMessageBox::Ok});
        return;
    }
    userprompt::FileRequest request;
    request.mode = userprompt::FileRequest::Save;
    request.szCaption = tr("Save the event logs to a file");
    request.szDirectory = g_KirsaRaidAPI.GetCurrentAPPath();
    request.szFilter = QStringLiteral("%1 (*.log *.txt)").arg(tr("Log file"));
    const QPointer<EventLogPage> self(this);
    userprompt::chooseFile(this, request, [self](const QString &szPath) {
        if (self && !szPath.isEmpty())
            self->_copyLogTo(szPath);
    });
}

void EventLogPage::_copyLogTo(const QString &szTarget)
{
    // The copy is written beside the target and takes its place only when whole, so a
    // failed copy leaves a file the user chose to replace as it was.
    QFile source;
    QSaveFile target(szTarget);
    bool bCopied = !g_KirsaRaidAPI.GetCurrentAPPath().isEmpty()
                   && regularfile::open(source, _logPath(), QIODevice::ReadOnly)
                   && regularfile::isReplaceable(szTarget) && target.open(QIODevice::WriteOnly);
    while (bCopied && !source.atEnd()) {
        const QByteArray chunk = source.read(kReadChunk);
        bCopied = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    if (bCopied)
        bCopied = target.commit();
    else
        target.cancelWriting();
    if (!bCopied)
        userprompt::show(this, {QMessageBox::Critical, _title(), tr("Fail to save the event logs!"), QMessageBox::Ok});
}

void EventLogPage::slotClearEvent()
{
    const QPointer<EventLogPage> self(this);
    userprompt::show(this,
                     {QMessageBox::Information, _title(),
                      tr("Pressing <Clear> button will result in all previous event logs being deleted "
                         "permanently.\nDo you want to continue it?"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
                     [self](QMessageBox::StandardButton answer) {
                         if (self && answer == QMessageBox::Yes)
                             self->_clear();
                     });
}

void EventLogPage::_clear()
{
    if (logModel->rowCount() == 0) {
        userprompt::show(this, {QMessageBox::Warning, _title(), tr("No event logs!"), QMessageBox::Ok});
        return;
    }
    QFile file(_logPath());
    if (!g_KirsaRaidAPI.GetCurrentAPPath().isEmpty() && file.exists() && !file.remove()) {
        // Nothing is lost: the table and the file stay as they were.
        userprompt::show(this, {QMessageBox::Critical, _title(),
                                tr("Fail to delete the event log file!\n\n%1").arg(file.errorString()),
                                QMessageBox::Ok});
        return;
    }
    _stopLoading();
    // Events that waited for the file's rows were in the file just deleted.
    if (bAppendWaiting)
        g_KirsaRaidAPI.eventLogList.clear();
    bAppendWaiting = false;
    stepTimer->stop();
    logModel->clear();
    columnWidths->clear();
    nMeasuredLines = 0;
    saveButton->setEnabled(false);
    clearButton->setEnabled(false);
}
