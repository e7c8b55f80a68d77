/*
 * Encodes a list of frames into a looping GIF89a image in memory and writes it to a file.
 * buildPalette reduces the colours of all frames together to one global table of at most 255
 * entries, which leaves an index free for transparency. encodeGif maps each pixel to an index,
 * compresses each frame with lzwCompress and wraps the result in the GIF blocks. BitWriter packs
 * the variable-width codes lowest bit first. An empty frame list, or frames with no opaque pixel,
 * give an empty result that writeGif reports as failure.
 */
#include "tools/skin/GifWriter.h"

#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace skin {
namespace {

constexpr int kMaxColours = 255; // one entry stays free for transparency

class BitWriter {
public:
    // Appends the low nBits of nCode above the bits already held and moves out whole bytes, lowest
    // first. m_nFill is below 8 between calls, so a 12-bit code cannot overflow the 64-bit buffer.
    void write(uint32_t nCode, int nBits)
    {
        m_nBuffer |= uint64_t(nCode) << m_nFill;
        m_nFill += nBits;
        while (m_nFill >= 8) {
            m_bytes.append(char(m_nBuffer & 0xFF));
            m_nBuffer >>= 8;
            m_nFill -= 8;
        }
    }
    // Flushes a last partial byte with its unused high bits zero and resets the bit buffer; the
    // returned array holds every byte written so far.
    QByteArray finish()
    {
        if (m_nFill > 0)
            m_bytes.append(char(m_nBuffer & 0xFF));
        m_nBuffer = 0;
        m_nFill = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    uint64_t m_nBuffer = 0;
    int m_nFill = 0;
};

// Two bytes, low first: 796 becomes 0x1C then 0x03.
void appendLE16(QByteArray &out, int nValue)
{
    out.append(char(nValue & 0xFF));
    out.append(char((nValue >> 8) & 0xFF));
}

// Reduces the colours to at most kMaxColours by dropping low bits until they fit;
// each bucket is represented by the mean of its members.
struct Palette {
    QList<QRgb> colours;
    QHash<QRgb, int> index; // bucket key -> palette entry
    QRgb keepMask = 0xFFFFFFFFu;
};

// Tries dropping 0 to 6 low bits of each channel and keeps the first level where the buckets fit
// kMaxColours. At nDrop 2 the channel mask is 0xFC, so red 0x37 falls into bucket 0x34. At nDrop 6
// two bits per channel remain, at most 64 buckets, so the loop returns by then.
Palette buildPalette(const QList<GifFrame> &frames)
{
    for (int nDrop = 0; nDrop <= 6; ++nDrop) {
        const QRgb keepMask = qRgb(0xFF << nDrop & 0xFF, 0xFF << nDrop & 0xFF, 0xFF << nDrop & 0xFF);
        QMap<QRgb, std::array<uint64_t, 4>> buckets; // ordered: deterministic palette
        for (const GifFrame &frame : frames) {
            const QImage image = frame.image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // Fully transparent pixels get no colour; any other pixel counts as opaque
                    // whatever its alpha.
                    if (qAlpha(line[x]) == 0)
                        continue;
                    auto &sum = buckets[(line[x] & keepMask) | 0xFF000000u];
                    sum[0] += qRed(line[x]);
                    sum[1] += qGreen(line[x]);
                    sum[2] += qBlue(line[x]);
                    sum[3] += 1;
                }
            }
        }
        // If every pixel is transparent there are no buckets, and the palette returned has no
        // colours.
        if (buckets.size() > kMaxColours)
            continue;
        Palette palette;
        for (auto it = buckets.cbegin(); it != buckets.cend(); ++it) {
            const auto &sum = it.value();
            palette.index.insert(it.key(), int(palette.colours.size()));
            // Each entry is the integer mean of the pixels in its bucket; the bucket key only
            // serves to find the entry again.
            palette.colours.append(qRgb(int(sum[0] / sum[3]), int(sum[1] / sum[3]), int(sum[2] / sum[3])));
        }
        palette.keepMask = keepMask;
        return palette;
    }
    return {};
}

} // namespace

// GIF LZW: codes start nMinCodeSize + 1 bits wide, clear is 2^nMinCodeSize and end is the code
// after it. With 8, clear is 256, end 257, and the first new string gets 258.
QByteArray lzwCompress(const QByteArray &indexes, int nMinCodeSize)
{
    const uint32_t nClear = 1u << nMinCodeSize;
    const uint32_t nEnd = nClear + 1;
    int nCodeSize = nMinCodeSize + 1;
    uint32_t nMaxCode = nEnd;
    std::unordered_map<uint32_t, uint32_t> dictionary; // (prefix << 8 | byte) -> code

    BitWriter bits;
    bits.write(nClear, nCodeSize);
    // Empty input still gives a complete stream: a clear code followed by end.
    if (indexes.isEmpty()) {
        bits.write(nEnd, nCodeSize);
        return bits.finish();
    }
    uint32_t nCurrent = uint8_t(indexes[0]);
    for (qsizetype n = 1; n < indexes.size(); ++n) {
        const uint32_t nNext = uint8_t(indexes[n]);
        const uint32_t nKey = (nCurrent << 8) | nNext;
        const auto found = dictionary.find(nKey);
        // The current string plus the next index is already known, so it is extended and reading
        // goes on.
        if (found != dictionary.end()) {
            nCurrent = found->second;
            continue;
        }
        bits.write(nCurrent, nCodeSize);
        dictionary.emplace(nKey, ++nMaxCode);
        // The width grows once a new code needs more bits: adding code 512 moves from 9 to 10
        // bits.
        if (nMaxCode >= (1u << nCodeSize))
            ++nCodeSize;
        // At 4095, the largest 12-bit code, a clear code resets the table and the code width, and
        // encoding starts over.
        if (nMaxCode == 4095) {
            bits.write(nClear, nCodeSize);
            dictionary.clear();
            nCodeSize = nMinCodeSize + 1;
            nMaxCode = nEnd;
        }
        nCurrent = nNext;
    }
    bits.write(nCurrent, nCodeSize);
    bits.write(nEnd, nCodeSize);
    return bits.finish();
}

QByteArray encodeGif(const QList<GifFrame> &frames)
{
    if (frames.isEmpty())
        return {};
    const QSize size = frames.first().image.size();
    const Palette palette = buildPalette(frames);
    if (palette.colours.isEmpty())
        return {};
    const QRgb keepMask = palette.keepMask;
    // The transparent index is the slot just after the palette, at most 255, so it never collides
    // with a colour.
    const int nTransparent = int(palette.colours.size());

    QByteArray out("GIF89a");
    appendLE16(out, size.width());
    appendLE16(out, size.height());
    out.append(char(0xF7)); // global table of 256 entries, 8 bits per primary
    out.append(char(0));
    out.append(char(0));
    // The table always has 256 entries; entries past the palette are black.
    for (int n = 0; n < 256; ++n) {
        const QRgb colour = n < palette.colours.size() ? palette.colours[n] : qRgb(0, 0, 0);
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    appendLE16(out, 0);
    out.append(char(0));

    for (const GifFrame &frame : frames) {
        const QImage image = frame.image.convertToFormat(QImage::Format_ARGB32);
        QByteArray indexes;
        indexes.reserve(qsizetype(size.width()) * size.height());
        bool bHasTransparent = false;
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                if (qAlpha(line[x]) == 0) {
                    indexes.append(char(nTransparent));
                    bHasTransparent = true;
                } else {
                    // The key is formed exactly as in buildPalette, with the same mask, so it
                    // finds the bucket the pixel was counted in.
                    indexes.append(char(palette.index.value((line[x] & keepMask) | 0xFF000000u)));
                }
            }
        }
        // Graphic control: restore to background between frames, optional transparency.
        out.append("\x21\xF9\x04", 3);
        // The packed byte holds disposal method 2 in bits 2 to 4 and the transparency flag in bit
        // 0.
        out.append(char((2 << 2) | (bHasTransparent ? 1 : 0)));
        appendLE16(out, frame.nDelayCs);
        out.append(char(bHasTransparent ? nTransparent : 0));
        out.append(char(0));
        // Image descriptor covering the whole screen, no local table.
        out.append(char(0x2C));
        appendLE16(out, 0);
        appendLE16(out, 0);
        appendLE16(out, size.width());
        appendLE16(out, size.height());
        out.append(char(0));
        // LZW minimum code size of 8, since indexes span the whole 256-entry table.
        out.append(char(8));
        const QByteArray data = lzwCompress(indexes, 8);
        // Compressed data goes out in sub-blocks of at most 255 bytes, each led by its length: 600
        // bytes become 255, 255 and 90. The zero byte after them ends the frame.
        for (qsizetype nPos = 0; nPos < data.size(); nPos += 255) {
            const qsizetype nChunk = std::min<qsizetype>(255, data.size() - nPos);
            out.append(char(nChunk));
            out.append(data.constData() + nPos, nChunk);
        }
        out.append(char(0));
    }
    // The GIF trailer ends the file.
    out.append(char(0x3B));
    return out;
}

bool writeGif(const QString &szPath, const QList<GifFrame> &frames)
{
    const QByteArray data = encodeGif(frames);
    if (data.isEmpty())
        return false;
    QFile file(szPath);
    // Returns true only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace skin
