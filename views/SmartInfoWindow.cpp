/*
 * Shows the SMART attributes of one disk in a pop-up. The constructor zeroes the stored controller
 * record and builds a title label and a five-column read-only table. slotUpdateSmartInfo copies
 * the caller's record into that member, puts the disk's model into the title and rebuilds the
 * table. It adds one row per attribute with a nonzero ID that appears in st_SMARTAttributeID,
 * keeping the stored order. Until the slot runs, the table stays empty.
 */
#include "views/SmartInfoWindow.h"

#include "service/KirsaRaidAPI.h"

#include "views/ViewHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <cstring>

SmartInfoWindow::SmartInfoWindow(QWidget *parent)
    : AdvInfoWindow(parent)
{
    std::memset(&controllerInfo, 0, sizeof(controllerInfo));
    const int W = image(Background).width();

    titleLabel = new QLabel(this);
    titleLabel->setText(QStringLiteral("<font face=Verdana color=%1>%2</font>")
                            .arg(QStringLiteral("blue"), QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[11])));
    titleLabel->setGeometry(90, 55, 400, 25);
    titleLabel->show();

    smartTable = new QTableWidget(this);
    smartTable->setColumnCount(5);
    smartTable->setHorizontalHeaderLabels({tr("ID"), tr("Attribute Name"), tr("Value"), tr("Threshold"), tr("Worst")});
    smartTable->verticalHeader()->hide();
    const int widths[5] = {40, 185, 50, 70, 68};
    for (int i = 0; i < 5; ++i)
        smartTable->setColumnWidth(i, widths[i]);
    smartTable->setStyleSheet(QStringLiteral("background-color: #CEDEDC"));
    smartTable->horizontalHeader()->setStyleSheet(QStringLiteral(
        " QHeaderView::section { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #616161, "
        "stop: 0.5 #505050, stop: 0.6 #434343, stop:1 #656565); color: white;  padding-left: 4px; border: 1px solid "
        "#6c6c6c; }"));
    // The table is centred in the background image. For example, a width of 600 gives x = 84.
    smartTable->setGeometry((W - 432) / 2, 77, 432, 223);
    smartTable->show();
}

SmartInfoWindow::~SmartInfoWindow() = default;

void SmartInfoWindow::slotUpdateSmartInfo(KV900_CONTROLLER_INFO *info, unsigned char nDiskID)
{
    // With a null record or an out-of-range disk index, the table, title and stored record stay as
    // they were.
    if (!info || nDiskID >= KV900_MAX_PORTS)
        return;
    views::emptyTable(smartTable);
    // The whole record is copied, so the caller's buffer need not outlive the call.
    std::memcpy(&controllerInfo, info, sizeof(controllerInfo));

    const QString szModel = views::deviceText(controllerInfo.ctrlRecord.sataPort[nDiskID].szModel, 41);
    // The title is rich text, so the model string is HTML-escaped before it is inserted.
    titleLabel->setText(QStringLiteral("<font face=Verdana color=%1>%2 [%3]</font>")
                            .arg(QStringLiteral("blue"), QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[11]),
                                 szModel.toHtmlEscaped()));

    const QFont font = views::verdana(12);
    int nRow = 0;
    for (const SMART_ATTRIBUTE &entry : controllerInfo.smartInfo.diskAttributes[nDiskID]) {
        if (entry.nID == 0)
            continue;
        // st_SMARTAttributeName is indexed by the same position as st_SMARTAttributeID, so the
        // offset found here picks the name. IDs missing from the list get no row.
        const auto *known = std::find(std::begin(st_SMARTAttributeID), std::end(st_SMARTAttributeID), entry.nID);
        if (known == std::end(st_SMARTAttributeID))
            continue;
        const auto j = known - std::begin(st_SMARTAttributeID);
        smartTable->insertRow(nRow);
        const QString texts[5] = {QString::number(*known),
                                  QCoreApplication::translate("CKirsaRaidAPI", st_SMARTAttributeName[j]),
                                  QString::number(entry.nCurrent), QString::number(entry.nThreshold),
                                  QString::number(entry.nWorst)};
        for (int c = 0; c < 5; ++c) {
            auto *cell = new QTableWidgetItem(texts[c]);
            cell->setFont(font);
            cell->setFlags(Qt::NoItemFlags);
            // Only the current value (column 2) is blue. Column 1, the name, keeps its default
            // left alignment.
            cell->setForeground(QBrush(c == 2 ? QColor(0, 0, 255) : QColor(0, 0, 0)));
            if (c != 1)
                cell->setTextAlignment(Qt::AlignCenter);
            smartTable->setItem(nRow, c, cell);
        }
        ++nRow;
    }
}
