// Helpers of the programs that take pictures of windows for review.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

namespace shots {

// Lets pending paints happen, then writes the widget's picture.
inline bool Save(QWidget &widget, const QString &szFile)
{
    QCoreApplication::processEvents();
    return widget.grab().save(szFile);
}

// Runs the event loop until done() holds or nTimeoutMs have passed.
template <typename Done>
bool Settle(Done done, int nTimeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < nTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace shots
