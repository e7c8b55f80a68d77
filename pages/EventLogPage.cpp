#include "pages/EventLogPage.h"

#include "pages/EventLogFile.h"
#include "pages/EventLogTable.h"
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
// Work done per step before the window gets its turn again.
constexpr qint64 kStepBudgetMs = 25;
constexpr qint64 kReadChunk = 64 * 1024;
// A log line is a few hundred bytes; of a longer one (a damaged file) only this much is
// kept, so that one huge line cannot take the memory or the table.
constexpr qsizetype kMaxLineBytes = 16 * 1024;
constexpr int kFitSampleRows = 200;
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
    // Columns are sized by the rows in view and a sample of the others, so that fitting
    // them stays short however long the log is.
    logTable->horizontalHeader()->setResizeContentsPrecision(kFitSampleRows);
    for (int nColumn = 0; nColumn < EventLogModel::kColumns; ++nColumn)
        logTable->setColumnWidth(nColumn, kInitialWidths[nColumn]);
    logTable->horizontalHeader()->setStyleSheet(QStringLiteral(
        " QHeaderView::section { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #616161, "
        "stop: 0.5 #505050, stop: 0.6 #434343, stop:1 #656565); color: white; padding-left: 4px; border: 1px "
        "solid #6c6c6c; }"));
    logTable->setStyleSheet(QStringLiteral("background-color: #CEDEDC"));
    logTable->setGeometry(0, 32, w - 18, h - 56);
    logTable->show();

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
    return g_KirsaRaidAPI.GetCurrentAPPath() + QStringLiteral("/KirsaRaidEvent.log");
}

bool EventLogPage::isBusy() const
{
    return logFile.isOpen() || nResizeNext >= 0;
}

void EventLogPage::InitEventInfo()
{
    if (g_KirsaRaidAPI.GetCurrentAPPath().isEmpty())
        return;
    if (!regularfile::open(logFile, _logPath(), QIODevice::ReadOnly))
        return;
    nLogEnd = logFile.size();
    nFileRows = 0;
    pendingLine.clear();
    bLineCut = false;
    // The first step runs now, so a short log is complete when the page is.
    _step();
}

void EventLogPage::_step()
{
    QElapsedTimer clock;
    clock.start();
    do {
        const int nRows = logModel->rowCount();
        while (nResizeNext >= 0 && nResizeNext < nRows && clock.elapsed() < kStepBudgetMs) {
            const int nEnd = qMin(nRows, nResizeNext + 32);
            for (; nResizeNext < nEnd; ++nResizeNext)
                logTable->resizeRowToContents(nResizeNext);
        }
        if (nResizeNext >= nRows)
            nResizeNext = -1;
        if (!logFile.isOpen() || clock.elapsed() >= kStepBudgetMs)
            continue;

        QList<EventLogModel::Row> rows;
        _readLines(clock, rows);
        logModel->appendRows(rows);
        if (!rows.isEmpty()) {
            saveButton->setEnabled(true);
            clearButton->setEnabled(true);
            if (nResizeNext < 0)
                nResizeNext = nRows;
            // The first rows give the columns their widths early, so that rows are sized
            // once and not again when the file is done.
            if (nRows == 0 && logFile.isOpen())
                _fitColumns();
        }
        if (!logFile.isOpen()) {
            if (nFileRows > 0)
                _fitColumns();
            if (bAppendWaiting) {
                bAppendWaiting = false;
                _appendQueued();
            }
        }
    } while (isBusy() && clock.elapsed() < kStepBudgetMs);
    if (isBusy())
        stepTimer->start();
}

void EventLogPage::_readLines(const QElapsedTimer &clock, QList<EventLogModel::Row> &rows)
{
    while (clock.elapsed() < kStepBudgetMs) {
        const qint64 nLeft = nLogEnd - logFile.pos();
        const QByteArray chunk = nLeft > 0 ? logFile.read(qMin(nLeft, kReadChunk)) : QByteArray();
        if (chunk.isEmpty()) {
            // The end of what the file held, or a read error: the last line ends here.
            _takeLine(pendingLine, rows);
            _stopLoading();
            return;
        }
        qsizetype nStart = 0;
        for (qsizetype nEnd; (nEnd = chunk.indexOf('\n', nStart)) >= 0; nStart = nEnd + 1) {
            if (!bLineCut)
                pendingLine += chunk.mid(nStart, qMin(nEnd - nStart, kMaxLineBytes - pendingLine.size()));
            _takeLine(pendingLine, rows);
            pendingLine.clear();
            bLineCut = false;
        }
        if (!bLineCut) {
            pendingLine += chunk.mid(nStart, qMin(chunk.size() - nStart, kMaxLineBytes - pendingLine.size()));
            bLineCut = pendingLine.size() >= kMaxLineBytes;
        }
    }
}

void EventLogPage::_takeLine(QByteArray line, QList<EventLogModel::Row> &rows)
{
    line = line.trimmed();
    if (line.isEmpty())
        return;
    ++nFileRows;
    const EventLogLine parsed = ParseEventLogLine(line);
    QString szTranslated;
    QString szEnglish;
    g_KirsaRaidAPI.TranslateEventMessage(&parsed.record, szTranslated, szEnglish);
    rows.append({QStringLiteral("%1.").arg(nFileRows), _moduleText(parsed.record, parsed.szModule), parsed.szDate,
                 KirsaTableTr(kApiContext, st_szEventType, parsed.nType >= 0 && parsed.nType <= 2 ? parsed.nType : 0),
                 szTranslated});
}

void EventLogPage::_stopLoading()
{
    logFile.close();
    pendingLine.clear();
    bLineCut = false;
}

QString EventLogPage::_moduleText(const EVENTLOG_DATA &record, const QString &szModule) const
{
    // The sensor events name their controller by its number.
    if (record.nCode == EV_VOLTAGE_ABNORMAL || record.nCode == EV_FAN_ABNORMAL
        || record.nCode == EV_TEMPERATURE_ABNORMAL)
        return QStringLiteral("%1 %2").arg(KirsaTableTr(kApiContext, st_szCommonText, 1), szModule);
    return szModule;
}

void EventLogPage::AppendEventInfo()
{
    // Queued events belong after the file's rows; they wait in the queue until then.
    if (logFile.isOpen()) {
        bAppendWaiting = true;
        return;
    }
    _appendQueued();
    _step();
}

void EventLogPage::_appendQueued()
{
    QList<EVENTLOG_DATA> &queue = g_KirsaRaidAPI.eventLogList;
    if (queue.isEmpty())
        return;
    const int nFirst = logModel->rowCount();
    QList<EventLogModel::Row> rows;
    rows.reserve(queue.size());
    for (const EVENTLOG_DATA &event : std::as_const(queue)) {
        QString szTranslated;
        QString szEnglish;
        g_KirsaRaidAPI.TranslateEventMessage(&event, szTranslated, szEnglish);
        const int nType = event.nEventType <= 2 ? event.nEventType : 0;
        rows.append({QString::number(nFirst + rows.size() + 1), _moduleText(event, event.strModule),
                     event.eventTime.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")),
                     KirsaTableTr(kApiContext, st_szEventType, nType), szTranslated});
    }
    logModel->appendRows(rows);
    queue.clear();
    if (nResizeNext < 0 || nResizeNext > nFirst)
        nResizeNext = nFirst;
    _fitColumns();
    if (!clearButton->isEnabled()) {
        saveButton->setEnabled(true);
        clearButton->setEnabled(true);
    }
}

void EventLogPage::_fitColumns()
{
    std::array<int, EventLogModel::kColumns> before{};
    std::array<int, EventLogModel::kColumns> widths{};
    for (int nColumn = 0; nColumn < EventLogModel::kColumns; ++nColumn) {
        before[nColumn] = logTable->columnWidth(nColumn);
        logTable->resizeColumnToContents(nColumn);
        widths[nColumn] = logTable->columnWidth(nColumn);
    }
    widths = WidenEventLogColumns(widths);
    for (int nColumn = 0; nColumn < EventLogModel::kColumns; ++nColumn)
        logTable->setColumnWidth(nColumn, widths[nColumn]);
    // New widths change how the cells wrap: every row is sized again.
    if (widths != before && logModel->rowCount() > 0)
        nResizeNext = 0;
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
    nResizeNext = -1;
    stepTimer->stop();
    logModel->clear();
    nFileRows = 0;
    saveButton->setEnabled(false);
    clearButton->setEnabled(false);
}
