#include "pages/EmailPage.h"

#include <QPixmap>

EmailPage::EmailPage(QPixmap *background, QWidget *parent)
    : QWidget(parent)
{
    if (background)
        setFixedSize(background->size());
}

EmailPage::~EmailPage() = default;
