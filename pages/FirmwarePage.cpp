/*
 * A page that shows the chosen controller's firmware facts and runs a firmware update from a file
 * the user picks. The facts are copied into firmwareInfo whenever the controller changes or the
 * data is refreshed, and the table and the inputs are then drawn from that copy. slotUpdate checks
 * that no update is running, that the controller has one or two flashes, and that the file loads
 * within the size bounds. If the file's header does not match, it asks the user before going on.
 * startUpdate checks the controller again, sets the update flag in g_KirsaRaidAPI and starts the
 * update and progress threads. After the result box is closed, slotWorkerEnded clears the flag and
 * re-enables the inputs, but only once both threads have stopped.
 */
#include "pages/FirmwarePage.h"

#include "controller/KirsaRaidFirmware.h"
#include "pages/FirmwareImageFile.h"
#include "service/KirsaRaidAPI.h"
#include "shell/UserPrompt.h"
#include "shell/WindowFonts.h"

#include <QCoreApplication>
#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The layout width when no background pixmap is given; with a pixmap, the page takes the pixmap's
// size and width.
constexpr int kDefaultWidth = 609;

const char kButtonStyle[] =
    "QPushButton:enabled { border: 2px solid black; border-radius: 8px; background-color: "
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f6f7fa, stop: 1 #dadbde); }"
    "QPushButton:hover:enabled { border: 2px solid #0000ff; border-radius: 8px; color: #0000ff; "
    "background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 #f6f7fa); }"
    "QPushButton:disabled { border: 2px solid gray; border-radius: 8px; color: gray; background-color: "
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 #f6f7fa); }";
const char kEditStyle[] =
    "QLineEdit:enabled {border: 2px solid black; border-radius: 2px;}"
    "QLineEdit:focus {border: 2px solid blue; border-radius: 2px;}"
    "QLineEdit:disabled {border: 2px solid gray; border-radius: 2px; background-color: #CEDEDC;}";
const char kProgressStyle[] =
    "QProgressBar { border: 2px solid grey; border-radius: 5px; text-align: center;} "
    "QProgressBar::chunk { background-color: #CD96CD; width: 10px; margin: 0.5px;}";

// Translates the entry of st_szCommonText at nIndex in the "CKirsaRaidAPI" context, so this page
// shows the same translated texts as the code that uses that context.
QString commonText(int nIndex)
{
    return QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[nIndex]);
}

// The result lines; a code with three lines also tells the user to update again and not
// to restart.
struct ResultLine {
    int nCode;
    const char *szLine;
    bool bThreeLines;
};
// QT_TRANSLATE_NOOP only marks each text for extraction; the text is translated later by pageText,
// when it is shown. Lookups scan the table in order and stop at the first entry whose code
// matches.
constexpr std::array<ResultLine, 20> kResultLines{{
    {1, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect header id! Fail to update the firmware!"), true},
    {2, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect product id! Fail to update the firmware!"), true},
    {3, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect chip version! Fail to update the firmware!"), true},
    {4, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect binary format! Fail to update the firmware!"), true},
    {5, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect product name! Fail to update the firmware!"), true},
    {6, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect manufacturer name! Fail to update the firmware!"), true},
    {7, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect file checksum! Fail to update the firmware!"), true},
    {8, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect interface! Fail to update the firmware!"), true},
    {9, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect commands! Fail to update the firmware!"), true},
    {10, QT_TRANSLATE_NOOP("FirmwarePage", "Fail to erase the flash!"), true},
    {11, QT_TRANSLATE_NOOP("FirmwarePage", "Fail to read the flash!"), true},
    {12, QT_TRANSLATE_NOOP("FirmwarePage", "Fail to write the flash!"), true},
    {13, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect RAID IC type! Fail to update the flash!"), true},
    {14, QT_TRANSLATE_NOOP("FirmwarePage", "Fail to verify the flash!"), true},
    {-1, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect chip id! Fail to update the firmware!"), true},
    {-2, QT_TRANSLATE_NOOP("FirmwarePage", "Incorrect vendor id! Fail to update the firmware!"), true},
    {-3, QT_TRANSLATE_NOOP("FirmwarePage", "Fail to open the firmware file!"), false},
    {-4, QT_TRANSLATE_NOOP("FirmwarePage", "Fail to read the firmware file!"), false},
    // Nothing was written: the controller at the index is no longer the chosen one.
    {FirmwareThread::kControllerChanged,
     QT_TRANSLATE_NOOP("FirmwarePage", "The controller has changed since the update was started! "
                                       "Nothing was written to the flash."),
     false},
    {0, QT_TRANSLATE_NOOP("FirmwarePage", "Update the firmware successfully! Please shutdown the system and "
                                          "then restart it to take effect!"),
     false},
}};
const char *const kUnknownResult = QT_TRANSLATE_NOOP("FirmwarePage", "Unknown error! Fail to update the firmware!");

// Translates in the same "FirmwarePage" context the texts were marked in; a text looked up in any
// other context would find no translation.
QString pageText(const char *szText)
{
    return QCoreApplication::translate("FirmwarePage", szText);
}

// A linear search of kResultLines; a code missing from the table, such as 15, gets the
// unknown-error text.
QString resultLine(int nCode)
{
    for (const ResultLine &line : kResultLines)
        if (line.nCode == nCode)
            return pageText(line.szLine);
    return pageText(kUnknownResult);
}

const char *const kBoxTitle = QT_TRANSLATE_NOOP("FirmwarePage", "Firmware Update");

// Code 0 gets the information icon and every other code gets a warning icon. For example, code 7
// becomes three lines (the checksum line, "update again" and "don't restart"), while code -3 stays
// as one line.
userprompt::Prompt resultPrompt(int nCode)
{
    userprompt::Prompt prompt;
    prompt.szTitle = pageText(kBoxTitle);
    prompt.buttons = QMessageBox::Ok;
    prompt.icon = nCode == 0 ? QMessageBox::Information : QMessageBox::Warning;
    prompt.szText = resultLine(nCode);
    for (const ResultLine &line : kResultLines) {
        if (line.nCode == nCode && line.bThreeLines)
            prompt.szText = QStringLiteral("%1\n%2\n%3").arg(
                prompt.szText,
                pageText(QT_TRANSLATE_NOOP("FirmwarePage", "Please update the firmware again!")),
                pageText(QT_TRANSLATE_NOOP("FirmwarePage", "Please don't restart the system unless you update "
                                                           "the firmware successfully!")));
    }
    return prompt;
}

} // namespace

// A controller index at or above KV900_MAX_CONTROLLERS falls back to controller 0, so nController
// always indexes a valid controller slot.
FirmwarePage::FirmwarePage(QPixmap *background, unsigned char nControllerIndex, QWidget *parent)
    : QWidget(parent)
    , pBackground(background)
    , nController(nControllerIndex < KV900_MAX_CONTROLLERS ? nControllerIndex : 0)
{
    // This must run before the table is filled and the inputs are enabled, because both read
    // firmwareInfo.
    copyFirmwareInfo();
    const int W = pBackground ? pBackground->width() : kDefaultWidth;
    if (pBackground)
        setFixedSize(pBackground->size());
    const QFont font = windowfonts::verdana(12, true);

    titleLabel = new QLabel(this);
    titleLabel->setText(QStringLiteral("<h3><font face=Verdana color=%1>%2</font></h3>")
                            .arg(QStringLiteral("blue"), commonText(14)));
    titleLabel->setGeometry(35, 8, 300, 24);

    statusLabel = new QLabel(this);
    statusLabel->setStyleSheet(
        QStringLiteral("border: 2px solid black;border-radius: 4px;padding: 2px;color: black;"));
    statusLabel->setAlignment(Qt::AlignCenter);
    // The status label and the table share the same width, W - 60, so they line up under one
    // another.
    statusLabel->setGeometry(20, 45, W - 60, 25);

    firmwareTable = new QTableWidget(0, 3, this);
    firmwareTable->setGeometry(20, 71, W - 60, 125);
    firmwareTable->setColumnWidth(0, 30);
    firmwareTable->setColumnWidth(1, 160);
    firmwareTable->setColumnWidth(2, 200);
    firmwareTable->setShowGrid(false);
    firmwareTable->horizontalHeader()->hide();
    firmwareTable->verticalHeader()->hide();
    firmwareTable->setStyleSheet(QStringLiteral("background-color: #CEDEDC"));

    selectLabel = new QLabel(tr("Select Firmware:"), this);
    selectLabel->setFont(font);
    selectLabel->setGeometry(25, 210, 150, 30);

    fileEdit = new QLineEdit(this);
    fileEdit->setStyleSheet(QString::fromLatin1(kEditStyle));
    fileEdit->setGeometry(177, 214, 278, 25);

    browseButton = new QPushButton(tr("&Browse"), this);
    updateButton = new QPushButton(tr("&Update"), this);
    browseButton->setGeometry(W - 140, 214, 100, 25);
    updateButton->setGeometry(W - 140, 250, 100, 25);
    for (QPushButton *button : {browseButton, updateButton}) {
        button->setFont(font);
        button->setStyleSheet(QString::fromLatin1(kButtonStyle));
    }

    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(true);
    progressBar->setStyleSheet(QString::fromLatin1(kProgressStyle));
    progressBar->setGeometry(25, 300, W - 70, 30);
    progressBar->hide();

    // The inputs start enabled only when the API is initialised and the controller reports at
    // least one flash.
    const bool bInit = g_KirsaRaidAPI.GetInitState();
    setStatusText(bInit);
    UpdateFirmwareTableInfo();
    setInputsEnabled(bInit && firmwareInfo.nFlashCount != 0);

    connect(browseButton, &QPushButton::clicked, this, &FirmwarePage::slotBrowse);
    connect(updateButton, &QPushButton::clicked, this, &FirmwarePage::slotUpdate);
    // Both threads' finished signals go to slotWorkerEnded, which ignores them until endUpdate has
    // set bEnding; whichever thread ends last completes the ending.
    connect(&progressThread, &FirmwareUpdateProgressThread::StatusChanged, this, &FirmwarePage::slotUpdateProgress);
    connect(&firmwareThread, &FirmwareThread::UpdateFinish, this, &FirmwarePage::slotUpdateFinish);
    connect(&progressThread, &QThread::finished, this, &FirmwarePage::slotWorkerEnded);
    connect(&firmwareThread, &QThread::finished, this, &FirmwarePage::slotWorkerEnded);
}

// Only the progress thread is asked to stop; the firmware thread is not stopped, so destroying the
// page blocks until that thread's run returns.
FirmwarePage::~FirmwarePage()
{
    progressThread.stop();
    progressThread.wait();
    firmwareThread.wait();
}

// ---- Firmware information ---------------------------------------------------------------

void FirmwarePage::copyFirmwareInfo()
{
    // The struct is zeroed first, so if the copy fails, nFlashCount reads 0, the inputs stay
    // disabled and the version shows as zeros.
    std::memset(&firmwareInfo, 0, sizeof(firmwareInfo));
    KV900_CONTROLLER_INFO info;
    if (g_KirsaRaidAPI.GetControllerInfoCopy(nController, &info))
        std::memcpy(&firmwareInfo, &info.firmwareInfo, sizeof(firmwareInfo));
}

void FirmwarePage::setStatusText(bool bController)
{
    statusLabel->setText(bController ? QStringLiteral("%1 %2: %3").arg(commonText(1)).arg(nController + 1).arg(commonText(14))
                                     : tr("No Firmware Information"));
    statusLabel->setFont(windowfonts::verdana(12, true));
}

void FirmwarePage::UpdateFirmwareTableInfo()
{
    firmwareTable->clearContents();
    // Rows are removed from the last one, so each remaining index stays valid while the loop runs.
    for (int nRow = firmwareTable->rowCount() - 1; nRow >= 0; --nRow)
        firmwareTable->removeRow(nRow);
    // When the API is not initialised, the table is left empty.
    if (!g_KirsaRaidAPI.GetInitState())
        return;

    QString szProduct;
    QString szManufacturer;
    g_KirsaRaidAPI.ConvertToString(reinterpret_cast<const uchar *>(firmwareInfo.szProduct), szProduct,
                                   sizeof(firmwareInfo.szProduct));
    g_KirsaRaidAPI.ConvertToString(reinterpret_cast<const uchar *>(firmwareInfo.szManufacturer), szManufacturer,
                                   sizeof(firmwareInfo.szManufacturer));
    // The major byte splits into two nibbles and the build stamp into two bytes. For example,
    // nFwMajor 0x12, nFwMinor 3 and nBuildStamp 0x0A05 give "V1.23 [a/5]".
    const QString szVersion = QString::asprintf("V%x.%x%x [%x/%x]", firmwareInfo.nFwMajor >> 4,
                                                firmwareInfo.nFwMajor & 0x0F, firmwareInfo.nFwMinor,
                                                firmwareInfo.nBuildStamp >> 8, firmwareInfo.nBuildStamp & 0xFF);
    const std::array<std::pair<QString, QString>, 4> rows{{
        {tr("Product Name"), szProduct},
        {tr("Firmware Version"), szVersion},
        {tr("Manufacturer"), szManufacturer},
        {tr("Flash Number"), QString::number(firmwareInfo.nFlashCount)},
    }};
    const QFont font = windowfonts::verdana(12, true);
    for (int nRow = 0; nRow < int(rows.size()); ++nRow) {
        firmwareTable->insertRow(nRow);
        const QString texts[3] = {QStringLiteral("%1.").arg(nRow + 1), rows[size_t(nRow)].first,
                                  rows[size_t(nRow)].second};
        for (int nColumn = 0; nColumn < 3; ++nColumn) {
            auto *item = new QTableWidgetItem(texts[nColumn]);
            item->setFont(font);
            // With only the enabled flag set, cells can be neither selected nor edited.
            item->setFlags(Qt::ItemIsEnabled);
            if (nColumn == 0)
                item->setTextAlignment(Qt::AlignCenter);
            if (nColumn == 2)
                item->setForeground(QBrush(Qt::blue));
            firmwareTable->setItem(nRow, nColumn, item);
        }
    }
}

// ---- Inputs -----------------------------------------------------------------------------

void FirmwarePage::setInputsEnabled(bool bEnable)
{
    browseButton->setEnabled(bEnable);
    updateButton->setEnabled(bEnable);
    fileEdit->setEnabled(bEnable);
}

// While an update is running, the inputs are left as they are: startUpdate disabled them, and
// slotWorkerEnded calls this again once the update has ended.
void FirmwarePage::applyInputRule()
{
    if (!g_KirsaRaidAPI.GetInitState())
        setInputsEnabled(false);
    else if (!g_KirsaRaidAPI.IsFirmwareUpdate())
        setInputsEnabled(firmwareInfo.nFlashCount != 0);
}

void FirmwarePage::slotRefreshGUIData()
{
    copyFirmwareInfo();
    UpdateFirmwareTableInfo();
    applyInputRule();
    setStatusText(g_KirsaRaidAPI.GetInitState());
}

// Byte 1 of currentItem is taken as the controller index. An array shorter than two bytes, an
// index that is out of range, or the controller already shown changes nothing.
void FirmwarePage::slotUpdateSelectedInfo(QByteArray currentItem)
{
    if (currentItem.size() < 2)
        return;
    const auto nSelected = static_cast<unsigned char>(currentItem.at(1));
    if (nSelected >= KV900_MAX_CONTROLLERS || nSelected == nController)
        return;
    nController = nSelected;
    setStatusText(true);
    copyFirmwareInfo();
    UpdateFirmwareTableInfo();
    applyInputRule();
}

void FirmwarePage::slotBrowse()
{
    userprompt::FileRequest request;
    request.mode = userprompt::FileRequest::Open;
    request.szCaption = tr("Select firmware file");
    request.szDirectory = g_KirsaRaidAPI.GetCurrentAPPath();
    request.szFilter = QStringLiteral("%1 (*.bin)").arg(tr("binary file"));
    const QPointer<FirmwarePage> page(this);
    // The QPointer lets the callback skip the edit if the page was destroyed while the file dialog
    // was open; an empty path, as from a cancel, keeps the old text.
    userprompt::chooseFile(this, request, [page](const QString &szPath) {
        if (page && !szPath.isEmpty()) {
            page->fileEdit->clear();
            page->fileEdit->setText(szPath);
        }
    });
}

void FirmwarePage::slotUpdateProgress(int percentage)
{
    // Values outside 0 to 100 are dropped, so the bar keeps its last valid value.
    if (percentage >= 0 && percentage <= 100)
        progressBar->setValue(percentage);
}

// ---- Starting an update -----------------------------------------------------------------

void FirmwarePage::warn(QMessageBox::Icon icon, const QString &szText)
{
    userprompt::Prompt prompt;
    prompt.icon = icon;
    prompt.szTitle = pageText(kBoxTitle);
    prompt.szText = szText;
    prompt.buttons = QMessageBox::Ok;
    userprompt::show(this, prompt);
}

// This requires an initialised API, fresh controller info and a flash count of exactly 1 or 2. The
// serial is written only when it returns true, so that the same controller can be recognised
// later.
bool FirmwarePage::updatableController(uint32_t *pSerial)
{
    KV900_CONTROLLER_INFO info;
    if (!g_KirsaRaidAPI.GetInitState() || !g_KirsaRaidAPI.GetControllerInfoCopy(nController, &info)
        || (firmwareInfo.nFlashCount != 1 && firmwareInfo.nFlashCount != 2)) {
        warn(QMessageBox::Warning, tr("This controller has no firmware flash that can be updated."));
        return false;
    }
    *pSerial = info.ctrlRecord.nSerial;
    return true;
}

void FirmwarePage::slotUpdate()
{
    // The update flag lives in g_KirsaRaidAPI, so only one update can run at a time across
    // everything that shares that object.
    if (g_KirsaRaidAPI.IsFirmwareUpdate()) {
        warn(QMessageBox::Warning, tr("The previous firmware update has not finished yet.\nPlease do it again when "
                                      "the previous firmware update has finished."));
        return;
    }
    uint32_t nSerial = 0;
    if (!updatableController(&nSerial))
        return;
    const QString szPath = fileEdit->text();
    if (szPath.isEmpty()) {
        warn(QMessageBox::Warning, tr("No firmware file is selected. Please select a firmware file for update."));
        return;
    }
    // The file must hold at least one header and at most one flash bank; outside those bounds,
    // load returns BadSize before allocating any memory.
    const firmwareimage::Image image = firmwareimage::load(szPath, KV900_FW_HEADER_SIZE, KV900_FLASH_BANK_SIZE);
    switch (image.status) {
    case firmwareimage::Status::Ok:
        break;
    case firmwareimage::Status::NotOpened:
        warn(QMessageBox::Critical, resultLine(-3));
        return;
    case firmwareimage::Status::BadSize:
        warn(QMessageBox::Critical, tr("The firmware file has a wrong size! A firmware image holds %1 to %2 bytes.")
                                        .arg(KV900_FW_HEADER_SIZE)
                                        .arg(KV900_FLASH_BANK_SIZE));
        return;
    case firmwareimage::Status::ReadFailed:
        // A failed read of the image here reads to the user as a file that did not open;
        // the worker's own failed read keeps its text.
        warn(QMessageBox::Critical, resultLine(-3));
        return;
    }

    // Zero-filled, so a short header never compares bytes of an earlier one.
    std::array<uchar, KV900_FW_HEADER_SIZE> header{};
    std::memcpy(header.data(), image.bytes.constData(), std::min<size_t>(header.size(), size_t(image.bytes.size())));
    if (IsFirmwareInfoMatched(&firmwareInfo, header.data())) {
        startUpdate(image.bytes, nSerial);
        return;
    }
    userprompt::Prompt prompt;
    prompt.icon = QMessageBox::Warning;
    prompt.szTitle = pageText(kBoxTitle);
    prompt.szText = tr("The product name in the specified firmware binary file is mismatched with the controller "
                       "firmware.\nDo you want to continue it?");
    prompt.buttons = QMessageBox::Yes | QMessageBox::No;
    prompt.defaultButton = QMessageBox::No;
    const QPointer<FirmwarePage> page(this);
    // The lambda keeps its own copy of the image and the serial, so both are still there when the
    // user answers, even after this function has returned.
    const QByteArray bytes = image.bytes;
    userprompt::show(this, prompt, [page, bytes, nSerial](QMessageBox::StandardButton answer) {
        if (page && answer == QMessageBox::Yes)
            page->startUpdate(bytes, nSerial);
    });
}

// startUpdate can run later than slotUpdate, after the question is answered, so every check is
// made again here.
void FirmwarePage::startUpdate(const QByteArray &image, uint32_t nSerial)
{
    // The question may have stood open while things changed.
    uint32_t nNowSerial = 0;
    // If an update started meanwhile or the controller is no longer updatable, it returns:
    // updatableController has already warned in the latter case, and in the former nothing more is
    // shown.
    if (g_KirsaRaidAPI.IsFirmwareUpdate() || !updatableController(&nNowSerial))
        return;
    // The same index now holds a controller with a different serial, so this image was checked
    // against another controller.
    if (nNowSerial != nSerial) {
        warn(QMessageBox::Warning, resultLine(FirmwareThread::kControllerChanged));
        return;
    }
    // The flag is set before either thread starts, and the progress is reset before the progress
    // thread begins reading it.
    g_KirsaRaidAPI.SetFirmwareUpdateState(true);
    progressBar->setValue(0);
    progressBar->show();
    setInputsEnabled(false);
    emit FirmwareUpdateSignal(true);
    g_KirsaRaidAPI.ResetFirmwareUpdateProgress();
    firmwareThread.doUpdate(image, nController, firmwareInfo.nFlashCount, nSerial);
    firmwareThread.start(QThread::InheritPriority);
    progressThread.doInit(nController, firmwareInfo.nFlashCount);
    progressThread.start(QThread::InheritPriority);
}

// ---- The result -------------------------------------------------------------------------

void FirmwarePage::slotUpdateFinish(int bResult)
{
    // bResult is a result code rather than a bool: 0 means success, and any other value selects a
    // failure line.
    const QPointer<FirmwarePage> page(this);
    userprompt::show(this, resultPrompt(bResult), [page](QMessageBox::StandardButton) {
        if (page)
            page->endUpdate();
    });
}

// This runs only once the user has closed the result box, so the inputs stay disabled while the
// result is on screen.
void FirmwarePage::endUpdate()
{
    progressBar->hide();
    progressThread.stop();
    bEnding = true;
    slotWorkerEnded();
}

void FirmwarePage::slotWorkerEnded()
{
    // The state is cleared only after endUpdate has run and both threads have stopped, whichever
    // of them ends last; bEnding is reset so that later finished signals do nothing.
    if (!bEnding || progressThread.isRunning() || firmwareThread.isRunning())
        return;
    bEnding = false;
    g_KirsaRaidAPI.SetFirmwareUpdateState(false);
    applyInputRule();
    emit FirmwareUpdateSignal(false);
}
