// The event message windows that are still open. Several events at once must not stand
// exactly on top of each other, and an enclosure that keeps dropping out must not fill
// the screen and the memory: each new window goes a step down and to the right of the
// last one still open (over the main window's centre when it would leave the screen),
// and the oldest closes when a new one would be one too many. The event log keeps every
// event, so a window closed here loses nothing.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <deque>

class MessageWindow;

class MessageWindowCascade {
public:
    static constexpr int kMaxOpen = 20;
    static constexpr int kStep = 24;

    // Where a window of ownSize goes: a step from `last` (the last one still open, when
    // there is one), or `centre` when there is none or the step would leave `area`.
    static QPoint nextPosition(const QPoint *last, const QPoint &centre, const QSize &ownSize, const QRect &area);

    // Moves the new, not yet shown window to its place and counts it as open, closing
    // the oldest open ones so that at most kMaxOpen remain. `area` is the available
    // geometry of the screen the windows are on.
    void add(MessageWindow *window, const QPoint &centre, const QRect &area);

private:
    void forgetClosed();

    std::deque<QPointer<MessageWindow>> m_open; // oldest first
};
