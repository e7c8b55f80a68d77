// The firmware information and update page. This build has the page frame and its
// connections; the firmware table and the update come with the firmware page.
#pragma once

#include <QByteArray>
#include <QWidget>

class QPixmap;

class FirmwarePage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    FirmwarePage(QPixmap *background, unsigned char nController, QWidget *parent = nullptr);
    ~FirmwarePage() override;

    unsigned char currentController() const { return nCurController; }

signals:
    // true when a firmware update starts, false when it has ended.
    void FirmwareUpdateSignal(bool bUpdating);

public slots:
    void slotUpdateSelectedInfo(QByteArray currentItem);
    void slotRefreshGUIData();

private:
    unsigned char nCurController = 0;
};
