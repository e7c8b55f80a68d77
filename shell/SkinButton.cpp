/*
 * Implements a button painted from borrowed face images. paintEvent draws whichever image
 * m_currentPixmap points to and centres the label over it. Hover, press and release move that
 * pointer between the three faces. A plain button returns to the normal face on release. A
 * latching one stays on the click face, emits buttonPressed with its ID and ignores hover until
 * UpdateIcon(false) unlatches it.
 */
#include "shell/SkinButton.h"
#include "shell/WindowFonts.h"

#include <QPainter>
#include <QPixmap>

SkinButton::SkinButton(QWidget *parent) : QAbstractButton(parent)
{
    init();
}

SkinButton::SkinButton(QPixmap *normalPixmap, QPixmap *clickPixmap, QPixmap *rolloverPixmap,
                       const QString &szText, int nID, bool bLatching, QWidget *parent)
    : QAbstractButton(parent), m_normalPixmap(normalPixmap), m_clickPixmap(clickPixmap),
      m_rolloverPixmap(rolloverPixmap), m_currentPixmap(normalPixmap), m_szText(szText),
      m_bLatching(bLatching), m_nID(nID)
{
    init();
}

SkinButton::~SkinButton() = default;

void SkinButton::init()
{
    // Hover events make the base widget repaint when the pointer crosses the edge.
    setAttribute(Qt::WA_Hover, true);
    setMouseTracking(true);
    // drawButton draws the label in this font: Verdana at 9 pixels, bold, whichever face install
    // chose for it.
    setFont(windowfonts::verdana(9, true));
    connect(this, &QAbstractButton::pressed, this, &SkinButton::slotPressed);
    connect(this, &QAbstractButton::released, this, &SkinButton::slotReleased);
}

void SkinButton::setPixmaps(QPixmap *normalPixmap, QPixmap *clickPixmap, QPixmap *rolloverPixmap)
{
    m_normalPixmap = normalPixmap;
    m_clickPixmap = clickPixmap;
    m_rolloverPixmap = rolloverPixmap;
    m_currentPixmap = normalPixmap;
}

void SkinButton::setButtonText(const QString &szText)
{
    m_szText = szText;
}

void SkinButton::setButtonID(int nID)
{
    m_nID = nID;
}

void SkinButton::setPressedState(bool bLatching)
{
    m_bLatching = bLatching;
}

void SkinButton::UpdateIcon(bool bLatch)
{
    // A plain button has no latched state, so this call does nothing for it in either direction.
    if (!m_bLatching)
        return;
    if (bLatch) {
        m_bLatched = true;
        m_currentPixmap = m_clickPixmap;
        update();
    } else if (m_bLatched) {
        m_bLatched = false;
        m_currentPixmap = m_normalPixmap;
        update();
    }
}

void SkinButton::drawButton(QPainter *painter)
{
    // With no image for the present state, nothing is drawn, not even the label.
    if (!m_currentPixmap)
        return;
    painter->drawPixmap(0, 0, *m_currentPixmap);
    if (!m_szText.isEmpty())
        painter->drawText(QRect(0, 0, width(), height()), Qt::AlignCenter, m_szText);
}

void SkinButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawButton(&painter);
}

void SkinButton::enterEvent(QEnterEvent *event)
{
    if (!ignoresHover())
        m_currentPixmap = m_rolloverPixmap;
    QAbstractButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent *event)
{
    if (!ignoresHover())
        m_currentPixmap = m_normalPixmap;
    QAbstractButton::leaveEvent(event);
}

void SkinButton::slotPressed()
{
    m_currentPixmap = m_clickPixmap;
    // Only a latching button emits buttonPressed. A plain one just changes its face here.
    if (m_bLatching) {
        m_bLatched = true;
        emit buttonPressed(m_nID);
    }
}

void SkinButton::slotReleased()
{
    // A plain button drops straight back to the normal face, even with the pointer still over it,
    // until the next enter event. A latched button keeps the click face.
    if (!m_bLatching)
        m_currentPixmap = m_normalPixmap;
}
