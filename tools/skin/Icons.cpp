/*
 * Paints the skin's raster icons onto transparent square canvases. Each icon is drawn directly in
 * pixel units, mostly on 32 × 32. The item and tray icon sets are returned as maps keyed by file
 * name. Local helpers supply the shared parts: drive, raidStack, badge and disc. The vector logo
 * is drawn in a 100-unit box and reused at three sizes: the standalone logo, the main title, and
 * the about title. The branding functions copy a region of a given window background and paint
 * onto that copy, so the logo and text are blended over the real backdrop.
 */
#include "tools/skin/Artwork.h"
#include "tools/skin/Glyphs.h"
#include "tools/skin/Palette.h"

#include <QLinearGradient>
#include <QPainter>

namespace skin {
namespace {

QImage transparent(int nSize)
{
    // A premultiplied ARGB canvas filled with transparent keeps every unpainted pixel at alpha 0.
    QImage image(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A warning badge: a white-ringed disc with an exclamation mark scaled from r. With r = 7 at
// (23.5, 23.5), the bar runs from y 20 to 24.2 and the dot sits at 27. Callers draw it last so it
// overlaps the icon's bottom-right corner.
void badge(QPainter &p, const QPointF &centre, qreal r, const QColor &fill)
{
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(fill);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(0, -r * 0.5), centre + QPointF(0, r * 0.1));
    // The dot is a single point widened by the 2 px round-capped pen.
    p.drawPoint(centre + QPointF(0, r * 0.5));
}

// Draws a drive body with a platter, hub, head arm and green light in 32-unit coordinates.
// Antialiasing is left to the caller's painter.
void drive(QPainter &p)
{
    p.setPen(QPen(QColor(0x4e, 0x5a, 0x6b), 1.2));
    p.setBrush(verticalGradient(3, 29, QColor(0xd7, 0xde, 0xe6), QColor(0x9c, 0xa8, 0xb7)));
    p.drawRoundedRect(QRectF(6.5, 2.5, 19, 27), 3, 3);
    p.setBrush(QColor(0xee, 0xf2, 0xf6));
    p.setPen(QPen(QColor(0x7b, 0x87, 0x97), 1));
    p.drawEllipse(QPointF(16, 13), 7, 7);
    p.setBrush(QColor(0x7b, 0x87, 0x97));
    p.drawEllipse(QPointF(16, 13), 1.6, 1.6);
    p.setPen(QPen(QColor(0x5f, 0x6b, 0x7b), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18.5, 15.5), QPointF(22.5, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(colours::ledGreen);
    p.drawEllipse(QPointF(10.5, 25.5), 1.4, 1.4);
}

// Draws three 7-unit slabs at y 4.5, 12.5 and 20.5, with one-unit gaps. Each slab has its own
// gradient, a light near its right end, and a faint white highlight bar. The outline colour is
// derived from the bottom colour, so each colour pair stays self-consistent.
void raidStack(QPainter &p, const QColor &top, const QColor &bottom, const QColor &led)
{
    for (int n = 0; n < 3; ++n) {
        const QRectF slab(3.5, 4.5 + n * 8, 25, 7);
        p.setPen(QPen(bottom.darker(150), 1));
        // The gradient uses the slab's own top and bottom, because verticalGradient works in
        // painter coordinates, not per shape.
        p.setBrush(verticalGradient(slab.top(), slab.bottom(), top, bottom));
        p.drawRoundedRect(slab, 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(led);
        p.drawEllipse(QPointF(slab.right() - 4, slab.center().y()), 1.4, 1.4);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRect(QRectF(slab.left() + 3, slab.center().y() - 0.5, 12, 1));
    }
}

// Draws a 28-unit gradient disc with a 2-unit margin and places a white glyph in an 18-unit box
// centred on it. drawGlyph scales that box by 18/24, so a stroke of 3.2 renders about 2.4 px wide.
QImage disc(const QColor &fill, Glyph glyph, qreal stroke)
{
    QImage image = transparent(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(fill.darker(125), 1));
    p.setBrush(verticalGradient(2, 30, fill.lighter(118), fill));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    // The Info case draws its own bar and dot instead of calling drawGlyph, so `stroke` is
    // ignored; this is why Info.png passes 0.
    if (glyph == Glyph::Info) {
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 14), QPointF(16, 23));
        p.drawPoint(QPointF(16, 9));
    } else {
        drawGlyph(p, glyph, QRectF(7, 7, 18, 18), Qt::white, stroke);
    }
    return image;
}

} // namespace

void drawLogo(QPainter &p, const QRectF &box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(box.topLeft());
    // Scales the 100-unit design box to the target. Callers with a non-square box, such as
    // brandingAboutTitle's 77 × 80, get a stretched mark.
    p.scale(box.width() / 100.0, box.height() / 100.0);
    QPainterPath shield;
    shield.moveTo(50, 4);
    shield.cubicTo(64, 12, 78, 14, 90, 14);
    shield.cubicTo(90, 56, 78, 82, 50, 97);
    shield.cubicTo(22, 82, 10, 56, 10, 14);
    // Four cubic segments mirror each other about x = 50, running from the top point (50, 4) to
    // the tip at (50, 97).
    shield.cubicTo(22, 14, 36, 12, 50, 4);
    shield.closeSubpath();
    p.setPen(QPen(colours::accentDeep, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient fill(0, 4, 0, 97);
    fill.setColorAt(0, QColor(0x5c, 0xc3, 0xee));
    fill.setColorAt(1, colours::accentDark);
    p.setBrush(fill);
    p.drawPath(shield);
    // Three drives held by the shield.
    for (int n = 0; n < 3; ++n) {
        // Slabs at y 28, 45 and 62, each 12 tall, leave 5 units between drives.
        const QRectF slab(27, 28 + n * 17, 46, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(slab, 4, 4);
        // Only the lowest drive's light is slightly darker.
        p.setBrush(n == 2 ? colours::ledGreen.darker(110) : colours::ledGreen);
        p.drawEllipse(QPointF(slab.right() - 7, slab.center().y()), 2.8, 2.8);
        p.setBrush(QColor(0x9f, 0xb6, 0xc9));
        p.drawRoundedRect(QRectF(slab.left() + 6, slab.center().y() - 1.5, 20, 3), 1.5, 1.5);
    }
    p.restore();
}

QImage logo(int nSize)
{
    QImage image = transparent(nSize);
    QPainter p(&image);
    // drawLogo enables antialiasing itself, so this painter needs no hints.
    drawLogo(p, QRectF(0, 0, nSize, nSize));
    return image;
}

QMap<QString, QImage> itemIcons()
{
    // Keys are the file names the icons are stored under; inserting an existing key would replace
    // its image.
    QMap<QString, QImage> icons;

    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colours::frameEdge, 1.2));
        p.setBrush(verticalGradient(6, 27, QColor(0x4b, 0x58, 0x6a), QColor(0x2a, 0x33, 0x3f)));
        p.drawRoundedRect(QRectF(2.5, 6.5, 27, 20), 3, 3);
        p.setPen(Qt::NoPen);
        // Five slot-and-light columns spaced 4.8 apart, from x 5 to about 27.8.
        for (int n = 0; n < 5; ++n) {
            p.setBrush(QColor(0x1b, 0x21, 0x29));
            p.drawRoundedRect(QRectF(5 + n * 4.8, 10, 3.6, 10), 1, 1);
            p.setBrush(colours::ledGreen);
            p.drawEllipse(QPointF(6.8 + n * 4.8, 23), 1.1, 1.1);
        }
        p.setBrush(colours::accent);
        p.drawRect(QRectF(2.5, 6.5, 27, 2));
        // The image is stored while its painter is still open; the block then closes the painter.
        icons.insert(QStringLiteral("Controller.png"), image);
    }
    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        raidStack(p, QColor(0x6c, 0xc6, 0xee), colours::accentDark, colours::ledGreen);
        icons.insert(QStringLiteral("NormalRaid.png"), image);
    }
    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        raidStack(p, QColor(0xb8, 0xc2, 0xce), QColor(0x7a, 0x86, 0x96), colours::error);
        // The abnormal variants reuse the normal artwork in grey or red and add the badge on top.
        badge(p, QPointF(23.5, 23.5), 7, colours::error);
        icons.insert(QStringLiteral("AbnormalRaid.png"), image);
    }
    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        drive(p);
        icons.insert(QStringLiteral("NormalDisk.png"), image);
    }
    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        drive(p);
        badge(p, QPointF(23.5, 23.5), 7, colours::error);
        icons.insert(QStringLiteral("AbnormalDisk.png"), image);
    }
    icons.insert(QStringLiteral("Info.png"), disc(colours::info, Glyph::Info, 0));
    // Error reuses the Close cross as its glyph, and AdvancedInfo reuses the Magnifier.
    icons.insert(QStringLiteral("Error.png"), disc(colours::error, Glyph::Close, 3.2));
    icons.insert(QStringLiteral("AdvancedInfo.png"), disc(colours::accentDark, Glyph::Magnifier, 2.6));
    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath triangle;
        triangle.moveTo(16, 3.5);
        triangle.lineTo(29.5, 27.5);
        triangle.lineTo(2.5, 27.5);
        triangle.closeSubpath();
        p.setPen(QPen(colours::warning.darker(120), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(verticalGradient(3, 28, colours::warning.lighter(120), colours::warning));
        p.drawPath(triangle);
        p.setPen(QPen(colours::textDark, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 11.5), QPointF(16, 19));
        p.drawPoint(QPointF(16, 23.5));
        icons.insert(QStringLiteral("Warning.png"), image);
    }
    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor red = colours::error;
        p.setPen(QPen(red.darker(125), 1.2));
        p.setBrush(verticalGradient(9, 29, red.lighter(115), red));
        QPainterPath can;
        can.moveTo(7.5, 9.5);
        can.lineTo(24.5, 9.5);
        can.lineTo(22.8, 28.5);
        can.lineTo(9.2, 28.5);
        can.closeSubpath();
        p.drawPath(can);
        p.drawRoundedRect(QRectF(5, 5.5, 22, 3.5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(12.5, 2.5, 7, 3), 1.2, 1.2);
        p.setPen(QPen(QColor(255, 255, 255, 210), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int n = 0; n < 3; ++n)
            p.drawLine(QPointF(12 + n * 4, 13), QPointF(12.3 + n * 3.7, 25));
        icons.insert(QStringLiteral("Delete.png"), image);
    }
    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colours::accentDeep, 1.2));
        p.setBrush(verticalGradient(4, 28, colours::accent, colours::accentDark));
        p.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 5, 5);
        // Check is scaled by 18/24, so the stroke of 3.0 renders about 2.25 px wide.
        drawGlyph(p, Glyph::Check, QRectF(7, 7, 18, 18), Qt::white, 3.0);
        icons.insert(QStringLiteral("selectEvents_normal.png"), image);
    }
    {
        QImage image = transparent(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0x7d, 0x8b, 0x9e), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 5, 5);
        // The cleared state is the same rounded box left empty: a white fill with a grey edge and
        // no check.
        icons.insert(QStringLiteral("clearEvents_normal.png"), image);
    }
    return icons;
}

QMap<QString, QImage> trayIcons()
{
    QMap<QString, QImage> icons;
    // The three small tray icons are single glyphs filling the whole 16 px canvas, so drawGlyph
    // scales by 16/24 and the 2.2 stroke renders about 1.5 px.
    const struct { const char *name; Glyph glyph; } small[] = {
        {"tray_about.png", Glyph::Info},
        {"tray_show.png", Glyph::WindowShow},
        {"tray_close.png", Glyph::WindowHide},
    };
    for (const auto &entry : small) {
        QImage image = transparent(16);
        QPainter p(&image);
        drawGlyph(p, entry.glyph, QRectF(0, 0, 16, 16), colours::accentDark, 2.2);
        icons.insert(QString::fromLatin1(entry.name), image);
    }
    // The exit icon repeats disc()'s red circle inline, because it needs the Power glyph.
    QImage exitImage = transparent(32);
    {
        QPainter p(&exitImage);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colours::error.darker(125), 1));
        p.setBrush(verticalGradient(2, 30, colours::error.lighter(118), colours::error));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        drawGlyph(p, Glyph::Power, QRectF(7, 7, 18, 18), Qt::white, 2.8);
    }
    icons.insert(QStringLiteral("Exit.png"), exitImage);
    return icons;
}

QImage brandingTitle(const QImage &mainBackground)
{
    // Works on a copy of the layout::kTitle region of the background, so the result fits that area
    // exactly.
    QImage image = mainBackground.copy(layout::kTitle);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    drawLogo(p, QRectF(4, 2, 44, 44));
    QFont font = uiFont(27, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QString szFirst = QStringLiteral("Raid");
    p.setPen(colours::glyphBright);
    p.drawText(QPointF(56, 34), szFirst);
    p.setPen(colours::accent);
    // The second word starts at the first word's advance, measured with the same letter-spaced
    // font, so the two words abut on baseline 34 with no gap.
    p.drawText(QPointF(56 + metrics.horizontalAdvance(szFirst), 34), QStringLiteral("Warden"));
    return image;
}

QImage brandingCompany(const QImage &mainBackground)
{
    QImage image = mainBackground.copy(layout::kCompany);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = uiFont(9, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    p.setFont(font);
    p.setPen(QColor(0x6f, 0x7f, 0x93));
    // After moving to x 16 near the bottom and rotating by -90°, the text's x axis points up. The
    // caption therefore reads from bottom to top along the strip.
    p.translate(16, layout::kCompany.height() - 6);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), QStringLiteral("RAIDWARDEN PROJECT"));
    return image;
}

QImage brandingAboutTitle(const QImage &aboutBackground)
{
    // A 111 × 112 region starting at layout::kAboutTitle is copied from the about background.
    QImage image = aboutBackground.copy(QRect(layout::kAboutTitle, QSize(111, 112)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A soft disc behind the mark lifts it off the header band.
    p.setPen(QPen(colours::cardBorder, 1));
    p.setBrush(colours::card);
    p.drawEllipse(QRectF(4.5, 5.5, 102, 102));
    drawLogo(p, QRectF(17, 16, 77, 80));
    return image;
}

} // namespace skin
