#include "shell/WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>

WindowDragger::WindowDragger(QWidget *window) : m_window(window)
{
    m_window->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled window takes no mouse input, as with Qt's own handlers.
    if (watched != m_window || !m_window->isEnabled())
        return false;
    switch (event->type()) {
    // The second press of a double click grabs again, as a plain press does.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressGlobalPos = mouse->globalPosition().toPoint();
        m_pressWindowPos = m_pressGlobalPos - mouse->position().toPoint();
        m_bDragging = true;
        return true;
    }
    case QEvent::MouseMove:
        if (m_bDragging)
            m_window->move(m_pressWindowPos + static_cast<QMouseEvent *>(event)->globalPosition().toPoint()
                           - m_pressGlobalPos);
        return true;
    case QEvent::MouseButtonRelease:
        m_bDragging = false;
        return true;
    default:
        return false;
    }
}
