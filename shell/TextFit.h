// Fitting texts into boxes that were drawn for faces narrower than this system's: the
// condensed face, as large as the box allows, and only where even its smallest size is too
// wide, the text elided at its end with the whole of it in the tool tip. The chart tiles
// and the legends of the capacity pictures fit their texts here.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QLabel;

namespace textfit {

// Each line of szText as it fits nRoom pixels in font: whole, or elided at its end.
QString elidedLines(const QFont &font, const QString &szText, int nRoom);

// Gives the labels one condensed face, at the largest pixel size from nLargest down to
// nSmallest at which each label holds its text of texts on one line, and sets the texts;
// a text that does not fit even at nSmallest is elided and its label's tool tip holds the
// whole text. The other labels get no tool tip.
void fitLabels(QLabel *const labels[], const QStringList &texts, int nLargest, int nSmallest);

} // namespace textfit
