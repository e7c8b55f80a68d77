// Helpers of the programs that take pictures of windows for review.
#pragma once

#include "app/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTranslator>
#include <QWidget>

#include <cstdio>

namespace shots {

// The folder that the only argument names, made when missing; empty, after a usage line,
// when the arguments are not one folder.
inline QString OutputFolder(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return {};
    }
    const QString szOut = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(szOut);
    return szOut;
}

// The catalogue and the fonts of the system's language, installed the way the program
// installs them, so that the pictures show what a user sees.
inline void InstallLanguage(QTranslator &translator)
{
    startup::installTranslation(translator, QLocale::system().name());
}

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
