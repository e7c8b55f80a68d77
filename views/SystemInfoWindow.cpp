/*
 * Shows the hardware monitor readings of one controller. The constructor zeroes the stored records
 * and builds a title, a bordered status label and a two-column table with no headers or grid.
 * slotUpdateSystemInfo copies all KV900_MAX_CONTROLLERS records and picks one by index. It writes
 * the status line and appends rows for temperature, fan speed and each present voltage rail. Each
 * value carries a Normal or Abnormal tag in blue or red.
 */
#include "views/SystemInfoWindow.h"

#include "views/ViewHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <cstring>

SystemInfoWindow::SystemInfoWindow(QWidget *parent)
    : AdvInfoWindow(parent)
{
    std::memset(systemInfo, 0, sizeof(systemInfo));
    const int W = image(Background).width();

    titleLabel = new QLabel(this);
    titleLabel->setText(QStringLiteral("<h3><font face=Verdana color=%1>%2</font></h3>")
                            .arg(QStringLiteral("blue"), QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[15])));
    titleLabel->setGeometry(90, 55, 200, 25);
    titleLabel->show();

    statusLabel = new QLabel(this);
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setStyleSheet(QStringLiteral("border: 2px solid black;border-radius: 4px;padding: 2px;color: black;"));
    statusLabel->setAlignment(Qt::AlignCenter);
    statusLabel->setGeometry((W - 400) / 2, 90, 400, 25);
    statusLabel->show();

    valueTable = new QTableWidget(this);
    valueTable->setColumnCount(2);
    valueTable->setShowGrid(false);
    valueTable->horizontalHeader()->hide();
    valueTable->verticalHeader()->hide();
    valueTable->setColumnWidth(0, 170);
    valueTable->setColumnWidth(1, 225);
    valueTable->setStyleSheet(QStringLiteral("background-color: #CEDEDC"));
    valueTable->setGeometry((W - 400) / 2, 116, 400, 168);
    valueTable->show();
}

SystemInfoWindow::~SystemInfoWindow() = default;

void SystemInfoWindow::slotUpdateSystemInfo(HW_MONITOR_INFO *info, unsigned char nControllerID)
{
    // A null pointer or a controller index at or beyond KV900_MAX_CONTROLLERS leaves the window
    // unchanged.
    if (!info || nControllerID >= KV900_MAX_CONTROLLERS)
        return;
    views::emptyTable(valueTable);
    // sizeof(systemInfo) covers the whole member array, so info must point to
    // KV900_MAX_CONTROLLERS consecutive records.
    std::memcpy(systemInfo, info, sizeof(systemInfo));
    nController = nControllerID;
    const HW_MONITOR_INFO &record = systemInfo[nController];

    const QFont font = views::verdana(10, true);
    statusLabel->setFont(font);
    // For a record whose bValid is not exactly 1, only the status line changes and the table stays
    // empty.
    if (record.bValid != 1) {
        statusLabel->setText(tr("No System Information"));
        return;
    }
    statusLabel->setText(QStringLiteral("%1 %2").arg(QCoreApplication::translate("CKirsaRaidAPI", st_szCommonText[1]))
                             .arg(nController + 1));

    // Appends one row after the current last row. ItemIsEnabled alone keeps the cells unselectable
    // and uneditable.
    auto addRow = [&](const QString &szLabel, const QString &szValue, bool bAbnormal) {
        const int nRow = valueTable->rowCount();
        valueTable->insertRow(nRow);
        auto *label = new QTableWidgetItem(szLabel);
        auto *value = new QTableWidgetItem(
            QStringLiteral("%1[%2]").arg(szValue, bAbnormal ? tr("Abnormal") : tr("Normal")));
        value->setForeground(QBrush(bAbnormal ? QColor(255, 0, 0) : QColor(0, 0, 255)));
        for (QTableWidgetItem *item : {label, value}) {
            item->setFont(font);
            item->setFlags(Qt::ItemIsEnabled);
        }
        valueTable->setItem(nRow, 0, label);
        valueTable->setItem(nRow, 1, value);
    };

    // The temperature and fan rows are marked abnormal by their own bits in nAlarm.
    addRow(QStringLiteral("   %1:").arg(tr("Temperature")), QStringLiteral("%1 Celsius  ").arg(record.nTemperature),
           (record.nAlarm & KV900_ALARM_TEMPERATURE) != 0);
    addRow(QStringLiteral("   %1:").arg(tr("Fan Speed")), QStringLiteral("%1 RPM  ").arg(record.nFanRPM),
           (record.nAlarm & KV900_ALARM_FAN) != 0);
    struct Rail {
        uint8_t nBit;
        const char *szName;
        uint32_t nMillivolts;
    };
    const Rail rails[4] = {{KV900_RAIL_1V2, " (+1.2V):", record.nVolt1_2},
                           {KV900_RAIL_3V3, " (+3.3V):", record.nVolt3_3},
                           {KV900_RAIL_5V, " (+5V):", record.nVolt5},
                           {KV900_RAIL_12V, " (+12V):", record.nVolt12}};
    for (const Rail &rail : rails) {
        // Rails whose bit is clear in nVoltPresent get no row. So a record with no rail bits shows
        // only temperature and fan.
        if ((record.nVoltPresent & rail.nBit) == 0)
            continue;
        // Readings are in millivolts and shown with three decimals. For example, 3312 becomes
        // "3.312V". The same bit in nVoltFault marks the rail abnormal.
        const float fVolts = static_cast<float>(rail.nMillivolts) / 1000.0f;
        addRow(QStringLiteral("   %1%2").arg(tr("Voltage"), QLatin1String(rail.szName)),
               QString::asprintf("%.3f", double(fVolts)) + QStringLiteral("V  "), (record.nVoltFault & rail.nBit) != 0);
    }
}
