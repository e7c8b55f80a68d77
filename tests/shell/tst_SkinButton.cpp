// SkinButton and ShapedButton: which image each event makes current, latching and
// selection, the press signal, and what gets painted.

#include "shell/ShapedButton.h"
#include "shell/SkinButton.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a flat single-colour pixmap. Tests compare images by address, and the three colours let
// paint checks tell the images apart from one pixel: normal is red, click is green and rollover is
// blue.
QPixmap solid(const QSize &size, const QColor &colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// Enter and leave as the window system delivers them.
void sendEnter(QWidget *widget)
{
    // The point (5,5) lies inside every button these tests build. The global point is mapped from
    // the widget, so it matches where the widget sits on screen.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget *widget)
{
    // A Leave event carries no position, so nothing is mapped here.
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// init() builds a fresh parent window and fresh pixmaps before each test, and cleanup() deletes
// the window after it. No shown state, geometry or style sheet carries over from one test to the
// next.
class TestSkinButton : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void skinButtonEvents_data();
    void skinButtonEvents();
    void releaseOffTheButton();
    void setPixmapsOnLatchedButton();
    void updateIconRepaintsOnlyOnChange();
    void paintsTextOverImage();
    void nullImagePaintsNothing();

    void shapedButtonEvents_data();
    void shapedButtonEvents();
    void shapedButtonGroupStaysSelected();
    void shapedButtonMaskAndSize();
    void shapedButtonWithoutImages();

private:
    // Parent for every button a test creates; owned by the fixture and deleted in cleanup().
    QWidget *m_window = nullptr;
    // These are kept as members so their addresses stay stable for a whole test. Buttons are given
    // pointers to them, and currentPixmap() and iconPixmap() are checked against these exact
    // addresses.
    QPixmap m_normal, m_click, m_rollover, m_mask;
};

void TestSkinButton::init()
{
    m_window = new QWidget;
    m_window->resize(300, 200);
    m_normal = solid(QSize(40, 20), Qt::red);
    m_click = solid(QSize(40, 20), Qt::green);
    m_rollover = solid(QSize(40, 20), Qt::blue);
    // Left half kept, right half cut away.
    QImage mask(40, 20, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // Columns 0 to 19 become black and 20 to 39 stay white. shapedButtonMaskAndSize expects the
    // black side inside the button's region, so black marks the pixels that are kept.
    QPainter(&mask).fillRect(0, 0, 20, 20, Qt::black);
    m_mask = QPixmap::fromImage(mask);
}

void TestSkinButton::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// Each row: the button's mode, a sequence of events, and the image current after each.
// Events: e enter, l leave, p press, r release, U UpdateIcon(true), u UpdateIcon(false).
// Images: N normal, C click, R rollover. The last column counts buttonPressed.
void TestSkinButton::skinButtonEvents_data()
{
    // Each data row's strings must have one character per event, since the events, images and
    // latched strings are indexed by the same n.
    QTest::addColumn<bool>("latching");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("images");
    QTest::addColumn<QString>("latched");
    QTest::addColumn<int>("pressSignals");

    QTest::newRow("plain hover") << false << "el" << "RN" << "00" << 0;
    QTest::newRow("plain click over button") << false << "epr" << "RCN" << "000" << 0;
    QTest::newRow("plain ignores UpdateIcon") << false << "Uu" << "NN" << "00" << 0;
    // Trace: enter shows rollover (R). The press shows click and latches (C, 1). The release and
    // the leave keep click and the latch. Exactly one buttonPressed is emitted, at the press.
    QTest::newRow("latching press latches") << true << "eprl" << "RCCC" << "0111" << 1;
    QTest::newRow("latched ignores hover") << true << "prelel" << "CCCCCC" << "111111" << 1;
    QTest::newRow("latched press again") << true << "prpr" << "CCCC" << "1111" << 2;
    // Press and release latch the button. UpdateIcon(false) then unlatches it back to normal,
    // after which hover works again: enter shows rollover and leave shows normal.
    QTest::newRow("owner releases") << true << "pruel" << "CCNRN" << "11000" << 1;
    // UpdateIcon(true) latches without a press, so pressSignals is 0, while later hover is
    // ignored.
    QTest::newRow("UpdateIcon latches") << true << "Uel" << "CCC" << "111" << 0;
    QTest::newRow("unlatch when not latched") << true << "eu" << "RR" << "00" << 0;
}

void TestSkinButton::skinButtonEvents()
{
    QFETCH(bool, latching);
    QFETCH(QString, events);
    QFETCH(QString, images);
    QFETCH(QString, latched);
    QFETCH(int, pressSignals);

    // Arguments are the normal, click and rollover images, no text, id 7, the latching mode and
    // the parent. The id is what buttonPressed must carry.
    SkinButton button(&m_normal, &m_click, &m_rollover, QString(), 7, latching, m_window);
    button.setGeometry(10, 10, 40, 20);
    m_window->show();
    QSignalSpy pressed(&button, &SkinButton::buttonPressed);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QCOMPARE(button.currentPixmap(), &m_normal);

    // Every 'r' in the data rows follows a 'p' over the button, so counting releases gives the
    // number of clicked() emissions the test expects.
    int nReleasesOver = 0;
    for (int n = 0; n < events.size(); ++n) {
        switch (events[n].toLatin1()) {
        case 'e': sendEnter(&button); break;
        case 'l': sendLeave(&button); break;
        case 'p': QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5)); break;
        case 'r': QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5)); ++nReleasesOver; break;
        case 'U': button.UpdateIcon(true); break;
        case 'u': button.UpdateIcon(false); break;
        }
        // Any letter other than N or C selects the rollover image.
        const QPixmap *expected = images[n] == QLatin1Char('N') ? &m_normal
                                : images[n] == QLatin1Char('C') ? &m_click : &m_rollover;
        QVERIFY2(button.currentPixmap() == expected, qPrintable(QStringLiteral("after event %1").arg(n)));
        // Checked in both modes; in plain mode every row expects 0, so a plain button never
        // reports latched.
        QCOMPARE(button.isLatched(), latched[n] == QLatin1Char('1'));
    }
    QCOMPARE(pressed.count(), pressSignals);
    // Each buttonPressed emission carries the id passed to the constructor as its first argument.
    for (const QList<QVariant> &arguments : pressed)
        QCOMPARE(arguments.at(0).toInt(), 7);
    // Both modes emit the base class's clicked() for a press and release over the button.
    QCOMPARE(clicked.count(), nReleasesOver);
}

void TestSkinButton::releaseOffTheButton()
{
    SkinButton button(&m_normal, &m_click, &m_rollover, QString(), 1, false, m_window);
    button.setGeometry(10, 10, 40, 20);
    m_window->show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(button.currentPixmap(), &m_click);
    // Dragging off with the button held releases the button before the mouse comes up.
    const QPoint outside(200, 150);
    // No button changes in this event (Qt::NoButton), but the left button is listed as held, as it
    // is during a drag. The point (200,150) is far outside the 40×20 button.
    QMouseEvent move(QEvent::MouseMove, outside, button.mapToGlobal(outside), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&button, &move);
    QCOMPARE(button.currentPixmap(), &m_normal);
    // The mouse comes up away from the button, so clicked() must not fire and the normal image
    // stays.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, outside);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(button.currentPixmap(), &m_normal);
}

void TestSkinButton::setPixmapsOnLatchedButton()
{
    // Yellow differs from all three fixture images, so the new normal image is recognisable by
    // address.
    QPixmap other = solid(QSize(40, 20), Qt::yellow);
    SkinButton button(&m_normal, &m_click, &m_rollover, QString(), 3, true, m_window);
    // The button is latched before its images are swapped, so the test shows what setPixmaps does
    // to a latched button.
    button.UpdateIcon(true);
    // After the swap the new normal image is current, yet the latch is kept.
    button.setPixmaps(&other, &m_click, &m_rollover);
    QCOMPARE(button.currentPixmap(), &other);
    QVERIFY(button.isLatched());
    // Hover is still ignored while latched, so the new normal image stays.
    sendEnter(&button);
    QCOMPARE(button.currentPixmap(), &other);
    // A further UpdateIcon(true) on a latched button switches to the click image of the current
    // set.
    button.UpdateIcon(true);
    QCOMPARE(button.currentPixmap(), &m_click);
}

namespace {
// Counts Paint events reaching the widget it filters. It returns false, so the widget still
// handles and paints every event.
class PaintCounter : public QObject {
public:
    int nPaints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint event and 0 for anything else.
        nPaints += event->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

void TestSkinButton::updateIconRepaintsOnlyOnChange()
{
    SkinButton latching(&m_normal, &m_click, &m_rollover, QString(), 3, true, m_window);
    latching.setGeometry(0, 0, 40, 20);
    SkinButton plain(&m_normal, &m_click, &m_rollover, QString(), 4, false, m_window);
    plain.setGeometry(0, 30, 40, 20);
    m_window->show();
    // The window must be exposed, and pending events flushed, before the filters go in. Otherwise
    // the first paints of both buttons would be counted as repaints.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCoreApplication::processEvents();

    PaintCounter latchingPaints, plainPaints;
    latching.installEventFilter(&latchingPaints);
    plain.installEventFilter(&plainPaints);

    // None of these three calls changes what either button shows, so none may lead to a Paint
    // event.
    latching.UpdateIcon(false); // not latched: nothing to do
    plain.UpdateIcon(true);     // plain buttons ignore it
    plain.UpdateIcon(false);
    QCoreApplication::processEvents();
    QCOMPARE(latchingPaints.nPaints, 0);
    QCOMPARE(plainPaints.nPaints, 0);
    QCOMPARE(plain.currentPixmap(), &m_normal);

    latching.UpdateIcon(true);
    // Repaints are queued rather than immediate, so QTRY_VERIFY spins the event loop until one
    // arrives.
    QTRY_VERIFY(latchingPaints.nPaints > 0);
    // grab() renders the button now; green proves the click image is what gets painted.
    QCOMPARE(latching.grab().toImage().pixelColor(5, 5), QColor(Qt::green));
    // Reset so the next wait sees only the repaint caused by unlatching.
    latchingPaints.nPaints = 0;
    latching.UpdateIcon(false);
    QTRY_VERIFY(latchingPaints.nPaints > 0);
    QCOMPARE(latching.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

void TestSkinButton::paintsTextOverImage()
{
    // A white face means every dark pixel in a grab comes from text. The width, 59, leaves room
    // for the centred and edge areas checked below.
    QPixmap face = solid(QSize(59, 20), Qt::white);
    SkinButton withText(&face, &face, &face, QStringLiteral("OK"), 0, false, m_window);
    withText.setGeometry(0, 0, 59, 20);
    SkinButton withoutText(&face, &face, &face, QString(), 0, false, m_window);
    withoutText.setGeometry(0, 30, 59, 20);
    // The button has text, and these are the font settings its label is drawn with.
    QCOMPARE(withText.font().pixelSize(), 9);
    QVERIFY(withText.font().bold());
    QVERIFY(!withText.font().italic());

    // Counts pixels darker than mid grey (qGray below 128) inside a rectangle, with both edges
    // included.
    auto darkPixels = [](const QImage &image, const QRect &area) {
        int nDark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                nDark += qGray(image.pixel(x, y)) < 128;
        return nDark;
    };
    const QImage textImage = withText.grab().toImage();
    const QImage plainImage = withoutText.grab().toImage();
    // Without text the white button has no dark pixel at all, so any dark pixel in the other grab
    // is text.
    QCOMPARE(darkPixels(plainImage, plainImage.rect()), 0);
    // The label sits in the middle of the button, not in its corners.
    QVERIFY(darkPixels(textImage, QRect(20, 4, 20, 12)) > 5);
    // The outer 12 columns on each side, 0 to 11 and 47 to 58, must stay free of text.
    QCOMPARE(darkPixels(textImage, QRect(0, 0, 12, 20)), 0);
    QCOMPARE(darkPixels(textImage, QRect(47, 0, 12, 20)), 0);
}

void TestSkinButton::nullImagePaintsNothing()
{
    // A magenta background shows through wherever the button paints nothing.
    m_window->setStyleSheet(QStringLiteral("background: magenta"));
    m_window->setAutoFillBackground(true);
    // Built with only a parent: no images, id -1 and not latching, as the checks below confirm.
    SkinButton button(m_window);
    button.setButtonText(QStringLiteral("Hidden"));
    button.setGeometry(0, 0, 60, 20);
    QCOMPARE(button.currentPixmap(), nullptr);
    QCOMPARE(button.buttonID(), -1);
    QVERIFY(!button.isLatching());
    // The window is grabbed over the button's area. All magenta means neither an image nor the
    // "Hidden" text was drawn.
    const QImage image = m_window->grab(QRect(0, 0, 60, 20)).toImage();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            QCOMPARE(image.pixelColor(x, y), QColor(Qt::magenta));
}

// Events: e enter, l leave, p press, r release, U/u UpdateIcon(true/false).
void TestSkinButton::shapedButtonEvents_data()
{
    // There is no mode column: every row expects a ShapedButton to stay selected after a press, as
    // a latching SkinButton does.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("icons");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("pressSignals");

    QTest::newRow("hover") << "el" << "RN" << "00" << 0;
    QTest::newRow("press selects, release keeps") << "eprl" << "RCCC" << "0111" << 1;
    // U selects with no press, so no signal is emitted. The two hover pairs that follow change
    // neither the icon nor the selection.
    QTest::newRow("selected ignores hover") << "Uelel" << "CCCCC" << "11111" << 0;
    QTest::newRow("press again") << "prpr" << "CCCC" << "1111" << 2;
    // Press and release select the button. UpdateIcon(false) deselects it and restores normal,
    // after which hover shows rollover and then normal again.
    QTest::newRow("owner deselects") << "pruel" << "CCNRN" << "11000" << 1;
    QTest::newRow("deselect when not selected") << "eu" << "RR" << "00" << 0;
}

void TestSkinButton::shapedButtonEvents()
{
    QFETCH(QString, events);
    QFETCH(QString, icons);
    QFETCH(QString, selected);
    QFETCH(int, pressSignals);

    // The mask and id 51 are passed in. Only the position is set, because the size comes from the
    // images, as shapedButtonMaskAndSize checks.
    ShapedButton button(&m_normal, &m_click, &m_rollover, &m_mask, 51, m_window);
    button.move(10, 10);
    m_window->show();
    QSignalSpy pressed(&button, &ShapedButton::buttonPressed);
    QCOMPARE(button.iconPixmap(), &m_normal);
    for (int n = 0; n < events.size(); ++n) {
        switch (events[n].toLatin1()) {
        case 'e': sendEnter(&button); break;
        case 'l': sendLeave(&button); break;
        case 'p': QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5)); break;
        case 'r': QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5)); break;
        case 'U': button.UpdateIcon(true); break;
        case 'u': button.UpdateIcon(false); break;
        }
        const QPixmap *expected = icons[n] == QLatin1Char('N') ? &m_normal
                                : icons[n] == QLatin1Char('C') ? &m_click : &m_rollover;
        QVERIFY2(button.iconPixmap() == expected, qPrintable(QStringLiteral("after event %1").arg(n)));
        QCOMPARE(button.isSelected(), selected[n] == QLatin1Char('1'));
        // The icon really shows that image.
        QCOMPARE(button.icon().pixmap(QSize(40, 20)).toImage().pixelColor(20, 10),
                 expected->toImage().pixelColor(20, 10));
    }
    QCOMPARE(pressed.count(), pressSignals);
    for (const QList<QVariant> &arguments : pressed)
        QCOMPARE(arguments.at(0).toInt(), 51);
}

void TestSkinButton::shapedButtonGroupStaysSelected()
{
    // Same images and mask, ids 10 and 11; the second is moved down 30 pixels so the two do not
    // overlap.
    ShapedButton first(&m_normal, &m_click, &m_rollover, &m_mask, 10, m_window);
    ShapedButton second(&m_normal, &m_click, &m_rollover, &m_mask, 11, m_window);
    second.move(0, 30);
    m_window->show();
    QTest::mouseClick(&first, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(5, 5));
    // Clicking the second button does not deselect the first, so they do not act as an exclusive
    // group.
    QVERIFY(first.isSelected());
    QVERIFY(second.isSelected());
    // Only the owner's UpdateIcon(false) deselects, and it brings back the normal image.
    first.UpdateIcon(false);
    QVERIFY(!first.isSelected());
    QCOMPARE(first.iconPixmap(), &m_normal);
}

void TestSkinButton::shapedButtonMaskAndSize()
{
    ShapedButton button(&m_normal, &m_click, &m_rollover, &m_mask, 10, m_window);
    // Size, minimum, maximum and icon size all equal the 40×20 image, so the button cannot be
    // resized away from its picture.
    QCOMPARE(button.size(), QSize(40, 20));
    QCOMPARE(button.minimumSize(), QSize(40, 20));
    QCOMPARE(button.maximumSize(), QSize(40, 20));
    QCOMPARE(button.iconSize(), QSize(40, 20));
    QVERIFY(button.isFlat());
    const QRegion shape = button.mask();
    // The left columns (x < 20) are inside the region and the right ones are outside, matching the
    // black half of m_mask.
    QVERIFY(shape.contains(QPoint(5, 10)));
    QVERIFY(shape.contains(QPoint(19, 19)));
    QVERIFY(!shape.contains(QPoint(20, 0)));
    QVERIFY(!shape.contains(QPoint(35, 10)));
}

// Buttons built empty must survive hover, press and UpdateIcon instead of dereferencing null.
void TestSkinButton::shapedButtonWithoutImages()
{
    // Built with only a parent, so it has no images, no mask and id -1.
    ShapedButton button(m_window);
    button.setGeometry(0, 0, 30, 30);
    m_window->show();
    QSignalSpy pressed(&button, &ShapedButton::buttonPressed);
    sendEnter(&button);
    // A click must still emit buttonPressed once, with the default id -1.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    button.UpdateIcon(false);
    sendLeave(&button);
    QVERIFY(button.icon().isNull());
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.first().at(0).toInt(), -1);
    // Images given after construction take effect at once: the normal one becomes current.
    button.setPixmaps(&m_normal, &m_click, &m_rollover);
    QCOMPARE(button.iconPixmap(), &m_normal);
}

QTEST_MAIN(TestSkinButton)
#include "tst_SkinButton.moc"
