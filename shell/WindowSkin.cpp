/*
 * Applies a skin in three steps: the thresholded mask becomes the window's shape, the background
 * becomes its background brush in every colour group, and the window takes the background's size.
 */
#include "shell/WindowSkin.h"

#include <QBitmap>
#include <QBrush>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

void applyWindowSkin(QWidget *window, const QPixmap &background, const QPixmap &mask)
{
    window->setMask(QBitmap::fromImage(mask.toImage(), Qt::MonoOnly | Qt::ThresholdDither));
    QPalette palette = window->palette();
    palette.setBrush(QPalette::All, window->backgroundRole(), QBrush(background));
    window->setPalette(palette);
    window->resize(background.size());
}
