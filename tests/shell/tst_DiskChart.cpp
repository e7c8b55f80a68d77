// DiskChart tiles: each shape drawn where and how it should be (checked by pixels),
// slices capped at three, text modes, the press signal and press consumption, the
// cursor rule and the repaint flag.

#include "shell/DiskChart.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Every tile is built on this white background, so pixels outside a shape are compared against it
// exactly.
const QColor kBackground(255, 255, 255);

// A page that records whether a press reached it.
class Page : public QWidget {
public:
    // Counts the presses that travel past a tile to its parent. The press tests expect 0, which
    // shows the tile consumes each press.
    int nPresses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++nPresses; }
};

// An event filter that counts the Paint events sent to the object it watches. It returns false, so
// painting still goes ahead.
class PaintCounter : public QObject {
public:
    int nPaints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 only for a Paint event and 0 for any other event.
        nPaints += event->type() == QEvent::Paint;
        return false;
    }
};

QImage render(DiskChart &tile)
{
    // grab() paints the widget into a pixmap. Converting to RGB32 makes every pixel opaque, so
    // exact QColor comparisons with opaque colours can match.
    return tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Share of pixels in `area` that have exactly `colour`.
double share(const QImage &image, const QRect &area, const QColor &colour)
{
    // Counts exact colour matches over the inclusive bounds and divides by width times height. For
    // example, 400 blue pixels in QRect(10, 10, 80, 20), which holds 1600 pixels, give 0.25.
    int nHits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            nHits += image.pixelColor(x, y) == colour;
    return double(nHits) / (area.width() * area.height());
}

QPoint onCircle(const QPoint &centre, int nRadius, int nDegrees)
{
    // Degrees go counterclockwise from the positive x axis. The y offset is negated because screen
    // y grows downward.
    const double a = nDegrees * M_PI / 180.0;
    // For centre (50, 50), radius 35 and 60°: cos gives 17.5, which lround makes 18, and sin gives
    // 30.31, which becomes 30. The result is (68, 20).
    return centre + QPoint(int(std::lround(nRadius * std::cos(a))), int(-std::lround(nRadius * std::sin(a))));
}

} // namespace

class TestDiskChart : public QObject {
    Q_OBJECT

private slots:
    void defaultTile();
    void shapes_data();
    void shapes();
    void pieKeepsAtMostThreeSlices_data();
    void pieKeepsAtMostThreeSlices();
    void slicesWaitForPieShape();
    void textModes();
    void pressSignal();
    void cursorRule();
    void repaintFlag();
};

// A tile with no setters called: Rect shape, a 100 × 40 shape rectangle at the origin, no chart
// row, and not a window once it has a parent.
void TestDiskChart::defaultTile()
{
    DiskChart tile(kBackground);
    tile.resize(130, 60);
    QCOMPARE(tile.shape(), DiskChart::Rect);
    QCOMPARE(tile.shapeRect(), QRect(0, 0, 100, 40));
    QCOMPARE(tile.nChartRow, -1);
    QWidget page;
    QVERIFY(!DiskChart(kBackground, &page).isWindow());
    const QImage image = render(tile);
    // Blue dense pattern inside, some background showing through it.
    const double blue = share(image, QRect(10, 10, 80, 20), QColor(Qt::blue));
    // A dense pattern leaves gaps, so the blue share must lie strictly between 0.2 and 0.6. The
    // measured share is printed on failure.
    QVERIFY2(blue > 0.2 && blue < 0.6, qPrintable(QString::number(blue)));
    QVERIFY(share(image, QRect(10, 10, 80, 20), kBackground) > 0.3);
    // Outline in darkslateblue along the rectangle's edge.
    QCOMPARE(at(image, 50, 40), QColor("darkslateblue"));
    QCOMPARE(at(image, 100, 20), QColor("darkslateblue"));
    // Background around the shape.
    QCOMPARE(at(image, 120, 50), kBackground);
    QCOMPARE(at(image, 50, 55), kBackground);
}

void TestDiskChart::shapes_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPoint>("filled");
    QTest::addColumn<QPoint>("empty");

    // Shape rectangle (10, 10, 100, 60) for all rows.
    QTest::newRow("rectangle") << int(DiskChart::Rect) << QPoint(14, 14) << QPoint(5, 5);
    // (11, 11) is inside the shape rectangle but falls in the rounded-off corner, so it must stay
    // background.
    QTest::newRow("rounded rectangle") << int(DiskChart::RoundedRect) << QPoint(60, 14) << QPoint(11, 11);
    // The ellipse has its centre at (60, 40) with semi-axes 50 and 30. For (16, 16), (44/50)² +
    // (24/30)² ≈ 1.41, which is greater than 1, so the point lies outside.
    QTest::newRow("ellipse") << int(DiskChart::Ellipse) << QPoint(60, 40) << QPoint(16, 16);
    // At y = 60 the triangle's slanted edge is at x = 28, so (30, 60) is inside it while (100, 20)
    // is well outside.
    QTest::newRow("path") << int(DiskChart::Path) << QPoint(30, 60) << QPoint(100, 20);
}

void TestDiskChart::shapes()
{
    QFETCH(int, shape);
    QFETCH(QPoint, filled);
    QFETCH(QPoint, empty);

    DiskChart tile(kBackground);
    tile.resize(120, 80);
    QPainterPath triangle;
    triangle.moveTo(20, 70);
    triangle.lineTo(60, 20);
    triangle.lineTo(60, 70);
    triangle.closeSubpath();
    tile.setPainterPath(triangle, false);
    tile.setBrush(QBrush(Qt::green), false);
    tile.setPenColor(Qt::red, false);
    tile.setPenWidth(1, Qt::SolidLine, false);
    // Only this last call passes true. The earlier setters pass false, and repaintFlag shows that
    // false causes no repaint.
    tile.setShape(DiskChart::Shape(shape), QRect(10, 10, 100, 60), true);
    const QImage image = render(tile);
    QCOMPARE(at(image, filled.x(), filled.y()), QColor(Qt::green));
    QCOMPARE(at(image, empty.x(), empty.y()), kBackground);
}

void TestDiskChart::pieKeepsAtMostThreeSlices_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kept");
    QTest::newRow("none") << 0 << 0;
    // A negative count is treated like zero, and a count above three is capped at three.
    QTest::newRow("negative") << -2 << 0;
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("five") << 5 << 3;
}

void TestDiskChart::pieKeepsAtMostThreeSlices()
{
    QFETCH(int, count);
    QFETCH(int, kept);

    // Slices 4 and 5 would paint the whole circle yellow if they were drawn.
    const int starts[] = {0, 120, 240, 0, 0};
    const int spans[] = {120, 120, 120, 360, 360};
    const QBrush brushes[] = {QBrush(Qt::red), QBrush(Qt::green), QBrush(Qt::blue),
                              QBrush(Qt::yellow), QBrush(Qt::yellow)};
    DiskChart tile(kBackground);
    tile.resize(100, 100);
    tile.setPenWidth(1, Qt::SolidLine, false);
    tile.setPieAngle(starts, spans, brushes, count, false);
    tile.setShape(DiskChart::Pie, QRect(0, 0, 100, 100), false);
    tile.setText(QStringLiteral("x"), true);
    QCOMPARE(tile.sliceCount(), kept);

    const QImage image = render(tile);
    const QPoint centre(50, 50);
    const QColor expected[] = {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)};
    for (int n = 0; n < 3; ++n) {
        // The sample angles 60, 180 and 300 are the midpoints of the three spans set up in starts
        // and spans.
        const QPoint sample = onCircle(centre, 35, 60 + n * 120);
        QCOMPARE(at(image, sample.x(), sample.y()), n < kept ? expected[n] : kBackground);
    }
    // Even with a count of 5, no yellow pixel appears, which shows slices 4 and 5 were dropped
    // rather than drawn.
    QCOMPARE(share(image, image.rect(), QColor(Qt::yellow)), 0.0);
}

void TestDiskChart::slicesWaitForPieShape()
{
    const int starts[] = {0};
    const int spans[] = {360};
    const QBrush brushes[] = {QBrush(Qt::red)};
    DiskChart tile(kBackground);
    tile.resize(100, 100);
    tile.setBrush(QBrush(Qt::green), false);
    tile.setPieAngle(starts, spans, brushes, 1, false);
    tile.setShape(DiskChart::Rect, QRect(0, 0, 100, 100), true);
    // While the shape is Rect, the stored slice is ignored and the green brush fills the tile.
    QCOMPARE(at(render(tile), 50, 30), QColor(Qt::green));
    tile.setShape(DiskChart::Pie, QRect(0, 0, 100, 100), true);
    // Switching to Pie draws the slice that was set earlier, so the slices are kept while another
    // shape is shown.
    QCOMPARE(at(render(tile), 50, 30), QColor(Qt::red));
}

void TestDiskChart::textModes()
{
    QPixmap icon(16, 16);
    icon.fill(Qt::magenta);
    DiskChart tile(kBackground);
    tile.resize(120, 40);
    tile.setBrush(Qt::NoBrush, false);
    tile.setPenColor(Qt::black, false);
    tile.setShape(DiskChart::Rect, QRect(0, 0, 120, 40), false);

    // Empty text: neither icon nor text.
    tile.setIconAndText(icon, QString(), true);
    // Passing an icon with empty text still sets text mode 1, and nothing is drawn.
    QCOMPARE(tile.textMode(), 1);
    QImage image = render(tile);
    QCOMPARE(share(image, QRect(3, 3, 16, 16), QColor(Qt::magenta)), 0.0);

    // Icon at (3, 3) and the text beside it, right of x = 33.
    tile.setIconAndText(icon, QStringLiteral("WWWW"), true);
    image = render(tile);
    QCOMPARE(share(image, QRect(3, 3, 16, 16), QColor(Qt::magenta)), 1.0);
    auto inkIn = [](const QImage &img, const QRect &area) {
        int nInk = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                nInk += qGray(img.pixel(x, y)) < 128;
        return nInk;
    };
    const int nTextWithIcon = inkIn(image, QRect(33, 5, 84, 30));
    QVERIFY(nTextWithIcon > 0);
    // The strip between the icon and x = 33 must hold no ink.
    QCOMPARE(inkIn(image, QRect(20, 5, 12, 30)), 0);

    // Text only: the icon is no longer drawn, the text is centred on the whole rectangle.
    tile.setText(QStringLiteral("WWWW"), true);
    QCOMPARE(tile.textMode(), 2);
    image = render(tile);
    QCOMPARE(share(image, QRect(3, 3, 16, 16), QColor(Qt::magenta)), 0.0);
    const int nLeft = inkIn(image, QRect(2, 5, 58, 30));
    const int nRight = inkIn(image, QRect(60, 5, 58, 30));
    QVERIFY(nLeft > 0 && nRight > 0);
    // The two halves must balance to within a quarter of the total. For example, 100 and 80 pass
    // because 20 < 45.
    QVERIFY(std::abs(nLeft - nRight) < (nLeft + nRight) / 4);
}

void TestDiskChart::pressSignal()
{
    Page page;
    page.resize(200, 100);
    auto *tile = new DiskChart(kBackground, &page);
    tile->setGeometry(10, 10, 100, 40);
    page.show();
    QSignalSpy spy(tile, &DiskChart::MouseDoubleClicked);

    // Off: nothing emitted, and the page never sees the press.
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(page.nPresses, 0);

    tile->EnableDoubleClickEvent(true, 3);
    QCOMPARE(tile->portID(), 3);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(tile, button, {}, QPoint(5, 5));
        QTest::mouseRelease(tile, button, {}, QPoint(5, 5));
    }
    // Left, right and middle presses each emit once, and every signal carries port 3.
    QCOMPARE(spy.count(), 3);
    for (const QList<QVariant> &arguments : spy)
        QCOMPARE(arguments.at(0).toInt(), 3);

    // A double click arrives as press, release, double-click, release: two signals.
    spy.clear();
    const QPointF local(5, 5);
    const QPointF global = tile->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release2(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    // The events are sent directly so that a real MouseButtonDblClick reaches the tile. QTest's
    // press and release calls alone would not produce one.
    QApplication::sendEvent(tile, &press);
    QApplication::sendEvent(tile, &release);
    QApplication::sendEvent(tile, &doubleClick);
    QApplication::sendEvent(tile, &release2);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(page.nPresses, 0);

    tile->EnableDoubleClickEvent(false, 4);
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(5, 5));
    // After disabling with port 4, no signal is emitted, yet the press still stops at the tile.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(page.nPresses, 0);
}

void TestDiskChart::cursorRule()
{
    QWidget page;
    page.setCursor(Qt::WaitCursor);
    auto *tile = new DiskChart(kBackground, &page);
    tile->EnableDoubleClickEvent(true, 1);
    // Enabling the tile gives it a pointing-hand cursor of its own.
    QCOMPARE(tile->cursor().shape(), Qt::PointingHandCursor);
    tile->EnableDoubleClickEvent(false, 1);
    // Disabling unsets the cursor, clearing WA_SetCursor so the parent's WaitCursor applies again.
    QVERIFY(!tile->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(tile->cursor().shape(), Qt::WaitCursor); // inherited again

    auto *other = new DiskChart(kBackground, &page);
    other->setCursor(Qt::CrossCursor);
    // A tile that was never enabled keeps the cursor set on it from outside when it is disabled.
    other->EnableDoubleClickEvent(false, 2);
    QCOMPARE(other->cursor().shape(), Qt::CrossCursor);
}

void TestDiskChart::repaintFlag()
{
    QWidget page;
    page.resize(200, 100);
    auto *tile = new DiskChart(kBackground, &page);
    tile->setGeometry(0, 0, 120, 50);
    page.show();
    // The first paints after showing the page are finished before the counter is installed, so
    // only later paints are counted.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::processEvents();
    PaintCounter counter;
    tile->installEventFilter(&counter);

    tile->setBrush(QBrush(Qt::red), false);
    tile->setPenColor(Qt::green, false);
    tile->setShape(DiskChart::Ellipse, QRect(0, 0, 120, 50), false);
    tile->setRotationAngle(45, false);
    QCOMPARE(tile->rotationAngle(), 45);
    tile->setNameTip(QStringLiteral("Disk 1"));
    tile->EnableDoubleClickEvent(true, 0);
    QCoreApplication::processEvents();
    // Setters given false, the tooltip and enabling presses all leave the tile unpainted.
    QCOMPARE(counter.nPaints, 0);
    QCOMPARE(tile->toolTip(), QStringLiteral("Disk 1"));

    tile->setText(QStringLiteral("Disk 1"), true);
    // Passing true schedules a paint. QTRY_VERIFY runs the event loop until that paint arrives.
    QTRY_VERIFY(counter.nPaints > 0);
    // (60, 10) lies inside the 120 × 50 ellipse, since ((10 − 25)/25)² = 0.36, so it shows the red
    // brush set earlier.
    QCOMPARE(render(*tile).pixelColor(60, 10), QColor(Qt::red));
}

QTEST_MAIN(TestDiskChart)
#include "tst_DiskChart.moc"
