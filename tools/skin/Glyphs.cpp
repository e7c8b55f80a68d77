/*
 * Draws the skin's line glyphs by mapping a 24 x 24 design box onto the target rectangle, so every
 * coordinate and the stroke width below are in design units. drawGlyph saves the painter,
 * translates and scales it, sets a round-capped pen with no brush, and then draws the requested
 * glyph's shapes. Some cases switch the brush or pen along the way. The final restore undoes all
 * of this, so the caller's painter state is unchanged afterwards. gearPath and drawDrive are local
 * helpers shared by the Gears and DiskStack cases.
 */
#include "tools/skin/Glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace skin {
namespace {

// Builds one closed outline with four points per tooth: two on the inner radius at ±0.30 of the
// tooth pitch and two on the outer radius at ±0.16. The outline therefore has sloped flanks and a
// flat top. Neighbouring teeth are joined by straight chords rather than arcs. With 8 teeth the
// pitch is π/4 ≈ 0.785 rad, so tooth 0's base spans ±0.236 rad and its top spans ±0.126 rad.
// Angles are measured from the +x axis, and because y grows downwards they advance clockwise on
// screen.
QPainterPath gearPath(QPointF centre, qreal rOuter, qreal rInner, int nTeeth)
{
    QPainterPath path;
    const qreal step = 2 * M_PI / nTeeth;
    for (int n = 0; n < nTeeth; ++n) {
        const qreal a = n * step;
        const qreal points[4][2] = {
            {a - step * 0.30, rInner}, {a - step * 0.16, rOuter},
            {a + step * 0.16, rOuter}, {a + step * 0.30, rInner},
        };
        for (int k = 0; k < 4; ++k) {
            const QPointF p(centre.x() + points[k][1] * std::cos(points[k][0]),
                            centre.y() + points[k][1] * std::sin(points[k][0]));
            // Only the very first point starts the subpath; every later point, including the next
            // tooth's base, continues the same line.
            if (n == 0 && k == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
    }
    path.closeSubpath();
    return path;
}

void drawDrive(QPainter &p, const QRectF &r)
{
    // A drive slab is a rounded rectangle with one indicator dot 2.6 units in from its right edge.
    p.drawRoundedRect(r, 1.6, 1.6);
    // A point is drawn with the current pen, so with the round cap it becomes a disc as wide as
    // the stroke.
    p.drawPoint(QPointF(r.right() - 2.6, r.center().y()));
}

} // namespace

void drawGlyph(QPainter &painter, Glyph glyph, const QRectF &target, const QColor &colour, qreal stroke)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(target.topLeft());
    // Width and height scale independently, so a non-square target stretches the glyph. The
    // stroke, being in design units, scales with it.
    painter.scale(target.width() / 24.0, target.height() / 24.0);
    QPen pen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    switch (glyph) {
    case Glyph::Info:
        painter.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        painter.drawLine(QPointF(12, 10.8), QPointF(12, 17));
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        // The dot's radius follows the stroke: 1.8 gives ≈1.3 units. The brush and pen changes
        // here last only until the restore at the end.
        painter.drawEllipse(QPointF(12, 7.3), stroke * 0.72, stroke * 0.72);
        break;
    case Glyph::DiskStack:
        for (int n = 0; n < 3; ++n)
            drawDrive(painter, QRectF(3.5, 3.5 + n * 6, 17, 5));
        break;
    case Glyph::Log: {
        QPainterPath page;
        page.moveTo(5, 2.5);
        page.lineTo(14.5, 2.5);
        page.lineTo(19, 7);
        page.lineTo(19, 21.5);
        page.lineTo(5, 21.5);
        page.closeSubpath();
        painter.drawPath(page);
        // The folded corner: the page outline cuts the corner diagonally, and this polyline draws
        // the fold's inner edges.
        painter.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7), QPointF(19, 7)}));
        for (int n = 0; n < 3; ++n)
            painter.drawLine(QPointF(8.5, 11 + n * 3.5), QPointF(15.5 - (n == 2 ? 3 : 0), 11 + n * 3.5));
        break;
    }
    case Glyph::Sliders:
        for (int n = 0; n < 3; ++n) {
            const qreal y = 5.5 + n * 6.5;
            const qreal knob = (n == 0) ? 15.5 : (n == 1 ? 8.5 : 13.5);
            // Each track is split around its knob, leaving a gap equal to the knob radius. This
            // keeps the line from crossing the circle.
            painter.drawLine(QPointF(3, y), QPointF(knob - 2.6, y));
            painter.drawLine(QPointF(knob + 2.6, y), QPointF(21, y));
            painter.drawEllipse(QPointF(knob, y), 2.6, 2.6);
        }
        break;
    case Glyph::Mail:
        painter.drawRoundedRect(QRectF(2.5, 5, 19, 14), 1.8, 1.8);
        painter.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(12, 13), QPointF(20.5, 6.5)}));
        break;
    case Glyph::Gears:
        painter.drawPath(gearPath(QPointF(9.5, 10.5), 7.6, 5.6, 8));
        painter.drawEllipse(QPointF(9.5, 10.5), 2.3, 2.3);
        painter.drawPath(gearPath(QPointF(17.6, 17.6), 4.6, 3.3, 6));
        painter.drawEllipse(QPointF(17.6, 17.6), 1.1, 1.1);
        break;
    case Glyph::Chip:
        painter.drawRoundedRect(QRectF(6, 6, 12, 12), 1.8, 1.8);
        for (int n = 0; n < 3; ++n) {
            const qreal c = 9 + n * 3;
            painter.drawLine(QPointF(c, 2.5), QPointF(c, 6));
            painter.drawLine(QPointF(c, 18), QPointF(c, 21.5));
            painter.drawLine(QPointF(2.5, c), QPointF(6, c));
            painter.drawLine(QPointF(18, c), QPointF(21.5, c));
        }
        painter.drawLine(QPointF(12, 15), QPointF(12, 9.2));
        painter.drawPolyline(QPolygonF({QPointF(9.6, 11.4), QPointF(12, 9), QPointF(14.4, 11.4)}));
        break;
    case Glyph::Magnifier:
        painter.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        painter.drawLine(QPointF(14.8, 14.8), QPointF(20.5, 20.5));
        break;
    case Glyph::BackupButton: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(3, 3, 18, 18), 110);
        // Qt arc angles are in degrees counter-clockwise from 3 o'clock. The arc starts at 110°
        // and sweeps 300°, ending at 50°, which leaves a 60° gap at the top right.
        arc.arcTo(QRectF(3, 3, 18, 18), 110, 300);
        painter.drawPath(arc);
        // pointAtPercent(1.0) is the arc's end point, where the arrowhead is placed.
        const QPointF tip = arc.pointAtPercent(1.0);
        painter.drawPolyline(QPolygonF({tip + QPointF(-3.6, -0.6), tip, tip + QPointF(0.4, -3.6)}));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 12), 2.2, 2.2);
        break;
    }
    case Glyph::Thermometer:
        // drawArc takes sixteenths of a degree. The bulb starts at 125° and spans 290°, leaving a
        // 70° gap centred on the top where the two tube walls meet it.
        painter.drawArc(QRectF(8, 14, 8, 8), (90 + 35) * 16, (360 - 70) * 16);
        painter.drawLine(QPointF(9.6, 15), QPointF(9.6, 5));
        painter.drawLine(QPointF(14.4, 15), QPointF(14.4, 5));
        // The upper half of a 4.8-unit circle centred at (12, 5) caps the tube.
        painter.drawArc(QRectF(9.6, 2.6, 4.8, 4.8), 0, 180 * 16);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 18), 1.8, 1.8);
        painter.drawLine(QPointF(12, 16), QPointF(12, 9));
        break;
    case Glyph::SpeakerOff: {
        QPainterPath speaker;
        speaker.moveTo(3, 9);
        speaker.lineTo(7, 9);
        speaker.lineTo(12, 4.5);
        speaker.lineTo(12, 19.5);
        speaker.lineTo(7, 15);
        speaker.lineTo(3, 15);
        speaker.closeSubpath();
        painter.drawPath(speaker);
        painter.drawLine(QPointF(15.5, 9), QPointF(21, 15));
        painter.drawLine(QPointF(21, 9), QPointF(15.5, 15));
        break;
    }
    case Glyph::Minimize:
        painter.drawLine(QPointF(6.5, 12), QPointF(17.5, 12));
        break;
    case Glyph::Close:
        painter.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        painter.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case Glyph::Check:
        painter.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19.5, 7)}));
        break;
    case Glyph::WindowShow:
    case Glyph::WindowHide: {
        painter.drawRoundedRect(QRectF(2.5, 3.5, 19, 15), 1.6, 1.6);
        painter.drawLine(QPointF(2.5, 7.5), QPointF(21.5, 7.5));
        const bool bUp = glyph == Glyph::WindowShow;
        const qreal yFrom = bUp ? 16 : 10.5;
        const qreal yTo = bUp ? 10.5 : 16;
        painter.drawLine(QPointF(12, yFrom), QPointF(12, yTo));
        const qreal d = bUp ? 2.6 : -2.6;
        // For WindowShow the tip is at 10.5 and the arms sit 2.6 below it, so the arrow points up.
        // For WindowHide the tip is at 16 and the arms sit above, so it points down.
        painter.drawPolyline(QPolygonF({QPointF(9.4, yTo + d), QPointF(12, yTo), QPointF(14.6, yTo + d)}));
        painter.drawLine(QPointF(7, 21.5), QPointF(17, 21.5));
        break;
    }
    case Glyph::Power:
        // The ring starts at 128° and spans 284°, leaving a 76° gap centred on the top, where the
        // stem passes through.
        painter.drawArc(QRectF(4, 4.5, 16, 16), (90 + 38) * 16, (360 - 76) * 16);
        painter.drawLine(QPointF(12, 2.5), QPointF(12, 11));
        break;
    }
    painter.restore();
}

} // namespace skin
