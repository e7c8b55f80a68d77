// The modal progress window of a RAID configuration: a banner, a waiting text and a bar
// that creeps towards 90 per cent on the beat of its timer thread. The main window gives
// the verdict: success runs the bar up to 100 and closes the window, failure closes it at
// once with a failure box. Without a verdict within 1000 beats the window gives up by
// itself and offers to restart the computer, or, where its owner judges the time-out,
// asks the owner for a last verdict first. Neither box blocks its caller (each is shown
// and answered on the event loop), and a run shows at most one of them.
#pragma once

#include "platform/system/System.h"
#include "app/ProgressMessageTimerThread.h"
#include "shell/WindowDragger.h"

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <memory>

class QLabel;
class QPixmap;
class QProgressBar;

class ProgressMessage : public QDialog {
    Q_OBJECT

public:
    static constexpr int kImageCount = 3;

    ProgressMessage(const QString &caption, QWidget *parent);
    explicit ProgressMessage(QWidget *parent);
    // Stops the beat and waits for its thread before the window goes.
    ~ProgressMessage() override;

    void setupFiles();
    void setOpen(bool bOpenState) { bOpen = bOpenState; }
    bool isOpen() const { return bOpen; }

    // Starts a run; the caller has placed and shown the window.
    void showProgressMessage();

    // Where a window of size ownSize goes to be centred over an owner at ownerPos of size
    // ownerSize; an owner partly off the left or top screen edge puts it at 0 there.
    static QPoint centeredPosition(const QPoint &ownerPos, const QSize &ownerSize, const QSize &ownSize);

    // The beat source, for tests that drive the beats themselves.
    ProgressMessageTimerThread &timer() { return timerThread; }
    int progressValue() const;

    // With an owner that judges, the time-out asks it (TimeOutReached) instead of giving
    // up at once; the owner answers with slotCloseProgressMessage or slotGiveUp.
    void setOwnerJudgesTimeOut(bool bJudges) { bOwnerJudges = bJudges; }

signals:
    // The window gave up after its time-out.
    void ProgressWindowClosed();
    // The wait ran out while an owner judges the time-out; the bar stays where it is.
    void TimeOutReached();

public slots:
    void slotCloseProgressMessage(bool bSuccess);
    void slotStartProgressBar();
    void slotCloseProgressBar();
    void slotConfigFail();
    // Gives up on the run: the window closes, tells the owner and offers the restart.
    void slotGiveUp();

protected:
    void reject() override;

private:
    // Hides the window, resets the bar, detaches the beat and stops the thread.
    void endRun();
    void showFailureBox();
    void askForRestart();
    void restart();
    void reportRestartRefused(const platform::RebootOutcome &outcome);

    std::array<std::unique_ptr<QPixmap>, kImageCount> images;
    std::array<QString, kImageCount> imageFiles;
    QLabel *iconLabel = nullptr;
    QLabel *textLabel = nullptr;
    QProgressBar *progressBar = nullptr;
    ProgressMessageTimerThread timerThread;
    WindowDragger dragger{this};
    bool bOpen = true;
    bool bCreeping = false;
    bool bFinishing = false;
    // Set as soon as a failure box or the restart question of this run is shown, so that
    // a time-out that follows a failure (or the reverse) shows nothing more.
    bool bFailShown = false;
    // A run is under way: from showProgressMessage until one of its three ends.
    bool bRunning = false;
    bool bOwnerJudges = false;
    // The time-out of this run was handed to the owner, whose answer is awaited.
    bool bJudging = false;
    QString caption;
};
