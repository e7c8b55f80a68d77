#include "pages/FirmwarePage.h"

#include "controller/KirsaRaid.h"

#include <QPixmap>

FirmwarePage::FirmwarePage(QPixmap *background, unsigned char nController, QWidget *parent)
    : QWidget(parent)
    , nCurController(nController < KV900_MAX_CONTROLLERS ? nController : 0)
{
    if (background)
        setFixedSize(background->size());
}

FirmwarePage::~FirmwarePage() = default;

void FirmwarePage::slotUpdateSelectedInfo(QByteArray currentItem)
{
    if (currentItem.size() == 6 && uchar(currentItem.at(1)) < KV900_MAX_CONTROLLERS)
        nCurController = uchar(currentItem.at(1));
}

void FirmwarePage::slotRefreshGUIData()
{
}
