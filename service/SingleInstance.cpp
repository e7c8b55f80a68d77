#include "service/SingleInstance.h"
#include "service/RegularFile.h"

#include <QFile>
#include <QLockFile>
#include <QMutex>
#include <QTextStream>
#include <QTimeZone>

#include <memory>

namespace singleinstance {

namespace {

// The stamp is two short lines; a file beyond this is no stamp and is not read further.
constexpr qint64 kMaxHeartbeatBytes = 4096;

QMutex st_clockMutex;
Clock st_clock;

// Held until the process ends; the destructor removes the lock file.
std::unique_ptr<QLockFile> st_instanceLock;
QString st_szInstanceLockFile;

// A key is recognised by its first characters, compared with regard to case; the value
// is what follows the first "=" without surrounding blanks.
bool _matchKey(const QString &szLine, QLatin1String key, QString &szValue)
{
    if (!szLine.startsWith(key))
        return false;
    const qsizetype nEqual = szLine.indexOf(QLatin1Char('='));
    szValue = (nEqual < 0 ? szLine : szLine.mid(nEqual + 1)).trimmed();
    return true;
}

// The stamp and the clock are compared as plain readings: no zone, no daylight saving.
QDateTime _plainReading(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace

void setClock(Clock clock)
{
    QMutexLocker locker(&st_clockMutex);
    st_clock = std::move(clock);
}

QDateTime now()
{
    QMutexLocker locker(&st_clockMutex);
    return st_clock ? st_clock() : QDateTime::currentDateTime();
}

bool writeHeartbeat(const QString &szFile, const QDateTime &dtNow)
{
    QFile file;
    if (!regularfile::open(file, szFile, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const QByteArray stamp = "CurrentDate=" + dtNow.date().toString(QStringLiteral("dd.MM.yyyy")).toLatin1() +
                             "\nCurrentTime=" + dtNow.time().toString(QStringLiteral("HH:mm:ss")).toLatin1() +
                             "\n";
    return file.write(stamp) == stamp.size() && file.flush();
}

bool isHeartbeatFresh(const QString &szFile, const QDateTime &dtNow)
{
    QFile file;
    if (!regularfile::open(file, szFile, QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray content = file.read(kMaxHeartbeatBytes + 1);
    if (content.size() > kMaxHeartbeatBytes)
        return false;
    QDate date;
    QTime time;
    QTextStream stream(content);
    QString szLine;
    while (stream.readLineInto(&szLine)) {
        QString szValue;
        if (_matchKey(szLine, QLatin1String("CurrentDate"), szValue))
            date = QDate::fromString(szValue, QStringLiteral("dd.MM.yyyy"));
        else if (_matchKey(szLine, QLatin1String("CurrentTime"), szValue))
            time = QTime::fromString(szValue, QStringLiteral("HH:mm:ss"));
    }
    if (!date.isValid() || !time.isValid())
        return false;
    const qint64 nAgeMs = _plainReading(date, time).msecsTo(_plainReading(dtNow.date(), dtNow.time()));
    const qint64 nAgeSeconds = nAgeMs / 1000;  // toward zero
    return nAgeSeconds == 0 || nAgeSeconds == 1;
}

LockOutcome acquireInstanceLock(const QString &szLockFile)
{
    if (st_instanceLock && st_szInstanceLockFile == szLockFile)
        return LockOutcome::Taken;
    // A lock held by another process is read to see whether it is stale: a FIFO or a device
    // in its place would hold the start for good, so that is no lock at all.
    if (!regularfile::isReplaceable(szLockFile))
        return LockOutcome::Unavailable;
    auto lock = std::make_unique<QLockFile>(szLockFile);
    // Never stale by age: only a lock whose owner process is gone is taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        st_instanceLock = std::move(lock);
        st_szInstanceLockFile = szLockFile;
        return LockOutcome::Taken;
    }
    return lock->error() == QLockFile::LockFailedError ? LockOutcome::HeldByOther : LockOutcome::Unavailable;
}

} // namespace singleinstance
