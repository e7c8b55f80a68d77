// The fonts the windows are laid out for. The family is the layouts' own ("Verdana");
// which face of this system stands in for it is decided once at start-up
// (startup::installFonts), so every window asks for its fonts here.
#pragma once

#include <QFont>

namespace windowfonts {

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
