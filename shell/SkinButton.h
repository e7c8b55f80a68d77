// A button painted entirely from borrowed bitmaps: normal, click and rollover faces,
// with an optional label drawn over them. A latching button stays down after a press
// until its owner releases it with UpdateIcon(false).
#pragma once

#include <QAbstractButton>
#include <QString>

class QPixmap;
class QPainter;

class SkinButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit SkinButton(QWidget *parent = nullptr);
    SkinButton(QPixmap *normalPixmap, QPixmap *clickPixmap, QPixmap *rolloverPixmap,
               const QString &szText, int nID, bool bLatching, QWidget *parent = nullptr);
    ~SkinButton() override;

    // The pixmaps stay owned by the caller and must outlive the button.
    void setPixmaps(QPixmap *normalPixmap, QPixmap *clickPixmap, QPixmap *rolloverPixmap);
    void setButtonText(const QString &szText);
    void setButtonID(int nID);
    void setPressedState(bool bLatching);
    void UpdateIcon(bool bLatch);
    void drawButton(QPainter *painter);

    const QPixmap *currentPixmap() const { return m_currentPixmap; }
    QString buttonText() const { return m_szText; }
    int buttonID() const { return m_nID; }
    bool isLatching() const { return m_bLatching; }
    bool isLatched() const { return m_bLatched; }

signals:
    void buttonPressed(int nID);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected slots:
    void slotPressed();
    void slotReleased();

private:
    void init();
    bool ignoresHover() const { return m_bLatching && m_bLatched; }

    QPixmap *m_normalPixmap = nullptr;
    QPixmap *m_clickPixmap = nullptr;
    QPixmap *m_rolloverPixmap = nullptr;
    QPixmap *m_currentPixmap = nullptr;
    QString m_szText;
    bool m_bLatched = false;
    bool m_bLatching = false;
    int m_nID = -1;
};
