// Shows the skinned windows that exist so far and writes a PNG of each into a folder:
// the main window's skin with its buttons, tabs, branding and animations, one message
// window of each kind, and the About window. Used by scripts/screenshots for review.
//
// Usage: raidwarden-gallery <output folder> [branding folder]

#include "shell/AboutWindow.h"
#include "shell/DiskChart.h"
#include "shell/MessageWindow.h"
#include "shell/ShapedButton.h"
#include "shell/SkinButton.h"
#include "shell/WindowFonts.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Pixels outside the window's mask are not part of the window: leave them transparent.
bool saveWindow(QWidget &window, const QString &szPath)
{
    // ARGB32 gives the grabbed copy an alpha channel, so pixels outside the mask can be made
    // transparent.
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRegion shape = window.mask();
    // An empty region means the window has no mask and every pixel is kept; otherwise each pixel
    // is tested against the region.
    if (!shape.isEmpty()) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!shape.contains(QPoint(x, y)))
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    // A failure is reported and returned rather than ending the run, so main still saves the other
    // pictures.
    const bool bSaved = image.save(szPath, "PNG");
    if (!bSaved)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(szPath));
    return bSaved;
}

// The main window's skin as the shell lays it out, with a few chart tiles on the page.
class SkinPreview : public QWidget {
public:
    // bRebuilding picks the rebuild display with the two speed animations instead of the centre
    // animation. bAdvanced picks the lit mode button and which three tabs are shown.
    SkinPreview(const QString &szBrandingDir, bool bRebuilding, bool bAdvanced)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        // This is a reference into the image cache, which keeps each pixmap at a fixed address for
        // the life of the preview.
        const QPixmap &background = image(QStringLiteral("RaidGUI.bmp"));
        setMask(QBitmap::fromImage(image(QStringLiteral("RaidGUI_mask.bmp")).toImage(), Qt::MonoOnly | Qt::ThresholdDither));
        QPalette palette = this->palette();
        // The background goes in as the palette's background brush, so the widget paints the skin
        // behind its children.
        palette.setBrush(QPalette::All, backgroundRole(), QBrush(background));
        setPalette(palette);
        resize(background.size());
        const int W = background.width();
        const int H = background.height();

        struct Place { const char *stem; int x; int y; };
        // Positions follow the background's width: with W = 796, close lands at 617, about at 726
        // and mute at 691, the spots given in layout.
        const Place buttons[] = {
            {"mini", 197, 11}, {"close", W - 179, 11}, {"about", W - 70, 64}, {"mute", W - 30 - 75, 64},
        };
        for (const Place &place : buttons) {
            auto *button = new SkinButton(this);
            // Faces are looked up by stem and state, for example close_rollover.bmp, and the
            // button receives the addresses of the cached pixmaps.
            button->setPixmaps(&image(face(place.stem, "normal")), &image(face(place.stem, "click")),
                               &image(face(place.stem, "rollover")));
            button->setGeometry(QRect(QPoint(place.x, place.y), image(face(place.stem, "normal")).size()));
        }

        auto *basic = new SkinButton(&image(face("Basic", "normal")), &image(face("Basic", "click")),
                                     &image(face("Basic", "rollover")), QString(), 100, true, this);
        // The button of the current mode is passed true to UpdateIcon and the other false.
        basic->setGeometry(QRect(QPoint(0, 115), image(face("Basic", "normal")).size()));
        basic->UpdateIcon(!bAdvanced);
        auto *advanced = new SkinButton(&image(face("Advanced", "normal")), &image(face("Advanced", "click")),
                                        &image(face("Advanced", "rollover")), QString(), 101, true, this);
        advanced->setGeometry(QRect(QPoint(0, 290), image(face("Advanced", "normal")).size()));
        advanced->UpdateIcon(bAdvanced);

        const char *basicTabs[] = {"RaidST", "Event", "Config"};
        const char *advancedTabs[] = {"Mail", "AdvConfig", "Firmware"};
        const char *const *tabs = bAdvanced ? advancedTabs : basicTabs;
        for (int n = 0; n < 3; ++n) {
            // Basic tabs are created with numbers 10 to 12 and advanced tabs with 51 to 53.
            auto *tab = new ShapedButton(&image(face(tabs[n], "normal")), &image(face(tabs[n], "click")),
                                         &image(face(tabs[n], "rollover")), &image(QStringLiteral("TabButton_mask.bmp")),
                                         (bAdvanced ? 51 : 10) + n, this);
            // Tabs are stacked 66 pixels apart, the height of a tab face, with tops at 118, 184
            // and 250.
            tab->move(46, 118 + 66 * n);
            if (n == 0)
                tab->UpdateIcon(true);
        }

        // Branding images come from the branding folder, not from the resources. A file that fails
        // to load gives a null pixmap and a label of zero size.
        addLabel(QPixmap(szBrandingDir + QStringLiteral("/RaidAPTitle.bmp")), QPoint(266, 32));
        addLabel(QPixmap(szBrandingDir + QStringLiteral("/Company.bmp")), QPoint(W - 32, 79));
        if (bRebuilding) {
            // The rebuild state: data lanes running and the status text on the display.
            addMovie(szBrandingDir + QStringLiteral("/speed_left.gif"), QRect(105, H - 71, 208, 43));
            addMovie(szBrandingDir + QStringLiteral("/speed_right.gif"), QRect(W - 303, H - 71, 208, 43));
            auto *status = new QLabel(this);
            status->setFont(windowfonts::verdana(8, true));
            status->setWordWrap(true);
            status->setAlignment(Qt::AlignCenter);
            status->setText(QStringLiteral("<font color=blue>Rebuilding RAID 5<br>Controller1, P2<br>Disk4 (45%)</font>"));
            // With W = 796 and H = 575, the status box starts at (328, 508) over the display.
            status->setGeometry(W / 2 - 70, H - 67, 155, 50);
        } else {
            // With W = 796 and H = 575, this places the centre movie at (323, 512).
            addMovie(szBrandingDir + QStringLiteral("/center.gif"), QRect(W / 2 - 75, H - 63, 164, 48));
        }

        // A sample capacity bar: one disk divided into RAID areas, as the pages draw them.
        const QColor areaColours[] = {QColor("orange"), QColor("lightpink"), QColor("mediumslateblue")};
        const int widths[] = {180, 120, 90};
        // Tiles run from x 170 with 6-pixel gaps, starting at 170, 356 and 482, labelled RAID 5,
        // RAID 1 and RAID 2.
        int x = 170;
        for (int n = 0; n < 3; ++n) {
            auto *tile = new DiskChart(QColor(0xee, 0xf2, 0xf6), this);
            tile->setGeometry(x, 140, widths[n], 44);
            tile->setShape(DiskChart::RoundedRect, QRect(1, 1, widths[n] - 2, 42), false);
            tile->setBrush(QBrush(areaColours[n]), false);
            tile->setText(QStringLiteral("RAID %1").arg(n == 0 ? 5 : n), true);
            x += widths[n] + 6;
        }
        auto *pie = new DiskChart(QColor(0xee, 0xf2, 0xf6), this);
        pie->setGeometry(600, 210, 120, 120);
        const int starts[] = {90, 210, 300};
        const int spans[] = {120, 90, 150};
        const QBrush brushes[] = {QBrush(areaColours[0]), QBrush(areaColours[1]), QBrush(QColor("slategray"))};
        // Each slice starts where the last ends: 90 + 120 = 210, 210 + 90 = 300, 300 + 150 = 450,
        // which is back at 90 after a full 360.
        pie->setPieAngle(starts, spans, brushes, 3, false);
        pie->setShape(DiskChart::Pie, QRect(10, 10, 100, 100), true);
    }

private:
    // Builds a resource name from a stem and a state, for example face("mini", "click") gives
    // mini_click.bmp.
    static QString face(const char *stem, const char *state)
    {
        return QStringLiteral("%1_%2.bmp").arg(QLatin1String(stem), QLatin1String(state));
    }
    // Loads a resource image on first use and returns the cached one after that. unique_ptr keeps
    // each pixmap at a fixed address, so references and pointers handed out earlier stay valid as
    // the vector grows.
    QPixmap &image(const QString &szName)
    {
        for (auto &entry : m_images)
            if (entry.first == szName)
                return *entry.second;
        m_images.emplace_back(szName, std::make_unique<QPixmap>(QStringLiteral(":/Images/") + szName));
        return *m_images.back().second;
    }
    void addLabel(const QPixmap &pixmap, const QPoint &at)
    {
        auto *label = new QLabel(this);
        label->setPixmap(pixmap);
        label->setGeometry(QRect(at, pixmap.size()));
    }
    void addMovie(const QString &szPath, const QRect &geometry)
    {
        auto *label = new QLabel(this);
        // The movie is parented to the label, so it is deleted with it.
        auto *movie = new QMovie(szPath, QByteArray(), label);
        // A file that cannot be played is only reported; it does not make the run fail.
        if (!movie->isValid())
            std::fprintf(stderr, "cannot play %s\n", qPrintable(szPath));
        label->setMovie(movie);
        movie->start();
        // Frame 2 is shown so the saved picture comes from inside the animation rather than its
        // opening frame.
        movie->jumpToFrame(2);
        label->setGeometry(geometry);
    }

    std::vector<std::pair<QString, std::unique_ptr<QPixmap>>> m_images;
};

// Every small embedded image side by side on a neutral ground, for a close look.
bool saveContactSheet(const QString &szPath)
{
    // The names are sorted, so the sheet is laid out the same on every run.
    QStringList names = QDir(QStringLiteral(":/Images")).entryList(QDir::Files, QDir::Name);
    QImage sheet(900, 640, QImage::Format_ARGB32);
    sheet.fill(QColor(0x80, 0x88, 0x90));
    QPainter painter(&sheet);
    int x = 8, y = 8, nRowHeight = 0;
    for (const QString &szName : names) {
        const QImage image(QStringLiteral(":/Images/") + szName);
        if (image.width() > 200 || image.height() > 200)
            continue;
        // A new row starts when an image would cross the 8-pixel right margin; each row is as tall
        // as its tallest image.
        if (x + image.width() > sheet.width() - 8) {
            x = 8;
            y += nRowHeight + 8;
            nRowHeight = 0;
        }
        painter.drawImage(x, y, image);
        x += image.width() + 8;
        nRowHeight = std::max(nRowHeight, image.height());
    }
    painter.end();
    // The sheet is cropped to the rows used plus an 8-pixel margin, and never to more than its 640
    // pixels.
    return sheet.copy(0, 0, sheet.width(), std::min(sheet.height(), y + nRowHeight + 8)).save(szPath, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication comes first: widgets need it, and it removes Qt's own options from argc and
    // argv before they are checked.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [branding folder]\n", argv[0]);
        // Exit code 2 means wrong usage, and 1 means some file could not be created or written.
        return 2;
    }
    windowfonts::install(QStringLiteral("en"));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const QString szBranding = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // Each result is ANDed into bOk, so one failure does not stop the remaining pictures.
    bool bOk = true;
    SkinPreview preview(szBranding, false, false);
    preview.show();
    bOk &= saveWindow(preview, out.filePath(QStringLiteral("main-window-skin.png")));
    SkinPreview rebuilding(szBranding, true, true);
    rebuilding.show();
    bOk &= saveWindow(rebuilding, out.filePath(QStringLiteral("main-window-advanced-rebuilding.png")));

    // The skin of the SMART and sensor pop-ups with its OK button.
    QWidget popup(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPixmap popupBackground(QStringLiteral(":/Images/AdvInfoGUI.bmp"));
    QPixmap popupButton[3] = {QPixmap(QStringLiteral(":/Images/AdvInfoButton_normal.bmp")),
                              QPixmap(QStringLiteral(":/Images/AdvInfoButton_click.bmp")),
                              QPixmap(QStringLiteral(":/Images/AdvInfoButton_rollover.bmp"))};
    // The pop-up uses the same mask and background-brush setup as SkinPreview, with its own
    // images.
    popup.setMask(QBitmap::fromImage(QImage(QStringLiteral(":/Images/AdvInfoGUI_mask.bmp")), Qt::MonoOnly | Qt::ThresholdDither));
    QPalette popupPalette = popup.palette();
    popupPalette.setBrush(QPalette::All, popup.backgroundRole(), QBrush(popupBackground));
    popup.setPalette(popupPalette);
    popup.resize(popupBackground.size());
    auto *popupTitle = new QLabel(QStringLiteral("<font face=Verdana color=blue>SMART Information</font>"), &popup);
    popupTitle->setGeometry(90, 55, 400, 25);
    auto *popupOk = new SkinButton(&popup);
    popupOk->setPixmaps(&popupButton[0], &popupButton[1], &popupButton[2]);
    popupOk->setButtonText(QStringLiteral("OK"));
    // The OK button sits at the pop-up's OK spot in layout, 59 x 20 pixels.
    popupOk->setGeometry(241, 307, 59, 20);
    popup.show();
    bOk &= saveWindow(popup, out.filePath(QStringLiteral("popup-skin.png")));

    const char *kinds[] = {"information", "warning", "error"};
    const QString texts[] = {
        QStringLiteral("Controller1: RAID 5 (P1) was created."),
        QStringLiteral("Controller1: RAID 1 (P2) is running in degraded mode. Replace disk 2 soon."),
        QStringLiteral("Controller1: RAID 0 (P1) is broken. Data read/write fails."),
    };
    // nType 0, 1 and 2 give the information, warning and error windows, each saved under
    // kinds[nType].
    for (int nType = 0; nType < 3; ++nType) {
        MessageWindow window(texts[nType], nType, nullptr, false);
        window.show();
        bOk &= saveWindow(window, out.filePath(QStringLiteral("message-%1.png").arg(QLatin1String(kinds[nType]))));
    }

    // The contact sheet reads the embedded images directly and needs no window.
    bOk &= saveContactSheet(out.filePath(QStringLiteral("skin-parts.png")));

    AboutWindow about(AboutWindow::composeText(), nullptr, true, szBranding);
    about.show();
    bOk &= saveWindow(about, out.filePath(QStringLiteral("about-window.png")));
    return bOk ? 0 : 1;
}
