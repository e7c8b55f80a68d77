/*
 * Builds each window's skin as a painted background image plus a black-and-white shape mask. It
 * also provides the small painting helpers that the icon code reuses. For the main window, the
 * outline is a union of the body and a left spine. Painting is clipped to that outline while the
 * layers go down in order: gradient, header details, rails, page area, deck and screws. The clip
 * is then lifted for the bevel, and the mask is drawn from the same path. The three dialogs start
 * from dialogSkin's shared header-and-body look and then add their own cards, drive bays or glyph.
 * Background and mask are painted from the same path, so the painted edge and the mask always
 * match.
 */
#include "tools/skin/Artwork.h"
#include "tools/skin/Glyphs.h"
#include "tools/skin/Palette.h"

#include <QLinearGradient>
#include <QPainter>

namespace skin {

QImage solidImage(int nWidth, int nHeight, const QColor &colour)
{
    // RGB32 carries no alpha; the window's shape comes only from the mask.
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Aliasing stays off so the mask holds only pure black and pure white.
QImage maskFromPath(const QSize &size, const QPainterPath &inside)
{
    // Everything outside the path stays white and the inside is black. The mask may have fewer
    // rows than the background, as dialogSkin's nMaskRows allows.
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(inside, Qt::black);
    return mask;
}

QPainterPath roundedPath(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QLinearGradient verticalGradient(qreal top, qreal bottom, const QColor &from, const QColor &to)
{
    // The gradient is in the painter's coordinates, so `top` and `bottom` are absolute y values.
    // Each shape that wants its own full ramp must pass its own extent.
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QFont uiFont(int nPixelSize, bool bBold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size keeps the text the same size in the artwork regardless of screen DPI.
    font.setPixelSize(nPixelSize);
    font.setBold(bBold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

namespace {

// A hairline border just inside a path, darker below and lighter above, as on machined metal.
void bevel(QPainter &painter, const QPainterPath &shape)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colours::frameEdge, 2));
    // The 2 px dark pen is centred on the outline, so half of it falls outside the shape.
    painter.drawPath(shape);
    painter.setClipPath(shape);
    // The clip is fixed before the shift, so the redrawn outline moves down 1 px while the clip
    // stays put. Along the top edges the light line lands inside the shape and shows. Along the
    // bottom edges it falls outside the clip and is hidden.
    painter.translate(0, 1);
    painter.setPen(QPen(colours::frameHighlight, 1));
    painter.drawPath(shape);
    painter.restore();
}

void screw(QPainter &painter, const QPointF &centre)
{
    painter.save();
    // The gradient's centre is offset 1 px up and left, so the head looks lit from the top left.
    QRadialGradient gradient(centre - QPointF(1, 1), 4);
    gradient.setColorAt(0, QColor(0x6b, 0x78, 0x8a));
    gradient.setColorAt(1, QColor(0x2a, 0x32, 0x3d));
    painter.setPen(QPen(colours::frameEdge, 1));
    painter.setBrush(gradient);
    painter.drawEllipse(centre, 3.5, 3.5);
    painter.setPen(QPen(QColor(0x1a, 0x20, 0x28), 1.2));
    painter.drawLine(centre + QPointF(-2, 1.4), centre + QPointF(2, -1.4));
    painter.restore();
}

// Dialog windows share one look: a dark header band over a light body.
WindowSkin dialogSkin(const QSize &size, int nHeaderHeight, int nMaskRows)
{
    // The shape covers only the first nMaskRows rows. Any rows below it keep the plain frameBottom
    // fill and fall outside the mask.
    const QPainterPath shape = roundedPath(QRectF(0, 0, size.width(), nMaskRows), 14);
    WindowSkin skin;
    skin.background = solidImage(size.width(), size.height(), colours::frameBottom);
    QPainter painter(&skin.background);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, size.width(), size.height()), colours::body);
    // Order matters: the body colour fills first, then the header gradient covers the top
    // nHeaderHeight rows. The accent line and a faint shadow follow just below them. For the about
    // window these are rows 0–77, 78–79 and 80–82.
    painter.fillRect(QRectF(0, 0, size.width(), nHeaderHeight),
                     verticalGradient(0, nHeaderHeight, colours::frameTop, colours::frameBottom));
    QLinearGradient line(0, 0, size.width(), 0);
    line.setColorAt(0, colours::accentDark);
    line.setColorAt(0.5, colours::accent);
    line.setColorAt(1, colours::accentDark);
    painter.fillRect(QRectF(0, nHeaderHeight, size.width(), 2), line);
    painter.fillRect(QRectF(0, nHeaderHeight + 2, size.width(), 3), QColor(0, 0, 0, 18));
    // The outline is stroked unclipped so that the pen's outer half can show beyond the body fill.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colours::frameEdge, 2));
    painter.drawPath(shape);
    // Painting is ended before the function returns, because the local painter would otherwise
    // still be active on the background when the result is built.
    painter.end();
    skin.mask = maskFromPath(QSize(size.width(), nMaskRows), shape);
    return skin;
}

// Five small drive bays with their lights: the enclosure motif of the header bands.
void driveBays(QPainter &painter, const QRectF &area)
{
    const qreal gap = 6;
    // Four gaps are shared between five bays: a 180-wide area gives bays (180 − 24) / 5 = 31.2
    // wide, and a 124-wide area gives 20.
    const qreal width = (area.width() - 4 * gap) / 5;
    for (int n = 0; n < 5; ++n) {
        const QRectF bay(area.left() + n * (width + gap), area.top(), width, area.height());
        painter.setPen(QPen(colours::frameEdge, 1));
        painter.setBrush(verticalGradient(bay.top(), bay.bottom(), QColor(0x37, 0x42, 0x51), QColor(0x25, 0x2d, 0x38)));
        painter.drawRoundedRect(bay, 3, 3);
        painter.setPen(QPen(QColor(0x1a, 0x20, 0x28), 1));
        for (int k = 0; k < 3; ++k) {
            const qreal y = bay.top() + 6 + k * 4;
            painter.drawLine(QPointF(bay.left() + 5, y), QPointF(bay.right() - 12, y));
        }
        painter.setPen(Qt::NoPen);
        // The fifth bay's light is dim and the others are lit.
        painter.setBrush(n == 4 ? colours::ledDim : colours::ledGreen);
        painter.drawEllipse(QPointF(bay.right() - 6, bay.bottom() - 6), 2.2, 2.2);
    }
}

} // namespace

WindowSkin mainWindowSkin()
{
    using namespace layout;
    const int W = kMainWidth;
    const int H = kMainHeight;

    // The body starts at x 38, and the spine (0–60, y 106–474) overlaps it by 22 units so the two
    // join. simplified() merges them into one contour, which the bevel and mask then trace.
    QPainterPath shape = roundedPath(QRectF(38, 0, W - 38, H), 22);
    shape = shape.united(roundedPath(QRectF(0, 106, 60, 368), 12));
    shape = shape.simplified();

    WindowSkin skin;
    skin.background = solidImage(W, H, colours::frameBottom);
    QPainter painter(&skin.background);
    painter.setRenderHint(QPainter::Antialiasing, true);

    painter.setClipPath(shape);
    painter.fillRect(QRect(0, 0, W, H), verticalGradient(0, H, colours::frameTop, colours::frameBottom));
    // A soft sheen across the header.
    painter.fillRect(QRect(0, 0, W, 90), verticalGradient(0, 90, QColor(255, 255, 255, 14), QColor(255, 255, 255, 0)));

    // Header groove under the title.
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    // Lines at .5 y offsets sit centred on one pixel row, so each 1 px pen stays crisp. A dark
    // line above a faint light line reads as a groove.
    painter.drawLine(QPointF(64, 86.5), QPointF(W - 44, 86.5));
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
    painter.drawLine(QPointF(64, 87.5), QPointF(W - 44, 87.5));

    // Vents on the left of the header, as on the enclosure's front panel.
    painter.setPen(Qt::NoPen);
    // Six vents, 8 wide at a 16-unit pitch from x 72, each with a faint highlight along its
    // bottom.
    for (int n = 0; n < 6; ++n) {
        painter.setBrush(QColor(0x11, 0x15, 0x1b));
        painter.drawRoundedRect(QRectF(72 + n * 16, 40, 8, 30), 4, 4);
        painter.setBrush(QColor(255, 255, 255, 18));
        painter.drawRoundedRect(QRectF(72 + n * 16, 69, 8, 2), 1, 1);
    }

    // The spine that holds the two mode buttons, and the rail behind the tabs.
    painter.setPen(QPen(colours::frameEdge, 1));
    painter.setBrush(colours::rail);
    // The rail spans from just left of the tabs to 6 units past the page area's left edge. Its
    // height is 66 × 3 + 16 = 214, which fits three tab steps of 66 plus margins.
    painter.drawRoundedRect(QRectF(kTabLeft - 6, kTabTops[0] - 8, kPageArea.left() - kTabLeft + 12, 66 * 3 + 16), 10, 10);
    // The rail starts at x -10, beyond the left edge, so only its right-hand rounded corners are
    // visible on the spine.
    painter.drawRoundedRect(QRectF(-10, 109, 46, 358), 9, 9);

    // Page area: a light panel the pages draw on, framed by a thin dark edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    // The darker rounded rect is painted first and then mostly covered by the panel. This leaves a
    // 3 px dark rim, 4 px along the bottom.
    painter.drawRoundedRect(QRectF(kPageArea).adjusted(-3, -3, 3, 4), 5, 5);
    painter.fillRect(kPageArea, colours::panel);
    painter.fillRect(QRect(kPageArea.left(), kPageArea.top(), kPageArea.width(), 2), colours::accent);
    painter.setPen(QPen(colours::panelBorder, 1));
    painter.setBrush(Qt::NoBrush);
    // Half-pixel insets put the 1 px border exactly on the panel's outermost pixels.
    painter.drawRect(QRectF(kPageArea).adjusted(0.5, 0.5, -0.5, -0.5));

    // The deck under the pages: two data-flow lanes and the status display between them.
    painter.setPen(QPen(colours::frameEdge, 1));
    painter.setBrush(colours::deck);
    painter.drawRoundedRect(QRectF(kDeck).adjusted(-0.5, -0.5, 0.5, 0.5), 12, 12);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(kDeck.left() + 12, kDeck.top() + 1, kDeck.width() - 24, 1), QColor(0, 0, 0, 70));
    // Idle lanes; while a RAID rebuilds the animations stream along them.
    painter.setBrush(QColor(0x1e, 0x25, 0x2f));
    for (const QRect &lane : {kLeftMovie, kRightMovie})
        painter.drawRoundedRect(QRectF(lane.left() + 2, lane.top() + 14, lane.width() - 4, 15), 7.5, 7.5);
    painter.setPen(QPen(QColor(0x0a, 0x0d, 0x11), 2));
    painter.setBrush(colours::display);
    painter.drawRoundedRect(QRectF(kDisplay).adjusted(0, 0, 0, 0), 7, 7);
    // Insets of 1.5 from the top and 3 − height from the bottom leave a 1.5-tall strip along the
    // top of the display. It is inset 6 from each side.
    painter.fillRect(QRectF(kDisplay).adjusted(6, 1.5, -6, -kDisplay.height() + 3), QColor(0xc5, 0xd0, 0xdc));

    screw(painter, QPointF(58, 16));
    screw(painter, QPointF(W - 20, 16));
    // The left screws sit at x 58 rather than near 20, because the body's left edge is at x 38.
    screw(painter, QPointF(58, H - 16));
    screw(painter, QPointF(W - 20, H - 16));

    painter.setClipping(false);
    // The bevel is drawn unclipped because it manages its own clip.
    bevel(painter, shape);
    painter.end();

    skin.mask = maskFromPath(QSize(W, H), shape);
    return skin;
}

QImage pageBackground()
{
    // A plain panel-coloured image, the same colour as the main window's page-area fill, so page
    // backgrounds blend with the frame.
    return solidImage(layout::kPageArea.width(), layout::kPageArea.height(), colours::panel);
}

WindowSkin messageWindowSkin()
{
    // Here the mask covers all 264 rows of the background.
    WindowSkin skin = dialogSkin(QSize(335, 264), 44, 264);
    QPainter painter(&skin.background);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The card the message text sits on.
    painter.setPen(QPen(colours::cardBorder, 1));
    painter.setBrush(colours::card);
    painter.drawRoundedRect(QRectF(52.5, 108.5, 228, 94), 6, 6);
    return skin;
}

WindowSkin aboutWindowSkin()
{
    // The mask stops at row 343 of the 344 rows.
    WindowSkin skin = dialogSkin(QSize(381, 344), 78, 343);
    QPainter painter(&skin.background);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The drive bays sit in the 78-unit header, spanning x 168–348 and y 22–56.
    driveBays(painter, QRectF(168, 22, 180, 34));
    painter.setPen(QPen(colours::cardBorder, 1));
    painter.setBrush(colours::card);
    painter.drawRoundedRect(QRectF(106.5, 118.5, 196, 124), 8, 8);
    // The last row lies outside the mask and is never shown.
    painter.fillRect(QRect(0, 343, 381, 1), colours::frameBottom);
    return skin;
}

WindowSkin popupWindowSkin()
{
    WindowSkin skin = dialogSkin(QSize(541, 392), 40, 392);
    QPainter painter(&skin.background);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The 22-unit glyph box starts at y 9, so its centre at y 20 is the middle of the 40-unit
    // header.
    drawGlyph(painter, Glyph::Info, QRectF(16, 9, 22, 22), colours::accent, 2.0);
    // The bays span x 400–524, ending 17 units from the 541-unit right edge.
    driveBays(painter, QRectF(400, 9, 124, 22));
    return skin;
}

} // namespace skin
