/*
 * Runs the RAID-configuration progress window as a small state machine driven by the timer
 * thread's beats. showProgressMessage attaches the creeping slot to TimeOut, and a success verdict
 * swaps it for the finishing slot that fills the bar to its maximum. A failure, a give-up or the
 * end of finishing each end the run through endRun. The flags bRunning, bFinishing, bJudging and
 * bFailShown let every slot ignore stale or repeated signals, so each run ends once. ConfigFail
 * reaches slotConfigFail, which either gives up at once or hands the time-out to the owner.
 */
#include "app/ProgressMessage.h"
#include "shell/WindowSkin.h"

#include "platform/system/System.h"
#include "shell/UserPrompt.h"
#include "shell/WindowFonts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>

namespace {
// Indexes into images and imageFiles, in the order setupFiles lists the paths.
enum ImageIndex { kBackground, kMask, kBanner };

// Translates szText in the ProgressMessage context, escapes it as HTML and turns each newline into
// a line break, so the text shows literally inside the red font.
QString BoxText(const char *szText)
{
    return QStringLiteral("<font size=4 color=red>%1</font>")
        .arg(QCoreApplication::translate("ProgressMessage", szText).toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                                          QStringLiteral("<br>")));
}
} // namespace

// This constructor builds no labels and no bar, so progressBar stays null; this is why every
// bar-touching method checks it first.
ProgressMessage::ProgressMessage(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    connect(&timerThread, &ProgressMessageTimerThread::ConfigFail, this, &ProgressMessage::slotConfigFail);
}

ProgressMessage::ProgressMessage(const QString &szCaption, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), caption(szCaption)
{
    setWindowTitle(caption);
    setModal(true);
    // Must run before the image loop, which reads the paths it fills in.
    setupFiles();
    for (int n = 0; n < kImageCount; ++n)
        images[n] = std::make_unique<QPixmap>(imageFiles[n]);

    applyWindowSkin(this, *images[kBackground], *images[kMask]);
    setWindowTitle(QStringLiteral("Configure Progress Window"));

    const QSize bannerSize = images[kBanner]->size();
    iconLabel = new QLabel(this);
    iconLabel->setPixmap(*images[kBanner]);
    iconLabel->setGeometry(52, 60, bannerSize.width(), bannerSize.height());
    iconLabel->show();

    textLabel = new QLabel(this);
    textLabel->setTextFormat(Qt::RichText);
    textLabel->setText(QStringLiteral("<font color=blue>%1</font>")
                           .arg(tr("Doing RAID Configuration need some time. Please wait...")));
    textLabel->setFont(windowfonts::verdana(9, true));
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignTop);
    textLabel->setGeometry(60, 113, bannerSize.width() - 16, 50);
    textLabel->show();

    progressBar = new QProgressBar(this);
    // A range of 0 to 100 makes the value a percentage: creeping stops at 90 and finishing runs to
    // 100.
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(true);
    progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 2px solid grey; border-radius: 5px; text-align: center;} "
        "QProgressBar::chunk { background-color: #CD96CD; width: 10px; margin: 0.5px;}"));
    progressBar->setGeometry(55, 166, bannerSize.width() - 6, 35);
    progressBar->show();

    connect(&timerThread, &ProgressMessageTimerThread::ConfigFail, this, &ProgressMessage::slotConfigFail);
}

ProgressMessage::~ProgressMessage()
{
    // stop() only asks the loop to end after its current beat; wait() blocks until run() has
    // returned.
    timerThread.stop();
    timerThread.wait();
}

void ProgressMessage::setupFiles()
{
    imageFiles = {QStringLiteral(":/Images/messageGUI.bmp"), QStringLiteral(":/Images/messageGUI_mask.bmp"),
                  QStringLiteral(":/Images/message_info.bmp")};
}

// Example: an owner at (100, 50) of 800×600 and a window of 400×300 give (300, 200); an owner at x
// = -10 gives a left of 0 whatever the sizes.
QPoint ProgressMessage::centeredPosition(const QPoint &ownerPos, const QSize &ownerSize, const QSize &ownSize)
{
    const int nLeft = ownerPos.x() < 0 ? 0 : ownerPos.x() + (ownerSize.width() - ownSize.width()) / 2;
    const int nTop = ownerPos.y() < 0 ? 0 : ownerPos.y() + (ownerSize.height() - ownSize.height()) / 2;
    return {nLeft, nTop};
}

int ProgressMessage::progressValue() const
{
    return progressBar ? progressBar->value() : 0;
}

void ProgressMessage::showProgressMessage()
{
    // A loop still finishing its last beat after an earlier stop() (or still running, when
    // a new request replaces one under way) ends within one beat; it must be gone before
    // the next run starts, so that exactly one loop beats, and beats it queued before it
    // ended must not reach the new run.
    timerThread.stop();
    timerThread.wait();
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    if (progressBar)
        progressBar->setValue(progressBar->minimum());

    bOpen = true;
    bRunning = true;
    bJudging = false;
    bFinishing = false;
    bFailShown = false;
    // Detaching every TimeOut slot first leaves only the creeping slot attached, even when a
    // replaced run still had its finishing slot connected; otherwise one beat could move the bar
    // twice.
    disconnect(&timerThread, &ProgressMessageTimerThread::TimeOut, this, nullptr);
    bCreeping = true;
    connect(&timerThread, &ProgressMessageTimerThread::TimeOut, this, &ProgressMessage::slotStartProgressBar);
    // Clears the stop flag left by the stop() above; run() returns at once while that flag is set,
    // so this must come before start().
    timerThread.startConfig();
    timerThread.start(QThread::InheritPriority);
}

void ProgressMessage::slotStartProgressBar()
{
    if (!progressBar)
        return;
    // At 90 the creeping slot detaches itself and the bar waits there for the verdict; from 0 that
    // takes 90 beats, about 5.4 seconds.
    if (progressBar->value() >= 90) {
        disconnect(&timerThread, &ProgressMessageTimerThread::TimeOut, this, &ProgressMessage::slotStartProgressBar);
        bCreeping = false;
        return;
    }
    progressBar->setValue(progressBar->value() + 1);
}

void ProgressMessage::slotCloseProgressMessage(bool bSuccess)
{
    // A verdict arriving after the run already ended is ignored.
    if (!bRunning)
        return;
    if (bSuccess) {
        // A repeated success must not connect the finishing slot again, which would advance the
        // bar twice per beat.
        if (bFinishing)
            return;
        // The finishing slot continues from wherever creeping left the bar, which need not be 90.
        if (bCreeping) {
            disconnect(&timerThread, &ProgressMessageTimerThread::TimeOut, this,
                       &ProgressMessage::slotStartProgressBar);
            bCreeping = false;
        }
        bFinishing = true;
        connect(&timerThread, &ProgressMessageTimerThread::TimeOut, this, &ProgressMessage::slotCloseProgressBar);
        return;
    }
    // A failure is accepted even while the bar is finishing after a success, and ends the run
    // there.
    if (bFailShown)
        return;
    endRun();
    showFailureBox();
}

void ProgressMessage::slotCloseProgressBar()
{
    if (!progressBar || !bFinishing)
        return;
    // One step per beat: from 90 the bar reaches 100 after 10 beats, and the eleventh beat ends
    // the run.
    if (progressBar->value() < progressBar->maximum()) {
        progressBar->setValue(progressBar->value() + 1);
        return;
    }
    endRun();
}

void ProgressMessage::slotConfigFail()
{
    // Only a run still waiting for its verdict times out: once success was given the bar
    // is finishing and the configuration is done, and after any end of the run a
    // time-out queued before it is stale.
    if (!bRunning || bFinishing || bFailShown || bJudging)
        return;
    // bJudging keeps the next time-out, 1000 beats later, from asking the owner again while its
    // answer is still awaited.
    if (bOwnerJudges) {
        bJudging = true;
        emit TimeOutReached();
        return;
    }
    slotGiveUp();
}

void ProgressMessage::slotGiveUp()
{
    // bJudging is not checked here, because the owner calls this as its answer while judging.
    if (!bRunning || bFinishing || bFailShown)
        return;
    endRun();
    // Emitted after endRun, so the owner sees the window already hidden and the run over.
    emit ProgressWindowClosed();
    askForRestart();
}

void ProgressMessage::endRun()
{
    bOpen = false;
    bRunning = false;
    bJudging = false;
    hide();
    if (progressBar)
        progressBar->setValue(progressBar->minimum());
    // Passing nullptr as the slot detaches the creeping or the finishing slot, whichever is
    // attached.
    disconnect(&timerThread, &ProgressMessageTimerThread::TimeOut, this, nullptr);
    bCreeping = false;
    bFinishing = false;
    // Does not wait for the thread; showProgressMessage and the destructor do the waiting.
    timerThread.stop();
}

void ProgressMessage::showFailureBox()
{
    // Set before the box is shown, so a time-out handled while the box is up shows nothing more.
    bFailShown = true;
    userprompt::Prompt prompt;
    prompt.icon = QMessageBox::Critical;
    prompt.szTitle = caption;
    // QT_TR_NOOP only marks the text for extraction; BoxText translates it when the box is built.
    prompt.szText = BoxText(QT_TR_NOOP("RAID Configuration fail! Please retry it."));
    prompt.buttons = QMessageBox::Ok;
    userprompt::show(nullptr, prompt);
}

void ProgressMessage::askForRestart()
{
    bFailShown = true;
    userprompt::Prompt prompt;
    prompt.icon = QMessageBox::Critical;
    prompt.szTitle = caption;
    prompt.szText = BoxText(QT_TR_NOOP("RAID Configuration is NOT done successfully! The configuration might work "
                                       "properly if you restart the RAID device manually and reboot the system.\n"
                                       "Do you want to reboot the system now?"));
    prompt.buttons = QMessageBox::Yes | QMessageBox::No;
    prompt.defaultButton = QMessageBox::No;
    // The answer arrives later on the event loop, so the callback holds a QPointer and does
    // nothing if the window is gone by then.
    const QPointer<ProgressMessage> self(this);
    userprompt::show(nullptr, prompt, [self](QMessageBox::StandardButton answer) {
        if (self && answer == QMessageBox::Yes)
            self->restart();
    });
}

void ProgressMessage::restart()
{
    // logind may first ask the user to authorise: the window goes on meanwhile, and a
    // refusal is reported only once logind has given it.
    platform::requestRebootAsync(this, [this](const platform::RebootOutcome &outcome) {
        if (!outcome.bAccepted)
            reportRestartRefused(outcome);
    });
}

void ProgressMessage::reportRestartRefused(const platform::RebootOutcome &outcome)
{
    userprompt::Prompt prompt;
    prompt.icon = QMessageBox::Warning;
    prompt.szTitle = caption;
    prompt.szText = tr("The system could not be restarted: %1\nPlease restart it yourself.")
                        .arg(QString::fromStdString(outcome.szReason));
    prompt.buttons = QMessageBox::Ok;
    userprompt::show(nullptr, prompt);
}

// Outside a run, Escape closes the window as an ordinary dialog.
void ProgressMessage::reject()
{
    // Escape would hide the window in the middle of a run, with nothing left to show
    // the configuration still works or to give its verdict.
    if (!bRunning)
        QDialog::reject();
}
