#include "pages/EventLogPage.h"

#include <QPixmap>

EventLogPage::EventLogPage(QPixmap *background, QWidget *parent)
    : QWidget(parent)
{
    if (background)
        setFixedSize(background->size());
}

EventLogPage::~EventLogPage() = default;

void EventLogPage::slotRefreshGUIData()
{
}
