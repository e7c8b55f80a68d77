#include "shell/MessageWindow.h"
#include "shell/WindowSkin.h"

#include "shell/SkinButton.h"
#include "shell/WindowFonts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace {
enum ImageIndex {
    kBackground, kMask, kButtonNormal, kButtonClick, kButtonRollover,
    kTitleInfo, kTitleWarning, kTitleError, kBannerInfo, kBannerWarning, kBannerError,
};

// One laid-out line of the message, in document coordinates.
struct LineSpan {
    qreal top;
    qreal bottom;
    bool bLastParagraph;
};

QList<LineSpan> LineSpans(const QTextDocument &document)
{
    QList<LineSpan> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const bool bLast = block == document.lastBlock();
        for (int n = 0; n < layout->lineCount(); ++n) {
            const QTextLine line = layout->lineAt(n);
            const qreal top = layout->position().y() + line.y();
            lines.append({top, top + line.height(), bLast});
        }
    }
    return lines;
}
} // namespace

MessageWindow::MessageWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
}

MessageWindow::MessageWindow(const QString &szText, int nType, QWidget *parent, bool bHideOnClose)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_szText(szText), m_nType(nType),
      m_bHideOnClose(bHideOnClose)
{
    // A kind outside 0..2 would index past the image table; show it as information.
    const int nKind = (nType >= Information && nType <= Error) ? nType : Information;

    setupFiles();
    for (int n = 0; n < kImageCount; ++n)
        m_images[n] = std::make_unique<QPixmap>(m_szImageFiles[n]);

    applyWindowSkin(this, *m_images[kBackground], *m_images[kMask]);

    const QSize titleSize = m_images[kTitleInfo]->size();
    m_titleLabel = new QLabel(this);
    m_titleLabel->setPixmap(*m_images[kTitleInfo + nKind]);
    m_titleLabel->setGeometry(106, 5, titleSize.width(), titleSize.height());
    m_titleLabel->show();

    const QSize bannerSize = m_images[kBannerInfo]->size();
    m_bannerLabel = new QLabel(this);
    m_bannerLabel->setPixmap(*m_images[kBannerInfo + nKind]);
    m_bannerLabel->setGeometry(52, 60, bannerSize.width(), bannerSize.height());
    m_bannerLabel->show();

    m_textEdit = new QTextEdit(this);
    m_textEdit->setReadOnly(true);
    m_textEdit->setStyleSheet(QStringLiteral("background-color: transparent"));
    m_textEdit->setAlignment(Qt::AlignLeft);
    m_textEdit->setGeometry(60, 113, bannerSize.width() - 16, 85);
    setMessageText(textColor(nKind));
    m_textEdit->show();

    const QSize buttonSize = m_images[kButtonNormal]->size();
    m_okButton = new SkinButton(this);
    m_okButton->setPixmaps(m_images[kButtonNormal].get(), m_images[kButtonClick].get(),
                           m_images[kButtonRollover].get());
    m_okButton->setButtonText(QStringLiteral("%1").arg(QCoreApplication::translate("CKirsaRaidAPI", "OK")));
    m_okButton->setToolTip(QStringLiteral("%1").arg(QCoreApplication::translate("CKirsaRaidAPI", "OK button")));
    connect(m_okButton, &QAbstractButton::clicked, this, &QWidget::close);
    m_okButton->setGeometry(width() / 2 - buttonSize.width() / 2, height() - 55,
                            buttonSize.width(), buttonSize.height());
    m_okButton->show();
}

MessageWindow::~MessageWindow() = default;

void MessageWindow::setMessageText(const QColor &color)
{
    // The box was drawn for a narrower face: the text takes the condensed one, at 12 pixels
    // or at 11 where 12 is too tall. An event text ends with what happened ("... is in
    // DEGRADED state."): when even 11 pixels are too tall, the box shows that last paragraph
    // and the tool tip all of it.
    m_textEdit->ensurePolished();
    const int nFrame = m_textEdit->frameWidth();
    for (int nPixels : {12, 11}) {
        m_textEdit->setCurrentFont(windowfonts::condensed(nPixels, true));
        m_textEdit->setTextColor(color);
        m_textEdit->setPlainText(m_szText);
        m_textEdit->document()->setTextWidth(m_textEdit->width() - 2 * nFrame);
        if (m_textEdit->document()->size().height() <= m_textEdit->height() - 2 * nFrame)
            return;
    }
    m_textEdit->setToolTip(m_szText);
    // The bar is there from the start, so that the text is not wrapped afresh once the
    // window is on screen.
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room below the text for one line more, so that the box can always stop at the top
    // of a line and still show the end.
    QTextDocument *document = m_textEdit->document();
    qreal tallest = document->documentMargin();
    for (const LineSpan &line : LineSpans(*document))
        tallest = qMax(tallest, line.bottom - line.top);
    QTextFrameFormat format = document->rootFrame()->frameFormat();
    format.setBottomMargin(tallest);
    document->rootFrame()->setFrameFormat(format);
    // The text box's own scrolling (on show, on focus) keeps its cursor in view: the cursor
    // stands at the start of the last paragraph, which stays in view.
    m_textEdit->setTextCursor(QTextCursor(document->lastBlock()));
    connect(m_textEdit->verticalScrollBar(), &QScrollBar::rangeChanged, this, &MessageWindow::slotShowKeyLines);
    slotShowKeyLines();
}

void MessageWindow::slotShowKeyLines()
{
    // Every layout of the text (the box's size, the bar) changes the range: the box then
    // stops at the top of a line, the first from which the last paragraph shows whole,
    // or the paragraph's own first line when it is taller than the box.
    const QList<LineSpan> lines = LineSpans(*m_textEdit->document());
    const auto key = std::find_if(lines.cbegin(), lines.cend(), [](const LineSpan &line) { return line.bLastParagraph; });
    if (key == lines.cend())
        return;
    const qreal from = qMin(lines.last().bottom - m_textEdit->viewport()->height(), key->top);
    const auto first = std::find_if(lines.cbegin(), key, [from](const LineSpan &line) { return line.top >= from; });
    m_textEdit->verticalScrollBar()->setValue(qFloor(first->top));
}

void MessageWindow::setupFiles()
{
    m_szImageFiles = {
        QStringLiteral(":/Images/messageGUI.bmp"),
        QStringLiteral(":/Images/messageGUI_mask.bmp"),
        QStringLiteral(":/Images/button_normal.bmp"),
        QStringLiteral(":/Images/button_click.bmp"),
        QStringLiteral(":/Images/button_rollover.bmp"),
        QStringLiteral(":/Images/msgTitle_info.bmp"),
        QStringLiteral(":/Images/msgTitle_warning.bmp"),
        QStringLiteral(":/Images/msgTitle_error.bmp"),
        QStringLiteral(":/Images/message_info.bmp"),
        QStringLiteral(":/Images/message_warning.bmp"),
        QStringLiteral(":/Images/message_error.bmp"),
    };
}

QColor MessageWindow::textColor(int nType)
{
    switch (nType) {
    case Warning:
        return QColor(255, 127, 0);
    case Error:
        return QColor(255, 0, 0);
    default:
        return QColor(0, 0, 255);
    }
}

void MessageWindow::closeEvent(QCloseEvent *event)
{
    m_bOpen = false;
    if (m_bHideOnClose) {
        hide();
        event->ignore();
    } else {
        event->accept();
    }
}
