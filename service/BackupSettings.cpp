#include "service/BackupSettings.h"
#include "service/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QTextStream>

namespace backupsettings {

namespace {

enum class Key { None, Serial, Path, Argument };

// Four controllers' records take a few kilobytes; a larger file is no settings file, and
// reading it whole would only fill memory.
constexpr qint64 kMaxFileBytes = 1 << 20;

struct Record {
    uint32_t nSerial = 0;
    QString szPath;
    QString szArgument;
};

// A line is recognised by its first characters, compared with regard to case; the value
// is what follows the first "=" without surrounding blanks (the whole line when it has
// none).
Key _parseLine(const QString &szLine, QString &szValue)
{
    Key key = Key::None;
    if (szLine.startsWith(QLatin1String("ControllerSN")))
        key = Key::Serial;
    else if (szLine.startsWith(QLatin1String("BackupAPPath")))
        key = Key::Path;
    else if (szLine.startsWith(QLatin1String("BackupAPArg")))
        key = Key::Argument;
    else
        return Key::None;
    const qsizetype nEqual = szLine.indexOf(QLatin1Char('='));
    szValue = (nEqual < 0 ? szLine : szLine.mid(nEqual + 1)).trimmed();
    return key;
}

// An unparsable serial number counts as 0.
uint32_t _serial(const QString &szValue)
{
    bool bOk = false;
    const uint nSerial = szValue.toUInt(&bOk, 10);
    return bOk ? nSerial : 0;
}

bool _hasLineBreak(const QString &szText)
{
    return szText.contains(QLatin1Char('\n')) || szText.contains(QLatin1Char('\r'));
}

} // namespace

bool read(const QString &szFile, uint32_t nSerial, QString &szPath, QString &szArgument)
{
    szPath.clear();
    szArgument.clear();
    if (!QFileInfo::exists(szFile))
        return true;
    QFile file;
    if (!regularfile::open(file, szFile, QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray content = file.read(kMaxFileBytes + 1);
    if (content.size() > kMaxFileBytes)
        return false;
    QTextStream stream(content);
    QString szLine;
    bool bInRecord = false;  // inside the record of the serial asked for
    while (stream.readLineInto(&szLine)) {
        QString szValue;
        switch (_parseLine(szLine, szValue)) {
        case Key::Serial:
            // A record cut short ends at the next serial line; it never borrows the next
            // controller's values.
            bInRecord = _serial(szValue) == nSerial;
            break;
        case Key::Path:
            if (bInRecord)
                szPath = szValue;
            break;
        case Key::Argument:
            if (bInRecord)
                szArgument = szValue;
            bInRecord = false;
            break;
        case Key::None:
            break;
        }
    }
    return file.error() == QFileDevice::NoError;
}

bool store(const QString &szFile, uint32_t nSerial, const QString &szPath, const QString &szArgument)
{
    if (_hasLineBreak(szPath) || _hasLineBreak(szArgument))
        return false;

    QList<Record> records;
    bool bFound = false;
    QFile oldFile;
    if (QFileInfo::exists(szFile)) {
        if (!regularfile::open(oldFile, szFile, QIODevice::ReadOnly | QIODevice::Text))
            return false;
        const QByteArray content = oldFile.read(kMaxFileBytes + 1);
        if (content.size() > kMaxFileBytes)
            return false;
        QTextStream stream(content);
        QString szLine;
        // Every record of another controller is kept, also one cut short before its
        // argument line: it reads back with what it has. Later duplicates of this
        // controller's record would override the new values on reading; they go.
        qsizetype nOther = -1;   // index of the other controller's record being read
        bool bComplete = false;  // its argument line has been read
        while (stream.readLineInto(&szLine)) {
            QString szValue;
            switch (_parseLine(szLine, szValue)) {
            case Key::Serial: {
                const uint32_t nRecordSerial = _serial(szValue);
                nOther = -1;
                bComplete = false;
                if (nRecordSerial != nSerial) {
                    nOther = records.size();
                    records.append({nRecordSerial, {}, {}});
                } else if (!bFound) {
                    records.append({nSerial, szPath, szArgument});
                    bFound = true;
                }
                break;
            }
            case Key::Path:
                if (nOther >= 0 && !bComplete)
                    records[nOther].szPath = szValue;
                break;
            case Key::Argument:
                if (nOther >= 0 && !bComplete)
                    records[nOther].szArgument = szValue;
                bComplete = true;
                break;
            case Key::None:
                break;
            }
        }
        if (oldFile.error() != QFileDevice::NoError)
            return false;
    }
    if (!bFound)
        records.append({nSerial, szPath, szArgument});

    QSaveFile newFile(szFile);
    if (!regularfile::isReplaceable(szFile) || !newFile.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    if (!newFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    QByteArray content;
    for (const Record &record : std::as_const(records)) {
        content += "ControllerSN=" + QByteArray::number(record.nSerial) + "\n";
        content += "BackupAPPath=" + record.szPath.toUtf8() + "\n";
        content += "BackupAPArg=" + record.szArgument.toUtf8() + "\n\n";
    }
    if (newFile.write(content) != content.size())
        return false;
    return newFile.commit();
}

} // namespace backupsettings
