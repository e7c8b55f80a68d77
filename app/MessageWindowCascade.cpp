/*
 * Places each new message window a fixed step from the newest one still open. When no window is
 * open, or the step would leave the screen area, the window goes over the centre instead. The
 * oldest windows are closed so the number open stays within the cap.
 */
#include "app/MessageWindowCascade.h"

#include "shell/MessageWindow.h"

#include <algorithm>

QPoint MessageWindowCascade::nextPosition(const QPoint *last, const QPoint &centre, const QSize &ownSize,
                                          const QRect &area)
{
    if (!last)
        return centre;
    // With kStep 24, a last window at (100, 100) puts the next at (124, 124), kept only if the
    // whole window rectangle lies inside area.
    const QPoint step = *last + QPoint(kStep, kStep);
    return area.contains(QRect(step, ownSize)) ? step : centre;
}

void MessageWindowCascade::forgetClosed()
{
    // A window closed by its OK button is on its way to destruction.
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                [](const QPointer<MessageWindow> &window) { return !window || !window->isOpen(); }),
                 m_open.end());
}

void MessageWindowCascade::add(MessageWindow *window, const QPoint &centre, const QRect &area)
{
    // Pruning first means a window the user already closed no longer counts towards the cap or
    // serves as the cascade's anchor.
    forgetClosed();
    QPoint last;
    if (!m_open.empty())
        last = m_open.back()->pos();
    window->move(nextPosition(m_open.empty() ? nullptr : &last, centre, window->size(), area));
    while (int(m_open.size()) >= kMaxOpen) {
        // Closing frees it: the windows are destroyed on close.
        m_open.front()->close();
        m_open.pop_front();
    }
    m_open.emplace_back(window);
}
