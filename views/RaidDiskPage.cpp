#include "views/RaidDiskPage.h"

#include <QPixmap>

namespace {
constexpr char kNotApplicable = 0x7F;
}

RaidDiskPage::RaidDiskPage(QPixmap *background, unsigned char nController, unsigned char nRaidPort,
                           QWidget *parent)
    : QWidget(parent)
{
    if (background)
        setFixedSize(background->size());
    // The first selection: the RAID item of the given slot, else the controller item.
    currentKey = QByteArray(6, kNotApplicable);
    currentKey[1] = char(nController);
    if (nRaidPort < KV900_MAX_RAIDS) {
        currentKey[0] = 2;
        currentKey[2] = char(nRaidPort);
    } else {
        currentKey[0] = 1;
    }
}

RaidDiskPage::~RaidDiskPage() = default;

void RaidDiskPage::slotUpdateSelectedInfo(QByteArray currentItem)
{
    if (currentItem.size() == 6 && currentItem != currentKey)
        currentKey = currentItem;
}

void RaidDiskPage::slotRefreshGUIData()
{
}

void RaidDiskPage::slotUpdateRebuildProgress(unsigned char, unsigned char, RAID_PORT *)
{
}

void RaidDiskPage::slotUpdateAdvInfoWndState(int)
{
}

void RaidDiskPage::slotUpdateSystemInfo()
{
}

void RaidDiskPage::slotUpdateSmartInfo()
{
}
