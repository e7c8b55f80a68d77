#include "pages/FirmwareImageFile.h"

#include "service/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace firmwareimage {

namespace {

// Closes the descriptor on every path out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

Image load(const QString &szPath, int64_t nMinSize, int64_t nMaxSize)
{
    Image image;
    // Opening a FIFO or a device node could block or act: only a regular file is opened.
    FileDescriptor file;
    file.fd = regularfile::openDescriptor(szPath, O_RDONLY);
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0)
        return image;
    const int64_t nSize = info.st_size;
    if (nSize < nMinSize || nSize > nMaxSize) {
        image.status = Status::BadSize;
        return image;
    }

    QByteArray bytes(static_cast<qsizetype>(nSize), Qt::Uninitialized);
    int64_t nDone = 0;
    while (nDone < nSize) {
        const ssize_t n = ::read(file.fd, bytes.data() + nDone, static_cast<size_t>(nSize - nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nDone += n;
    }
    if (nDone != nSize) {
        image.status = Status::ReadFailed;
        return image;
    }
    image.status = Status::Ok;
    image.bytes = std::move(bytes);
    return image;
}

} // namespace firmwareimage
