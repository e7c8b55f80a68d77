// The capacity slider (whole gigabytes) and spin box (two decimals) of the planned RAID's
// members. Each programmatic change of one control raises the echo flag around it, so the
// other control's slot only lowers the flag; a drag recomputes once, on release, while a
// page step, a jump or a spin-box edit recomputes at once.
#include "config/ConfigurationAdvPage.h"

#include "config/ConfigChart.h"
#include "shell/DiskChart.h"

#include <QDoubleSpinBox>
#include <QSlider>

#include <algorithm>
#include <cmath>

// The member area of the disk at nPort as planned: the bound no member size may pass.
uint32_t ConfigurationAdvPage::SliderLimit(unsigned char nPort) const
{
    const int nMembers = std::min<int>(newRaidVolume.nMemberCount, KV900_MAX_MEMBERS);
    uint32_t nLimit = 0;
    bool bFound = false;
    for (int i = 0; i < nMembers; ++i) {
        uint32_t nArea = 0;
        if (!g_KirsaRaidAPI.GetNewMemberArea(&CurrentInfo(), newRaidVolume.memberPort[i], nullptr, nullptr, &nArea))
            return 0;
        if (newRaidVolume.memberPort[i] == nPort) {
            bFound = true;
            if (newRaidVolume.nLevel == KV900_LEVEL_LARGE)
                return nArea;
        }
        nLimit = i == 0 ? nArea : std::min(nLimit, nArea);
    }
    return bFound ? nLimit : 0;
}

void ConfigurationAdvPage::slotShowSlider(int nDiskChartID)
{
    if (newRaidVolume.nMemberCount == 0 || nDiskChartID < 0 || nDiskChartID >= KV900_MAX_PORTS * 5)
        return;
    const uchar nPort = uchar(nDiskChartID / 5);
    const int nChosen = MemberIndexOf(nPort);
    const uint32_t nLimit = SliderLimit(nPort);
    if (nChosen < 0 || nLimit <= KV900_MIN_FREE_UNITS)
        return;
    const uint32_t nSize = newRaidVolume.memberSize[nChosen];
    if (newRaidVolume.nLevel != KV900_LEVEL_LARGE && nLimit < nSize)
        return;
    if (nSliderDiskChartID == nDiskChartID)
        return;
    const int nRows = g_KirsaRaidAPI.GetAvailFreeDisks(&CurrentInfo(), nullptr);

    nCapacityFraction = int(nLimit % 32);
    const double dMinimum = double(nCapacityFraction + 32) / 32.0;
    const double dMaximum = double(nLimit) / 32.0;
    const int nSliderMaximum = int(nLimit >> 5);
    // A bound that moves the current value moves it under the echo flag.
    {
        const CapacityEcho echo(bCapacityEcho);
        capacitySpinBox->setMinimum(dMinimum);
    }
    {
        const CapacityEcho echo(bCapacityEcho);
        capacitySpinBox->setMaximum(dMaximum);
    }
    {
        const CapacityEcho echo(bCapacityEcho);
        capacitySlider->setMaximum(nSliderMaximum);
    }
    const int t = configchart::RowTop(configchart::kAdvancedGeometry, nRows);
    capacitySpinBox->setEnabled(true);
    {
        const CapacityEcho echo(bCapacityEcho);
        capacitySpinBox->setValue(double(nSize) / 32.0);
    }
    capacitySpinBox->setGeometry(208, t, 80, 20);
    capacitySpinBox->show();
    capacitySlider->setEnabled(true);
    {
        const CapacityEcho echo(bCapacityEcho);
        capacitySlider->setValue(int(nSize / 32));
    }
    capacitySlider->setGeometry(295, t, 284, 20);
    capacitySlider->show();

    if (nSliderDiskChartID >= 0 && nSliderDiskChartID < KV900_MAX_PORTS * 5) {
        DiskChart *old = diskChart[nSliderDiskChartID];
        old->setBrush(QBrush(Qt::red, Qt::Dense5Pattern), false);
        old->setPenWidth(2, Qt::SolidLine, true);
    }
    nSliderDiskChartID = nDiskChartID;
    DiskChart *tile = diskChart[nDiskChartID];
    tile->setBrush(QBrush(QColor(QStringLiteral("darkred")), Qt::Dense5Pattern), false);
    tile->setPenWidth(3, Qt::DashDotLine, true);
}

void ConfigurationAdvPage::slotUpdateSpinBox(int nValue)
{
    if (bCapacityEcho) {
        bCapacityEcho = false;
        return;
    }
    {
        const CapacityEcho echo(bCapacityEcho);
        capacitySpinBox->setValue(nValue + nCapacityFraction * 0.03125);
    }
    // A pending page step recomputed through the spin box's echo, or found nothing to do.
    bCapacityActionPending = false;
}

void ConfigurationAdvPage::slotSliderActionTriggered(int action)
{
    // Reported before the value moves; an action that leaves it where it is changes nothing.
    if (action >= QAbstractSlider::SliderPageStepAdd && action <= QAbstractSlider::SliderToMaximum
        && capacitySlider->sliderPosition() != capacitySlider->value())
        bCapacityActionPending = true;
}

void ConfigurationAdvPage::slotUpdateSlider(double dValue)
{
    if (bCapacityEcho) {
        bCapacityEcho = false;
        if (bCapacityActionPending) {
            bCapacityActionPending = false;
            slotUpdateRaidInfo();
        }
        return;
    }
    {
        const CapacityEcho echo(bCapacityEcho);
        capacitySlider->setValue(int(std::trunc(dValue)));
    }
    slotUpdateRaidInfo();
}

void ConfigurationAdvPage::slotUpdateRaidInfo()
{
    if (nSliderDiskChartID < 0 || newRaidVolume.nMemberCount == 0)
        return;
    const double dValue = capacitySpinBox->value();
    const uint32_t g = dValue > 0.0 ? uint32_t(std::trunc(dValue)) : 0u;
    const uint32_t nSize = g * 32u + uint32_t(nCapacityFraction);
    const int nMembers = std::min<int>(newRaidVolume.nMemberCount, KV900_MAX_MEMBERS);
    if (newRaidVolume.nLevel == KV900_LEVEL_LARGE) {
        const int nMember = MemberIndexOf(uchar(nSliderDiskChartID / 5));
        if (nMember >= 0)
            newRaidVolume.memberSize[nMember] = nSize;
    } else {
        for (int i = 0; i < nMembers; ++i)
            newRaidVolume.memberSize[i] = nSize;
    }
    newRaidVolume.nCapacity = g_KirsaRaidAPI.CalculateRaidCapacity(&newRaidVolume);
    ShowChart(false, nController, newRaidVolume.nLevel, selectedDisks, nSelectedDisks);
    UpdateRaidTableInfo(false, nController, newRaidVolume.nLevel, nullptr, 0);
}
