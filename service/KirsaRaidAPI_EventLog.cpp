// The event log: every shown event is queued for the event-log page and appended to
// "KirsaRaidEvent.log" as one line of nine ';'-separated fields.
#include "service/KirsaRaidAPI.h"
#include "service/RegularFile.h"

#include <QFile>

#include <cstdio>

namespace {

// Device strings may hold anything; a ';' or a line break would shift or split the fields.
QString FieldText(const QString &szText)
{
    QString szField = szText;
    szField.replace(QLatin1Char(';'), QLatin1Char(','));
    szField.replace(QLatin1Char('\r'), QLatin1Char(' '));
    szField.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return szField;
}

bool IsNull(const QString &szText)
{
    return szText == QLatin1String("NULL");
}

} // namespace

// The line of one event, line end included.
static QString EventLogLine(const EVENTLOG_DATA &event)
{
    QString szLine = QStringLiteral("%1;%2;%3;%4;")
                         .arg(FieldText(event.strModule),
                              event.eventTime.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")),
                              QString::number(event.nEventType), QString::number(event.nCode));
    szLine += IsNull(event.strRaid) ? QStringLiteral(";") : FieldText(event.strRaid) + QLatin1Char(';');
    szLine += IsNull(event.strDisk) ? QStringLiteral(";0;")
                                    : QStringLiteral("%1;%2;").arg(FieldText(event.strDisk),
                                                                   QString::number(event.nDisk));
    szLine += IsNull(event.strController)
                  ? QStringLiteral("0;%1").arg(event.nController)
                  : QStringLiteral("%1;%2").arg(FieldText(event.strController), QString::number(event.nController));
    szLine += QLatin1Char('\n');
    return szLine;
}

QString CKirsaRaidAPI::EventLogPath() const
{
    // Without an application directory the path would name a file under the root folder.
    const QString strDir = GetCurrentAPPath();
    return strDir.isEmpty() ? QString() : strDir + QStringLiteral("/KirsaRaidEvent.log");
}

void CKirsaRaidAPI::AppendEventLog(const EVENTLOG_DATA *eventData, EventLogFailure *firstFailure)
{
    if (!eventData)
        return;
    eventLogList.append(*eventData);

    const QString szPath = EventLogPath();
    QFile file;
    QString szWhy = QStringLiteral("no application directory");
    const QByteArray line = EventLogLine(*eventData).toUtf8();
    const bool bWritten = !szPath.isEmpty()
                          && regularfile::open(file, szPath,
                                               QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, &szWhy)
                          && file.write(line) == line.size() && file.flush();
    if (!bWritten && !bEventLogFailureReported) {
        // Said once: the events still reach the page and the mail, only the file misses them.
        bEventLogFailureReported = true;
        if (file.isOpen())
            szWhy = file.errorString();
        const QString szShown = szPath.isEmpty() ? QStringLiteral("KirsaRaidEvent.log") : szPath;
        std::fprintf(stderr, "Cannot append to the event log %s: %s\n", qPrintable(szShown), qPrintable(szWhy));
        if (firstFailure)
            *firstFailure = {szShown, szWhy};
    }
}
