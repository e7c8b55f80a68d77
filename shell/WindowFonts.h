// The fonts the windows are laid out for. The family is the layouts' own ("Verdana");
// which face of this system stands in for it is decided here once at start-up (install),
// and every window asks here for its fonts.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace windowfonts {

// Maps the window fonts to fonts this system has: Verdana to DejaVu Sans (whose condensed
// face serves the narrow boxes), Arial to Liberation Sans, and CJK text to Noto CJK,
// preferring the faces of the catalogue's language ("en", "ja", "zh_CN", "zh_TW"); and gives
// every widget that sets no font of its own the layouts' font, so that the boxes hold the
// same text whatever font the desktop prefers.
void install(const QString &szCatalogueSuffix);
// The substitutes install gives a family, in order.
QStringList substitutes(const QString &szFamily, const QString &szCatalogueSuffix);

// Verdana at a pixel size: the layouts' point sizes are 72-dpi points.
QFont verdana(int nPixelSize, bool bBold = false, bool bItalic = false);

// The condensed face of the same family, for the boxes that were drawn for text narrower
// than the substitute's: the chart tiles, the capacity spin box and the message text.
QFont condensed(int nPixelSize, bool bBold = false);

// The text of the chart tiles: a disk tile holds "Disk5" over "99999.99 GB" beside its icon.
QFont chartTile();

// The font of every widget that sets none of its own.
QFont application();

} // namespace windowfonts
