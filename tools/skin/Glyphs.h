// The line glyphs of the skin, drawn in a 24 x 24 design box scaled to any target
// rectangle, so that tabs, title-bar buttons, tray entries and item icons share one
// drawing style.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace skin {

enum class Glyph {
    Info,        // "i" in a circle
    DiskStack,   // three stacked drives
    Log,         // a page with lines
    Sliders,     // three sliders
    Mail,        // envelope
    Gears,       // a large and a small cog
    Chip,        // microchip with an upward arrow
    Magnifier,
    BackupButton,// circular arrow around a dot
    Thermometer,
    SpeakerOff,
    Minimize,    // a centred dash
    Close,
    Check,
    WindowShow,  // window with an arrow out of the tray
    WindowHide,  // window with an arrow into the tray
    Power,
};

// Strokes the glyph in `colour`; `stroke` is the line width in design units (24 box).
void drawGlyph(QPainter &painter, Glyph glyph, const QRectF &target, const QColor &colour,
               qreal stroke = 1.8);

} // namespace skin
