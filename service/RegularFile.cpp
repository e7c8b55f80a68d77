#include "service/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace regularfile {

namespace {

bool Fail(QString *pszWhy, const QString &szWhy)
{
    if (pszWhy)
        *pszWhy = szWhy;
    return false;
}

QString NotRegular()
{
    return QStringLiteral("not a regular file");
}

} // namespace

int openDescriptor(const QString &szPath, int nFlags, unsigned int nMode, QString *pszWhy)
{
    const QByteArray path = QFile::encodeName(szPath);
    if (path.isEmpty()) {
        Fail(pszWhy, QStringLiteral("no file name"));
        return -1;
    }
    // Looked at first, so that a device is not even opened; a missing file is left to open().
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        Fail(pszWhy, NotRegular());
        return -1;
    }
    // Non-blocking: what stands there now may have been swapped in after the look.
    const int fd = ::open(path.constData(), nFlags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, static_cast<mode_t>(nMode));
    if (fd < 0) {
        Fail(pszWhy, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(pszWhy, NotRegular());
        return -1;
    }
    // O_NONBLOCK means nothing to a regular file's reads and writes; it is cleared all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool open(QFile &file, const QString &szPath, QIODevice::OpenMode mode, QString *pszWhy)
{
    int nFlags = O_RDONLY;
    if (mode & QIODevice::WriteOnly) {
        nFlags = ((mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | O_CREAT;
        nFlags |= (mode & QIODevice::Append) ? O_APPEND : O_TRUNC;
    }
    const int fd = openDescriptor(szPath, nFlags, 0666, pszWhy);
    if (fd < 0)
        return false;
    file.setFileName(szPath);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(pszWhy, file.errorString());
    }
    return true;
}

QByteArray readAll(const QString &szPath, qint64 nMaxBytes)
{
    QFile file;
    if (!open(file, szPath, QIODevice::ReadOnly) || file.size() > nMaxBytes)
        return QByteArray();
    const QByteArray content = file.read(nMaxBytes + 1);
    return content.size() <= nMaxBytes && file.error() == QFileDevice::NoError ? content : QByteArray();
}

bool isReplaceable(const QString &szPath)
{
    const QByteArray path = QFile::encodeName(szPath);
    struct stat info {};
    if (::stat(path.constData(), &info) == 0)
        return S_ISREG(info.st_mode);
    return errno == ENOENT;
}

} // namespace regularfile
