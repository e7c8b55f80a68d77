/*
 * Builds the frameless skinned frame that the pop-ups share. The constructor loads the images
 * named by setupFiles, shapes the window from the background and mask, and places the OK button
 * centred near the bottom edge. Closing clears the open flag and hides the window instead of
 * closing it.
 */
#include "views/AdvInfoWindow.h"

#include "service/KirsaRaidAPIDef.h"
#include "shell/SkinButton.h"
#include "shell/WindowSkin.h"

#include <QCloseEvent>

AdvInfoWindow::AdvInfoWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setupFiles();
    // Images are indexed by the Image enum, so the order of names in setupFiles must follow that
    // enum. A missing resource gives a null pixmap.
    for (int i = 0; i < ImageCount; ++i)
        images[i] = QPixmap(imageFiles[i]);
    applyWindowSkin(this, images[Background], images[Mask]);

    okButton = new SkinButton(this);
    okButton->setPixmaps(&images[ButtonNormal], &images[ButtonClick], &images[ButtonRollover]);
    okButton->setButtonText(QCoreApplication::translate("CKirsaRaidAPI", st_szButtonText[2]));
    okButton->setToolTip(QCoreApplication::translate("CKirsaRaidAPI", st_szButtonText[3]));
    connect(okButton, &QAbstractButton::clicked, this, &QWidget::close);
    const QSize buttonSize = images[ButtonNormal].size();
    // The button is centred horizontally with its top 85 pixels above the background's bottom. For
    // example, a 400-wide background and a 59-wide button give x = 170.
    okButton->setGeometry((images[Background].width() - buttonSize.width()) / 2, images[Background].height() - 85,
                          buttonSize.width(), buttonSize.height());
    okButton->show();
}

AdvInfoWindow::~AdvInfoWindow() = default;

void AdvInfoWindow::setupFiles()
{
    imageFiles = {QStringLiteral(":/Images/AdvInfoGUI.bmp"), QStringLiteral(":/Images/AdvInfoGUI_mask.bmp"),
                  QStringLiteral(":/Images/AdvInfoButton_normal.bmp"), QStringLiteral(":/Images/AdvInfoButton_click.bmp"),
                  QStringLiteral(":/Images/AdvInfoButton_rollover.bmp")};
}

void AdvInfoWindow::closeEvent(QCloseEvent *event)
{
    bIsOpen = false;
    hide();
    // Ignoring the event stops Qt from closing the window itself. The object and its loaded images
    // stay for the next show.
    event->ignore();
}
