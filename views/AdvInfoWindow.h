// The skinned frame that the SMART and hardware-monitor pop-ups share: background and
// mask, the OK button, dragging anywhere on the window, and the open flag. Open means
// that the user opened the pop-up and that it follows the page; closing only hides it.
#pragma once

#include "shell/WindowDragger.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>

class QCloseEvent;
class SkinButton;

class AdvInfoWindow : public QWidget {
    Q_OBJECT

public:
    enum Image { Background, Mask, ButtonNormal, ButtonClick, ButtonRollover, ImageCount };

    explicit AdvInfoWindow(QWidget *parent);
    ~AdvInfoWindow() override;

    void setupFiles();
    void setOpen(bool bOpen) { bIsOpen = bOpen; }
    bool isOpen() const { return bIsOpen; }

protected:
    // Clears the open flag and hides; the window object stays for the next opening.
    void closeEvent(QCloseEvent *event) override;

    const QPixmap &image(Image nImage) const { return images[nImage]; }

private:
    std::array<QString, ImageCount> imageFiles;
    std::array<QPixmap, ImageCount> images;
    SkinButton *okButton = nullptr;
    WindowDragger dragger{this};
    bool bIsOpen = true;
};
