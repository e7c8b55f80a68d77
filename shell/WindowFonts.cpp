/*
 * Maps the two layout families to faces this system has and builds every window font from Verdana
 * at a pixel size. substitutes puts the CJK face of the catalogue's language first. install clears
 * earlier substitutions before inserting the new ones, so a second call replaces the order rather
 * than adding to it. It then sets the application font.
 */
#include "shell/WindowFonts.h"

#include <QApplication>

namespace windowfonts {

QStringList substitutes(const QString &szFamily, const QString &szCatalogueSuffix)
{
    QStringList cjk = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans CJK SC"),
                       QStringLiteral("Noto Sans CJK TC")};
    // QList::move(from, to) brings the chosen face to the front. zh_CN gives SC, JP, TC; zh_TW
    // gives TC, JP, SC; any other suffix keeps JP first.
    if (szCatalogueSuffix == QLatin1String("zh_CN"))
        cjk.move(1, 0);
    else if (szCatalogueSuffix == QLatin1String("zh_TW"))
        cjk.move(2, 0);
    if (szFamily == QLatin1String("Verdana"))
        return QStringList{QStringLiteral("DejaVu Sans")} + cjk;
    if (szFamily == QLatin1String("Arial"))
        return QStringList{QStringLiteral("Liberation Sans")} + cjk;
    return {};
}

void install(const QString &szCatalogueSuffix)
{
    for (const QString &szFamily : {QStringLiteral("Verdana"), QStringLiteral("Arial")}) {
        QFont::removeSubstitutions(szFamily);
        QFont::insertSubstitutions(szFamily, substitutes(szFamily, szCatalogueSuffix));
    }
    QApplication::setFont(application());
}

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
