// Small helpers that the information views share: device and capacity texts, the spare
// test by RAID name and serial, level names, state colours, fonts and table emptying.
#pragma once

#include "service/KirsaRaidAPI.h"
#include "shell/WindowFonts.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QTableWidget>

#include <cstring>
#include <iterator>

namespace views {

// A fixed-width device field as trimmed text.
inline QString deviceText(const char *field, unsigned char nWidth)
{
    QString szText;
    g_KirsaRaidAPI.GetReverseString(reinterpret_cast<const uchar *>(field), szText, nWidth);
    return szText;
}

// A capacity in controller units as "%.2f GB".
inline QString capacityText(uint64_t nUnits)
{
    QString szText;
    g_KirsaRaidAPI.GetCapacityInGB(false, nUnits, szText);
    return szText;
}

// Whether page nPage of disk is a spare area of raid, by the whole name and serial fields.
inline bool isSpareOf(const SATA_PORT &disk, int nPage, const RAID_PORT &raid)
{
    const uint8_t nType = nPage == 0 ? disk.nPage0Type : disk.nPage1Type;
    const char *szName = nPage == 0 ? disk.szPage0RaidName : disk.szPage1RaidName;
    const char *szSerial = nPage == 0 ? disk.szPage0RaidSerial : disk.szPage1RaidSerial;
    return nType == KV900_PAGE_SPARE && std::memcmp(szName, raid.szName, sizeof(raid.szName)) == 0
           && std::memcmp(szSerial, raid.szSerial, sizeof(raid.szSerial)) == 0;
}

// "RAID 10" for a level-1 RAID of more than three members; a code without a name shows
// in decimal.
inline QString raidLevelName(const RAID_PORT &raid)
{
    if (raid.nLevel == 1 && raid.nMemberCount > 3)
        return QCoreApplication::translate("CKirsaRaidAPI", st_szRaidLevel[6]);
    if (raid.nLevel < std::size(st_szRaidLevel))
        return QCoreApplication::translate("CKirsaRaidAPI", st_szRaidLevel[raid.nLevel]);
    return QString::number(raid.nLevel);
}

// Colour of a RAID state in the tree and the table; none (invalid) for the others.
inline QColor raidStateColor(unsigned char nState)
{
    switch (nState) {
    case 0: return QColor(255, 0, 0);
    case 1: return QColor(255, 0, 255);
    case 2: return QColor(0, 128, 0);
    case 3: return QColor(0, 0, 255);
    default: return QColor();
    }
}

// An icon of an embedded image. Made from a file name, every icon reads and decodes the
// file again (the tree and the table make dozens at each refresh); made from the pixmap,
// which the pixmap cache keeps, the file is decoded once.
inline QIcon resourceIcon(const QString &szPath)
{
    return QIcon(QPixmap(szPath));
}

using windowfonts::verdana;

// Clears the cells, then removes the rows from the last to the first.
inline void emptyTable(QTableWidget *table)
{
    table->clearContents();
    for (int r = table->rowCount() - 1; r >= 0; --r)
        table->removeRow(r);
}

} // namespace views
