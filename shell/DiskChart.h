// One tile of a capacity picture or disk chart: a filled background with one shape
// (rectangle, rounded rectangle, ellipse, pie of up to three slices or a path), one
// outline pen, one fill brush and an optional text or icon-and-text. Pages place the
// tiles and choose every colour and font; a tile can also report presses with its port id.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class DiskChart : public QWidget {
    Q_OBJECT

public:
    enum Shape { Rect = 0, RoundedRect = 1, Ellipse = 2, Pie = 3, Path = 4 };
    static constexpr int kMaxSlices = 3;

    explicit DiskChart(const QColor &backgroundColor, QWidget *parent = nullptr);
    ~DiskChart() override;

    // Each setter stores; a true repaint flag also schedules a repaint.
    void setShape(Shape shape, const QRect &rect, bool bRepaint);
    void setBrush(const QBrush &brush, bool bRepaint);
    void setPenColor(const QColor &color, bool bRepaint);
    void setPenWidth(int nWidth, Qt::PenStyle penStyle, bool bRepaint);
    void setText(const QString &szText, bool bRepaint);
    void setIconAndText(const QPixmap &icon, const QString &szText, bool bRepaint);
    // Keeps at most kMaxSlices slices; angles in degrees, 0 at three o'clock, counter-clockwise.
    void setPieAngle(const int *startAngles, const int *spanAngles, const QBrush *brushes,
                     int nCount, bool bRepaint);
    void setPainterPath(const QPainterPath &path, bool bRepaint);
    void setRotationAngle(int nAngle, bool bRepaint);
    void setNameTip(const QString &szTip);
    void EnableDoubleClickEvent(bool bEnable, int nPortID);

    Shape shape() const { return m_shape; }
    QRect shapeRect() const { return m_shapeRect; }
    int sliceCount() const { return m_nSliceCount; }
    int textMode() const { return m_nTextMode; }
    int rotationAngle() const { return m_nRotationAngle; }
    int portID() const { return m_nPortID; }
    bool isPressSignalOn() const { return m_bPressSignal; }
    const QBrush &brush() const { return m_brush; }
    QString text() const { return m_szText; }
    // Where the text goes: the shape rectangle, beside the icon in icon-and-text mode.
    QRect textRect() const;
    // The text as drawn: each line wider than the text rectangle within the outline is
    // elided; the tool tip that the pages give every tile carries the whole of it.
    QString shownText() const;
    int penWidth() const { return m_nPenWidth; }
    Qt::PenStyle penStyle() const { return m_penStyle; }

    // The chart row a page drew this tile's disk in, -1 for none; the tile never reads it.
    int nChartRow = -1;

signals:
    void MouseDoubleClicked(int nDiskPortID);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void repaintIf(bool bRepaint);

    QPainterPath m_path;
    Shape m_shape = Rect;
    QBrush m_brush;
    QRect m_shapeRect;
    QPixmap m_icon;
    QString m_szText;
    int m_nPenWidth = 2;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    QColor m_penColor;
    int m_nRotationAngle = 0;
    int m_nTextMode = 0;
    int m_startAngles[kMaxSlices] = {};
    int m_spanAngles[kMaxSlices] = {};
    QBrush m_sliceBrushes[kMaxSlices];
    int m_nSliceCount = 0;
    bool m_bPressSignal = false;
    int m_nPortID = -1;
};
