// Every embedded skin image exists at the size its window lays it out for, masks are
// pure black and white, the animations play, and the GIF writer's output decodes to
// exactly the pixels it was given.

#include "tools/skin/GifWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QTest>
#include <QTranslator>

// Checks the embedded skin images, the branding files read from the source tree, the GIF writer
// and the translation catalogues.
class TestSkinResources : public QObject {
    Q_OBJECT

private slots:
    void imageSizes_data();
    void imageSizes();
    void bitmapsAre24Bit();
    void titleButtonGlyphsAreLegible_data();
    void titleButtonGlyphsAreLegible();
    void masksArePureBlackAndWhite_data();
    void masksArePureBlackAndWhite();
    void brandingFiles_data();
    void brandingFiles();
    void animationsPlay_data();
    void animationsPlay();
    void gifRoundTrip_data();
    void gifRoundTrip();
    void translationsEmbedded();

private:
    static QString brandingDir();
};

namespace {

// Name and pixel size of one image in the :/Images resource prefix.
struct Expected {
    const char *name;
    int nWidth;
    int nHeight;
};

// One line per embedded image: name, width, height.
const Expected st_images[] = {
    {"RaidGUI.bmp", 796, 575}, {"RaidGUI_mask.bmp", 796, 575}, {"subpage_bg.bmp", 609, 391},
    {"about_normal.bmp", 30, 30}, {"about_click.bmp", 30, 30}, {"about_rollover.bmp", 30, 30},
    {"mute_normal.bmp", 30, 30}, {"mute_click.bmp", 30, 30}, {"mute_rollover.bmp", 30, 30},
    {"mini_normal.bmp", 20, 20}, {"mini_click.bmp", 20, 20}, {"mini_rollover.bmp", 20, 20},
    {"close_normal.bmp", 20, 20}, {"close_click.bmp", 20, 20}, {"close_rollover.bmp", 20, 20},
    {"RaidST_normal.bmp", 101, 66}, {"RaidST_click.bmp", 101, 66}, {"RaidST_rollover.bmp", 101, 66},
    {"Event_normal.bmp", 101, 66}, {"Event_click.bmp", 101, 66}, {"Event_rollover.bmp", 101, 66},
    {"Config_normal.bmp", 101, 66}, {"Config_click.bmp", 101, 66}, {"Config_rollover.bmp", 101, 66},
    {"Mail_normal.bmp", 101, 66}, {"Mail_click.bmp", 101, 66}, {"Mail_rollover.bmp", 101, 66},
    {"AdvConfig_normal.bmp", 101, 66}, {"AdvConfig_click.bmp", 101, 66}, {"AdvConfig_rollover.bmp", 101, 66},
    {"Firmware_normal.bmp", 101, 66}, {"Firmware_click.bmp", 101, 66}, {"Firmware_rollover.bmp", 101, 66},
    {"TabButton_mask.bmp", 101, 66},
    {"AdvRaidST_normal.bmp", 101, 66}, {"AdvRaidST_click.bmp", 101, 66}, {"AdvRaidST_rollover.bmp", 101, 66},
    {"ButtonBackup_normal.bmp", 101, 66}, {"ButtonBackup_click.bmp", 101, 66}, {"ButtonBackup_rollover.bmp", 101, 66},
    {"SysInfo_normal.bmp", 101, 66}, {"SysInfo_click.bmp", 101, 66}, {"SysInfo_rollover.bmp", 101, 66},
    {"Misc_normal.bmp", 101, 66}, {"Misc_click.bmp", 101, 66}, {"Misc_rollover.bmp", 101, 66},
    {"Basic_normal.bmp", 33, 147}, {"Basic_click.bmp", 33, 147}, {"Basic_rollover.bmp", 33, 147},
    {"Advanced_normal.bmp", 33, 173}, {"Advanced_click.bmp", 33, 173}, {"Advanced_rollover.bmp", 33, 173},
    {"tray_about.png", 16, 16}, {"tray_show.png", 16, 16}, {"tray_close.png", 16, 16}, {"Exit.png", 32, 32},
    {"aboutGUI.bmp", 381, 344}, {"aboutGUI_mask.bmp", 381, 343}, {"aboutTitle.bmp", 111, 112},
    {"ok_normal.bmp", 35, 31}, {"ok_click.bmp", 35, 31}, {"ok_rollover.bmp", 35, 31},
    {"messageGUI.bmp", 335, 264}, {"messageGUI_mask.bmp", 335, 264},
    {"button_normal.bmp", 59, 20}, {"button_click.bmp", 59, 20}, {"button_rollover.bmp", 59, 20},
    {"msgTitle_info.bmp", 114, 32}, {"msgTitle_warning.bmp", 114, 32}, {"msgTitle_error.bmp", 114, 32},
    {"message_info.bmp", 229, 45}, {"message_warning.bmp", 229, 45}, {"message_error.bmp", 229, 45},
    {"AdvInfoGUI.bmp", 541, 392}, {"AdvInfoGUI_mask.bmp", 541, 392},
    {"AdvInfoButton_normal.bmp", 59, 20}, {"AdvInfoButton_click.bmp", 59, 20}, {"AdvInfoButton_rollover.bmp", 59, 20},
    {"Controller.png", 32, 32}, {"NormalRaid.png", 32, 32}, {"AbnormalRaid.png", 32, 32},
    {"NormalDisk.png", 32, 32}, {"AbnormalDisk.png", 32, 32}, {"Info.png", 32, 32},
    {"AdvancedInfo.png", 32, 32}, {"Delete.png", 32, 32},
    {"Error.png", 32, 32}, {"Warning.png", 32, 32}, {"selectEvents_normal.png", 32, 32},
    {"clearEvents_normal.png", 32, 32},
    {"splitter.bmp", 9, 334}, {"green_tab.bmp", 13, 14},
};

// Builds an ARGB32 test frame. The colour depends only on v, which lies in 0 to 239, so a frame
// uses at most 240 opaque colours, plus fully transparent holes where (x+y+seed) % 11 == 0 when
// bHoles is set. This fits a 256-entry GIF palette, so an exact round trip is possible. Example:
// x=1, y=2, seed=0 gives v = 7+26+0+2 = 35 and the colour (35,105,220).
QImage frame(int nWidth, int nHeight, int nSeed, bool bHoles)
{
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            // A few hundred distinct colours in a pattern LZW cannot shrink to nothing.
            const int v = (x * 7 + y * 13 + nSeed * 31 + (x * y) % 17) % 240;
            const bool bHole = bHoles && (x + y + nSeed) % 11 == 0;
            image.setPixel(x, y, bHole ? qRgba(0, 0, 0, 0) : qRgb(v, (v * 3) % 256, 255 - v));
        }
    return image;
}

} // namespace

QString TestSkinResources::brandingDir()
{
    // Branding files are read from the source tree, found through an environment variable, rather
    // than from resources.
    return qEnvironmentVariable("RAIDWARDEN_SOURCE_DIR") + QStringLiteral("/resources/branding/");
}

void TestSkinResources::imageSizes_data()
{
    // Each row is named after its file and holds the resource path and the expected size.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (const Expected &image : st_images)
        QTest::newRow(image.name) << QStringLiteral(":/Images/%1").arg(QLatin1String(image.name))
                                  << QSize(image.nWidth, image.nHeight);
}

void TestSkinResources::imageSizes()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    // PNGs must carry an alpha channel; BMPs are only checked for size.
    if (path.endsWith(QLatin1String(".png")))
        QVERIFY(image.hasAlphaChannel());
}

void TestSkinResources::bitmapsAre24Bit()
{
    // Pins the table at 92 entries, so adding or removing an image also means updating this count.
    QCOMPARE(int(std::size(st_images)), 92);
    for (const Expected &image : st_images) {
        const QString szName = QLatin1String(image.name);
        if (!szName.endsWith(QLatin1String(".bmp")))
            continue;
        QFile file(QStringLiteral(":/Images/") + szName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // 30 bytes cover the 14-byte BMP file header and the info header up to its bits-per-pixel
        // field, which sits at offset 28.
        const QByteArray header = file.read(30);
        QVERIFY2(header.startsWith("BM"), image.name);
        // That field is 16-bit little-endian: the low byte comes first.
        const int nBits = uint8_t(header[28]) | (uint8_t(header[29]) << 8);
        QVERIFY2(nBits == 24, image.name);
    }
}

void TestSkinResources::titleButtonGlyphsAreLegible_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bCross");
    // Six rows in all, minimise and close for each of the three states; only close expects a
    // cross.
    for (const char *szState : {"normal", "rollover", "click"}) {
        QTest::newRow(qPrintable(QStringLiteral("mini_%1").arg(QLatin1String(szState))))
            << QStringLiteral("mini_%1.bmp").arg(QLatin1String(szState)) << false;
        QTest::newRow(qPrintable(QStringLiteral("close_%1").arg(QLatin1String(szState))))
            << QStringLiteral("close_%1.bmp").arg(QLatin1String(szState)) << true;
    }
}

// The 20-pixel minimise and close buttons: the glyph is bright ink on the button's face
// and spans most of it, a dash across and a cross across and down.
void TestSkinResources::titleButtonGlyphsAreLegible()
{
    QFETCH(QString, name);
    QFETCH(bool, bCross);
    const QImage image(QStringLiteral(":/Images/") + name);
    QVERIFY(!image.isNull());
    // The face brightness is sampled at (10,3) and serves as the baseline for ink.
    const int nFace = qGray(image.pixel(10, 3)); // inside the disc, above the glyph
    QRect ink;
    // Scans the inner 14×14 square (3 to 16 on each axis). A pixel counts as ink when it is bright
    // (gray 200 or more) and at least 100 brighter than the face, and the QRect union grows to its
    // bounding box.
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 17; ++x)
            if (qGray(image.pixel(x, y)) >= 200 && qGray(image.pixel(x, y)) - nFace >= 100)
                ink |= QRect(x, y, 1, 1);
    // Both glyphs must span at least 7 of the 20 pixels across.
    QVERIFY2(ink.width() >= 7, qPrintable(QStringLiteral("ink %1 px wide").arg(ink.width())));
    if (bCross)
        QVERIFY2(ink.height() >= 7, qPrintable(QStringLiteral("ink %1 px high").arg(ink.height())));
    else
        QVERIFY2(ink.height() <= 3 && qAbs(ink.center().y() - 10) <= 1, "the dash lies across the middle");
}

void TestSkinResources::masksArePureBlackAndWhite_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QPoint>("inside");
    // Each inside point lies near the middle of its mask.
    QTest::newRow("main") << ":/Images/RaidGUI_mask.bmp" << QPoint(400, 300);
    QTest::newRow("tab") << ":/Images/TabButton_mask.bmp" << QPoint(50, 33);
    QTest::newRow("about") << ":/Images/aboutGUI_mask.bmp" << QPoint(190, 170);
    QTest::newRow("message") << ":/Images/messageGUI_mask.bmp" << QPoint(167, 132);
    QTest::newRow("popup") << ":/Images/AdvInfoGUI_mask.bmp" << QPoint(270, 196);
}

void TestSkinResources::masksArePureBlackAndWhite()
{
    QFETCH(QString, path);
    QFETCH(QPoint, inside);
    // Converting to RGB32 makes pixel() comparable whatever format the file decodes to; the alpha
    // byte is then masked off with 0xFFFFFF.
    const QImage mask = QImage(path).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!mask.isNull());
    int nBlack = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb pixel = mask.pixel(x, y) & 0xFFFFFF;
            QVERIFY2(pixel == 0 || pixel == 0xFFFFFF, qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
            nBlack += pixel == 0;
        }
    // The middle is black and the corner white, so black marks the shown area of a window.
    QCOMPARE(mask.pixel(inside) & 0xFFFFFF, 0u);
    // The corners are cut away: every skinned window has rounded or shaped edges.
    QCOMPARE(mask.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // More than half of each mask must be black, so no mask is mostly cut away.
    QVERIFY(nBlack > mask.width() * mask.height() / 2);
}

void TestSkinResources::brandingFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // aboutTitle.bmp is checked here as well as in the resource table, with the same 111×112 size.
    QTest::newRow("aboutTitle") << "aboutTitle.bmp" << QSize(111, 112);
    QTest::newRow("title") << "RaidAPTitle.bmp" << QSize(264, 48);
    QTest::newRow("company") << "Company.bmp" << QSize(24, 200);
    QTest::newRow("logo") << "Raidlogo.png" << QSize(64, 64);
}

void TestSkinResources::brandingFiles()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image(brandingDir() + name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
}

void TestSkinResources::animationsPlay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("center") << "center.gif" << QSize(164, 48);
    QTest::newRow("speed_left") << "speed_left.gif" << QSize(208, 43);
    QTest::newRow("speed_right") << "speed_right.gif" << QSize(208, 43);
}

void TestSkinResources::animationsPlay()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    // Each animation is loaded from the branding directory, not from resources.
    QMovie movie(brandingDir() + name);
    QVERIFY(movie.isValid());
    QVERIFY(movie.frameCount() > 1);
    // QMovie reports -1 for an animation that loops for ever.
    QCOMPARE(movie.loopCount(), -1); // loops for ever
    QImage first;
    bool bChanges = false;
    // Every frame must have the expected size, and at least one must differ from the first, so a
    // still image saved as a multi-frame GIF fails.
    for (int n = 0; n < movie.frameCount(); ++n) {
        QVERIFY(movie.jumpToFrame(n));
        const QImage image = movie.currentImage();
        QCOMPARE(image.size(), size);
        if (n == 0)
            first = image;
        else
            bChanges |= image != first;
    }
    QVERIFY(bChanges);
}

void TestSkinResources::gifRoundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("holes");
    // A 1×1 frame is the smallest input; 37×5 gives an odd width.
    QTest::newRow("tiny") << 1 << 1 << false;
    QTest::newRow("odd size") << 37 << 5 << false;
    // Large enough that the code table fills up and is cleared several times.
    QTest::newRow("table resets") << 300 << 200 << false;
    QTest::newRow("transparent pixels") << 64 << 40 << true;
}

void TestSkinResources::gifRoundTrip()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, holes);
    QList<skin::GifFrame> frames;
    for (int n = 0; n < 3; ++n)
        frames.append({frame(width, height, n, holes), 7});
    QByteArray data = skin::encodeGif(frames);
    QVERIFY(data.startsWith("GIF89a"));
    // Walk the block structure: one graphic control per frame, each with the 7/100 s delay.
    QList<int> delays;
    // Skips the 6-byte signature, the 7-byte logical screen descriptor and a 768-byte global
    // colour table (256 entries of 3 bytes). This assumes the writer always emits a full 256-entry
    // table.
    qsizetype nAt = 6 + 7 + 768;
    // Every sub-block starts with its length byte, and a zero byte ends the chain. For the bytes
    // 03 a b c 00, nAt moves 4 to reach the 00 and then 1 past it.
    auto skipSubBlocks = [&] {
        while (nAt < data.size() && data[nAt] != 0)
            nAt += 1 + uint8_t(data[nAt]);
        ++nAt;
    };
    // 0x3B is the GIF trailer, so reaching it ends the walk.
    while (nAt < data.size() && uint8_t(data[nAt]) != 0x3B) {
        // 0x21 starts an extension, and the label 0xF9 marks a graphic control block. Its delay is
        // the little-endian pair at offsets 4 and 5, after the introducer, the label, the block
        // size and the packed byte.
        if (uint8_t(data[nAt]) == 0x21) {
            if (uint8_t(data[nAt + 1]) == 0xF9)
                delays.append(uint8_t(data[nAt + 4]) | (uint8_t(data[nAt + 5]) << 8));
            // Steps over the introducer and the label. The block's data and its terminator are
            // then skipped as sub-blocks.
            nAt += 2;
            skipSubBlocks();
        } else {
            // Anything that is not an extension must be an image descriptor. It is 10 bytes with
            // its separator, plus the LZW minimum code size, and no local colour table is
            // expected.
            QCOMPARE(uint8_t(data[nAt]), uint8_t(0x2C));
            nAt += 10 + 1; // descriptor, then the LZW code size
            skipSubBlocks();
        }
    }
    // The trailer must be the last byte of the file, with nothing after it.
    QCOMPARE(nAt, data.size() - 1); // the trailer ends the file
    QCOMPARE(delays, QList<int>({7, 7, 7}));
    QBuffer buffer(&data);
    QMovie movie(&buffer, "gif");
    QVERIFY(movie.isValid());
    QCOMPARE(movie.frameCount(), 3);
    for (int n = 0; n < 3; ++n) {
        QVERIFY(movie.jumpToFrame(n));
        // Converted to ARGB32 so decoded pixels compare directly with the ARGB32 source frames.
        const QImage decoded = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
        const QImage &source = frames[n].image;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb want = source.pixel(x, y);
                const QRgb got = decoded.pixel(x, y);
                // The colour behind a transparent pixel is not kept, so only its alpha is checked;
                // opaque pixels must match exactly.
                if (qAlpha(want) == 0)
                    QVERIFY2(qAlpha(got) == 0, qPrintable(QStringLiteral("frame %1 (%2,%3)").arg(n).arg(x).arg(y)));
                else
                    QVERIFY2(got == want, qPrintable(QStringLiteral("frame %1 (%2,%3)").arg(n).arg(x).arg(y)));
            }
    }
}

void TestSkinResources::translationsEmbedded()
{
    // All four catalogues must be embedded and must load.
    for (const char *language : {"en", "ja", "zh_CN", "zh_TW"}) {
        const QString szPath = QStringLiteral(":/translations/KirsaRaidMgr_%1.qm").arg(QLatin1String(language));
        QVERIFY2(QFile::exists(szPath), qPrintable(szPath));
        QTranslator translator;
        QVERIFY2(translator.load(szPath), qPrintable(szPath));
    }
    QTranslator japanese;
    QVERIFY(japanese.load(QStringLiteral(":/translations/KirsaRaidMgr_ja.qm")));
    // A real translation must exist for this context and source, and it must differ from the
    // source text.
    const QString szOk = japanese.translate("CKirsaRaidAPI", "OK button");
    QVERIFY(!szOk.isEmpty());
    QVERIFY(szOk != QLatin1String("OK button"));
    // The About window's texts stay out of every catalogue.
    QVERIFY(japanese.translate("AboutWindow", "OK button").isEmpty());
}

QTEST_MAIN(TestSkinResources)
#include "tst_SkinResources.moc"
