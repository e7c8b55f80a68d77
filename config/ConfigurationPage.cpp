#include "config/ConfigurationPage.h"

#include <QPixmap>

ConfigurationPage::ConfigurationPage(QPixmap *background, unsigned char nController, QWidget *parent)
    : QWidget(parent)
    , nCurController(nController < KV900_MAX_CONTROLLERS ? nController : 0)
{
    if (background)
        setFixedSize(background->size());
}

ConfigurationPage::~ConfigurationPage() = default;

void ConfigurationPage::slotUpdateSelectedInfo(QByteArray currentItem)
{
    if (currentItem.size() == 6 && uchar(currentItem.at(1)) < KV900_MAX_CONTROLLERS)
        nCurController = uchar(currentItem.at(1));
}

void ConfigurationPage::slotRefreshGUIData()
{
}
