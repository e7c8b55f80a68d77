// Legend labels take one condensed size, the largest at which every text fits its label,
// and elide only what even the smallest size cannot hold, with the whole text in the tool
// tip; a label whose text fits keeps no tool tip from an earlier text.
#include "shell/TextFit.h"
#include "shell/WindowFonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace {

const QString kShort = QStringLiteral("RAID 5 - 31.25 GB");
const QString kLong = QStringLiteral("Disk(Unused)(B) - 99999.99 GB");

// The width of the text as drawn, fractions of a pixel included, rounded up.
int widthAt(int nPixels, const QString &szText)
{
    return int(std::ceil(QFontMetricsF(windowfonts::condensed(nPixels)).horizontalAdvance(szText)));
}

} // namespace

class TestLabelFit : public QObject {
    Q_OBJECT

private slots:
    void sizeAndElision_data()
    {
        QTest::addColumn<int>("nWidthOf");  // the pixel size whose width of kLong the label gets
        QTest::addColumn<int>("nShortBy");  // and that many pixels less
        QTest::addColumn<int>("nExpected"); // the size both labels get
        QTest::addColumn<bool>("bElided");
        QTest::newRow("fits at the largest") << 12 << 0 << 12 << false;
        QTest::newRow("one size down") << 11 << 0 << 11 << false;
        QTest::newRow("the smallest") << 10 << 0 << 10 << false;
        QTest::newRow("too long even at the smallest") << 10 << 1 << 10 << true;
    }
    void sizeAndElision()
    {
        QFETCH(int, nWidthOf);
        QFETCH(int, nShortBy);
        QFETCH(int, nExpected);
        QFETCH(bool, bElided);
        QVERIFY(widthAt(12, kLong) > widthAt(11, kLong) && widthAt(11, kLong) > widthAt(10, kLong));
        QLabel shortLabel;
        QLabel longLabel;
        shortLabel.resize(170, 20);
        longLabel.resize(widthAt(nWidthOf, kLong) - nShortBy, 20);
        // Tips of an earlier, longer text.
        shortLabel.setToolTip(QStringLiteral("earlier"));
        longLabel.setToolTip(QStringLiteral("earlier"));
        QLabel *const labels[] = {&shortLabel, &longLabel};

        textfit::fitLabels(labels, {kShort, kLong}, 12, 10);

        for (const QLabel *label : labels) {
            QCOMPARE(label->font().pixelSize(), nExpected);
            QCOMPARE(label->font().stretch(), int(QFont::SemiCondensed));
            QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(label->text()) <= label->width());
        }
        QCOMPARE(shortLabel.text(), kShort);
        QCOMPARE(shortLabel.toolTip(), QString());
        if (bElided) {
            QVERIFY(longLabel.text().endsWith(QChar(0x2026)));
            QVERIFY(kLong.startsWith(longLabel.text().chopped(1)));
            QCOMPARE(longLabel.toolTip(), kLong);
        } else {
            QCOMPARE(longLabel.text(), kLong);
            QCOMPARE(longLabel.toolTip(), QString());
        }
    }
};

QTEST_MAIN(TestLabelFit)
#include "tst_TextFit.moc"
