/*
 * Implements the masked push button. The full constructor borrows three face images and a mask,
 * sizes the button to the normal image and cuts its shape from the mask. The icon follows the
 * pointer through enterEvent and leaveEvent until a press selects the button. From then on hover
 * leaves the icon alone, and only UpdateIcon(false) brings back the normal image. Every icon
 * change goes through showPixmap, which also records the image for iconPixmap.
 */
#include "shell/ShapedButton.h"

#include <QBitmap>
#include <QIcon>
#include <QPixmap>

ShapedButton::ShapedButton(QWidget *parent) : QPushButton(parent)
{
    init();
}

ShapedButton::ShapedButton(QPixmap *normalPixmap, QPixmap *clickPixmap, QPixmap *rolloverPixmap,
                           QPixmap *maskPixmap, int nID, QWidget *parent)
    : QPushButton(parent), m_normalPixmap(normalPixmap), m_clickPixmap(clickPixmap),
      m_rolloverPixmap(rolloverPixmap), m_maskPixmap(maskPixmap), m_nID(nID)
{
    init();
    setFlat(true);
    showPixmap(m_normalPixmap);
    // Icon size and fixed size come only from a usable normal image; without one, the button keeps
    // whatever size it is given.
    if (m_normalPixmap && !m_normalPixmap->isNull())
        setIconSize(m_normalPixmap->size());
    if (m_maskPixmap && !m_maskPixmap->isNull())
        setMask(QBitmap::fromImage(m_maskPixmap->toImage(), Qt::MonoOnly | Qt::ThresholdDither));
    if (m_normalPixmap && !m_normalPixmap->isNull())
        setFixedSize(m_normalPixmap->size());
}

ShapedButton::~ShapedButton() = default;

void ShapedButton::init()
{
    setAttribute(Qt::WA_Hover, true);
    setMouseTracking(true);
    connect(this, &QAbstractButton::pressed, this, &ShapedButton::slotPressed);
}

// A missing image shows no icon rather than dereferencing a null pointer.
void ShapedButton::showPixmap(QPixmap *pixmap)
{
    m_iconPixmap = pixmap;
    setIcon(pixmap ? QIcon(*pixmap) : QIcon());
}

void ShapedButton::setPixmaps(QPixmap *normalPixmap, QPixmap *clickPixmap, QPixmap *rolloverPixmap)
{
    m_normalPixmap = normalPixmap;
    m_clickPixmap = clickPixmap;
    m_rolloverPixmap = rolloverPixmap;
    showPixmap(m_normalPixmap);
}

void ShapedButton::UpdateIcon(bool bSelect)
{
    if (bSelect) {
        m_bSelected = true;
        showPixmap(m_clickPixmap);
        update();
    } else if (m_bSelected) {
        m_bSelected = false;
        showPixmap(m_normalPixmap);
        update();
    }
}

void ShapedButton::enterEvent(QEnterEvent *event)
{
    if (!m_bSelected)
        showPixmap(m_rolloverPixmap);
    QPushButton::enterEvent(event);
}

void ShapedButton::leaveEvent(QEvent *event)
{
    if (!m_bSelected)
        showPixmap(m_normalPixmap);
    QPushButton::leaveEvent(event);
}

void ShapedButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
}

void ShapedButton::slotPressed()
{
    // Selection starts at the press, not at the click, so hover stops changing the icon as soon as
    // the button goes down.
    m_bSelected = true;
    showPixmap(m_clickPixmap);
    emit buttonPressed(m_nID);
}
