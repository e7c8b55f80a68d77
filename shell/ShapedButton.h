// A flat push button cut out by a mask bitmap whose icon swaps among three borrowed
// images. A press selects it; only its owner deselects it (UpdateIcon(false)), which
// lets the owner run a group of these as radio tabs.
#pragma once

#include <QPushButton>

class QPixmap;

class ShapedButton : public QPushButton {
    Q_OBJECT

public:
    explicit ShapedButton(QWidget *parent = nullptr);
    ShapedButton(QPixmap *normalPixmap, QPixmap *clickPixmap, QPixmap *rolloverPixmap,
                 QPixmap *maskPixmap, int nID, QWidget *parent = nullptr);
    ~ShapedButton() override;

    // The pixmaps stay owned by the caller and must outlive the button.
    void setPixmaps(QPixmap *normalPixmap, QPixmap *clickPixmap, QPixmap *rolloverPixmap);
    void UpdateIcon(bool bSelect);

    bool isSelected() const { return m_bSelected; }
    int buttonID() const { return m_nID; }
    // The image the icon was last built from (null when none was set).
    const QPixmap *iconPixmap() const { return m_iconPixmap; }

signals:
    void buttonPressed(int nID);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected slots:
    void slotPressed();

private:
    void init();
    void showPixmap(QPixmap *pixmap);

    QPixmap *m_normalPixmap = nullptr;
    QPixmap *m_clickPixmap = nullptr;
    QPixmap *m_rolloverPixmap = nullptr;
    QPixmap *m_maskPixmap = nullptr;
    QPixmap *m_iconPixmap = nullptr;
    int m_nID = -1;
    bool m_bSelected = false;
};
