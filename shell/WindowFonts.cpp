#include "shell/WindowFonts.h"

namespace windowfonts {

QFont verdana(int nPixelSize, bool bBold, bool bItalic)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(nPixelSize);
    font.setBold(bBold);
    font.setItalic(bItalic);
    return font;
}

QFont condensed(int nPixelSize, bool bBold)
{
    QFont font = verdana(nPixelSize, bBold);
    // Semi-condensed is the width of DejaVu Sans Condensed: the real face is chosen, not a
    // squeezed copy of the normal one.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont chartTile()
{
    return condensed(10);
}

QFont application()
{
    return verdana(12);
}

} // namespace windowfonts
