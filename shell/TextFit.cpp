#include "shell/TextFit.h"

#include "shell/WindowFonts.h"

#include <QFontMetrics>
#include <QLabel>

namespace textfit {

QString elidedLines(const QFont &font, const QString &szText, int nRoom)
{
    const QFontMetrics metrics(font);
    QStringList lines = szText.split(QLatin1Char('\n'));
    for (QString &szLine : lines)
        szLine = metrics.elidedText(szLine, Qt::ElideRight, nRoom);
    return lines.join(QLatin1Char('\n'));
}

namespace {

int roomOf(const QLabel *label)
{
    return label->contentsRect().width() - 2 * label->margin();
}

// A text fits where the elision leaves it whole: one measure for both.
bool allFit(QLabel *const labels[], const QStringList &texts, const QFont &font)
{
    for (int i = 0; i < texts.size(); ++i)
        if (elidedLines(font, texts[i], roomOf(labels[i])) != texts[i])
            return false;
    return true;
}

} // namespace

void fitLabels(QLabel *const labels[], const QStringList &texts, int nLargest, int nSmallest)
{
    // One size for all, so that the rows of a legend look alike.
    int nPixels = nLargest;
    while (nPixels > nSmallest && !allFit(labels, texts, windowfonts::condensed(nPixels)))
        --nPixels;
    const QFont font = windowfonts::condensed(nPixels);
    for (int i = 0; i < texts.size(); ++i) {
        const QString szShown = elidedLines(font, texts[i], roomOf(labels[i]));
        labels[i]->setFont(font);
        labels[i]->setText(szShown);
        labels[i]->setToolTip(szShown == texts[i] ? QString() : texts[i]);
    }
}

} // namespace textfit
