// Reads a firmware image file whole, after checking that it is a regular file of a size
// one flash bank can take, so that the bytes checked are the bytes flashed.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace firmwareimage {

enum class Status {
    Ok,
    NotOpened, // missing, not a regular file (a FIFO, a device, a folder) or not opened
    BadSize,   // outside nMinSize..nMaxSize
    ReadFailed // the read failed or delivered fewer bytes than the file holds
};

struct Image {
    Status status = Status::NotOpened;
    QByteArray bytes; // the whole file when status is Ok, else empty
};

// Never blocks on a FIFO or device and allocates only after the size is known to fit.
Image load(const QString &szPath, int64_t nMinSize, int64_t nMaxSize);

} // namespace firmwareimage
