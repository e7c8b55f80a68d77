// The item tree: controllers, their RAIDs with member and spare disks, then the
// controller's other disks, each item carrying its key; and the no-data view.
#include "views/RaidDiskPage.h"

#include "shell/DiskChart.h"
#include "views/ItemKey.h"
#include "views/ViewHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

using views::deviceText;

// Any nonzero error bit marks a disk bad, and that choice drives its icon, its dark red text and
// the "(B)" marker in every disk label.
bool isBad(const SATA_PORT &disk)
{
    return disk.nErrorBits != 0;
}

const char *diskIcon(const SATA_PORT &disk)
{
    return isBad(disk) ? ":/Images/AbnormalDisk.png" : ":/Images/NormalDisk.png";
}

QColor diskColor(const SATA_PORT &disk)
{
    return isBad(disk) ? QColor(128, 0, 0) : QColor(0, 0, 0);
}

} // namespace

// Builds one tree row: the text colour is applied only when valid and the icon only when a path is
// given, so callers pass QColor() or nullptr to keep the defaults. The key goes into Qt::UserRole
// of column 0, where the selection in UpdateTreeInfo compares it. A null parent makes the row
// top-level. Otherwise the row joins the parent, which takes ownership.
QTreeWidgetItem *RaidDiskPage::addTreeItem(QTreeWidgetItem *parent, const QByteArray &key, const QString &szLabel,
                                           const QColor &textColor, const char *szIcon)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, szLabel);
    if (textColor.isValid())
        item->setForeground(0, QBrush(textColor));
    if (szIcon)
        item->setIcon(0, views::resourceIcon(QString::fromLatin1(szIcon)));
    item->setData(0, Qt::UserRole, key);
    if (parent)
        parent->addChild(item);
    else
        itemTree->addTopLevelItem(item);
    return item;
}

void RaidDiskPage::UpdateTreeInfo(QByteArray key)
{
    // The old tree is cleared before the init check, so a failed init leaves an empty tree beside
    // the no-data view.
    itemTree->clear();
    if (!g_KirsaRaidAPI.GetInitState()) {
        showNoDataView();
        return;
    }

    bool bFound = false;
    // Selects the first row whose stored key equals the requested one. A key of the wrong size
    // never matches, so an empty key selects nothing here and the fallback after the loops picks
    // the first controller.
    auto select = [&](QTreeWidgetItem *item) {
        if (bFound || key.size() != itemkey::kSize || item->data(0, Qt::UserRole).toByteArray() != key)
            return;
        bFound = true;
        itemTree->setCurrentItem(item);
    };

    // Clamping keeps the loop inside the controller table even when the stored count is negative
    // or too large.
    const int nCount = std::clamp(nControllerCount, 0, int(KV900_MAX_CONTROLLERS));
    for (int c = 0; c < nCount; ++c) {
        const CONTROLLER &record = controllerTable[c].ctrlRecord;
        QTreeWidgetItem *controllerItem =
            addTreeItem(nullptr, itemkey::make(ITEM_CONTROLLER, uchar(c)),
                        QStringLiteral("%1 %2").arg(QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[1]))
                            .arg(c + 1),
                        QColor(), ":/Images/Controller.png");
        select(controllerItem);

        for (int j = 0; j < KV900_MAX_RAIDS; ++j) {
            const RAID_PORT &raid = record.raidPort[j];
            if (raid.nType != KV900_RAID_TYPE_RAID)
                continue;
            const QColor color = views::raidStateColor(raid.nState);
            // State 0 gets the abnormal icon, and the other states with a colour (1 to 3) get the
            // normal icon. Any other state gets no icon and, through the invalid colour, default
            // text.
            const char *szIcon = raid.nState == 0 ? ":/Images/AbnormalRaid.png"
                                 : color.isValid() ? ":/Images/NormalRaid.png"
                                                   : nullptr;
            QTreeWidgetItem *raidItem =
                addTreeItem(controllerItem, itemkey::make(ITEM_RAID, uchar(c), uchar(j)),
                            QStringLiteral("P%1 : %2").arg(raid.nPortNumber).arg(deviceText(raid.szName, 41)), color,
                            szIcon);
            select(raidItem);

            // The reported member count is capped at the array size, so a bad count cannot read
            // past members.
            const int nMembers = std::min<int>(raid.nMemberCount, KV900_MAX_MEMBERS);
            for (int m = 0; m < nMembers; ++m) {
                const RAID_MEMBER &member = raid.members[m];
                // Absent members are skipped. So are ports at or beyond KV900_MAX_PORTS, which
                // keeps the sataPort index in range.
                if (member.bPresent == 0 || member.nPort >= KV900_MAX_PORTS)
                    continue;
                const SATA_PORT &disk = record.sataPort[member.nPort];
                const QString szForm = isBad(disk) ? QStringLiteral("M%1(B) : %2") : QStringLiteral("M%1 : %2");
                select(addTreeItem(raidItem, itemkey::make(ITEM_MEMBER, uchar(c), uchar(j), uchar(m), member.nPage, member.nPort),
                                   szForm.arg(m).arg(deviceText(disk.szModel, 41)), diskColor(disk), diskIcon(disk)));
            }

            // Numbers this RAID's spares from 0. It is separate from the controller-level counter
            // below.
            int nSpare = 0;
            for (int k = 0; k < KV900_MAX_PORTS; ++k) {
                const SATA_PORT &disk = record.sataPort[k];
                if (disk.nState != KV900_DISK_RAID_PAGES)
                    continue;
                // Each of a disk's two pages is tested on its own, so one disk can appear twice
                // under the same RAID. The key then tells the two rows apart by page p.
                for (int p = 0; p < 2; ++p) {
                    if (!views::isSpareOf(disk, p, raid))
                        continue;
                    const QString szForm = isBad(disk) ? QStringLiteral("S%1(B) : %2") : QStringLiteral("S%1 : %2");
                    select(addTreeItem(raidItem, itemkey::make(ITEM_SPARE, uchar(c), uchar(j), itemkey::kNone, uchar(p), uchar(k)),
                                       szForm.arg(nSpare).arg(deviceText(disk.szModel, 41)), diskColor(disk),
                                       diskIcon(disk)));
                    ++nSpare;
                }
            }
        }

        // Numbers the spares shown directly under the controller, counting across all its ports.
        int nSpare = 0;
        for (int k = 0; k < KV900_MAX_PORTS; ++k) {
            const SATA_PORT &disk = record.sataPort[k];
            // Only disks in state 1, 2 or 4 get a controller-level row.
            if (disk.nState != 1 && disk.nState != 2 && disk.nState != 4)
                continue;
            if (disk.nState == KV900_DISK_RAID_PAGES) {
                // A disk whose page 0 points at a single-disk volume is shown once, labelled with
                // the volume's port number and name. This happens only when that volume's first
                // member is this very port.
                if (disk.nPage0Type != 0 && disk.nPage0Raid < KV900_MAX_RAIDS
                    && record.raidPort[disk.nPage0Raid].nType == KV900_RAID_TYPE_SINGLE) {
                    const RAID_PORT &volume = record.raidPort[disk.nPage0Raid];
                    if (volume.members[0].bPresent != 0 && volume.members[0].nPort == k) {
                        const QString szForm = isBad(disk) ? QStringLiteral("P%1(B) : %2") : QStringLiteral("P%1 : %2");
                        select(addTreeItem(controllerItem,
                                           itemkey::make(ITEM_SINGLE_DISK, uchar(c), disk.nPage0Raid, 0, 0, uchar(k)),
                                           szForm.arg(volume.nPortNumber).arg(deviceText(volume.szName, 41)),
                                           diskColor(disk), diskIcon(disk)));
                    }
                    // Every other disk in this state that passes the page-0 test gets no row of
                    // its own here.
                    continue;
                }
                // Other disks in this state are listed only when they are bad and one of their
                // pages has type 4.
                if (!isBad(disk) || (disk.nPage0Type != 4 && disk.nPage1Type != 4))
                    continue;
            }
            QString szLabel;
            // A page-0 spare is labelled S with the running spare number. Anything else is
            // labelled P with the disk's own port number.
            if (disk.nPage0Type == KV900_PAGE_SPARE) {
                szLabel = (isBad(disk) ? QStringLiteral("S%1(B) : %2") : QStringLiteral("S%1 : %2"))
                              .arg(nSpare++)
                              .arg(deviceText(disk.szModel, 41));
            } else {
                szLabel = (isBad(disk) ? QStringLiteral("P%1(B) : %2") : QStringLiteral("P%1 : %2"))
                              .arg(disk.nPortNumber)
                              .arg(deviceText(disk.szModel, 41));
            }
            select(addTreeItem(controllerItem, itemkey::make(ITEM_DISK, uchar(c), itemkey::kNone, itemkey::kNone,
                                                             itemkey::kNone, uchar(k)),
                               szLabel, diskColor(disk), diskIcon(disk)));
        }
    }

    itemTree->expandAll();
    // When the key matched nothing, the first controller becomes current so the page always has a
    // selection.
    if (!bFound && itemTree->topLevelItemCount() > 0)
        itemTree->setCurrentItem(itemTree->topLevelItem(0));
}

void RaidDiskPage::showNoDataView()
{
    views::emptyTable(infoTable);
    // The identify button is disabled and relabelled, so no action can target a missing disk or
    // RAID.
    identifyButton->setEnabled(false);
    identifyButton->setText(tr("Information"));
    identifyButton->setToolTip(tr("No disks or RAID could be identified!"));
    identifyButton->setFont(views::verdana(12, true));

    infoTable->setColumnWidth(0, 50);
    infoTable->setColumnWidth(1, 300);
    infoTable->setColumnWidth(2, 52);
    // One row of three cells holds the message in the middle column, in red. NoItemFlags makes
    // every cell unselectable and inert.
    infoTable->insertRow(0);
    infoTable->setRowHeight(0, 15);
    const QString texts[3] = {QString(), tr("No disks or RAID!"), QString()};
    for (int i = 0; i < 3; ++i) {
        auto *cell = new QTableWidgetItem(texts[i]);
        cell->setFlags(Qt::NoItemFlags);
        if (i == 1)
            cell->setForeground(QBrush(QColor(255, 0, 0)));
        infoTable->setItem(0, i, cell);
    }

    hideCharts();
    slotUpdateAdvInfoWndState(3);
}
