// Painting of every image of the skin. Each function returns finished pixels; main.cpp
// decides the file names and formats.
#pragma once

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPoint>
#include <QRect>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QString>

#include "tools/skin/GifWriter.h"

namespace skin {

// A window background with its 1-bit mask (black inside, white cut away).
struct WindowSkin {
    QImage background;
    QImage mask;
};

// Three faces of one button, in the order normal, click, rollover.
struct ButtonFaces {
    QImage normal;
    QImage click;
    QImage rollover;
};

// Shared painting helpers.
QImage solidImage(int nWidth, int nHeight, const QColor &colour);
QImage maskFromPath(const QSize &size, const QPainterPath &inside);
QPainterPath roundedPath(const QRectF &rect, qreal radius);
QFont uiFont(int nPixelSize, bool bBold);
QLinearGradient verticalGradient(qreal top, qreal bottom, const QColor &from, const QColor &to);

// Window skins (Windows.cpp).
WindowSkin mainWindowSkin();
QImage pageBackground();
WindowSkin messageWindowSkin();
WindowSkin aboutWindowSkin();
WindowSkin popupWindowSkin();

// Buttons, painted over the part of the window background they cover (Buttons.cpp).
enum class RoundGlyph { About, Mute, Minimize, Close };
ButtonFaces roundButton(const QImage &background, const QPoint &at, int nSize, RoundGlyph glyph);
ButtonFaces textButton(const QImage &background, const QPoint &at, const QSize &size);
ButtonFaces okButton(const QImage &background, const QPoint &at, const QSize &size);
ButtonFaces modeButton(const QImage &background, const QPoint &at, const QSize &size, bool bAdvanced);
enum class TabArt { RaidInfo, EventLog, Config, Mail, AdvConfig, Firmware, AdvRaidInfo, ButtonBackup, SysInfo, Misc };
ButtonFaces tabButton(TabArt art);
QImage tabMask();
QImage messageTitle(const QImage &background, int nType);
QImage messageBanner(const QImage &background, int nType);
QImage splitter();
QImage greenTab();

// Icons with alpha (Icons.cpp).
QMap<QString, QImage> itemIcons();   // 32 x 32 file name -> image
QMap<QString, QImage> trayIcons();   // tray menu entries
QImage logo(int nSize);              // the product mark, transparent background
void drawLogo(QPainter &painter, const QRectF &box);

// Branding files for the application directory (Icons.cpp).
QImage brandingTitle(const QImage &mainBackground);
QImage brandingCompany(const QImage &mainBackground);
QImage brandingAboutTitle(const QImage &aboutBackground);

// Animations (Animations.cpp).
QList<GifFrame> centreAnimation();
QList<GifFrame> speedAnimation(bool bTowardsRight);

// Fixed places the windows lay their parts out at; the skins keep these spots clear.
namespace layout {
inline constexpr int kMainWidth = 796;
inline constexpr int kMainHeight = 575;
inline constexpr QRect kPageArea{147, 94, 609, 391};
inline constexpr QRect kTitle{266, 32, 264, 48};
inline constexpr QRect kCompany{764, 79, 24, 200};
inline constexpr QPoint kMinimize{197, 11};
inline constexpr QPoint kClose{617, 11};
inline constexpr QPoint kAbout{726, 64};
inline constexpr QPoint kMute{691, 64};
inline constexpr QPoint kBasicMode{0, 115};
inline constexpr QPoint kAdvancedMode{0, 290};
inline constexpr QRect kCentreMovie{323, 512, 164, 48};
inline constexpr QRect kLeftMovie{105, 504, 208, 43};
inline constexpr QRect kRightMovie{493, 504, 208, 43};
inline constexpr QRect kDisplay{316, 503, 178, 62};
inline constexpr QRect kDeck{92, 497, 622, 70};
inline constexpr int kTabLeft = 46;
inline constexpr int kTabTops[3] = {118, 184, 250};
inline constexpr QPoint kMessageOk{138, 209};
inline constexpr QPoint kMessageTitle{106, 5};
inline constexpr QPoint kMessageBanner{52, 60};
inline constexpr QPoint kAboutOk{311, 238};
inline constexpr QPoint kAboutTitle{24, 26};
inline constexpr QPoint kPopupOk{241, 307};
} // namespace layout

} // namespace skin
