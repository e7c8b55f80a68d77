// The optional branding pictures of the application directory ("RaidAPTitle.bmp",
// "Raidlogo.png", "center.gif", ...). They are read only when they are regular files, so a
// FIFO or a device under such a name cannot stop the window; what is missing, refused or
// no picture shows as nothing.
#pragma once

#include <QPixmap>
#include <QString>

class QMovie;

namespace branding {

// The picture szName of the application directory; null when there is none.
QPixmap pixmap(const QString &szName);

// Gives movie the animation szName of the application directory (read now, whole) in place
// of its former one; a movie without frames when there is none. The movie must not run.
void setMovie(QMovie *movie, const QString &szName);

} // namespace branding
