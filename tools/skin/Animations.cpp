/*
 * Draws two looping skin animations. Each is eight frames painted with QPainter onto RGB32 images,
 * with each image paired with a delay value. centreAnimation lights one of five drive bays per
 * frame, moving the lit bay back and forth. speedAnimation moves a row of chevrons, fading in
 * along the way, through a rounded lane in either direction. Each frame's painter is ended before
 * its image is appended to the list.
 */
#include "tools/skin/Artwork.h"
#include "tools/skin/Palette.h"

#include <QPainter>

#include <cmath>

namespace skin {

// Five drive bays whose lights sweep back and forth: the enclosure at work.
QList<GifFrame> centreAnimation()
{
    // The lit bay goes from 0 to 4 and back without repeating the end bays, so frame 7 leads
    // straight into frame 0 when the animation loops.
    const int nPositions[] = {0, 1, 2, 3, 4, 3, 2, 1};
    QList<GifFrame> frames;
    for (int nFrame = 0; nFrame < 8; ++nFrame) {
        QImage image(164, 48, QImage::Format_RGB32);
        image.fill(colours::display);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (int n = 0; n < 5; ++n) {
            const QRectF bay(6.5 + n * 31, 6.5, 26, 35);
            p.setPen(QPen(QColor(0x8a, 0x98, 0xaa), 1));
            p.setBrush(QColor(0xc9, 0xd3, 0xde));
            p.drawRoundedRect(bay, 3, 3);
            p.setPen(QPen(QColor(0xa9, 0xb5, 0xc3), 1));
            for (int k = 0; k < 3; ++k)
                p.drawLine(QPointF(bay.left() + 5, bay.top() + 7 + k * 4), QPointF(bay.right() - 5, bay.top() + 7 + k * 4));
            // The bay at distance 0 gets full green and a translucent halo, bays at distance 1 a
            // paler green, and the rest grey-green. In frame 2, for example, bay 2 is lit and bays
            // 1 and 3 are its neighbours.
            const int nDistance = std::abs(n - nPositions[nFrame]);
            QColor led = colours::ledGreen;
            if (nDistance == 1)
                led = QColor(0x8f, 0xd9, 0xb3);
            else if (nDistance > 1)
                led = QColor(0x9d, 0xb4, 0xa8);
            p.setPen(Qt::NoPen);
            if (nDistance == 0) {
                p.setBrush(QColor(0x3e, 0xd5, 0x8f, 90));
                p.drawEllipse(QPointF(bay.center().x(), bay.bottom() - 7), 5.5, 5.5);
            }
            p.setBrush(led);
            p.drawEllipse(QPointF(bay.center().x(), bay.bottom() - 7), 3, 3);
        }
        p.end();
        frames.append({image, 12});
    }
    return frames;
}

// Chevrons streaming along a lane towards the status display while a RAID rebuilds.
QList<GifFrame> speedAnimation(bool bTowardsRight)
{
    constexpr int kWidth = 208;
    constexpr int kHeight = 43;
    constexpr int kPitch = 24;
    constexpr int kFrames = 8;
    QList<GifFrame> frames;
    for (int nFrame = 0; nFrame < kFrames; ++nFrame) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(colours::deck);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1e, 0x25, 0x2f));
        p.drawRoundedRect(QRectF(2, 14, kWidth - 4, 15), 7.5, 7.5);
        // Each frame moves the chevrons by 24 / 8 = 3 px, so a ninth frame would match frame 0 and
        // the loop has no visible jump.
        const qreal shift = nFrame * (qreal(kPitch) / kFrames);
        // n runs from -1 to 9, so a chevron enters at the start as another leaves the end. The
        // check below drops any within 4 px of the start or 10 px of the end.
        for (int n = -1; n < kWidth / kPitch + 2; ++n) {
            const qreal x = n * kPitch + shift; // position along the flow
            if (x < 4 || x > kWidth - 10)
                continue;
            // Brighter the nearer the display.
            const qreal closeness = x / kWidth;
            QColor colour = colours::accent;
            colour.setAlphaF(0.25 + 0.75 * closeness);
            // Leftward flow mirrors x and flips dir so the chevrons point left. closeness still
            // uses the unmirrored x, so brightness always grows along the flow: alpha is 0.25 at x
            // 0 and 0.625 at x 104.
            const qreal cx = bTowardsRight ? x : kWidth - x;
            const qreal dir = bTowardsRight ? 1 : -1;
            p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(cx - 3 * dir, 15.5), QPointF(cx + 3 * dir, 21.5), QPointF(cx - 3 * dir, 27.5)}));
        }
        p.end();
        frames.append({image, 8});
    }
    return frames;
}

} // namespace skin
