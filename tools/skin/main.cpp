// Paints the whole skin: every embedded image, the branding files of the application
// directory, the animations and the packaged icon. Output is deterministic, so the
// committed files only change when the drawing does.
//
// Usage: raidwarden-skin <source tree root>

#include "tools/skin/Artwork.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

using namespace skin;

namespace {

// Set by any failed write. The run still goes on, so every other file is painted, and main returns
// 1 at the end when this is set.
bool g_bFailed = false;

// The extension picks the format. A ".bmp" path gets RGB32 with no alpha and is written as BMP;
// anything else keeps alpha as ARGB32 and is written as PNG. So "Raidlogo.png" keeps transparency,
// while "RaidGUI_mask.bmp" loses its alpha channel.
void save(const QImage &image, const QString &szPath)
{
    const bool bBmp = szPath.endsWith(QLatin1String(".bmp"));
    const QImage out = bBmp ? image.convertToFormat(QImage::Format_RGB32)
                            : image.convertToFormat(QImage::Format_ARGB32);
    if (!out.save(szPath, bBmp ? "BMP" : "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(szPath));
        g_bFailed = true;
    }
}

// Writes the three states of one button as <stem>_normal.bmp, <stem>_click.bmp and
// <stem>_rollover.bmp. The directory is joined by plain concatenation, so szDir must end in a
// slash, as the paths built in main do.
void saveFaces(const ButtonFaces &faces, const QString &szDir, const QString &szStem)
{
    save(faces.normal, szDir + szStem + QStringLiteral("_normal.bmp"));
    save(faces.click, szDir + szStem + QStringLiteral("_click.bmp"));
    save(faces.rollover, szDir + szStem + QStringLiteral("_rollover.bmp"));
}

// A write failure is reported the same way as in save: a message on stderr and the shared failure
// flag.
void saveGif(const QList<GifFrame> &frames, const QString &szPath)
{
    if (!writeGif(szPath, frames)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(szPath));
        g_bFailed = true;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is built, because the platform plugin is chosen at construction.
    // This lets painting run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the argument check, so Qt first removes the options it recognises from argc and
    // argv. The count of 2 then means exactly one remaining argument.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source tree root>\n", argv[0]);
        // Exit code 2 marks a usage error, kept apart from 1, which means a file could not be
        // written.
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // The trailing slash lets every later path be made by appending a bare file name.
    const QString szImages = root.filePath(QStringLiteral("resources/Images")) + QLatin1Char('/');
    const QString szBranding = root.filePath(QStringLiteral("resources/branding")) + QLatin1Char('/');
    const QString szPackaging = root.filePath(QStringLiteral("packaging")) + QLatin1Char('/');
    // mkpath also creates missing parents and succeeds when the directory already exists. Its
    // result is not checked, so a directory that cannot be made shows up later as write failures
    // from save.
    for (const QString &szDir : {szImages, szBranding, szPackaging})
        QDir().mkpath(szDir);

    // Main window.
    const WindowSkin main = mainWindowSkin();
    // This background is also handed to the button and title painters below, each together with a
    // layout constant.
    save(main.background, szImages + QStringLiteral("RaidGUI.bmp"));
    save(main.mask, szImages + QStringLiteral("RaidGUI_mask.bmp"));
    save(pageBackground(), szImages + QStringLiteral("subpage_bg.bmp"));
    saveFaces(roundButton(main.background, layout::kAbout, 30, RoundGlyph::About), szImages, QStringLiteral("about"));
    saveFaces(roundButton(main.background, layout::kMute, 30, RoundGlyph::Mute), szImages, QStringLiteral("mute"));
    saveFaces(roundButton(main.background, layout::kMinimize, 20, RoundGlyph::Minimize), szImages, QStringLiteral("mini"));
    saveFaces(roundButton(main.background, layout::kClose, 20, RoundGlyph::Close), szImages, QStringLiteral("close"));
    saveFaces(modeButton(main.background, layout::kBasicMode, QSize(33, 147), false), szImages, QStringLiteral("Basic"));
    saveFaces(modeButton(main.background, layout::kAdvancedMode, QSize(33, 173), true), szImages, QStringLiteral("Advanced"));

    // Each stem becomes three file names through saveFaces. For example, "RaidST" gives
    // RaidST_normal.bmp, RaidST_click.bmp and RaidST_rollover.bmp.
    const struct { const char *stem; TabArt art; } tabs[] = {
        {"RaidST", TabArt::RaidInfo}, {"Event", TabArt::EventLog}, {"Config", TabArt::Config},
        {"Mail", TabArt::Mail}, {"AdvConfig", TabArt::AdvConfig}, {"Firmware", TabArt::Firmware},
        {"AdvRaidST", TabArt::AdvRaidInfo}, {"ButtonBackup", TabArt::ButtonBackup},
        {"SysInfo", TabArt::SysInfo}, {"Misc", TabArt::Misc},
    };
    for (const auto &tab : tabs)
        saveFaces(tabButton(tab.art), szImages, QString::fromLatin1(tab.stem));
    // A single mask is written for all ten tab buttons.
    save(tabMask(), szImages + QStringLiteral("TabButton_mask.bmp"));

    // Message window.
    const WindowSkin message = messageWindowSkin();
    save(message.background, szImages + QStringLiteral("messageGUI.bmp"));
    save(message.mask, szImages + QStringLiteral("messageGUI_mask.bmp"));
    saveFaces(textButton(message.background, layout::kMessageOk, QSize(59, 20)), szImages, QStringLiteral("button"));
    const char *kinds[] = {"info", "warning", "error"};
    // nType 0 to 2 indexes kinds and also goes to the painters. For example, nType 1 writes
    // msgTitle_warning.bmp and message_warning.bmp.
    for (int nType = 0; nType < 3; ++nType) {
        save(messageTitle(message.background, nType), szImages + QStringLiteral("msgTitle_%1.bmp").arg(QLatin1String(kinds[nType])));
        save(messageBanner(message.background, nType), szImages + QStringLiteral("message_%1.bmp").arg(QLatin1String(kinds[nType])));
    }

    // About window.
    const WindowSkin about = aboutWindowSkin();
    save(about.background, szImages + QStringLiteral("aboutGUI.bmp"));
    save(about.mask, szImages + QStringLiteral("aboutGUI_mask.bmp"));
    saveFaces(okButton(about.background, layout::kAboutOk, QSize(35, 31)), szImages, QStringLiteral("ok"));
    // Kept in a variable because the same image is written twice: here into Images and again into
    // the branding directory.
    const QImage aboutTitle = brandingAboutTitle(about.background);
    save(aboutTitle, szImages + QStringLiteral("aboutTitle.bmp"));

    // SMART and sensor pop-ups.
    const WindowSkin popup = popupWindowSkin();
    save(popup.background, szImages + QStringLiteral("AdvInfoGUI.bmp"));
    save(popup.mask, szImages + QStringLiteral("AdvInfoGUI_mask.bmp"));
    saveFaces(textButton(popup.background, layout::kPopupOk, QSize(59, 20)), szImages, QStringLiteral("AdvInfoButton"));

    // Icons and small parts.
    const QMap<QString, QImage> items = itemIcons();
    // Each map key is a file name relative to the images directory, and its extension chooses BMP
    // or PNG in save. QMap iterates in key order, so the files are written in the same order on
    // every run.
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        save(it.value(), szImages + it.key());
    // Tray icons follow the same key-is-file-name rule as the item icons.
    const QMap<QString, QImage> tray = trayIcons();
    for (auto it = tray.cbegin(); it != tray.cend(); ++it)
        save(it.value(), szImages + it.key());
    save(splitter(), szImages + QStringLiteral("splitter.bmp"));
    save(greenTab(), szImages + QStringLiteral("green_tab.bmp"));

    // Branding and animations for the application directory.
    save(logo(64), szBranding + QStringLiteral("Raidlogo.png"));
    // Like the window buttons, the title and company images are cut from the main window
    // background painted above.
    save(brandingTitle(main.background), szBranding + QStringLiteral("RaidAPTitle.bmp"));
    save(brandingCompany(main.background), szBranding + QStringLiteral("Company.bmp"));
    save(aboutTitle, szBranding + QStringLiteral("aboutTitle.bmp"));
    saveGif(centreAnimation(), szBranding + QStringLiteral("center.gif"));
    saveGif(speedAnimation(true), szBranding + QStringLiteral("speed_left.gif"));
    saveGif(speedAnimation(false), szBranding + QStringLiteral("speed_right.gif"));

    // A 128-pixel logo for packaging, twice the size of the 64-pixel branding logo.
    save(logo(128), szPackaging + QStringLiteral("raidwarden.png"));
    // Returns 1 when at least one save or saveGif call failed, and 0 otherwise.
    return g_bFailed ? 1 : 0;
}
