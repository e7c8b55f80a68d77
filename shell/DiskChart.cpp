/*
 * Draws one chart tile. Each setter stores its state and, when asked, calls update(). paintEvent
 * draws the stored shape with the outline pen and fill brush, then the text. The text mode is 2
 * for text only and 1 for icon and text. It stays 0, drawing no text, until setText or
 * setIconAndText is called.
 */
#include "shell/DiskChart.h"

#include "shell/TextFit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

DiskChart::DiskChart(const QColor &backgroundColor, QWidget *parent)
    : QWidget(parent), m_brush(Qt::blue, Qt::Dense5Pattern), m_shapeRect(0, 0, 100, 40),
      m_penColor(QStringLiteral("darkslateblue"))
{
    // Sets the background role's brush for every colour group. With auto-fill on, Qt paints it
    // before paintEvent runs.
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, backgroundRole(), QBrush(backgroundColor));
    setPalette(palette);
    setAutoFillBackground(true);
}

DiskChart::~DiskChart() = default;

void DiskChart::repaintIf(bool bRepaint)
{
    if (bRepaint)
        update();
}

void DiskChart::setShape(Shape shape, const QRect &rect, bool bRepaint)
{
    m_shape = shape;
    m_shapeRect = rect;
    repaintIf(bRepaint);
}

void DiskChart::setBrush(const QBrush &brush, bool bRepaint)
{
    m_brush = brush;
    repaintIf(bRepaint);
}

void DiskChart::setPenColor(const QColor &color, bool bRepaint)
{
    m_penColor = color;
    repaintIf(bRepaint);
}

void DiskChart::setPenWidth(int nWidth, Qt::PenStyle penStyle, bool bRepaint)
{
    m_nPenWidth = nWidth;
    m_penStyle = penStyle;
    repaintIf(bRepaint);
}

void DiskChart::setText(const QString &szText, bool bRepaint)
{
    m_szText = szText;
    m_nTextMode = 2;
    repaintIf(bRepaint);
}

void DiskChart::setIconAndText(const QPixmap &icon, const QString &szText, bool bRepaint)
{
    m_icon = icon;
    m_szText = szText;
    m_nTextMode = 1;
    repaintIf(bRepaint);
}

void DiskChart::setPieAngle(const int *startAngles, const int *spanAngles, const QBrush *brushes,
                            int nCount, bool bRepaint)
{
    // 5 becomes 3 and -1 becomes 0. Each of the three arrays must hold at least the clamped count.
    m_nSliceCount = std::clamp(nCount, 0, kMaxSlices);
    for (int n = 0; n < m_nSliceCount; ++n) {
        m_startAngles[n] = startAngles[n];
        m_spanAngles[n] = spanAngles[n];
        m_sliceBrushes[n] = brushes[n];
    }
    repaintIf(bRepaint);
}

void DiskChart::setPainterPath(const QPainterPath &path, bool bRepaint)
{
    m_path = path;
    repaintIf(bRepaint);
}

void DiskChart::setRotationAngle(int nAngle, bool bRepaint)
{
    m_nRotationAngle = nAngle;
    repaintIf(bRepaint);
}

void DiskChart::setNameTip(const QString &szTip)
{
    setToolTip(szTip);
}

void DiskChart::EnableDoubleClickEvent(bool bEnable, int nPortID)
{
    // The cursor is unset only if it was set explicitly and is still the pointing hand, so a
    // cursor chosen elsewhere is kept.
    m_bPressSignal = bEnable;
    m_nPortID = nPortID;
    if (bEnable)
        setCursor(Qt::PointingHandCursor);
    else if (testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::PointingHandCursor)
        unsetCursor();
}

// Presses stop here whether or not they are reported, so the page beneath never sees them.
void DiskChart::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_bPressSignal)
        emit MouseDoubleClicked(m_nPortID);
}

void DiskChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QBrush(m_penColor), qreal(m_nPenWidth), m_penStyle, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(m_brush);

    // The rounded-rectangle and pie calls take this float rectangle. With Qt::RelativeSize, 25
    // means a quarter of half the side: a 100 by 40 rectangle gets radii of 12.5 and 5.
    const QRectF shapeRectF(m_shapeRect.x(), m_shapeRect.y(), m_shapeRect.width(), m_shapeRect.height());
    switch (m_shape) {
    case Rect:
        painter.drawRect(m_shapeRect);
        break;
    case RoundedRect:
        painter.drawRoundedRect(shapeRectF, 25, 25, Qt::RelativeSize);
        break;
    case Ellipse:
        painter.drawEllipse(m_shapeRect);
        break;
    case Pie:
        // Slices ignore m_brush: each one uses its own brush.
        for (int n = 0; n < m_nSliceCount; ++n) {
            painter.setBrush(m_sliceBrushes[n]);
            // Qt takes pie angles in sixteenths of a degree, so 90 becomes 1440.
            painter.drawPie(shapeRectF, m_startAngles[n] * 16, m_spanAngles[n] * 16);
        }
        break;
    case Path:
        painter.drawPath(m_path);
        break;
    }

    if (m_szText.isEmpty() || (m_nTextMode != 1 && m_nTextMode != 2))
        return;
    if (m_nTextMode == 1)
        painter.drawPixmap(3, 3, m_icon);
    painter.drawText(textRect(), Qt::AlignCenter, shownText());
}

QRect DiskChart::textRect() const
{
    // A shape rectangle of (0,0,100,40) in icon mode gives a text rectangle starting at x 33 and
    // 64 pixels wide.
    return m_nTextMode == 1 ? m_shapeRect.adjusted(33, 0, -3, 0) : m_shapeRect;
}

// With the default 100-wide rectangle and a 2-pixel pen in text-only mode, lines wider than 98
// pixels are elided.
QString DiskChart::shownText() const
{
    // Half the outline lies inside the rectangle on each side.
    return textfit::elidedLines(font(), m_szText, textRect().width() - m_nPenWidth);
}
