// This process's own figures from /proc/self/status, for the benchmarks.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstring>

namespace emutest {

// A "Vm...:" line of /proc/self/status in KiB, or -1.
inline long StatusKiB(const char *szKey)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // Read whole: a /proc file reports size 0, so it is never "at end" by size.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(szKey))
            return line.mid(int(std::strlen(szKey))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace emutest
