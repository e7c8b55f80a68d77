// The fuzz input as the content of a file named szName in this process's own temporary
// folder, for the readers that take a path.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

inline QString writeFuzzFile(const char *szName, const uint8_t *pData, size_t nSize)
{
    static QTemporaryDir st_dir;
    const QString szFile = st_dir.filePath(QString::fromLatin1(szName));
    QFile file(szFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(pData), static_cast<qint64>(nSize)) != static_cast<qint64>(nSize))
        std::abort();
    return szFile;
}
