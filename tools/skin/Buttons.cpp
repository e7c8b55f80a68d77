/*
 * Paints the skin's button faces and a few small window parts, each returned as finished pixels.
 * Most buttons go through threeFaces. It cuts the area a button covers out of the window
 * background three times and hands each copy, with the state to draw, to a painting lambda, so
 * each face keeps the window art around its shape. Tab buttons start from a solid rail image
 * instead, and tabMask gives their outline. Glyph shapes come from drawGlyph and colours from the
 * colours namespace. The message title and banner take a kind index of 0, 1 or 2 for information,
 * warning and error.
 */
#include "tools/skin/Artwork.h"
#include "tools/skin/Glyphs.h"
#include "tools/skin/Palette.h"

#include <QLinearGradient>
#include <QPainter>

namespace skin {
namespace {

enum class State { Normal, Click, Rollover };

// Paint is any callable taking (QPainter &, State). It draws one face over the copied background.
// The QPainter lives only inside one loop pass, so each image is finished before the next is begun
// and before the faces are returned.
template <typename Paint>
ButtonFaces threeFaces(const QImage &background, const QRect &area, Paint paint)
{
    ButtonFaces faces;
    // The two arrays run in parallel: targets[n] receives the face for states[n], matching the
    // normal, click, rollover order of ButtonFaces.
    QImage *targets[3] = {&faces.normal, &faces.click, &faces.rollover};
    const State states[3] = {State::Normal, State::Click, State::Rollover};
    for (int n = 0; n < 3; ++n) {
        *targets[n] = background.copy(area);
        QPainter painter(targets[n]);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        paint(painter, states[n]);
    }
    return faces;
}

// Close leaves the switch and shares the final return with any value outside the enum, so every
// input yields a glyph.
Glyph glyphOf(RoundGlyph glyph)
{
    switch (glyph) {
    case RoundGlyph::About:
        return Glyph::Info;
    case RoundGlyph::Mute:
        return Glyph::SpeakerOff;
    case RoundGlyph::Minimize:
        return Glyph::Minimize;
    case RoundGlyph::Close:
        break;
    }
    return Glyph::Close;
}

} // namespace

// On rollover and click, Close turns to the error colour and the other glyphs to the hover or deep
// accent fill, all with bright ink.
ButtonFaces roundButton(const QImage &background, const QPoint &at, int nSize, RoundGlyph glyph)
{
    return threeFaces(background, QRect(at, QSize(nSize, nSize)), [&](QPainter &p, State state) {
        // Inset one pixel on each side so the one-pixel frame stays inside the square: a 20-pixel
        // button gets an 18-pixel circle from 1 to 19.
        const QRectF circle(1, 1, nSize - 2, nSize - 2);
        // The title bar's small buttons get a larger, bolder and brighter glyph: muted and
        // thin it shrinks to a few grey pixels there.
        const bool bSmall = nSize < 24;
        QColor fill = colours::face;
        QColor ink = bSmall ? colours::display : colours::glyphMuted;
        if (state == State::Rollover) {
            fill = glyph == RoundGlyph::Close ? colours::error : colours::faceHover;
            ink = colours::glyphBright;
        } else if (state == State::Click) {
            fill = glyph == RoundGlyph::Close ? colours::error.darker(130) : colours::accentDeep;
            ink = colours::glyphBright;
        }
        p.setPen(QPen(colours::frameEdge, 1));
        // The top of the gradient is the fill lightened by 18 percent; on click lighter(100)
        // leaves it unchanged, so the pressed disc is flat.
        p.setBrush(verticalGradient(0, nSize, fill.lighter(state == State::Click ? 100 : 118), fill));
        p.drawEllipse(circle);
        p.setPen(QPen(QColor(255, 255, 255, state == State::Click ? 10 : 30), 1));
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree: the highlight starts at 30 degrees and
        // spans 120, along the upper rim just inside the frame.
        p.drawArc(circle.adjusted(1, 1, -1, -1), 30 * 16, 120 * 16);
        // At nSize 30 the glyph box is 28 - 2 * 6 = 16 pixels with a 2.0 pen; at nSize 20 it is 18
        // - 2 = 16 with a 3.4 pen.
        const qreal inset = bSmall ? 1.0 : nSize * 0.2;
        drawGlyph(p, glyphOf(glyph), circle.adjusted(inset, inset, -inset, -inset), ink, bSmall ? 3.4 : 2.0);
    });
}

// Blank faces: the window draws the label over them in the palette's button text colour.
ButtonFaces textButton(const QImage &background, const QPoint &at, const QSize &size)
{
    return threeFaces(background, QRect(at, size), [&](QPainter &p, State state) {
        // Half-pixel offsets put the one-pixel border on pixel centres, so it stays sharp instead
        // of spreading over two pixels.
        const QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
        QColor top(0xff, 0xff, 0xff), bottom(0xe1, 0xe7, 0xee), border(0xa6, 0xb2, 0xc1);
        if (state == State::Rollover) {
            bottom = QColor(0xd3, 0xea, 0xf7);
            border = colours::accent;
        } else if (state == State::Click) {
            // Pressed reverses the shading, darker at the top than at the bottom, so the face
            // looks sunk.
            top = QColor(0xc9, 0xd3, 0xdf);
            bottom = QColor(0xe1, 0xe7, 0xee);
            border = QColor(0x7d, 0x8b, 0x9e);
        }
        p.setPen(QPen(border, 1));
        p.setBrush(verticalGradient(0, size.height(), top, bottom));
        p.drawRoundedRect(box, 4, 4);
    });
}

ButtonFaces okButton(const QImage &background, const QPoint &at, const QSize &size)
{
    return threeFaces(background, QRect(at, size), [&](QPainter &p, State state) {
        // The disc is the shorter side less three pixels, leaving room for the frame and the
        // shadow 1.2 pixels lower: a 30 x 30 button gets d = 27 at (1.5, 1.5) and a check in a
        // 15-pixel box.
        const qreal d = std::min(size.width(), size.height()) - 3;
        const QRectF circle((size.width() - d) / 2.0, (size.height() - d) / 2.0, d, d);
        QColor fill = colours::accentDark;
        if (state == State::Rollover)
            fill = colours::accent;
        else if (state == State::Click)
            fill = colours::accentDeep;
        p.setPen(Qt::NoPen);
        // The shadow is the same disc in translucent black, drawn first so the button covers all
        // but its lower edge.
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawEllipse(circle.translated(0, 1.2));
        p.setPen(QPen(fill.darker(140), 1));
        p.setBrush(verticalGradient(circle.top(), circle.bottom(), fill.lighter(125), fill));
        p.drawEllipse(circle);
        drawGlyph(p, Glyph::Check, circle.adjusted(6, 6, -6, -6), Qt::white, 3.0);
    });
}

ButtonFaces modeButton(const QImage &background, const QPoint &at, const QSize &size, bool bAdvanced)
{
    return threeFaces(background, QRect(at, size), [&](QPainter &p, State state) {
        const QRectF box(2.5, 1.5, size.width() - 5, size.height() - 3);
        QColor ink = colours::glyphMuted;
        if (state == State::Click) {
            // Only the pressed face gets a gradient, running left to right from accent to dark
            // accent. The pen and brush set in either branch serve the drawRoundedRect below.
            QLinearGradient fill(0, 0, size.width(), 0);
            fill.setColorAt(0, colours::accent);
            fill.setColorAt(1, colours::accentDark);
            p.setPen(QPen(colours::accentDeep, 1));
            p.setBrush(fill);
            ink = Qt::white;
        } else {
            p.setPen(QPen(colours::frameEdge, 1));
            p.setBrush(state == State::Rollover ? colours::faceHover : colours::face);
            if (state == State::Rollover)
                ink = colours::glyphBright;
        }
        p.drawRoundedRect(box, 8, 8);
        drawGlyph(p, bAdvanced ? Glyph::Gears : Glyph::Sliders, QRectF(7.5, 10, 18, 18), ink, 2.0);

        // The label runs upwards along the button.
        p.save();
        // After rotating by -90 degrees, text advances upwards and its ascent points left. So the
        // baseline sits 4.5 pixels right of centre to centre the letters across the button, and it
        // starts 10 pixels above the bottom edge.
        p.translate(size.width() / 2.0 + 4.5, size.height() - 10);
        p.rotate(-90);
        QFont font = uiFont(11, true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QPointF(0, 0), bAdvanced ? QStringLiteral("ADVANCED") : QStringLiteral("BASIC"));
        p.restore();
    });
}

// The mask matches the 101 x 66 tab faces. The shape covers only rows 1 to 64, so the top and
// bottom rows are cut away, and only its left corners fall inside the mask.
QImage tabMask()
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 1, 120, 64), 10, 10); // right end runs past the edge: square there
    return maskFromPath(QSize(101, 66), shape);
}

ButtonFaces tabButton(TabArt art)
{
    // Tab faces are painted on the rail colour, not on a window background, and tabMask trims them
    // to shape.
    const QImage base = solidImage(101, 66, colours::rail);
    return threeFaces(base, base.rect(), [&](QPainter &p, State state) {
        const QRectF box(0, 1, 101, 64);
        QColor ink = colours::glyphMuted;
        if (state == State::Click) {
            // The pressed tab takes the page's panel colour with a 4-pixel accent strip at its
            // left edge, so it reads as part of the page.
            p.fillRect(box, colours::panel);
            p.fillRect(QRectF(0, 1, 4, 64), colours::accent);
            ink = colours::accentDark;
        } else {
            const QColor fill = state == State::Rollover ? colours::faceHover : colours::face;
            p.fillRect(box, verticalGradient(1, 65, fill.lighter(112), fill));
            // One frame-coloured line closes the band at its bottom, and a faint light line runs
            // along its top.
            p.fillRect(QRectF(0, 64, 101, 1), colours::frameEdge);
            p.fillRect(QRectF(0, 1, 101, 1), QColor(255, 255, 255, 18));
            if (state == State::Rollover) {
                p.fillRect(QRectF(0, 1, 3, 64), colours::accentDark);
                ink = colours::glyphBright;
            }
        }
        const QRectF icon(34, 15, 36, 36);
        // RaidInfo and Misc both show the drive stack; only RaidInfo also gets the badge below.
        Glyph glyph = Glyph::DiskStack;
        switch (art) {
        case TabArt::RaidInfo:
        case TabArt::Misc:
            glyph = Glyph::DiskStack;
            break;
        case TabArt::EventLog:
            glyph = Glyph::Log;
            break;
        case TabArt::Config:
            glyph = Glyph::Sliders;
            break;
        case TabArt::Mail:
            glyph = Glyph::Mail;
            break;
        case TabArt::AdvConfig:
            glyph = Glyph::Gears;
            break;
        case TabArt::Firmware:
            glyph = Glyph::Chip;
            break;
        case TabArt::AdvRaidInfo:
            glyph = Glyph::Magnifier;
            break;
        case TabArt::ButtonBackup:
            glyph = Glyph::BackupButton;
            break;
        case TabArt::SysInfo:
            glyph = Glyph::Thermometer;
            break;
        }
        drawGlyph(p, glyph, icon, ink, 1.7);
        if (art == TabArt::RaidInfo) {
            // An information badge on the drive stack.
            const QPointF centre(icon.right() - 2, icon.bottom() - 3);
            const QColor badgeFill = state == State::Click ? colours::accentDark : (state == State::Rollover ? colours::accent : colours::glyphMuted);
            const QColor badgeInk = state == State::Click ? colours::panel : colours::face;
            // The ring is drawn in the tab's own fill colour, so it separates the badge from the
            // drive stack behind it.
            p.setPen(QPen(state == State::Click ? colours::panel : colours::face, 2));
            p.setBrush(badgeFill);
            p.drawEllipse(centre, 9, 9);
            p.setPen(QPen(badgeInk, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(centre + QPointF(0, -1), centre + QPointF(0, 4.2));
            p.setPen(Qt::NoPen);
            p.setBrush(badgeInk);
            p.drawEllipse(centre + QPointF(0, -4.4), 1.4, 1.4);
        }
    });
}

QImage messageTitle(const QImage &background, int nType)
{
    // The 114 x 32 copy at kMessageTitle matches the background where the title appears. nType
    // indexes the three kinds and must be 0, 1 or 2.
    QImage image = background.copy(QRect(layout::kMessageTitle, QSize(114, 32)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor kinds[3] = {colours::info, colours::warning, colours::error};
    const QColor tint = kinds[nType];
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(QPointF(12, 16), 6, 6);
    p.setBrush(QColor(tint.red(), tint.green(), tint.blue(), 70));
    p.drawEllipse(QPointF(12, 16), 9.5, 9.5);
    p.setFont(uiFont(13, true));
    p.setPen(colours::glyphBright);
    p.drawText(QRectF(26, 0, 88, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("RaidWarden"));
    return image;
}

QImage messageBanner(const QImage &background, int nType)
{
    QImage image = background.copy(QRect(layout::kMessageBanner, QSize(229, 45)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor kinds[3] = {colours::info, colours::warning, colours::error};
    const QColor tint = kinds[nType];
    QLinearGradient wash(0, 0, 229, 0);
    // Alpha falls from 60 at the left to 8 at the right, so the tint fades out where the drive
    // stack sits.
    wash.setColorAt(0, QColor(tint.red(), tint.green(), tint.blue(), 60));
    wash.setColorAt(1, QColor(tint.red(), tint.green(), tint.blue(), 8));
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawRoundedRect(QRectF(0, 2, 229, 41), 8, 8);
    p.fillRect(QRectF(0, 2, 5, 41), tint);

    // The kind's sign: a disc for information and error, a triangle for warning.
    const QRectF sign(16, 6.5, 32, 32);
    p.setBrush(tint);
    // For a warning, the triangle is both filled and stroked with a 3-pixel round-joined pen,
    // which rounds its corners.
    if (nType == 1) {
        QPainterPath triangle;
        triangle.moveTo(sign.center().x(), sign.top() + 1);
        triangle.lineTo(sign.right(), sign.bottom() - 1);
        triangle.lineTo(sign.left(), sign.bottom() - 1);
        triangle.closeSubpath();
        p.setPen(QPen(tint, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(triangle);
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
        // A single point drawn with the 3.2-pixel round-cap pen becomes the dot of the exclamation
        // mark.
        p.drawLine(QPointF(sign.center().x(), sign.top() + 11), QPointF(sign.center().x(), sign.top() + 21));
        p.drawPoint(QPointF(sign.center().x(), sign.top() + 26.5));
    } else {
        p.drawEllipse(sign);
        // Error gets a white cross in the disc. Information gets a stroke with a dot above it,
        // drawn as an upright i.
        if (nType == 2) {
            drawGlyph(p, Glyph::Close, sign.adjusted(4, 4, -4, -4), Qt::white, 3.2);
        } else {
            p.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(sign.center().x(), sign.top() + 14), QPointF(sign.center().x(), sign.top() + 24));
            p.drawPoint(QPointF(sign.center().x(), sign.top() + 8.5));
        }
    }
    // The enclosure the event comes from, at the quiet end of the band: a finished
    // picture, nothing that reads as content still to come.
    p.setBrush(Qt::NoBrush);
    // The outline sits on half-pixel offsets so its one-pixel line stays sharp, at 110 alpha of
    // the tint.
    p.setPen(QPen(QColor(tint.red(), tint.green(), tint.blue(), 110), 1));
    p.drawRoundedRect(QRectF(0.5, 2.5, 228, 40), 8, 8);
    drawGlyph(p, Glyph::DiskStack, QRectF(181, 7.5, 30, 30), tint.darker(115), 1.8);
    return image;
}

QImage splitter()
{
    QImage image = solidImage(9, 334, colours::panel);
    QPainter p(&image);
    // These lines are filled before antialiasing is switched on, so each stays exactly one pixel
    // wide.
    p.fillRect(QRect(3, 0, 1, 334), QColor(0xd0, 0xd8, 0xe2));
    p.fillRect(QRect(5, 0, 1, 334), QColor(0xd0, 0xd8, 0xe2));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x98, 0xaa));
    // Five dots at y 151 to 183, eight pixels apart, centred on 167, the middle of the 334-pixel
    // height.
    for (int n = 0; n < 5; ++n)
        p.drawEllipse(QPointF(4.5, 151 + n * 8), 1.6, 1.6);
    return image;
}

QImage greenTab()
{
    QImage image = solidImage(13, 14, colours::panel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colours::ledGreen.darker(150), 1));
    p.setBrush(verticalGradient(0, 14, colours::ledGreen.lighter(120), colours::ledGreen.darker(115)));
    p.drawRoundedRect(QRectF(0.5, 0.5, 12, 13), 3, 3);
    return image;
}

} // namespace skin
