// The RAID-configuration progress window on its real timer thread, with the beats handed
// out by the test: creeping, success and failure verdicts, the time-out with the restart
// question (answered by a stand-in logind on a private bus), at most one box per run, a
// fresh count per run, placement, and that the window never goes while its thread runs.
#include "platform/system/System.h"
#include "app/ProgressMessage.h"
#include "shell/UserPrompt.h"
#include "tests/support/FakeLogind.h"
#include "tests/support/ProgressBeats.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("RaidWarden");

using progresstest::BeatDriver;

// Answers every box in place of the user and keeps what it was asked.
struct Responder {
    Responder()
    {
        userprompt::setResponder([this](const userprompt::Prompt &prompt) {
            prompts.append(prompt);
            return answer;
        });
    }
    ~Responder() { userprompt::setResponder({}); }
    QList<userprompt::Prompt> prompts;
    QMessageBox::StandardButton answer = QMessageBox::No;
};

// Windows are made on the heap, so that each test's window has memory of its own: a stack
// slot reused by the next test would carry the previous timer thread's writes into the
// race detector's view.
void StartRun(ProgressMessage &window)
{
    window.show();
    window.showProgressMessage();
    // The earlier loop has ended: let the counters take its last beats now, so that they
    // are not taken for beats of the new run.
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT

    logindtest::FakeLogind logind;

private slots:
    void initTestCase()
    {
        QVERIFY2(logind.start(), qPrintable(logind.errorString()));
        QVERIFY2(logind.serve(), qPrintable(logind.errorString()));
    }
    void cleanup() { platform::setRebootHook({}); }
    void creepsToNinetyAndWaits();
    void successRunsUpAndCloses_data();
    void successRunsUpAndCloses();
    void successNearTheTimeOutNeverOffersRestart();
    void failureShowsOneBoxWithoutBlocking();
    void timeOutAsksForRestart_data();
    void timeOutAsksForRestart();
    void nextRunStartsAfresh();
    void newRequestReplacesARunningOne();
    void escapeDoesNotHideARun();
    void windowWaitsForItsThread();
    void placement_data();
    void placement();
    void dragMovesTheWindow();
};

void TestProgress::creepsToNinetyAndWaits()
{
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    BeatDriver driver(window);
    StartRun(window);
    QVERIFY(driver.beat(45));
    QCOMPARE(window.progressValue(), 45);
    QVERIFY(driver.beat(60));
    QCOMPARE(window.progressValue(), 90);
    QVERIFY(window.isVisible());
    QVERIFY(window.isOpen());
}

void TestProgress::successRunsUpAndCloses_data()
{
    QTest::addColumn<int>("nBeatsBefore");
    QTest::addColumn<int>("nValueAtVerdict");
    QTest::newRow("verdict at 45 per cent") << 45 << 45;
    QTest::newRow("verdict after the bar stopped at 90") << 120 << 90;
}

void TestProgress::successRunsUpAndCloses()
{
    QFETCH(int, nBeatsBefore);
    QFETCH(int, nValueAtVerdict);
    Responder responder;
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    QSignalSpy closed(&window, &ProgressMessage::ProgressWindowClosed);
    BeatDriver driver(window);
    StartRun(window);
    QVERIFY(driver.beat(nBeatsBefore));
    QCOMPARE(window.progressValue(), nValueAtVerdict);

    window.slotCloseProgressMessage(true);
    QVERIFY(driver.beat(100 - nValueAtVerdict));
    QCOMPARE(window.progressValue(), 100);
    QVERIFY(window.isVisible());
    QVERIFY(driver.beat(1));
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isOpen());
    QCOMPARE(window.progressValue(), 0);
    QVERIFY(window.timer().wait(10000));
    QCoreApplication::processEvents();
    QVERIFY(responder.prompts.isEmpty());
    QCOMPARE(closed.size(), 0);
}

void TestProgress::successNearTheTimeOutNeverOffersRestart()
{
    Responder responder;
    int nRestarts = 0;
    platform::setRebootHook([&] {
        ++nRestarts;
        return platform::RebootOutcome{true, {}};
    });
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    QSignalSpy closed(&window, &ProgressMessage::ProgressWindowClosed);
    BeatDriver driver(window);
    StartRun(window);
    // The verdict comes at beat 995; the bar needs ten more beats, so the 1000th beat
    // (the time-out) falls while it finishes.
    QVERIFY(driver.beat(995));
    window.slotCloseProgressMessage(true);
    QVERIFY(driver.beatUntil([&] { return !window.isVisible() && driver.nTimeOuts == 1; }));
    QVERIFY(window.timer().wait(10000));
    QCoreApplication::processEvents();
    QCOMPARE(driver.nTimeOuts, 1);
    QVERIFY(responder.prompts.isEmpty());
    QCOMPARE(closed.size(), 0);
    QCOMPARE(nRestarts, 0);
    QCOMPARE(window.progressValue(), 0);
}

void TestProgress::failureShowsOneBoxWithoutBlocking()
{
    Responder responder;
    int nRestarts = 0;
    platform::setRebootHook([&] {
        ++nRestarts;
        return platform::RebootOutcome{true, {}};
    });
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    QSignalSpy closed(&window, &ProgressMessage::ProgressWindowClosed);
    BeatDriver driver(window);
    StartRun(window);
    QVERIFY(driver.beat(30));

    window.slotCloseProgressMessage(false);
    // The window is gone at once, and the box has not been run inside the call.
    QVERIFY(!window.isVisible());
    QCOMPARE(window.progressValue(), 0);
    QVERIFY(responder.prompts.isEmpty());
    QTRY_COMPARE(responder.prompts.size(), 1);
    const userprompt::Prompt &prompt = responder.prompts.first();
    QCOMPARE(prompt.icon, QMessageBox::Critical);
    QCOMPARE(prompt.szTitle, kCaption);
    QVERIFY2(prompt.szText.contains(QStringLiteral("RAID Configuration fail! Please retry it.")),
             qPrintable(prompt.szText));
    QCOMPARE(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // A second failure verdict and a time-out queued before the stop show nothing more.
    window.slotCloseProgressMessage(false);
    window.slotConfigFail();
    QVERIFY(window.timer().wait(10000));
    QCoreApplication::processEvents();
    QCOMPARE(responder.prompts.size(), 1);
    QCOMPARE(closed.size(), 0);
    QCOMPARE(nRestarts, 0);
}

void TestProgress::timeOutAsksForRestart_data()
{
    QTest::addColumn<bool>("bYes");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<int>("nRestarts");
    QTest::addColumn<int>("nPrompts");
    QTest::newRow("no") << false << true << 0 << 1;
    QTest::newRow("yes, accepted") << true << true << 1 << 1;
    QTest::newRow("yes, refused") << true << false << 1 << 2;
}

void TestProgress::timeOutAsksForRestart()
{
    QFETCH(bool, bYes);
    QFETCH(bool, bAccepted);
    QFETCH(int, nRestarts);
    QFETCH(int, nPrompts);
    Responder responder;
    responder.answer = bYes ? QMessageBox::Yes : QMessageBox::No;
    const int nRequestsBefore = logind.nRequests;
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    QSignalSpy closed(&window, &ProgressMessage::ProgressWindowClosed);
    BeatDriver driver(window);
    StartRun(window);

    QVERIFY(driver.beat(999));
    QCOMPARE(driver.nTimeOuts, 0);
    QVERIFY(window.isVisible());
    QVERIFY(driver.beatUntil([&] { return driver.nTimeOuts == 1 && !window.isVisible(); }));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(window.progressValue(), 0);
    QTRY_COMPARE(responder.prompts.size(), 1);
    const userprompt::Prompt &question = responder.prompts.first();
    QCOMPARE(question.icon, QMessageBox::Critical);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::No);
    QVERIFY(question.szText.contains(QStringLiteral("Do you want to reboot the system now?")));
    if (nRestarts == 1) {
        // logind holds its answer while it asks the user to authorise: the event loop
        // runs on, and nothing is reported before the answer.
        QTRY_VERIFY(logind.hasPending());
        QCoreApplication::processEvents();
        QCOMPARE(responder.prompts.size(), 1);
        if (bAccepted)
            logind.accept();
        else
            logind.refuse(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                          QStringLiteral("Not authorized"));
    }
    QTRY_COMPARE(responder.prompts.size(), nPrompts);
    QCOMPARE(logind.nRequests - nRequestsBefore, nRestarts);
    if (bYes && bAccepted) {
        // Answers come in order: once a later request has its answer, the window has
        // handled its own, and an accepted restart reports nothing.
        QObject context;
        bool bLaterAnswered = false;
        platform::requestRebootAsync(&context, [&](const platform::RebootOutcome &) { bLaterAnswered = true; });
        QTRY_VERIFY(logind.hasPending());
        logind.accept();
        QTRY_VERIFY(bLaterAnswered);
        QCOMPARE(responder.prompts.size(), 1);
    }
    if (nPrompts == 2) {
        QCOMPARE(responder.prompts.at(1).icon, QMessageBox::Warning);
        QVERIFY(responder.prompts.at(1).szText.contains(QStringLiteral("Not authorized")));
    }
    // The loop was stopped with the run.
    QVERIFY(window.timer().wait(10000));
}

void TestProgress::nextRunStartsAfresh()
{
    Responder responder;
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    QSignalSpy closed(&window, &ProgressMessage::ProgressWindowClosed);
    BeatDriver driver(window);
    StartRun(window);
    QVERIFY(driver.beat(600));
    window.slotCloseProgressMessage(false);
    // The next run starts at once, while the first loop may still be in its last beat.
    StartRun(window);
    QCOMPARE(window.progressValue(), 0);
    QVERIFY(driver.beat(5));
    QCOMPARE(window.progressValue(), 5);
    // 600 beats of the first run do not count towards the time-out of the second.
    QVERIFY(driver.beat(600));
    QCOMPARE(driver.nTimeOuts, 0);
    QVERIFY(window.isVisible());
    QVERIFY(driver.beat(1000 - 605 - 1));
    QCOMPARE(driver.nTimeOuts, 0);
    QVERIFY(driver.beatUntil([&] { return driver.nTimeOuts == 1; }));
    QTRY_COMPARE(closed.size(), 1);
    // One failure box from the first run, one restart question from the second.
    QTRY_COMPARE(responder.prompts.size(), 2);
}

void TestProgress::newRequestReplacesARunningOne()
{
    Responder responder;
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    BeatDriver driver(window);
    StartRun(window);
    QVERIFY(driver.beat(40));
    // A second request while the first still runs must neither hang nor start a second loop.
    StartRun(window);
    QCOMPARE(window.progressValue(), 0);
    QVERIFY(driver.beat(7));
    QCOMPARE(window.progressValue(), 7);
    QVERIFY(responder.prompts.isEmpty());
}

void TestProgress::escapeDoesNotHideARun()
{
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    BeatDriver driver(window);
    StartRun(window);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(driver.beat(3));
    QCOMPARE(window.progressValue(), 3);
}

void TestProgress::windowWaitsForItsThread()
{
    auto window = std::make_unique<ProgressMessage>(kCaption, nullptr);
    BeatDriver driver(*window);
    std::atomic<bool> bFinished{false};
    QObject::connect(&window->timer(), &QThread::finished, &window->timer(), [&] { bFinished = true; },
                     Qt::DirectConnection);
    StartRun(*window);
    QVERIFY(driver.beat(2));
    QVERIFY(window->timer().isRunning());
    window.reset();
    QVERIFY(bFinished);
}

void TestProgress::placement_data()
{
    QTest::addColumn<QPoint>("owner");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("inside the screen") << QPoint(100, 50) << QPoint(330, 205);
    QTest::newRow("left edge passed") << QPoint(-20, 30) << QPoint(0, 185);
    QTest::newRow("top edge passed") << QPoint(40, -5) << QPoint(270, 0);
    QTest::newRow("at the origin") << QPoint(0, 0) << QPoint(230, 155);
}

void TestProgress::placement()
{
    QFETCH(QPoint, owner);
    QFETCH(QPoint, expected);
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    QCOMPARE(window.size(), QSize(335, 264));
    QCOMPARE(ProgressMessage::centeredPosition(owner, QSize(796, 575), window.size()), expected);
}

void TestProgress::dragMovesTheWindow()
{
    const auto holder = std::make_unique<ProgressMessage>(kCaption, nullptr);
    ProgressMessage &window = *holder;
    window.move(100, 100);
    window.show();
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(global - window.pos()), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    // Any button grabs the background; the grabbed point stays under the pointer.
    send(QEvent::MouseButtonPress, QPoint(110, 120), Qt::RightButton);
    send(QEvent::MouseMove, QPoint(150, 135), Qt::RightButton);
    QCOMPARE(window.pos(), QPoint(140, 115));
    send(QEvent::MouseButtonRelease, QPoint(150, 135), Qt::NoButton);
    send(QEvent::MouseMove, QPoint(300, 300), Qt::NoButton);
    QCOMPARE(window.pos(), QPoint(140, 115));
}

QTEST_MAIN(TestProgress)
#include "test_progress.moc"
