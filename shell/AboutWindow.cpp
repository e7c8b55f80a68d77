/*
 * Builds the skinned About window from six resource bitmaps, loaded in the order of the local
 * image index. The constructor must call setupFiles before loading the images, and apply the skin
 * before placing the children, because the OK button's position is taken from width() and height()
 * as they stand after applyWindowSkin. Closing either hides the window, keeping the object for
 * reuse, or lets it close, depending on the hide-on-close flag.
 */
#include "shell/AboutWindow.h"
#include "shell/WindowSkin.h"

#include "shell/SkinButton.h"
#include "shell/WindowFonts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>

namespace {
// The order must match the file list in setupFiles: kTitle is 5, the last of kImageCount entries.
enum ImageIndex { kBackground, kMask, kOkNormal, kOkClick, kOkRollover, kTitle };
}

// Loads no images and creates no children: the window stays empty.
AboutWindow::AboutWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
}

AboutWindow::AboutWindow(const QString &szText, QWidget *parent, bool bHideOnClose, const QPixmap &title)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_szText(szText),
      m_bHideOnClose(bHideOnClose)
{
    setupFiles();
    for (int n = 0; n < kImageCount; ++n)
        m_images[n] = std::make_unique<QPixmap>(m_szImageFiles[n]);

    applyWindowSkin(this, *m_images[kBackground], *m_images[kMask]);

    // Branding is optional: without the picture the label stays empty.
    m_titleLabel = new QLabel(this);
    if (!title.isNull())
        m_titleLabel->setPixmap(title);
    // The label is always sized from the stock title bitmap, so the text and button layout does
    // not depend on whether a branding picture was given.
    m_titleLabel->setGeometry(24, 26, m_images[kTitle]->width(), m_images[kTitle]->height());
    m_titleLabel->show();

    m_textLabel = new QLabel(m_szText, this);
    m_textLabel->setFont(windowfonts::verdana(9, true));
    m_textLabel->setWordWrap(true);
    m_textLabel->setGeometry(115, 125, 180, 110);
    m_textLabel->show();

    const QSize buttonSize = m_images[kOkNormal]->size();
    m_okButton = new SkinButton(this);
    m_okButton->setPixmaps(m_images[kOkNormal].get(), m_images[kOkClick].get(),
                           m_images[kOkRollover].get());
    m_okButton->setGeometry(width() - 70, height() - 106, buttonSize.width(), buttonSize.height());
    m_okButton->show();
    // Deliberately untranslated: this window's texts belong to no catalogue.
    m_okButton->setToolTip(QStringLiteral("OK button"));
    connect(m_okButton, &QAbstractButton::clicked, this, &QWidget::close);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::setupFiles()
{
    m_szImageFiles = {
        QStringLiteral(":/Images/aboutGUI.bmp"),
        QStringLiteral(":/Images/aboutGUI_mask.bmp"),
        QStringLiteral(":/Images/ok_normal.bmp"),
        QStringLiteral(":/Images/ok_click.bmp"),
        QStringLiteral(":/Images/ok_rollover.bmp"),
        QStringLiteral(":/Images/aboutTitle.bmp"),
    };
}

QString AboutWindow::composeText()
{
    // One multi-argument arg() call, so a "%" inside a substituted text is never re-read.
    return QStringLiteral("<font color=blue>%1<br>%2 %3<br>%4<br>%5</font>")
        .arg(QStringLiteral("RaidWarden"),
             QCoreApplication::translate("CKirsaRaidAPI", "Version"),
             QStringLiteral("0.09.38"),
             QStringLiteral("© 2026 The RaidWarden developers"),
             QStringLiteral("Manager for KV900 RAID enclosures"));
}

// m_bOpen turns false either way. Ignoring the event keeps the window alive, so the same object
// can be shown again.
void AboutWindow::closeEvent(QCloseEvent *event)
{
    m_bOpen = false;
    if (m_bHideOnClose) {
        hide();
        event->ignore();
    } else {
        event->accept();
    }
}
