// The advanced page's frame and its choices: layout and wiring, the level offer, the
// delete list, the mode, level and deletion choices, passwords, refresh and selection.
#include "config/ConfigurationAdvPage.h"

#include "config/ConfigChart.h"
#include "shell/DiskChart.h"
#include "shell/WindowFonts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

// There are seven level radios. A level value indexes raidTypeRadio directly, so any reported
// level at or above 7 is skipped.
constexpr int kLevels = 7;

QString CommonText(int nIndex)
{
    return KirsaTableTr("CKirsaRaidAPI", st_szCommonText, nIndex);
}

// Unchecks a radio of an exclusive group so that the group may be left with none checked.
void UncheckRadio(QRadioButton *radio)
{
    if (!radio->isChecked())
        return;
    // While a radio is auto-exclusive, setChecked(false) on the checked button has no effect.
    // Exclusivity is therefore lifted for the call and restored after it.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

} // namespace

ConfigurationAdvPage::ConfigurationAdvPage(QPixmap *background, unsigned char nCtrl, QWidget *parent)
    : QWidget(parent)
    , backgroundPixmap(background)
    , nController(nCtrl < KV900_MAX_CONTROLLERS ? nCtrl : 0)
{
    // The plan and the controller table are zeroed, so reads made before the table is filled see
    // zeros. The table is filled only when the API reports that it is initialised.
    std::memset(&newRaidVolume, 0, sizeof(newRaidVolume));
    std::memset(controllerInfo, 0, sizeof(controllerInfo));
    if (g_KirsaRaidAPI.GetInitState())
        nControllerCount = g_KirsaRaidAPI.GetControllerTable(controllerInfo);
    // Without a background pixmap, the page takes a fixed size of 609 by 391.
    const int w = background ? background->width() : 609;
    const int h = background ? background->height() : 391;
    setFixedSize(w, h);

    titleLabel = new QLabel(QStringLiteral("<h3><font face=Verdana color=%1>%2</font></h3>")
                                .arg(QStringLiteral("blue"), CommonText(13)),
                            this);
    titleLabel->setGeometry(35, 8, 300, 24);

    controllerLabel = new QLabel(this);
    controllerLabel->setStyleSheet(
        QStringLiteral("border: 2px solid black;border-radius: 4px;padding: 2px;color: black;"));
    controllerLabel->setAlignment(Qt::AlignCenter);
    controllerLabel->setGeometry(10, 35, 160, 25);
    // The label shows the controller 1-based, or common text 16 when the API is not initialised.
    controllerLabel->setText(g_KirsaRaidAPI.GetInitState()
                                 ? QStringLiteral("%1 %2").arg(CommonText(1)).arg(nController + 1)
                                 : CommonText(16));
    controllerLabel->setFont(windowfonts::verdana(12, true));

    auto *optionBox = new QGroupBox(QStringLiteral("%1").arg(CommonText(17)), this);
    auto *optionLayout = new QVBoxLayout(optionBox);
    configchart::TightenBoxLayout(optionLayout);
    createRaidRadio = new QRadioButton(tr("Create RAID"), optionBox);
    deleteRaidRadio = new QRadioButton(tr("Delete RAID"), optionBox);
    optionLayout->addWidget(createRaidRadio);
    optionLayout->addWidget(deleteRaidRadio);
    // Both mode radios share one slot. That slot acts only on the toggle that checks a radio.
    connect(createRaidRadio, &QRadioButton::toggled, this, &ConfigurationAdvPage::slotSelectConfigureRaidOption);
    connect(deleteRaidRadio, &QRadioButton::toggled, this, &ConfigurationAdvPage::slotSelectConfigureRaidOption);
    optionBox->setAlignment(Qt::AlignHCenter);
    optionBox->setGeometry(10, 61, 160, 74);

    raidTypeGroupBox = new QGroupBox(tr("Create RAID"), this);
    auto *typeLayout = new QVBoxLayout(raidTypeGroupBox);
    configchart::TightenBoxLayout(typeLayout);
    InitRaidType(typeLayout);
    // The level radios are shown and enabled for this controller, with none checked.
    UpdateRaidTypeStatus(nController, -1);
    raidTypeGroupBox->setAlignment(Qt::AlignHCenter);
    // The create box and the delete box share one rectangle, and only the box for the current mode
    // is shown.
    raidTypeGroupBox->setGeometry(10, 137, 160, h - 232);
    raidTypeGroupBox->hide();

    deleteRaidGroupBox = new QGroupBox(tr("Delete RAID"), this);
    auto *deleteLayout = new QVBoxLayout(deleteRaidGroupBox);
    configchart::TightenBoxLayout(deleteLayout);
    InitDeleteRaidGroupBoxInfo(deleteLayout);
    UpdateDeleteRaidGroupBoxInfo(nController);
    deleteRaidGroupBox->setAlignment(Qt::AlignHCenter);
    deleteRaidGroupBox->setGeometry(10, 137, 160, h - 232);
    deleteRaidGroupBox->hide();

    passwordGroupBox = new QGroupBox(QStringLiteral("%1").arg(CommonText(18)), this);
    passwordGroupBox->setCheckable(true);
    passwordGroupBox->setChecked(false);
    passwordEdit = new QLineEdit(passwordGroupBox);
    passwordEdit->setStyleSheet(QStringLiteral(
        "QLineEdit:enabled {border: 2px solid black; border-radius: 2px;}QLineEdit:focus {border: 2px solid "
        "blue; border-radius: 2px;}QLineEdit:disabled {border: 2px solid gray; border-radius: 2px; "
        "background-color: #CEDEDC;}"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    // The eight-character limit matches the eight-byte comparison in DeletionPasswordMatches.
    passwordEdit->setMaxLength(8);
    connect(passwordEdit, &QLineEdit::textEdited, this, &ConfigurationAdvPage::slotPasswordChanged);
    auto *passwordLayout = new QVBoxLayout(passwordGroupBox);
    passwordLayout->addWidget(passwordEdit);
    passwordLayout->addStretch();
    passwordGroupBox->setAlignment(Qt::AlignHCenter);
    passwordGroupBox->setEnabled(false);
    connect(passwordGroupBox, &QGroupBox::toggled, this, &ConfigurationAdvPage::slotPasswordGroupBoxTriggered);
    passwordGroupBox->setGeometry(10, h - 94, 160, 64);

    InitChart();

    raidTable = new QTableWidget(0, 5, this);
    raidTable->verticalHeader()->hide();
    QStringList headers;
    const int widths[5] = {32, 116, 82, 82, 82};
    for (int c = 0; c < 5; ++c)
        headers << QStringLiteral("%1").arg(KirsaTableTr("CKirsaRaidAPI", st_szRaidTableText, c));
    raidTable->setHorizontalHeaderLabels(headers);
    // nTableWidth adds up the five column widths, which come to 394.
    nTableWidth = 0;
    for (int c = 0; c < 5; ++c) {
        raidTable->setColumnWidth(c, widths[c]);
        nTableWidth += widths[c];
    }
    raidTable->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #616161, "
        "stop: 0.5 #505050, stop: 0.6 #434343, stop:1 #656565); color: white; padding-left: 4px; border: 1px "
        "solid #6c6c6c;}"));
    raidTable->setStyleSheet(QStringLiteral("background-color: #CEDEDC"));
    // The table width follows the page width: 609 - 211 gives 398.
    raidTable->setGeometry(180, 38, w - 211, 71);

    capacitySlider = new QSlider(Qt::Horizontal, this);
    capacitySlider->setFocusPolicy(Qt::StrongFocus);
    capacitySlider->setTickPosition(QSlider::TicksBothSides);
    capacitySlider->setTickInterval(5);
    capacitySlider->setSingleStep(1);
    // The slider's minimum is 1. The slider and the spin box start hidden and are kept in step by
    // the connections below.
    capacitySlider->setMinimum(1);
    capacitySlider->setGeometry(295, 280, 284, 20);
    capacitySlider->hide();

    capacitySpinBox = new QDoubleSpinBox(this);
    capacitySpinBox->setSuffix(QStringLiteral(" GB"));
    // "99999.99 GB" beside the arrows of an 80-pixel box.
    capacitySpinBox->setFont(windowfonts::condensed(9));
    capacitySpinBox->setSingleStep(1.0);
    capacitySpinBox->setGeometry(210, 280, 80, 20);
    capacitySpinBox->hide();

    // A value change updates the spin box continuously, a release commits through
    // slotUpdateRaidInfo, and slider actions go to their own slot. A spin box change feeds back to
    // the slider.
    connect(capacitySlider, &QSlider::valueChanged, this, &ConfigurationAdvPage::slotUpdateSpinBox);
    connect(capacitySlider, &QSlider::sliderReleased, this, &ConfigurationAdvPage::slotUpdateRaidInfo);
    connect(capacitySlider, &QSlider::actionTriggered, this, &ConfigurationAdvPage::slotSliderActionTriggered);
    connect(capacitySpinBox, &QDoubleSpinBox::valueChanged, this, &ConfigurationAdvPage::slotUpdateSlider);

    const QFont buttonFont = windowfonts::verdana(12, true);
    applyButton = new QPushButton(KirsaTableTr("CKirsaRaidAPI", st_szButtonText, 0), this);
    applyButton->setFont(buttonFont);
    // Apply and Cancel start disabled, and SetApplyEnabled always switches them together.
    applyButton->setEnabled(false);
    applyButton->setToolTip(KirsaTableTr("CKirsaRaidAPI", st_szButtonText, 4));
    connect(applyButton, &QPushButton::clicked, this, &ConfigurationAdvPage::slotConfigureRaid);
    applyButton->setGeometry(w - 190, h - 22, 80, 22);

    cancelButton = new QPushButton(KirsaTableTr("CKirsaRaidAPI", st_szButtonText, 1), this);
    cancelButton->setFont(buttonFont);
    cancelButton->setEnabled(false);
    cancelButton->setToolTip(KirsaTableTr("CKirsaRaidAPI", st_szButtonText, 5));
    connect(cancelButton, &QPushButton::clicked, this, &ConfigurationAdvPage::slotCancel);
    cancelButton->setGeometry(w - 100, h - 22, 80, 22);

    // A refused or unsent request ends the wait at once: no controller event will come.
    connect(&configureThread, &ConfigureRaidThread::UpdateFinishForAdvancedConfigure, this,
            &ConfigurationAdvPage::slotUpdateFinish);

    // The create radio is checked last, once every widget exists. Its toggle shows the level box
    // and runs the level choice.
    createRaidRadio->setChecked(true);
}

ConfigurationAdvPage::~ConfigurationAdvPage() = default;

void ConfigurationAdvPage::InitChart()
{
    for (int r = 0; r < KV900_MAX_PORTS; ++r) {
        // The rows use 118 + 43 * r, which matches kAdvancedGeometry; row 2 lies at y 204.
        const int y = 118 + 43 * r;
        diskCheckBox[r] = new QCheckBox(this);
        connect(diskCheckBox[r], &QCheckBox::toggled, this, &ConfigurationAdvPage::slotSelectDisk);
        // The check box sits left of the disk tile and is centred vertically: 14 pixels high at y
        // + 13 within a 40-pixel row.
        diskCheckBox[r]->setGeometry(173, y + 13, 14, 14);
        diskCheckBox[r]->setEnabled(false);
        diskCheckBox[r]->hide();
        // The area columns start at 295 with widths 110, 110, 39 and 25, which add up to 284, the
        // advanced strip width.
        const QRect geometry[5] = {{190, y, 100, 40}, {295, y, 110, 40}, {405, y, 110, 40},
                                   {515, y, 39, 40},  {554, y, 25, 40}};
        for (int c = 0; c < 5; ++c) {
            DiskChart *tile = new DiskChart(QColor(206, 222, 220), this);
            tile->setFont(windowfonts::chartTile());
            // The 5 * r + c index matches configchart::TileId.
            diskChart[5 * r + c] = tile;
            // Only area columns 1 to 3 open the slider on a double click; the disk tile and column
            // 4 do not.
            if (c >= 1 && c <= 3)
                connect(tile, &DiskChart::MouseDoubleClicked, this, &ConfigurationAdvPage::slotShowSlider);
            tile->setGeometry(geometry[c]);
            tile->hide();
        }
    }
}

void ConfigurationAdvPage::InitRaidType(QVBoxLayout *layout)
{
    for (int i = 0; i < kLevels; ++i) {
        // Radio i carries the level text i, so a radio's index equals its level value.
        raidTypeRadio[i] = new QRadioButton(KirsaTableTr("CKirsaRaidAPI", st_szRaidLevel, i));
        layout->addWidget(raidTypeRadio[i]);
        connect(raidTypeRadio[i], &QRadioButton::toggled, this, &ConfigurationAdvPage::slotSelectRaidType);
    }
    layout->addStretch(1);
}

void ConfigurationAdvPage::InitDeleteRaidGroupBoxInfo(QVBoxLayout *layout)
{
    for (int i = 0; i < KV900_MAX_RAIDS; ++i) {
        // There is one box per RAID slot, indexed by slot number. The "No Raid!" label is shown
        // instead when no RAID is listed.
        deleteRaidCheckBox[i] = new QCheckBox;
        layout->addWidget(deleteRaidCheckBox[i]);
        connect(deleteRaidCheckBox[i], &QCheckBox::toggled, this, &ConfigurationAdvPage::slotDeleteRaidSelectionChanged);
    }
    noRaidLabel = new QLabel(QStringLiteral("No Raid!"));
    layout->addWidget(noRaidLabel);
    layout->addStretch(1);
}

int ConfigurationAdvPage::GetCheckedRadioIndex() const
{
    // Returns the first checked level, or -1 when none is checked.
    for (int i = 0; i < kLevels; ++i)
        if (raidTypeRadio[i]->isChecked())
            return i;
    return -1;
}

void ConfigurationAdvPage::UpdateRaidTypeStatus(unsigned char nCtrl, int nCheckedLevel)
{
    // Every radio is first unchecked, disabled and hidden. The supported ones are shown again even
    // when the API is not initialised, but they are enabled only past the check below.
    for (QRadioButton *radio : raidTypeRadio) {
        UncheckRadio(radio);
        radio->setEnabled(false);
        radio->hide();
    }
    uchar levels[kLevels] = {};
    // The returned count is capped at kLevels, the size of levels.
    const uchar nLevels = std::min<uchar>(g_KirsaRaidAPI.GetSupportedRaidTypeFromBondingOption(nCtrl, levels), kLevels);
    for (uchar i = 0; i < nLevels; ++i)
        if (levels[i] < kLevels)
            raidTypeRadio[levels[i]]->show();
    if (!g_KirsaRaidAPI.GetInitState() || nCtrl >= KV900_MAX_CONTROLLERS)
        return;
    const int nFree = g_KirsaRaidAPI.GetAvailFreeDisks(&controllerInfo[nCtrl], nullptr);
    bool bRechecked = false;
    for (uchar i = 0; i < nLevels; ++i) {
        const uchar level = levels[i];
        if (level >= kLevels)
            continue;
        // With 4 or more free disks every shown level is enabled. With 3 free disks every level
        // but RAID 10 is enabled. With 2 free disks only levels up to KV900_LEVEL_LARGE are
        // enabled. With fewer, no level is enabled.
        const bool bEnable = nFree >= 4 || (nFree == 3 && level != KV900_LEVEL_RAID10)
                             || (nFree == 2 && level <= KV900_LEVEL_LARGE);
        if (!bEnable)
            continue;
        raidTypeRadio[level]->setEnabled(true);
        // nCheckedLevel is rechecked only if it is still enabled; -1 checks nothing. The recheck
        // emits toggled, which runs slotSelectRaidType.
        if (!bRechecked && level == nCheckedLevel) {
            bRechecked = true;
            raidTypeRadio[level]->setChecked(true);
        }
    }
}

void ConfigurationAdvPage::UpdateDeleteRaidGroupBoxInfo(unsigned char nCtrl)
{
    // The boxes are rebuilt from fresh data: a tick of old data must not start a
    // deletion choice (with its warnings) on the new data, so the slot only forgets it.
    bClearingDeleteBoxes = true;
    for (QCheckBox *box : deleteRaidCheckBox) {
        box->setCheckState(Qt::Unchecked);
        box->hide();
    }
    bClearingDeleteBoxes = false;
    // When the API is not initialised or the controller index is out of range, every box stays
    // hidden and only the label shows.
    if (!g_KirsaRaidAPI.GetInitState() || nCtrl >= KV900_MAX_CONTROLLERS) {
        noRaidLabel->show();
        return;
    }
    KV900_AVAIL_RAID_INFO raids;
    const uchar nRaids = g_KirsaRaidAPI.GetAvailRaids(&controllerInfo[nCtrl], &raids);
    if (nRaids == 0) {
        noRaidLabel->show();
        return;
    }
    noRaidLabel->hide();
    for (uchar k = 0; k < nRaids; ++k) {
        const uchar slot = raids.raidIndex[k];
        // Slots at or past KV900_MAX_RAIDS are skipped. Each listed box shows the RAID's name over
        // its capacity.
        if (slot >= KV900_MAX_RAIDS)
            continue;
        QString szName;
        QString szCapacity;
        g_KirsaRaidAPI.GetReverseString(reinterpret_cast<const uchar *>(raids.raidRecord[k].szName), szName, 41);
        g_KirsaRaidAPI.GetCapacityInGB(false, raids.raidRecord[k].nCapacity, szCapacity);
        QCheckBox *box = deleteRaidCheckBox[slot];
        box->setText(QStringLiteral("%1\n(%2)").arg(szName, szCapacity));
        // The box is re-enabled here, which undoes the disabling that RefreshUI applies.
        if (!box->isEnabled())
            box->setEnabled(true);
        box->show();
    }
}

void ConfigurationAdvPage::RefreshUI()
{
    // Everything is disabled under the clearing flag, so no deletion choice runs. The password box
    // is unchecked with its signals blocked, so no password warning fires.
    for (QRadioButton *radio : raidTypeRadio) {
        UncheckRadio(radio);
        radio->setEnabled(false);
    }
    bClearingDeleteBoxes = true;
    for (QCheckBox *box : deleteRaidCheckBox) {
        // Only boxes that are shown and ticked are unticked.
        if (!box->isHidden() && box->checkState() == Qt::Checked)
            box->setCheckState(Qt::Unchecked);
        box->setEnabled(false);
    }
    bClearingDeleteBoxes = false;
    for (QCheckBox *box : diskCheckBox)
        box->setEnabled(false);
    passwordEdit->clear();
    {
        const QSignalBlocker blocker(passwordGroupBox);
        passwordGroupBox->setChecked(false);
    }
    passwordGroupBox->setEnabled(false);
    SetApplyEnabled(false);
}

void ConfigurationAdvPage::SetApplyEnabled(bool bEnabled)
{
    applyButton->setEnabled(bEnabled);
    cancelButton->setEnabled(bEnabled);
}

// Password field cleared, password box unchecked and disabled, Apply and Cancel disabled.
void ConfigurationAdvPage::ResetPasswordAndButtons()
{
    passwordEdit->clear();
    passwordGroupBox->setChecked(false);
    passwordGroupBox->setEnabled(false);
    SetApplyEnabled(false);
}

void ConfigurationAdvPage::slotSelectConfigureRaidOption(bool bChecked)
{
    if (!bChecked)
        return;
    // Create mode drops the deletion list and reruns the level choice with true, which passes its
    // guard even when no level is checked. Delete mode drops the disk plan and rebuilds the
    // deletion list.
    if (createRaidRadio->isChecked()) {
        nDeleteRaids = 0;
        deleteRaidGroupBox->hide();
        raidTypeGroupBox->show();
        slotSelectRaidType(true);
    } else if (deleteRaidRadio->isChecked()) {
        nSelectedDisks = 0;
        nSliderDiskChartID = -1;
        raidTypeGroupBox->hide();
        deleteRaidGroupBox->show();
        slotDeleteRaidSelectionChanged(false);
    }
}

void ConfigurationAdvPage::slotSelectRaidType(bool bChecked)
{
    if (!bChecked)
        return;
    // Every level change starts a fresh plan: no disks, no slider tile, a zeroed volume and an
    // empty password.
    nSelectedDisks = 0;
    nSliderDiskChartID = -1;
    std::memset(&newRaidVolume, 0, sizeof(newRaidVolume));
    passwordEdit->clear();
    // The new plan starts with no disk: untick the boxes without running the disk choice.
    for (QCheckBox *box : diskCheckBox) {
        const QSignalBlocker blocker(box);
        box->setChecked(false);
    }
    int nLevel = -1;
    // A level counts only when the API is initialised and the radio is both enabled and checked.
    if (g_KirsaRaidAPI.GetInitState()) {
        for (int i = 0; i < kLevels && nLevel < 0; ++i)
            if (raidTypeRadio[i]->isEnabled() && raidTypeRadio[i]->isChecked())
                nLevel = i;
    }
    // With a level, the table and chart show the empty plan, and the password box becomes
    // available but unchecked. Without one, the view is refreshed and the password box is turned
    // off.
    if (nLevel >= 0) {
        newRaidVolume.nLevel = uchar(nLevel);
        UpdateRaidTableInfo(true, nController, -1, nullptr, 0);
        ShowChart(false, nController, nLevel, nullptr, 0);
        passwordGroupBox->setEnabled(true);
        passwordGroupBox->setChecked(false);
        SetApplyEnabled(false);
    } else {
        UpdateRaidInfo(true, nController, -1, nullptr, 0);
        passwordGroupBox->setChecked(false);
        passwordGroupBox->setEnabled(false);
        SetApplyEnabled(false);
    }
}

// Members a planned RAID of `level` needs before Apply may be pressed; CLONE mirrors
// one source onto the others and needs two, like RAID 1.
static int MinimumMembers(int level)
{
    // RAID 3 and RAID 5 need 3 members and RAID 10 needs 4; every other level needs 2.
    switch (level) {
    case KV900_LEVEL_RAID3:
    case KV900_LEVEL_RAID5: return 3;
    case KV900_LEVEL_RAID10: return 4;
    default: return 2;
    }
}

void ConfigurationAdvPage::slotSelectDisk(bool)
{
    // Only enabled, ticked boxes count, collected in port order. The plan is updated before Apply
    // is decided.
    int ports[KV900_MAX_PORTS] = {};
    int n = 0;
    for (int p = 0; p < KV900_MAX_PORTS; ++p)
        if (diskCheckBox[p]->isEnabled() && diskCheckBox[p]->isChecked())
            ports[n++] = p;
    UpdateInfoForDiskSelectionChange(ports, n);
    // Apply requires enough members and, when the password box is on, some typed text. For
    // example, RAID 10 with three ticked disks keeps Apply off.
    const bool bPasswordMissing = passwordGroupBox->isEnabled() && passwordGroupBox->isChecked()
                                  && passwordEdit->text().isEmpty();
    SetApplyEnabled(n >= MinimumMembers(newRaidVolume.nLevel) && !bPasswordMissing);
}

bool ConfigurationAdvPage::IsCreatePasswordRuleMet() const
{
    const int nLevel = GetCheckedRadioIndex();
    // The checked level must equal the plan's level, the plan needs at least 2 members and the
    // level's minimum, and its capacity must be nonzero.
    return nLevel >= 0 && newRaidVolume.nLevel == nLevel && newRaidVolume.nMemberCount >= 2
           && newRaidVolume.nMemberCount >= MinimumMembers(nLevel) && newRaidVolume.nCapacity != 0;
}

void ConfigurationAdvPage::slotDeleteRaidSelectionChanged(bool)
{
    // The list is rebuilt from scratch on each call. It is emptied before the guard, so a clearing
    // pass leaves it empty.
    nDeleteRaids = 0;
    if (g_KirsaRaidAPI.GetInitState() && bClearingDeleteBoxes)
        return;
    if (g_KirsaRaidAPI.GetInitState()) {
        for (int slot = 0; slot < KV900_MAX_RAIDS; ++slot)
            if (!deleteRaidCheckBox[slot]->isHidden() && deleteRaidCheckBox[slot]->checkState() == Qt::Checked)
                deleteRaids[nDeleteRaids++] = slot;
    }
    // With nothing ticked, the chart is redrawn without deletion marks and the password and
    // buttons are reset.
    if (nDeleteRaids == 0) {
        UpdateRaidInfo(true, nController, -1, nullptr, 0);
        ResetPasswordAndButtons();
        return;
    }
    bool bHasPassword = false;
    uchar password[8] = {};
    // The API is asked whether the chosen RAIDs can be deleted together. It reports whether a
    // password is needed and fills the common password.
    if (!g_KirsaRaidAPI.IsSupportDeleteAllRaid(&CurrentInfo(), deleteRaids, nDeleteRaids, &bHasPassword, password)) {
        Warn(tr("You could NOT delete these RAIDs together since they have different passwords.\nPlease delete "
                "them one by one."));
        // Each untick runs this choice again for the boxes still ticked.
        for (QCheckBox *box : deleteRaidCheckBox)
            if (!box->isHidden() && box->checkState() == Qt::Checked)
                box->setCheckState(Qt::Unchecked);
        return;
    }
    // When a password is needed, the box is forced on and Apply waits for text that matches. Text
    // that does not match is cleared.
    if (bHasPassword) {
        passwordGroupBox->setEnabled(true);
        passwordGroupBox->setChecked(true);
        if (passwordEdit->text().isEmpty()) {
            SetApplyEnabled(false);
        } else if (DeletionPasswordMatches(password)) {
            SetApplyEnabled(true);
        } else {
            passwordEdit->clear();
            SetApplyEnabled(false);
        }
    } else {
        passwordEdit->clear();
        passwordGroupBox->setChecked(false);
        passwordGroupBox->setEnabled(false);
        SetApplyEnabled(true);
    }
    // The chart is redrawn with deleteRaids, so the chosen RAIDs are shown as marked for deletion.
    UpdateRaidInfo(true, nController, -1, deleteRaids, nDeleteRaids);
}

// The typed text as eight zero-padded bytes equals the RAIDs' common password or the
// controller's eight chip-provided bytes as stored. An empty field never matches.
bool ConfigurationAdvPage::DeletionPasswordMatches(const uchar *commonPassword) const
{
    const QByteArray szTyped = passwordEdit->text().toLatin1();
    // The text is converted to Latin-1 and zero-padded to eight bytes, so "abc" becomes a, b, c
    // followed by five zero bytes. Text longer than eight bytes never matches.
    if (szTyped.isEmpty() || szTyped.size() > 8)
        return false;
    uchar typed[8] = {};
    std::memcpy(typed, szTyped.constData(), size_t(szTyped.size()));
    return std::memcmp(typed, commonPassword, 8) == 0
           || std::memcmp(typed, CurrentInfo().ctrlRecord.ctrlPassword, 8) == 0;
}

void ConfigurationAdvPage::slotPasswordGroupBoxTriggered(bool bChecked)
{
    // In create mode, checking the box with a level chosen clears the field and holds Apply until
    // a password is typed. Unchecking the box clears the field and reenables Apply only if the
    // plan is valid.
    const bool bCreate = createRaidRadio->isChecked();
    if (bChecked) {
        if (bCreate && GetCheckedRadioIndex() >= 0) {
            passwordEdit->clear();
            SetApplyEnabled(false);
        }
        return;
    }
    if (bCreate) {
        passwordEdit->clear();
        if (IsCreatePasswordRuleMet())
            SetApplyEnabled(true);
        return;
    }
    bool bHasPassword = false;
    // In delete mode, a deletion that needs a password cannot drop the box: it is checked again,
    // which re-enters this slot and returns at once, and a warning is shown.
    if (nDeleteRaids > 0
        && g_KirsaRaidAPI.IsSupportDeleteAllRaid(&CurrentInfo(), deleteRaids, nDeleteRaids, &bHasPassword, nullptr)
        && bHasPassword) {
        passwordGroupBox->setChecked(true);
        Warn(KirsaTableTr("CKirsaRaidAPI", st_szPageMsgText, 1));
    }
}

void ConfigurationAdvPage::slotPasswordChanged(const QString &szPassword)
{
    if (szPassword.isEmpty()) {
        SetApplyEnabled(false);
        return;
    }
    for (const QChar ch : szPassword) {
        // Every character must belong to szKirsaPassword. Otherwise a warning lists the allowed
        // set and the field is cleared; clear() emits no textEdited, so this slot is not
        // re-entered.
        if (!szKirsaPassword.contains(ch, Qt::CaseSensitive)) {
            Warn(QStringLiteral("%1\n{%2}").arg(KirsaTableTr("CKirsaRaidAPI", st_szPageMsgText, 2), szKirsaPassword));
            passwordEdit->clear();
            return;
        }
    }
    // In create mode Apply also depends on the plan. In delete mode any accepted non-empty text
    // enables Apply.
    if (createRaidRadio->isChecked()) {
        if (IsCreatePasswordRuleMet())
            SetApplyEnabled(true);
    } else if (!applyButton->isEnabled()) {
        SetApplyEnabled(true);
    }
}

void ConfigurationAdvPage::slotCancel()
{
    // Rebuilds the level radios with none checked, the delete boxes, the chart and the password
    // state.
    UpdateRaidTypeStatus(nController, -1);
    UpdateDeleteRaidGroupBoxInfo(nController);
    UpdateRaidInfo(true, nController, -1, nullptr, 0);
    ResetPasswordAndButtons();
}

void ConfigurationAdvPage::slotRefreshGUIData()
{
    handOff.dataReplaced();
    // The controller table is reread on every refresh. When the API flags a configuration change,
    // the refresh stops before clearing that flag only if the API is not initialised and no
    // controller was found.
    nControllerCount = g_KirsaRaidAPI.GetControllerTable(controllerInfo);
    if (g_KirsaRaidAPI.IsRaidConfigure()) {
        if (!g_KirsaRaidAPI.GetInitState() && nControllerCount == 0)
            return;
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
    }
    UpdateDeleteRaidGroupBoxInfo(nController);
    const int nLevel = GetCheckedRadioIndex();
    bool bKeptLevel = false;
    // A checked level is kept if it is still enabled. Its recheck already ran slotSelectRaidType,
    // which reset the plan and redrew, so only Apply needs to be turned off.
    if (createRaidRadio->isChecked() && nLevel != -1) {
        UpdateRaidTypeStatus(nController, nLevel);
        bKeptLevel = raidTypeRadio[nLevel]->isChecked();
    } else {
        UpdateRaidTypeStatus(nController, -1);
    }
    if (bKeptLevel) {
        SetApplyEnabled(false);
    } else {
        UpdateRaidInfo(true, nController, -1, nullptr, 0);
        ResetPasswordAndButtons();
    }
    controllerLabel->setText(g_KirsaRaidAPI.GetInitState()
                                 ? QStringLiteral("%1 %2").arg(CommonText(1)).arg(nController + 1)
                                 : CommonText(16));
    controllerLabel->repaint();
}

void ConfigurationAdvPage::slotUpdateSelectedInfo(QByteArray currentItem)
{
    // Byte 1 of the item is the controller index. Items shorter than 6 bytes, and indices out of
    // range, are ignored, as is the controller already shown.
    if (currentItem.size() < 6 || uchar(currentItem.at(1)) >= KV900_MAX_CONTROLLERS)
        return;
    const uchar nNew = uchar(currentItem.at(1));
    if (nNew == nController)
        return;
    handOff.dataReplaced();
    // Switching controllers rebuilds the levels, the delete boxes, the chart, the label and the
    // password state for the new index.
    nController = nNew;
    UpdateRaidTypeStatus(nController, -1);
    UpdateDeleteRaidGroupBoxInfo(nController);
    UpdateRaidInfo(true, nController, -1, nullptr, 0);
    controllerLabel->setText(QStringLiteral("%1 %2").arg(CommonText(1)).arg(nController + 1));
    controllerLabel->repaint();
    ResetPasswordAndButtons();
}
