// Lets a frameless window be dragged by pressing anywhere on its own surface, with any
// mouse button. It watches the window's own mouse events, so a press that a child takes
// (a button, a text box) never starts a drag, while one a child passes on (a label) does.
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

class WindowDragger : public QObject {
    Q_OBJECT

public:
    // Watches window from now on; the window keeps the dragger as a member.
    explicit WindowDragger(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QPoint m_pressGlobalPos;
    QPoint m_pressWindowPos;
    bool m_bDragging = false;
};
