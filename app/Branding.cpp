#include "app/Branding.h"

#include "service/KirsaRaidAPI.h"
#include "service/RegularFile.h"

#include <QBuffer>
#include <QMovie>

namespace branding {

namespace {

// Far above any title picture or animation; a larger file is no branding.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

// Without an application directory there is nothing to read (never the root folder).
QByteArray Content(const QString &szName)
{
    const QString szDir = g_KirsaRaidAPI.GetCurrentAPPath();
    return szDir.isEmpty() ? QByteArray() : regularfile::readAll(szDir + QLatin1Char('/') + szName, kMaxBytes);
}

} // namespace

QPixmap pixmap(const QString &szName)
{
    QPixmap picture;
    const QByteArray content = Content(szName);
    if (!content.isEmpty())
        picture.loadFromData(content);
    return picture;
}

void setMovie(QMovie *movie, const QString &szName)
{
    // The movie reads its frames from a buffer it owns; the one it had goes with the change.
    QIODevice *former = movie->device();
    auto *buffer = new QBuffer(movie);
    buffer->setData(Content(szName));
    movie->setDevice(buffer);
    if (former && former->parent() == movie)
        delete former;
}

} // namespace branding
