// Dresses a frameless window in its skin: the mask bitmap cuts its shape (black kept,
// white cut away), the background bitmap paints it, and its size is the background's.
#pragma once

class QPixmap;
class QWidget;

void applyWindowSkin(QWidget *window, const QPixmap &background, const QPixmap &mask);
