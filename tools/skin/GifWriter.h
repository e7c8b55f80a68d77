// A small GIF89a writer: one global palette (at most 256 colours, one of them optionally
// transparent), LZW-compressed frames and the looping extension. Qt reads GIF but cannot
// write it, and the animations of the skin are GIFs.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace skin {

struct GifFrame {
    QImage image;        // every frame has the animation's size
    int nDelayCs = 10;   // display time in hundredths of a second
};

// Encodes the frames as a looping animation. Fully transparent pixels (alpha 0) use a
// reserved transparent palette entry; other pixels are treated as opaque.
QByteArray encodeGif(const QList<GifFrame> &frames);

// LZW data of one frame's palette indexes, as GIF packs it (without the sub-block framing).
QByteArray lzwCompress(const QByteArray &indexes, int nMinCodeSize);

bool writeGif(const QString &szPath, const QList<GifFrame> &frames);

} // namespace skin
