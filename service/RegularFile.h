// Opening the files that the user or another program can put in the application directory
// or choose in a dialog: settings, profiles, the event log, the heartbeat, keys, exports.
// Under such a name may stand a FIFO (opening it waits for the other end, for good), a
// device (which may act when opened, or never end) or a folder. Only regular files are
// opened, and the opening itself never waits.
#pragma once

#include <QFile>
#include <QString>

namespace regularfile {

// A descriptor (O_CLOEXEC, to be closed by the caller) of szPath opened with nFlags
// (O_RDONLY, or O_WRONLY with O_CREAT, O_TRUNC or O_APPEND; new files get nMode less the
// umask) when it is a regular file; -1 otherwise, with pszWhy saying why. Anything else is
// refused before it is opened where it can be seen beforehand, and the open never blocks.
int openDescriptor(const QString &szPath, int nFlags, unsigned int nMode = 0666, QString *pszWhy = nullptr);

// The same through a QFile: mode is ReadOnly, or WriteOnly with Append or Truncate (a
// write without Append truncates, as QFile does), Text allowed. On failure file stays
// closed.
bool open(QFile &file, const QString &szPath, QIODevice::OpenMode mode, QString *pszWhy = nullptr);

// The whole content of a regular file of at most nMaxBytes; empty when szPath is missing,
// anything else, larger or unreadable.
QByteArray readAll(const QString &szPath, qint64 nMaxBytes);

// True when szPath is missing or a regular file: a target that a writer may replace
// (QSaveFile renames over it). A FIFO, a device or a folder is never replaced.
bool isReplaceable(const QString &szPath);

} // namespace regularfile
