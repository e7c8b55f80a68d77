// Helpers of the programs that take pictures of windows for review.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace shots {

// Lets pending paints happen, then writes the widget's picture.
inline bool Save(QWidget &widget, const QString &szFile)
{
    QCoreApplication::processEvents();
    return widget.grab().save(szFile);
}

// Lets pending paints happen, then writes the window's picture cut to its mask.
inline bool SaveShaped(QWidget &window, const QString &szFile)
{
    QCoreApplication::processEvents();
    const QPixmap shot = window.grab();
    QImage image(shot.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!window.mask().isEmpty())
        painter.setClipRegion(window.mask());
    painter.drawPixmap(0, 0, shot);
    painter.end();
    return image.save(szFile);
}

// Runs the event loop until done() holds or nTimeoutMs have passed.
template <typename Done>
bool Settle(Done done, int nTimeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < nTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace shots
