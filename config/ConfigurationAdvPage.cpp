#include "config/ConfigurationAdvPage.h"

#include <QPixmap>

ConfigurationAdvPage::ConfigurationAdvPage(QPixmap *background, unsigned char nController, QWidget *parent)
    : QWidget(parent)
    , nCurController(nController < KV900_MAX_CONTROLLERS ? nController : 0)
{
    if (background)
        setFixedSize(background->size());
}

ConfigurationAdvPage::~ConfigurationAdvPage() = default;

void ConfigurationAdvPage::slotUpdateSelectedInfo(QByteArray currentItem)
{
    if (currentItem.size() == 6 && uchar(currentItem.at(1)) < KV900_MAX_CONTROLLERS)
        nCurController = uchar(currentItem.at(1));
}

void ConfigurationAdvPage::slotRefreshGUIData()
{
}
