/*
 * Lets the user plan one basic RAID on a controller, or delete all of its RAIDs, and hands the
 * chosen request to handOff. The level radios are offered by UpdateRaidTypeStatus from the
 * supported levels and the free-disk count. A checked radio leads to UpdateRaidInfo, whose table
 * step fills newRaidVolume from CalculateNewBasicRaidInfo and whose chart step then draws that
 * plan disk by disk. Apply goes through applyCreation or applyDeletion, which check input and ask
 * handOff to confirm. The confirmed send builds the request, emits the target and progress
 * signals, starts handOff and disables the page through RefreshUI.
 */
#include "config/ConfigurationPage.h"

#include "config/RaidRequest.h"
#include "shell/DiskChart.h"
#include "shell/UserPrompt.h"
#include "shell/WindowFonts.h"

#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

using namespace configchart;

namespace {

// Passes the table entry through Qt translation in the CKirsaRaidAPI context, so nIndex must lie
// inside the given table.
QString ApiText(const char *const *table, int nIndex)
{
    return QCoreApplication::translate("CKirsaRaidAPI", table[nIndex]);
}

QString PageTitle()
{
    // Serves as both the title label's text and the title of every warning box on this page.
    return ApiText(st_szCommonText, 10);
}

// The eight password bytes of a typed text: its ASCII codes, zero-padded.
void PasswordBytes(const QString &szText, uchar out[8])
{
    std::memset(out, 0, 8);
    // toLatin1 gives one byte per character, and only the first eight are kept. For example, "abc"
    // gives 'a', 'b', 'c' and five zeros, so memcmp can always compare a full eight bytes.
    const QByteArray bytes = szText.toLatin1();
    std::memcpy(out, bytes.constData(), std::min<size_t>(size_t(bytes.size()), 8));
}

bool LevelAllowed(int nLevel, int nFreeDisks)
{
    // Fewer than two free disks allow no level. Two allow only RAID0, RAID1 or LARGE, three allow
    // all but RAID10, and four or more allow all but RAID1. For example, RAID1 with 3 free disks
    // gives true, but with 4 it gives false.
    if (nFreeDisks < 2)
        return false;
    if (nFreeDisks == 2)
        return nLevel == KV900_LEVEL_RAID0 || nLevel == KV900_LEVEL_RAID1 || nLevel == KV900_LEVEL_LARGE;
    if (nFreeDisks == 3)
        return nLevel != KV900_LEVEL_RAID10;
    return nLevel != KV900_LEVEL_RAID1;
}

} // namespace

ConfigurationPage::ConfigurationPage(QPixmap *background, unsigned char nControllerIndex, QWidget *parent)
    : QWidget(parent)
    , backgroundPixmap(background)
    , nController(nControllerIndex < KV900_MAX_CONTROLLERS ? nControllerIndex : 0)
{
    build();
}

ConfigurationPage::ConfigurationPage(QWidget *parent)
    : QWidget(parent)
{
    build();
}

ConfigurationPage::~ConfigurationPage() = default;

void ConfigurationPage::build()
{
    // A zero member count in newRaidVolume means there is no plan yet. controllerInfo is read
    // before the API is known to be ready, so it starts zeroed.
    std::memset(&newRaidVolume, 0, sizeof(newRaidVolume));
    std::memset(controllerInfo, 0, sizeof(controllerInfo));
    // Without a background pixmap the page is 609 by 391. The later widget positions are derived
    // from W and H.
    const int W = backgroundPixmap ? backgroundPixmap->width() : 609;
    const int H = backgroundPixmap ? backgroundPixmap->height() : 391;
    setFixedSize(W, H);
    if (g_KirsaRaidAPI.GetInitState())
        nControllerCount = g_KirsaRaidAPI.GetControllerTable(controllerInfo);

    titleLabel = new QLabel(this);
    titleLabel->setText(QStringLiteral("<h3><font face=Verdana color=%1>%2</font></h3>")
                            .arg(QStringLiteral("blue"), PageTitle()));
    titleLabel->setGeometry(35, 8, 300, 24);
    titleLabel->show();

    const QFont font = windowfonts::verdana(12, true);
    controllerLabel = new QLabel(this);
    controllerLabel->setStyleSheet(
        QStringLiteral("border: 2px solid black;border-radius: 4px;padding: 2px;color: black;"));
    controllerLabel->setAlignment(Qt::AlignCenter);
    controllerLabel->setGeometry(10, 43, 160, 25);
    controllerLabel->setFont(font);
    // Shows the controller number one-based, so index 0 reads as 1. Without an initialised API it
    // shows the fallback text instead.
    controllerLabel->setText(g_KirsaRaidAPI.GetInitState()
                                 ? QStringLiteral("%1 %2").arg(ApiText(st_szCommonText, 1)).arg(int(nController) + 1)
                                 : ApiText(st_szCommonText, 16));
    controllerLabel->show();

    auto *levelBox = new QGroupBox(ApiText(st_szCommonText, 17), this);
    auto *levelLayout = new QVBoxLayout;
    TightenBoxLayout(levelLayout);
    InitRaidType(levelLayout);
    levelBox->setLayout(levelLayout);
    levelBox->setAlignment(Qt::AlignHCenter);
    // The box is H-183 tall (208 for the default height), so it ends above the password box placed
    // at H-100.
    levelBox->setGeometry(10, 76, 160, H - 183);
    levelBox->show();
    // Offers levels with none checked; -1 matches no level.
    UpdateRaidTypeStatus(nController, -1);

    passwordGroupBox = new QGroupBox(ApiText(st_szCommonText, 18), this);
    passwordGroupBox->setCheckable(true);
    passwordGroupBox->setChecked(false);
    passwordEdit = new QLineEdit;
    passwordEdit->setStyleSheet(QStringLiteral(
        "QLineEdit:enabled {border: 2px solid black; border-radius: 2px;}QLineEdit:focus {border: 2px solid blue; "
        "border-radius: 2px;}QLineEdit:disabled {border: 2px solid gray; border-radius: 2px; background-color: "
        "#CEDEDC;}"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    // Eight characters match the eight password bytes that the deletion check and sendCreation
    // work with.
    passwordEdit->setMaxLength(8);
    connect(passwordEdit, &QLineEdit::textEdited, this, &ConfigurationPage::slotPasswordChanged);
    auto *passwordLayout = new QVBoxLayout;
    passwordLayout->addWidget(passwordEdit);
    passwordLayout->addStretch(1);
    passwordGroupBox->setLayout(passwordLayout);
    passwordGroupBox->setAlignment(Qt::AlignHCenter);
    // Stays disabled until slotSelectRaid enables it for a chosen level or for a
    // password-protected deletion.
    passwordGroupBox->setEnabled(false);
    connect(passwordGroupBox, &QGroupBox::toggled, this, &ConfigurationPage::slotPasswordGroupBoxTriggered);
    passwordGroupBox->setGeometry(10, H - 100, 160, 65);
    passwordGroupBox->show();

    InitChart();

    raidTable = new QTableWidget(this);
    SetUpTable(raidTable);
    nTableWidth = kTableWidth;
    // Shows the existing RAIDs (bExisting true) before any level is chosen.
    UpdateRaidInfo(true, nController, -1, false);
    raidTable->setGeometry(180, 45, W - 211, 71);
    raidTable->show();

    applyButton = new QPushButton(ApiText(st_szButtonText, 0), this);
    applyButton->setFont(font);
    applyButton->setEnabled(false);
    applyButton->setToolTip(ApiText(st_szButtonText, 4));
    connect(applyButton, &QPushButton::clicked, this, &ConfigurationPage::slotConfigureRaid);
    applyButton->setGeometry(W - 190, H - 22, 80, 22);
    applyButton->show();

    cancelButton = new QPushButton(ApiText(st_szButtonText, 1), this);
    cancelButton->setFont(font);
    cancelButton->setEnabled(false);
    cancelButton->setToolTip(ApiText(st_szButtonText, 5));
    connect(cancelButton, &QPushButton::clicked, this, &ConfigurationPage::slotCancel);
    cancelButton->setGeometry(W - 100, H - 22, 80, 22);
    cancelButton->show();

    connect(&configureThread, &ConfigureRaidThread::UpdateFinishForBasicConfigure, this,
            &ConfigurationPage::slotUpdateFinish);
}

void ConfigurationPage::InitRaidType(QVBoxLayout *layout)
{
    // The first seven radio indices double as level numbers, and UpdateRaidTypeStatus shows
    // radioType[levels[i]] by value. A checked index is passed on as the plan's level and compared
    // with newRaidVolume.nLevel.
    for (int i = 0; i < 8; ++i) {
        raidTypeRadio[i] = new QRadioButton(ApiText(st_szRaidLevel, i));
        layout->addWidget(raidTypeRadio[i]);
        connect(raidTypeRadio[i], &QRadioButton::toggled, this, &ConfigurationPage::slotSelectRaid);
    }
    layout->addStretch(1);
}

void ConfigurationPage::InitChart()
{
    // Five rows of five tiles, 45 px apart from y=130. Tile 5*r+c sits in row r, column c.
    static constexpr int kColumnLeft[5] = {180, 285, 395, 505, 549};
    static constexpr int kColumnWidth[5] = {100, 110, 110, 44, 30};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            auto *tile = new DiskChart(QColor(206, 222, 220), this);
            tile->setFont(windowfonts::chartTile());
            tile->setGeometry(kColumnLeft[c], 130 + 45 * r, kColumnWidth[c], 40);
            tile->hide();
            diskChart[5 * r + c] = tile;
        }
    }
}

int ConfigurationPage::GetCheckedRadioIndex() const
{
    // A radio that is checked but disabled counts as no choice, so a level taken away by a refresh
    // ends the selection.
    for (int i = 0; i < 8; ++i)
        if (raidTypeRadio[i]->isEnabled() && raidTypeRadio[i]->isChecked())
            return i;
    return -1;
}

void ConfigurationPage::uncheckRadio(QRadioButton *radio)
{
    // Qt ignores unchecking the checked button of an auto-exclusive group. Dropping exclusivity
    // for the call lets every radio end up unchecked.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

void ConfigurationPage::setApplyEnabled(bool bEnabled)
{
    // Apply and Cancel are always switched together.
    applyButton->setEnabled(bEnabled);
    cancelButton->setEnabled(bEnabled);
}

void ConfigurationPage::resetPassword()
{
    passwordEdit->clear();
    passwordGroupBox->setChecked(false);
    passwordGroupBox->setEnabled(false);
}

void ConfigurationPage::warn(const QString &szText)
{
    userprompt::Prompt prompt;
    prompt.icon = QMessageBox::Warning;
    prompt.szTitle = PageTitle();
    prompt.szText = szText;
    prompt.buttons = QMessageBox::Ok;
    userprompt::show(this, prompt);
}

// ---- Level offer, selection and refresh ----------------------------------------------------

void ConfigurationPage::UpdateRaidTypeStatus(unsigned char nControllerIndex, int nCheckedLevel)
{
    // Every radio is first cleared, disabled and hidden, so only the levels reported below
    // reappear.
    for (QRadioButton *radio : raidTypeRadio) {
        if (radio->isChecked())
            uncheckRadio(radio);
        radio->setEnabled(false);
        radio->hide();
    }
    uchar levels[8] = {};
    // The count is capped at 7 to stay inside levels[], and entries of 7 or more are skipped. The
    // delete-all radio is shown regardless.
    const uchar nLevels = std::min<uchar>(g_KirsaRaidAPI.GetSupportedRaidTypeFromBondingOption(nControllerIndex, levels), 7);
    for (uchar i = 0; i < nLevels; ++i)
        if (levels[i] < 7)
            raidTypeRadio[levels[i]]->show();
    raidTypeRadio[kDeleteAllRadio]->show();
    // Without an initialised API, or for a bad index, the shown radios all stay disabled.
    if (!g_KirsaRaidAPI.GetInitState() || nControllerIndex >= KV900_MAX_CONTROLLERS)
        return;
    const KV900_CONTROLLER_INFO &info = controllerInfo[nControllerIndex];
    const int nFree = g_KirsaRaidAPI.GetAvailFreeDisks(&info, nullptr);
    const int nRaids = g_KirsaRaidAPI.GetAvailRaids(&info, nullptr);
    bool bChecked = false;
    for (uchar i = 0; i < nLevels; ++i) {
        const int nLevel = levels[i];
        if (nLevel >= 7 || !LevelAllowed(nLevel, nFree))
            continue;
        raidTypeRadio[nLevel]->setEnabled(true);
        if (nLevel == nCheckedLevel && !bChecked) {
            // setChecked emits toggled, so slotSelectRaid runs again and recomputes the plan for
            // the kept level. A level no longer allowed, such as RAID5 once free disks drop to 2,
            // is left unchecked.
            raidTypeRadio[nLevel]->setChecked(true);
            bChecked = true;
        }
    }
    // Delete-all is enabled only when at least one RAID exists and the API reports that deletion
    // is supported.
    if (nRaids > 0 && g_KirsaRaidAPI.IsSupportDeleteAllRaid(&info, nullptr, 0, nullptr, nullptr)) {
        raidTypeRadio[kDeleteAllRadio]->setEnabled(true);
        if (!bChecked && nCheckedLevel == kDeleteAllRadio)
            raidTypeRadio[kDeleteAllRadio]->setChecked(true);
    }
}

void ConfigurationPage::slotSelectRaid(bool bChecked)
{
    // toggled also fires for the radio being unchecked, and only the newly checked one acts.
    if (!bChecked)
        return;
    passwordEdit->clear();
    const int r = GetCheckedRadioIndex();
    if (r == -1)
        return;
    // A level radio makes the password optional (box unticked) and shows the plan with bExisting
    // false.
    if (r < kDeleteAllRadio) {
        passwordGroupBox->setEnabled(true);
        passwordGroupBox->setChecked(false);
        UpdateRaidInfo(false, nController, r, false);
        setApplyEnabled(true);
        return;
    }
    bool bHasPassword = false;
    if (!g_KirsaRaidAPI.IsSupportDeleteAllRaid(&current(), nullptr, 0, &bHasPassword, nullptr))
        return;
    // Protected RAIDs force the password box on and hold Apply back until slotPasswordChanged sees
    // valid text.
    if (bHasPassword) {
        passwordGroupBox->setEnabled(true);
        passwordGroupBox->setChecked(true);
        setApplyEnabled(false);
    } else {
        passwordGroupBox->setChecked(false);
        passwordGroupBox->setEnabled(false);
        setApplyEnabled(true);
    }
    // Redraws the existing RAIDs with their deletion marks and hatches.
    UpdateRaidInfo(true, nController, -1, true);
}

void ConfigurationPage::slotCancel()
{
    // Goes back to the existing view with no level checked and the password cleared.
    UpdateRaidTypeStatus(nController, -1);
    UpdateRaidInfo(true, nController, -1, false);
    resetPassword();
    setApplyEnabled(false);
}

void ConfigurationPage::RefreshUI()
{
    // Unlike UpdateRaidTypeStatus this keeps the radios visible and only disables them, until the
    // next refresh re-offers levels.
    for (QRadioButton *radio : raidTypeRadio) {
        if (radio->isChecked())
            uncheckRadio(radio);
        radio->setEnabled(false);
    }
    resetPassword();
    setApplyEnabled(false);
}

void ConfigurationPage::UpdateRaidInfo(bool bExisting, unsigned char nControllerIndex, int nRaidLevel, bool bDeleteAll)
{
    // The table step runs first because it rebuilds newRaidVolume, which the chart step draws.
    if (g_KirsaRaidAPI.GetInitState() && nControllerIndex < KV900_MAX_CONTROLLERS) {
        UpdateRaidTableInfo(bExisting, nControllerIndex, nRaidLevel, bDeleteAll);
        ShowChart(bExisting, nControllerIndex, nRaidLevel, bDeleteAll);
        return;
    }
    ClearTable(raidTable);
    HideAll(diskChart);
}

void ConfigurationPage::slotRefreshGUIData()
{
    // Tells handOff that the controller data was replaced before the table is reread.
    handOff.dataReplaced();
    nControllerCount = g_KirsaRaidAPI.GetControllerTable(controllerInfo);
    if (g_KirsaRaidAPI.IsRaidConfigure()) {
        if (!g_KirsaRaidAPI.GetInitState() && nControllerCount == 0)
            return;
        // The change flag is cleared only when data is present. With no init and no controllers
        // the refresh stops here.
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
    }
    const int r = GetCheckedRadioIndex();
    bool bKept = false;
    if (r == -1) {
        UpdateRaidTypeStatus(nController, -1);
    } else {
        UpdateRaidTypeStatus(nController, r);
        // Counts as kept only when UpdateRaidTypeStatus could re-check the same level; otherwise
        // the page resets to the existing view.
        bKept = raidTypeRadio[r]->isChecked();
    }
    if (!bKept) {
        UpdateRaidInfo(true, nController, -1, false);
        resetPassword();
        setApplyEnabled(false);
    }
    controllerLabel->setText(g_KirsaRaidAPI.GetInitState()
                                 ? QStringLiteral("%1 %2").arg(ApiText(st_szCommonText, 1)).arg(int(nController) + 1)
                                 : ApiText(st_szCommonText, 16));
    controllerLabel->repaint();
}

void ConfigurationPage::slotUpdateSelectedInfo(QByteArray currentItem)
{
    // An item key has six bytes; byte 1 is the controller.
    if (currentItem.size() < 6 || uchar(currentItem.at(1)) >= KV900_MAX_CONTROLLERS)
        return;
    const uchar nNew = uchar(currentItem.at(1));
    // Selecting the controller already shown changes nothing, so the current plan survives.
    if (nNew == nController)
        return;
    handOff.dataReplaced();
    nController = nNew;
    UpdateRaidTypeStatus(nController, -1);
    UpdateRaidInfo(true, nController, -1, false);
    controllerLabel->setText(QStringLiteral("%1 %2").arg(ApiText(st_szCommonText, 1)).arg(int(nController) + 1));
    controllerLabel->repaint();
    resetPassword();
    setApplyEnabled(false);
}

void ConfigurationPage::slotUpdateFinish(bool bSuccess, unsigned char)
{
    // A failed command changed nothing: no controller event will come to end the wait.
    if (!bSuccess)
        emit configureFailed();
}

// ---- RAID table ------------------------------------------------------------------------------

void ConfigurationPage::UpdateRaidTableInfo(bool bExisting, unsigned char nControllerIndex, int nRaidLevel,
                                            bool bDeleteAll)
{
    ClearTable(raidTable);
    const KV900_CONTROLLER_INFO &info = controllerInfo[nControllerIndex];
    // Rows are marked only in the existing view of a delete-all selection.
    const bool bMarked = bExisting && bDeleteAll;
    int nRows = 0;
    for (const RAID_PORT &raid : info.ctrlRecord.raidPort) {
        // Only RAID-type entries with more than one member become rows.
        if (raid.nType != KV900_RAID_TYPE_RAID || raid.nMemberCount == 1)
            continue;
        AddRaidRow(g_KirsaRaidAPI, raidTable, raid, bMarked, RowStyle{});
        ++nRows;
    }
    if (bExisting) {
        if (nRows == 0)
            AddNoRaidRow(raidTable);
        else
            FitColumns(raidTable, nTableWidth);
        return;
    }
    // Cleared before the call, so a level the service cannot build leaves a zero member count,
    // which applyCreation and drawPlannedRow read as no plan.
    std::memset(&newRaidVolume, 0, sizeof(newRaidVolume));
    if (g_KirsaRaidAPI.CalculateNewBasicRaidInfo(&info, nRaidLevel, &newRaidVolume)) {
        AddPlannedRow(g_KirsaRaidAPI, raidTable, newRaidVolume, RowStyle{});
        FitColumns(raidTable, nTableWidth);
        ScrollToCell(raidTable, raidTable->rowCount() - 1, 0);
    } else if (nRows > 0) {
        // With no plan but existing rows, the columns are fitted to a fixed 399 width instead of
        // nTableWidth.
        FitColumns(raidTable, 399);
    }
}

// ---- Chart ----------------------------------------------------------------------------------

void ConfigurationPage::ShowChart(bool bExisting, unsigned char nControllerIndex, int, bool bDeleteAll)
{
    // The level argument is unused here: the plan itself is already in newRaidVolume.
    HideAll(diskChart);
    const KV900_CONTROLLER_INFO &info = controllerInfo[nControllerIndex];
    KV900_DISK_INFO disks;
    const uchar nDisks = g_KirsaRaidAPI.GetAvailDisks(&info, &disks);
    if (nDisks == 0)
        return;
    if (bExisting) {
        // The hatches show the areas that Apply's deletion request names, and the spares
        // whose RAID is gone.
        uchar hatch[KV900_MAX_PORTS] = {};
        // Builds the same deletion request as sendDeletion, without the listed slots or reason,
        // only to learn which areas to hatch.
        if (bDeleteAll) {
            KV900_AVAIL_RAID_INFO raids;
            const uchar nRaids = g_KirsaRaidAPI.GetAvailRaids(&info, &raids);
            int raidSlots[KV900_MAX_RAIDS];
            for (int i = 0; i < nRaids; ++i)
                raidSlots[i] = raids.raidIndex[i];
            RAID_VOLUME volumes[KV900_MAX_VOLUMES];
            RAID_DELETEINFO deleteInfo;
            const int n = raidrequest::BuildDeleteRequest(info.ctrlRecord, raidSlots, nRaids, volumes, &deleteInfo,
                                                          nullptr, nullptr);
            raidrequest::DeletedAreas(volumes, n, hatch);
            AddOrphanSpares(g_KirsaRaidAPI, info, hatch);
        }
        ShowExistingChart(g_KirsaRaidAPI, diskChart, kBasicGeometry, info, hatch);
        return;
    }
    // Row r is the r-th disk in the order GetAvailDisks returns them.
    for (int r = 0; r < nDisks; ++r)
        drawPlannedRow(r, disks.diskPort[r], disks.diskRecord[r]);
}

void ConfigurationPage::drawPlannedRow(int nRow, unsigned char port, const SATA_PORT &disk)
{
    const KV900_CONTROLLER_INFO &info = current();
    const Geometry &g = kBasicGeometry;
    AreaPage pages[2];
    uchar nMask = 0;
    // The mask bits tell which of the disk's two pages are already used. For example, 1 means page
    // 0 is used and page 1 is free, 2 means the reverse, and 3 means both are used, leaving no
    // room.
    const uint32_t nFree = FreePages(g_KirsaRaidAPI, info, port, pages, &nMask);
    // Member test: the disk's first member entry, on the page the disk has free.
    int m = -1;
    const int nMembers = std::min<int>(newRaidVolume.nMemberCount, KV900_MAX_MEMBERS);
    for (int i = 0; i < nMembers && m < 0; ++i)
        if (newRaidVolume.memberPort[i] == port)
            m = i;
    const uchar nFreePage = nMask == 1 ? 1 : 0;
    // The row draws a member only when the disk has more than the minimum free room, a free page,
    // and a plan entry on that very page.
    const bool bMember = nFree > KV900_MIN_FREE_UNITS && nMask != 3 && m >= 0 && newRaidVolume.memberPage[m] == nFreePage;
    if (!bMember) {
        // Rows without room, and rows with room the plan leaves out, show what the disk holds.
        DrawDiskAreas(g_KirsaRaidAPI, diskChart, g, nRow, port, disk, info.ctrlRecord, pages, DiskFigure::SumOfAreas,
                      0, 0);
        return;
    }

    const bool bBad = disk.nErrorBits != 0;
    const int64_t M = newRaidVolume.memberSize[m];
    const int64_t nTotal = disk.nCapacity;
    DISKCAPACITY dc{};
    dc.nTotal = int32_t(std::min<int64_t>(nTotal, INT32_MAX));
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // The parser's keep flag is set only when the plan's option is 1 and the used page is marked
    // keep.
    const bool bOption = newRaidVolume.nOption == 1;
    bool bKeep = bOption;
    if (nMask == 0) {
        dc.areaSize[0] = clamp(M);
        dc.areaSize[1] = clamp(nTotal - M);
    } else if (nMask == 1) {
        dc.areaSize[0] = clamp(pages[0].nSize);
        dc.areaSize[2] = clamp(M);
        dc.areaSize[3] = clamp(nTotal - int64_t(pages[0].nSize) - M);
        bKeep = bKeep && pages[0].bKeep;
    } else {
        // The member starts the disk, then the gap up to page 1's start, page 1 itself, and the
        // tail.
        dc.areaSize[0] = clamp(M);
        dc.areaSize[1] = clamp(int64_t(pages[1].nStart) - M);
        dc.areaSize[2] = clamp(pages[1].nSize);
        dc.areaSize[3] = clamp(nTotal - int64_t(pages[1].nStart) - pages[1].nSize);
        bKeep = bKeep && pages[1].bKeep;
    }
    // The parser turns the four area sizes into the tileWidth values that the lambdas below add
    // up.
    g_KirsaRaidAPI.DoDiskChartCapacityParser(&dc, bKeep, g.nStripWidth, g.nMinWidth);

    const QString szPlanned = QStringLiteral("%1\n(M%2) %3")
                                  .arg(ApiText(st_szCommonText, 19))
                                  .arg(m)
                                  .arg(CapacityText(g_KirsaRaidAPI, uint32_t(M)));
    const QBrush plannedBrush(Qt::red, Qt::Dense5Pattern);
    const int nTop = RowTop(g, nRow);
    int x = g.nStripLeft;
    // Each lambda draws one tile at x and moves x by that area's width, so the call order sets the
    // order on screen.
    auto unused = [&](int nColumn, int nArea, bool bMarks) {
        DrawUnusedTile(g_KirsaRaidAPI, diskChart[TileId(port, nColumn)], g, nRow, x, dc.tileWidth[nArea],
                       uint32_t(std::max(dc.areaSize[nArea], 0)), bMarks && bBad);
        x += dc.tileWidth[nArea];
    };
    auto planned = [&](int nColumn, int nArea) {
        PlaceTile(diskChart[TileId(port, nColumn)], x, nTop, dc.tileWidth[nArea], plannedBrush, szPlanned, szPlanned,
                  g.bAreaPen);
        x += dc.tileWidth[nArea];
    };
    auto used = [&](int nPage, int nColumn, int nArea) {
        DrawPageTile(g_KirsaRaidAPI, diskChart[TileId(port, nColumn)], g, nRow, x, dc.tileWidth[nArea],
                     info.ctrlRecord, disk, nPage, pages[nPage], pages[nPage].nSize, bBad, false);
        x += dc.tileWidth[nArea];
    };
    if (nMask == 0) {
        planned(1, 0);
        // An area of size zero gets no tile.
        if (dc.areaSize[1] != 0)
            unused(4, 1, false);
    } else if (nMask == 1) {
        used(0, 1, 0);
        planned(2, 2);
        if (dc.areaSize[3] != 0)
            unused(3, 3, false);
    } else {
        planned(1, 0);
        if (dc.areaSize[1] != 0)
            unused(4, 1, false);
        used(1, 2, 2);
        // Only the tail after a used page 1 carries the bad-disk marks.
        if (dc.areaSize[3] != 0)
            unused(3, 3, true);
    }
    // The disk tile shows the sum of the non-negative areas, capped to 32 bits.
    int64_t nSum = 0;
    for (int32_t a : dc.areaSize)
        nSum += std::max(a, 0);
    DrawDiskTile(g_KirsaRaidAPI, diskChart, g, nRow, port, disk, uint32_t(std::min<int64_t>(nSum, UINT32_MAX)));
}

// ---- Passwords and Apply ---------------------------------------------------------------------

void ConfigurationPage::slotPasswordGroupBoxTriggered(bool bChecked)
{
    const int r = GetCheckedRadioIndex();
    if (bChecked) {
        // Ticking the box for a level holds Apply until slotPasswordChanged sees text.
        if (r >= 0 && r < kDeleteAllRadio)
            setApplyEnabled(false);
        return;
    }
    if (r == kDeleteAllRadio) {
        bool bHasPassword = false;
        // A protected deletion cannot drop its password: the box is ticked again, which re-enters
        // this slot with bChecked true and returns, and a warning is shown.
        if (g_KirsaRaidAPI.IsSupportDeleteAllRaid(&current(), nullptr, 0, &bHasPassword, nullptr) && bHasPassword) {
            passwordGroupBox->setChecked(true);
            warn(ApiText(st_szPageMsgText, 1));
        }
        return;
    }
    if (r != -1)
        setApplyEnabled(true);
    // Unticking for a level re-enables Apply and drops any typed text.
    passwordEdit->clear();
}

void ConfigurationPage::slotPasswordChanged(QString szPassword)
{
    if (szPassword.isEmpty()) {
        setApplyEnabled(false);
        return;
    }
    for (const QChar c : szPassword) {
        // Every character must belong to szKirsaPassword. One outside character clears the whole
        // entry and lists the allowed set in the warning.
        if (!szKirsaPassword.contains(c, Qt::CaseSensitive)) {
            warn(QStringLiteral("%1\n{%2}").arg(ApiText(st_szPageMsgText, 2), szKirsaPassword));
            passwordEdit->clear();
            return;
        }
    }
    setApplyEnabled(true);
}

void ConfigurationPage::slotConfigureRaid()
{
    // A confirmation already open swallows the click, while a running request gets a warning.
    if (handOff.isAsking())
        return;
    if (handOff.isBusy()) {
        warn(ApiText(st_szPageMsgText, 0));
        return;
    }
    if (raidTypeRadio[kDeleteAllRadio]->isEnabled() && raidTypeRadio[kDeleteAllRadio]->isChecked())
        applyDeletion();
    else
        applyCreation();
}

void ConfigurationPage::applyCreation()
{
    const bool bPassword = passwordGroupBox->isEnabled() && passwordGroupBox->isChecked();
    if (bPassword && passwordEdit->text().isEmpty()) {
        warn(tr("Please enter the password for this newly created RAID before doing the RAID configuration."));
        return;
    }
    // A plan the service gave up on, of another level or without capacity never goes out,
    // nor does one the shared request check refuses.
    const int nChosen = GetCheckedRadioIndex();
    // With no members the checks are skipped; sendCreation then sends nothing after the
    // confirmation.
    if (newRaidVolume.nMemberCount != 0) {
        if (nChosen < 0 || nChosen >= kDeleteAllRadio || newRaidVolume.nLevel != nChosen
            || newRaidVolume.nCapacity == 0) {
            warn(tr("The chosen RAID level cannot be built from the free disks of this controller."));
            return;
        }
        const QString szWhy = raidrequest::CheckCreateRequest(g_KirsaRaidAPI, current(), newRaidVolume);
        if (!szWhy.isEmpty()) {
            warn(szWhy);
            return;
        }
    }
    // The password is taken as Latin-1 bytes now, so later edits do not change what is sent.
    const QByteArray password = bPassword ? passwordEdit->text().toLatin1() : QByteArray();
    handOff.confirm(PageTitle(),
                    tr("Specifying a basic RAID configuration will result in all previous volumes being deleted "
                       "and the data will be lost.\nDo you want to continue it?"),
                    [this, password] { sendCreation(password); });
}

void ConfigurationPage::sendCreation(const QByteArray &password)
{
    if (newRaidVolume.nMemberCount == 0)
        return;
    // More than eight bytes cannot fit the request's password field, so the send is refused.
    if (password.size() > 8) {
        warn(ApiText(st_szPageMsgText, 5));
        return;
    }
    RAID_VOLUME volumes[KV900_MAX_VOLUMES];
    raidrequest::BuildCreateRequest(newRaidVolume, password, volumes);
    emit configureTarget(raidrequest::MakeRequestTarget(current().ctrlRecord, volumes, 1));
    emit showProgressMessage(&volumes[0], -1, nullptr);
    // Starts one volume with request kind 1, then RefreshUI disables the page until the next
    // refresh.
    handOff.start(nController, volumes, 1, 1, current());
    RefreshUI();
}

void ConfigurationPage::applyDeletion()
{
    bool bHasPassword = false;
    uchar common[8] = {};
    if (!g_KirsaRaidAPI.IsSupportDeleteAllRaid(&current(), nullptr, 0, &bHasPassword, common))
        return;
    if (bHasPassword) {
        const QString szText = passwordEdit->text();
        if (szText.isEmpty()) {
            warn(ApiText(st_szPageMsgText, 3));
            return;
        }
        uchar typed[8];
        PasswordBytes(szText, typed);
        // Either the common password that the API reports or the controller's own password unlocks
        // the deletion.
        if (std::memcmp(typed, common, 8) != 0 && std::memcmp(typed, current().ctrlRecord.ctrlPassword, 8) != 0) {
            warn(ApiText(st_szPageMsgText, 4));
            return;
        }
    }
    handOff.confirm(PageTitle(),
                    tr("Selecting <DELETE ALL RAID(s)> will result in all previous volumes being deleted and the "
                       "data will be lost.\nDo you want to continue it?"),
                    [this] { sendDeletion(); });
}

void ConfigurationPage::sendDeletion()
{
    KV900_AVAIL_RAID_INFO raids;
    const uchar nRaids = g_KirsaRaidAPI.GetAvailRaids(&current(), &raids);
    if (nRaids == 0) {
        warn(tr("Detect no RAID!"));
        return;
    }
    int raidSlots[KV900_MAX_RAIDS];
    for (int i = 0; i < nRaids; ++i)
        raidSlots[i] = raids.raidIndex[i];
    RAID_VOLUME volumes[KV900_MAX_VOLUMES];
    RAID_DELETEINFO deleteInfo;
    int listed[KV900_MAX_RAIDS] = {};
    QString szWhy;
    const int n = raidrequest::BuildDeleteRequest(current().ctrlRecord, raidSlots, nRaids, volumes, &deleteInfo, listed,
                                                  &szWhy);
    // A negative count carries the reason from BuildDeleteRequest, while zero means nothing was
    // listed to delete.
    if (n < 0) {
        warn(szWhy);
        return;
    }
    if (n == 0) {
        warn(tr("Detect no RAID!"));
        return;
    }
    emit configureTarget(raidrequest::MakeRequestTarget(current().ctrlRecord, volumes, n));
    emit showProgressMessage(nullptr, n, &deleteInfo);
    // Uses request kind 2 and passes the listed RAID slots alongside the n volumes.
    handOff.start(nController, volumes, n, 2, current(), listed, n);
    RefreshUI();
}
