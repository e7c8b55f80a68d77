// The single-instance rule. The running instance stamps the heartbeat file "Cfg.kirsa"
// every second; a starting instance gives up while that stamp is fresh. An OS lock beside
// the heartbeat closes the gap the stamp leaves (a stalled or just-started instance).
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

// Takes the lock file for the rest of the process. False only when another live process
// holds it; a lock that cannot be created at all (read-only folder) does not stop us,
// since the heartbeat still guards.
bool acquireInstanceLock(const QString &szLockFile);

} // namespace singleinstance
