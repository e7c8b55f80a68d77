// The skinned message and About windows: images and colours by kind, fixed layout,
// long texts that scroll or clip without the window growing, close and hide-on-close,
// dragging with any button, the optional branding picture and the About text.

#include "shell/AboutWindow.h"
#include "shell/MessageWindow.h"
#include "shell/SkinButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTranslator>

namespace {

// Both images are converted to RGB32, so a format difference between a label's pixmap and the
// resource does not matter. A null pixmap never matches.
bool sameImage(const QPixmap &shown, const QString &szResource)
{
    return !shown.isNull() && shown.toImage().convertToFormat(QImage::Format_RGB32)
                                  == QImage(szResource).convertToFormat(QImage::Format_RGB32);
}

// Finds a child label by its top-left corner and returns the first match, or nullptr. The tests
// rely on each position they ask about holding a single label.
QLabel *labelAt(QWidget &window, const QPoint &topLeft)
{
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->geometry().topLeft() == topLeft)
            return label;
    return nullptr;
}

// Sends a mouse event straight to the target with the given local and global points, bypassing the
// window system.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &local, const QPoint &global,
               Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, {});
    QCoreApplication::sendEvent(target, &event);
}

// Answers "Version" with a text that itself looks like a placeholder.
class PlaceholderTranslator : public QTranslator {
public:
    // Replies only for the "Version" source in that context. For anything else it returns an empty
    // string, which the application treats as no translation.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == "CKirsaRaidAPI" && QByteArray(source) == "Version")
            return QStringLiteral("Ver%5sion");
        return {};
    }
    // Overridden because this translator loads no catalogue, so it must not report itself as
    // empty.
    bool isEmpty() const override { return false; }
};

} // namespace

// Builds message and About windows directly and checks their fixed geometry, images, text formats,
// close behaviour and dragging.
class TestSkinnedWindows : public QObject {
    Q_OBJECT

private slots:
    void messageByType_data();
    void messageByType();
    void messageLayout();
    void messageLongTextScrolls();
    void messageEmptyText();
    void messageClose_data();
    void messageClose();
    void messageOkButtonTranslated();
    void dragWithAnyButton_data();
    void dragWithAnyButton();

    void aboutLayoutAndBranding();
    void aboutLongTextClipped();
    void aboutCloseAndShowAgain();
    void aboutTooltipNeverTranslated();
    void aboutTextSubstitutesOnce();
};

void TestSkinnedWindows::messageByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QColor>("colour");
    // Kinds 0, 1 and 2 are information, warning and error, each with its own title image, banner
    // image and text colour.
    QTest::newRow("information") << 0 << ":/Images/msgTitle_info.bmp" << ":/Images/message_info.bmp" << QColor(0, 0, 255);
    QTest::newRow("warning") << 1 << ":/Images/msgTitle_warning.bmp" << ":/Images/message_warning.bmp" << QColor(255, 127, 0);
    QTest::newRow("error") << 2 << ":/Images/msgTitle_error.bmp" << ":/Images/message_error.bmp" << QColor(255, 0, 0);
    // A kind the table does not know is shown as information instead of reading past it.
    QTest::newRow("unknown") << 7 << ":/Images/msgTitle_info.bmp" << ":/Images/message_info.bmp" << QColor(0, 0, 255);
}

void TestSkinnedWindows::messageByType()
{
    QFETCH(int, type);
    QFETCH(QString, title);
    QFETCH(QString, banner);
    QFETCH(QColor, colour);

    // The arguments are the text, the kind, no parent and hideOnClose set to false.
    MessageWindow window(QStringLiteral("Disk 2 was unplugged."), type, nullptr, false);
    QVERIFY(sameImage(labelAt(window, QPoint(106, 5))->pixmap(), title));
    QVERIFY(sameImage(labelAt(window, QPoint(52, 60))->pixmap(), banner));
    auto *edit = window.findChild<QTextEdit *>();
    QVERIFY(edit);
    QCOMPARE(edit->toPlainText(), QStringLiteral("Disk 2 was unplugged."));
    // charFormat() gives the format of the character just before the cursor, so position 3 reads a
    // character inside the text.
    QTextCursor cursor(edit->document());
    cursor.setPosition(3);
    const QTextCharFormat format = cursor.charFormat();
    QCOMPARE(format.foreground().color(), colour);
    QCOMPARE(format.font().pixelSize(), 12);
    QVERIFY(format.font().bold());
    QVERIFY(!format.font().italic());
    QVERIFY(edit->isReadOnly());

    // The colour reaches the screen.
    window.show();
    // Scans the rendered viewport for a pixel of exactly the text colour, proving the format is
    // drawn and not merely stored.
    const QImage shot = edit->viewport()->grab().toImage();
    bool bFound = false;
    for (int y = 0; y < shot.height() && !bFound; ++y)
        for (int x = 0; x < shot.width() && !bFound; ++x)
            bFound = shot.pixelColor(x, y) == colour;
    QVERIFY(bFound);
}

void TestSkinnedWindows::messageLayout()
{
    MessageWindow window(QStringLiteral("text"), 0, nullptr, false);
    // The window is the size of its background image and does not depend on the text.
    QCOMPARE(window.size(), QSize(335, 264));
    QVERIFY(window.windowFlags() & Qt::Window);
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!window.mask().isEmpty());
    QVERIFY(!window.mask().contains(QPoint(0, 0))); // rounded corner cut away
    QVERIFY(window.mask().contains(QPoint(167, 132)));
    QCOMPARE(labelAt(window, QPoint(106, 5))->size(), QSize(114, 32));
    QCOMPARE(labelAt(window, QPoint(52, 60))->size(), QSize(229, 45));
    // Fixed geometry of the text box and of the OK button, both within the 335×264 window.
    QCOMPARE(window.findChild<QTextEdit *>()->geometry(), QRect(60, 113, 213, 85));
    QCOMPARE(window.findChild<SkinButton *>()->geometry(), QRect(138, 209, 59, 20));
    QVERIFY(window.isOpen());
    // isOpen() is already true at construction, before the window is shown.
    QVERIFY(!window.isVisible()); // the creator places and shows it
}

void TestSkinnedWindows::messageLongTextScrolls()
{
    QString szText;
    // 40 long sentences, far more than an 85-pixel-high box can show at once.
    for (int n = 0; n < 40; ++n)
        szText += QStringLiteral("Controller1: RAID 5 (P1) disk %1 was replaced and is rebuilding. ").arg(n);
    MessageWindow window(szText, 1, nullptr, false);
    window.show();
    QCoreApplication::processEvents();
    auto *edit = window.findChild<QTextEdit *>();
    QCOMPARE(window.size(), QSize(335, 264));
    QCOMPARE(edit->geometry(), QRect(60, 113, 213, 85));
    // A positive vertical range means the text scrolls inside the fixed box rather than resizing
    // anything.
    QVERIFY(edit->verticalScrollBar()->maximum() > 0);
    // Wrapped at the box's width: no horizontal scrolling.
    QCOMPARE(edit->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(edit->toPlainText(), szText);
    // One paragraph taller than the box shows from its first line, whole.
    QCOMPARE(edit->cursorRect(QTextCursor(edit->document())).top(), 0);
}

void TestSkinnedWindows::messageEmptyText()
{
    // An empty text still gives the full-size window and the banner for kind 2.
    MessageWindow window(QString(), 2, nullptr, false);
    QVERIFY(window.findChild<QTextEdit *>()->toPlainText().isEmpty());
    QCOMPARE(window.size(), QSize(335, 264));
    QVERIFY(sameImage(labelAt(window, QPoint(52, 60))->pixmap(), QStringLiteral(":/Images/message_error.bmp")));
}

void TestSkinnedWindows::messageClose_data()
{
    // Both ways of closing are run with and without hideOnClose.
    QTest::addColumn<bool>("hideOnClose");
    QTest::addColumn<bool>("viaOkButton");
    QTest::newRow("close, window system") << false << false;
    QTest::newRow("close, OK button") << false << true;
    QTest::newRow("hide on close, window system") << true << false;
    QTest::newRow("hide on close, OK button") << true << true;
}

void TestSkinnedWindows::messageClose()
{
    QFETCH(bool, hideOnClose);
    QFETCH(bool, viaOkButton);
    QWidget owner;
    // Allocated on the heap under an owner so that self-deletion would clear the QPointer instead
    // of crashing the test.
    auto *window = new MessageWindow(QStringLiteral("same text"), 0, &owner, hideOnClose);
    QPointer<MessageWindow> guard(window);
    window->show();
    QVERIFY(window->isVisible());
    if (viaOkButton) {
        QTest::mouseClick(window->findChild<SkinButton *>(), Qt::LeftButton, {}, QPoint(10, 10));
    } else {
        // close() returns false when the window ignores the close event, so with hideOnClose it
        // stays alive but hidden.
        const bool bClosed = window->close();
        QCOMPARE(bClosed, !hideOnClose); // hide on close refuses the request
    }
    // Runs any deferred deletion, so a window that deleted itself would be caught by the guard.
    QCoreApplication::processEvents();
    QVERIFY(guard); // never destroys itself
    QVERIFY(!window->isVisible());
    QVERIFY(!window->isOpen());
    // Showing the window again brings back the same text, so closing it does not clear its
    // contents.
    window->show();
    QVERIFY(window->isVisible());
    QCOMPARE(window->findChild<QTextEdit *>()->toPlainText(), QStringLiteral("same text"));
    QVERIFY(!window->isOpen()); // the flag stays cleared
}

void TestSkinnedWindows::messageOkButtonTranslated()
{
    {
        // Scoped so this window is destroyed before the translator is installed.
        MessageWindow window(QStringLiteral("x"), 0, nullptr, false);
        QCOMPARE(window.findChild<SkinButton *>()->buttonText(), QStringLiteral("OK"));
        QCOMPARE(window.findChild<SkinButton *>()->toolTip(), QStringLiteral("OK button"));
    }
    QTranslator japanese;
    QVERIFY(japanese.load(QStringLiteral(":/translations/KirsaRaidMgr_ja.qm")));
    // The translator must be installed before construction, because the tooltip is read from it at
    // that point.
    QCoreApplication::installTranslator(&japanese);
    MessageWindow window(QStringLiteral("x"), 0, nullptr, false);
    // The tooltip is read before the translator is removed.
    const QString szTip = window.findChild<SkinButton *>()->toolTip();
    QCoreApplication::removeTranslator(&japanese);
    QCOMPARE(szTip, japanese.translate("CKirsaRaidAPI", "OK button"));
    QVERIFY(szTip != QLatin1String("OK button"));
}

void TestSkinnedWindows::dragWithAnyButton_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<int>("button");
    // Any mouse button drags, in both window types.
    QTest::newRow("message, left") << false << int(Qt::LeftButton);
    QTest::newRow("message, right") << false << int(Qt::RightButton);
    QTest::newRow("about, middle") << true << int(Qt::MiddleButton);
    QTest::newRow("about, left") << true << int(Qt::LeftButton);
}

void TestSkinnedWindows::dragWithAnyButton()
{
    QFETCH(bool, about);
    QFETCH(int, button);
    // Holds either window type behind one QWidget pointer.
    std::unique_ptr<QWidget> window;
    if (about)
        window = std::make_unique<AboutWindow>(QStringLiteral("About"), nullptr, true);
    else
        window = std::make_unique<MessageWindow>(QStringLiteral("Message"), 0, nullptr, false);
    window->move(100, 80);
    window->show();
    const QPoint start = window->pos();
    const auto mouseButton = Qt::MouseButton(button);

    // Press on a title image: labels pass presses on to the window.
    const QPoint local(120, 15);
    // When no child lies at that point, the press goes to the window itself.
    QWidget *target = window->childAt(local) ? window->childAt(local) : window.get();
    // The point is converted into the coordinates of whichever widget gets the press.
    const QPoint targetLocal = target->mapFrom(window.get(), local);
    const QPoint global = start + local;
    sendMouse(target, QEvent::MouseButtonPress, targetLocal, global, mouseButton, mouseButton);
    // Moves go to the window with the button still held, and the window moves by the same offset
    // the pointer moved from the press, here (30,-20).
    sendMouse(window.get(), QEvent::MouseMove, local + QPoint(30, -20), global + QPoint(30, -20), Qt::NoButton, mouseButton);
    QCOMPARE(window->pos(), start + QPoint(30, -20));
    // The second offset is measured from the original press, not from the last move, so the window
    // ends at start + (-5,40).
    sendMouse(window.get(), QEvent::MouseMove, local + QPoint(-5, 40), global + QPoint(-5, 40), Qt::NoButton, mouseButton);
    QCOMPARE(window->pos(), start + QPoint(-5, 40));
    sendMouse(window.get(), QEvent::MouseButtonRelease, local, global + QPoint(-5, 40), mouseButton, Qt::NoButton);
    // After the release, moves no longer drag.
    sendMouse(window.get(), QEvent::MouseMove, local, global + QPoint(200, 200), Qt::NoButton, Qt::NoButton);
    QCOMPARE(window->pos(), start + QPoint(-5, 40));
}

void TestSkinnedWindows::aboutLayoutAndBranding()
{
    {
        // An empty temporary directory serves as the branding location, so no title picture can be
        // found.
        QTemporaryDir empty;
        AboutWindow window(QStringLiteral("About"), nullptr, true, empty.path());
        QCOMPARE(window.size(), QSize(381, 344));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        // The mask image is 343 rows high on a 344-row window, so row 343 falls outside the shape.
        QVERIFY(window.mask().contains(QPoint(190, 342)));
        QVERIFY(!window.mask().contains(QPoint(190, 343))); // the last row is not shown
        QLabel *title = labelAt(window, QPoint(24, 26));
        QVERIFY(title);
        QCOMPARE(title->size(), QSize(111, 112));
        QVERIFY(title->pixmap().isNull()); // no branding file: empty label
        QCOMPARE(window.findChild<SkinButton *>()->geometry(), QRect(311, 238, 35, 31));
        QLabel *text = labelAt(window, QPoint(115, 125));
        QCOMPARE(text->size(), QSize(180, 110));
        QVERIFY(text->wordWrap());
        QCOMPARE(text->font().pixelSize(), 9);
        QVERIFY(text->font().bold());
    }
    {
        // Without a branding argument the title label is also empty in the test environment.
        AboutWindow window(QStringLiteral("About"), nullptr, true);
        QVERIFY(labelAt(window, QPoint(24, 26))->pixmap().isNull());
    }
    QImage branding(111, 112, QImage::Format_RGB32);
    branding.fill(QColor(10, 200, 30));
    // This overload takes the picture directly, and its green fill must appear in the title label.
    AboutWindow window(QStringLiteral("About"), nullptr, true, QPixmap::fromImage(branding));
    QCOMPARE(labelAt(window, QPoint(24, 26))->pixmap().toImage().pixelColor(50, 50), QColor(10, 200, 30));
}

void TestSkinnedWindows::aboutLongTextClipped()
{
    // Rich text with a font tag and 30 sentences, far more than the 180×110 label can hold.
    QString szText = QStringLiteral("<font color=blue>RaidWarden<br>");
    for (int n = 0; n < 30; ++n)
        szText += QStringLiteral("A long line of product text number %1. ").arg(n);
    szText += QStringLiteral("</font>");
    AboutWindow window(szText, nullptr, true);
    window.show();
    QCoreApplication::processEvents();
    QLabel *text = labelAt(window, QPoint(115, 125));
    QCOMPARE(window.size(), QSize(381, 344));
    QCOMPARE(text->geometry(), QRect(115, 125, 180, 110));
    // The label keeps the markup in text() and leaves AutoText to render it.
    QVERIFY(Qt::mightBeRichText(text->text()));
    // Rendered as rich text: the markup itself is not shown.
    QCOMPARE(text->textFormat(), Qt::AutoText);
}

void TestSkinnedWindows::aboutCloseAndShowAgain()
{
    QWidget owner;
    AboutWindow window(QStringLiteral("About text"), &owner, true);
    window.move(40, 30);
    window.show();
    QTest::mouseClick(window.findChild<SkinButton *>(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isOpen());
    // Showing again does not reset the flag, so the owner sets it before showing.
    window.setOpen(true);
    window.show();
    QVERIFY(window.isOpen());
    // The window was only hidden, so its position and text survive.
    QCOMPARE(window.pos(), QPoint(40, 30));
    QCOMPARE(window.text(), QStringLiteral("About text"));
}

void TestSkinnedWindows::aboutTooltipNeverTranslated()
{
    QTranslator japanese;
    QVERIFY(japanese.load(QStringLiteral(":/translations/KirsaRaidMgr_ja.qm")));
    QCoreApplication::installTranslator(&japanese);
    // A catalogue is installed while the window is built, yet the tooltip stays in English.
    AboutWindow window(QStringLiteral("About"), nullptr, true);
    QCoreApplication::removeTranslator(&japanese);
    QCOMPARE(window.findChild<SkinButton *>()->toolTip(), QStringLiteral("OK button"));
}

void TestSkinnedWindows::aboutTextSubstitutesOnce()
{
    // composeText() is static, so the About text can be composed without building a window.
    const QString szPlain = AboutWindow::composeText();
    QVERIFY(szPlain.startsWith(QStringLiteral("<font color=blue>RaidWarden<br>Version 0.09.38<br>")));
    QVERIFY(szPlain.endsWith(QStringLiteral("</font>")));
    // No % left means every placeholder was filled.
    QVERIFY(!szPlain.contains(QLatin1Char('%')));

    // A translation that contains a placeholder must come through literally.
    PlaceholderTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const QString szTranslated = AboutWindow::composeText();
    QCoreApplication::removeTranslator(&translator);
    // The translated word's own "%5" appears unchanged in place of "Version", so the translation
    // is inserted as plain text and not read as a further placeholder.
    QVERIFY2(szTranslated.contains(QStringLiteral("<br>Ver%5sion 0.09.38<br>")), qPrintable(szTranslated));
}

QTEST_MAIN(TestSkinnedWindows)
#include "tst_SkinnedWindows.moc"
