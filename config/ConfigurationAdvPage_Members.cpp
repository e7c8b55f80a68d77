// The planned RAID's members as the user ticks and unticks disks: each ticked disk
// gives one member area where the disk has room for it, all members share the smallest
// size (LARGE keeps each its own), and only the rows that change are redrawn.
#include "config/ConfigurationAdvPage.h"

#include "shell/DiskChart.h"

#include <QDoubleSpinBox>
#include <QSlider>

#include <algorithm>
#include <cstring>

namespace {

bool Contains(const int *list, int n, int value)
{
    return std::find(list, list + n, value) != list + n;
}

} // namespace

void ConfigurationAdvPage::RedrawMemberRow(unsigned char nPort)
{
    if (nPort >= KV900_MAX_PORTS)
        return;
    DrawFreeDiskRow(nPort, diskChart[nPort * 5]->nChartRow, MemberIndexOf(nPort));
}

// Adds a member for nPort at the next index. False when the record is full or the disk
// has no room for a member (it is then left out of the plan).
bool ConfigurationAdvPage::AddMember(unsigned char nPort)
{
    const int i = newRaidVolume.nMemberCount;
    if (i >= KV900_MAX_MEMBERS || MemberIndexOf(nPort) >= 0)
        return false;
    uchar nPage = 0;
    uint32_t nStart = 0;
    uint32_t nArea = 0;
    if (!g_KirsaRaidAPI.GetNewMemberArea(&CurrentInfo(), nPort, &nPage, &nStart, &nArea))
        return false;
    newRaidVolume.memberPort[i] = nPort;
    newRaidVolume.memberPage[i] = nPage;
    newRaidVolume.memberStart[i] = nStart;
    bool bShrink = false;
    if (i == 0 || newRaidVolume.nLevel == KV900_LEVEL_LARGE) {
        newRaidVolume.memberSize[i] = nArea;
    } else if (nArea < newRaidVolume.memberSize[0]) {
        newRaidVolume.memberSize[i] = nArea;
        bShrink = true;
    } else {
        newRaidVolume.memberSize[i] = newRaidVolume.memberSize[0];
    }
    newRaidVolume.nMemberCount = uchar(i + 1);
    RedrawMemberRow(nPort);
    if (bShrink) {
        for (int j = 0; j < i; ++j) {
            newRaidVolume.memberSize[j] = nArea;
            RedrawMemberRow(newRaidVolume.memberPort[j]);
        }
    }
    return true;
}

void ConfigurationAdvPage::UpdateInfoForDiskSelectionChange(int *ports, int n)
{
    n = std::clamp(n, 0, KV900_MAX_PORTS);
    const int m = std::clamp(nSelectedDisks, 0, KV900_MAX_PORTS);
    const int nLevel = newRaidVolume.nLevel;
    const int nOldSlider = nSliderDiskChartID;
    if (m >= 1 && m <= n && n >= 2) {
        int nNew = -1;
        for (int k = 0; k < n && nNew < 0; ++k)
            if (!Contains(selectedDisks, m, ports[k]))
                nNew = ports[k];
        if (nNew < 0)
            return;
        // Rows are redrawn below: a tile that held the slider loses its mark there.
        nSliderDiskChartID = -1;
        if (m == 1 && newRaidVolume.nMemberCount == 0)
            AddMember(uchar(selectedDisks[0]));
        AddMember(uchar(nNew));
        newRaidVolume.nCapacity = g_KirsaRaidAPI.CalculateRaidCapacity(&newRaidVolume);
        UpdateRaidTableInfo(false, nController, nLevel, nullptr, 0);
    } else if (m > n && n == 1) {
        nSliderDiskChartID = -1;
        std::memset(&newRaidVolume, 0, sizeof(newRaidVolume));
        newRaidVolume.nLevel = uchar(nLevel);
        for (int k = 0; k < m; ++k)
            RedrawMemberRow(uchar(selectedDisks[k]));
        UpdateRaidTableInfo(false, nController, nLevel, nullptr, 0);
    } else if (m > n && n >= 2) {
        nSliderDiskChartID = -1;
        RAID_VOLUME kept;
        std::memset(&kept, 0, sizeof(kept));
        kept.nLevel = uchar(nLevel);
        const int nMembers = std::min<int>(newRaidVolume.nMemberCount, KV900_MAX_MEMBERS);
        int nKept = 0;
        for (int j = 0; j < nMembers; ++j) {
            if (!Contains(ports, n, newRaidVolume.memberPort[j]))
                continue;
            kept.memberPort[nKept] = newRaidVolume.memberPort[j];
            kept.memberPage[nKept] = newRaidVolume.memberPage[j];
            kept.memberStart[nKept] = newRaidVolume.memberStart[j];
            kept.memberSize[nKept] = newRaidVolume.memberSize[j];
            ++nKept;
        }
        kept.nMemberCount = uchar(nKept);
        newRaidVolume = kept;
        for (int k = 0; k < m; ++k)
            if (!Contains(ports, n, selectedDisks[k]))
                RedrawMemberRow(uchar(selectedDisks[k]));
        newRaidVolume.nCapacity = g_KirsaRaidAPI.CalculateRaidCapacity(&newRaidVolume);
        UpdateRaidTableInfo(false, nController, nLevel, nullptr, 0);
        ShowChart(false, nController, nLevel, ports, n);
    }
    // Otherwise one disk or none is ticked, or several at once with none before: no
    // member is made.
    CloseSlider(ports, n, nOldSlider);
}

// Closes the capacity controls and remembers the ticked list. The tile that held the
// slider gets back the look of a planned area when its row was not redrawn.
void ConfigurationAdvPage::CloseSlider(const int *ports, int n, int nOldSlider)
{
    if (nOldSlider >= 0 && nOldSlider < KV900_MAX_PORTS * 5 && Contains(ports, n, nOldSlider / 5)) {
        DiskChart *tile = diskChart[nOldSlider];
        if (tile->isPressSignalOn()) {
            tile->setBrush(QBrush(Qt::red, Qt::Dense5Pattern), false);
            tile->setPenWidth(2, Qt::SolidLine, true);
        }
    }
    nSliderDiskChartID = -1;
    {
        const CapacityEcho echo(bCapacityEcho);
        capacitySlider->setValue(capacitySlider->minimum());
    }
    capacitySlider->setEnabled(false);
    capacitySpinBox->clear();
    capacitySpinBox->setEnabled(false);
    for (int k = 0; k < KV900_MAX_PORTS; ++k)
        selectedDisks[k] = k < n ? ports[k] : 0;
    nSelectedDisks = n;
}
