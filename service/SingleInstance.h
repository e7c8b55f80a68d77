// The single-instance rule. The running instance holds an OS lock beside the heartbeat
// file "Cfg.kirsa" and stamps the heartbeat every second. The lock decides: a fresh stamp
// whose lock no live process holds (a clean quit a moment ago, a crash) does not stop a
// start. Only where no lock can be made does the stamp's freshness decide.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace singleinstance {

// The local clock of the heartbeat. Tests install their own; an empty clock restores it.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
QDateTime now();

// Writes "CurrentDate=dd.MM.yyyy" and "CurrentTime=HH:mm:ss" lines; false when the file
// cannot be written.
bool writeHeartbeat(const QString &szFile, const QDateTime &dtNow);

// True when the file holds a stamp that is 0 or 1 whole seconds old at dtNow (a stamp up
// to just under a second ahead counts as 0). A missing, unreadable, half-written or
// unparsable file means no stamp.
bool isHeartbeatFresh(const QString &szFile, const QDateTime &dtNow);

enum class LockOutcome {
    Taken,        // this process holds the lock now (or already did)
    HeldByOther,  // another live process holds it
    Unavailable,  // no lock file can be made or read (read-only folder, a FIFO in its place)
};
// Takes the lock file for the rest of the process. A lock left by a process that is gone
// is taken over.
LockOutcome acquireInstanceLock(const QString &szLockFile);

} // namespace singleinstance
