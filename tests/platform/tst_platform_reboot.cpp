// The restart request as the window makes it: asked of logind over the (private, stand-in)
// system bus without waiting, answered when logind answers, however late.
#include "platform/system/System.h"
#include "tests/support/FakeLogind.h"

#include <QTest>

#include <memory>
#include <optional>

// Each test asks for a restart the way the window does and checks what the callback receives
// against what the fake logind was told to do; the fake is started once, and each test that calls
// serve ends with withdraw.
class TestPlatformReboot : public QObject {
    Q_OBJECT

    logindtest::FakeLogind logind;

    // outcome stays empty until the callback runs; nCalls lets a test prove the callback came
    // exactly once, or not at all.
    struct Answer {
        std::optional<platform::RebootOutcome> outcome;
        int nCalls = 0;
    };

    // answer is captured by reference, so it must outlive every callback that can still run; each
    // test keeps it on its own stack while it waits.
    static void ask(QObject *context, Answer &answer)
    {
        platform::requestRebootAsync(context, [&answer](const platform::RebootOutcome &outcome) {
            answer.outcome = outcome;
            ++answer.nCalls;
        });
    }

private slots:
    void initTestCase()
    {
        // With no hook, requests go over the bus to the fake logind; the hook test sets one and
        // clears it again.
        platform::setRebootHook({});
        QVERIFY2(logind.start(), qPrintable(logind.errorString()));
    }

    void answerComesWhenLogindAnswers_data()
    {
        QTest::addColumn<bool>("bAccept");
        QTest::newRow("authorised") << true;
        QTest::newRow("refused") << false;
    }

    void answerComesWhenLogindAnswers()
    {
        QFETCH(bool, bAccept);
        QVERIFY2(logind.serve(), qPrintable(logind.errorString()));
        // Counting first makes the later check see exactly this one request.
        const int nBefore = logind.nRequests;
        QObject context;
        Answer answer;
        ask(&context, answer);
        // Still zero right after asking: the callback never runs inside the request itself.
        QCOMPARE(answer.nCalls, 0);

        // logind holds its answer (its authorisation prompt is up); the loop runs on.
        QTRY_VERIFY(logind.hasPending());
        QCOMPARE(logind.nRequests, nBefore + 1);
        // The fake records the request's flags: it must be sent interactive, with authorisation
        // allowed.
        QVERIFY(logind.bLastInteractive);
        QVERIFY(logind.bLastAuthorizationAllowed);
        QCOMPARE(answer.nCalls, 0);

        if (bAccept)
            logind.accept();
        else
            logind.refuse(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                          QStringLiteral("Interactive authentication required."));
        QTRY_COMPARE(answer.nCalls, 1);
        QCOMPARE(answer.outcome->bAccepted, bAccept);
        // A refusal carries the D-Bus error's message, not its name; an accepted request carries
        // an empty reason.
        QCOMPARE(QString::fromStdString(answer.outcome->szReason),
                 bAccept ? QString() : QStringLiteral("Interactive authentication required."));
        logind.withdraw();
    }

    void withoutLogindTheRequestIsRefused()
    {
        QObject context;
        Answer answer;
        ask(&context, answer);
        QCOMPARE(answer.nCalls, 0);
        // Even with no logind answering, the refusal arrives later from the event loop, never at
        // once.
        QTRY_COMPARE(answer.nCalls, 1);
        QVERIFY(!answer.outcome->bAccepted);
        QVERIFY(!answer.outcome->szReason.empty());
    }

    void answerAfterTheAskerWentIsDropped()
    {
        QVERIFY2(logind.serve(), qPrintable(logind.errorString()));
        auto context = std::make_unique<QObject>();
        Answer answer;
        ask(context.get(), answer);
        QTRY_VERIFY(logind.hasPending());
        // The asker goes before logind replies, so its callback must be dropped.
        context.reset();
        logind.refuse(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("No."));
        // Replies come in order: once a later request has its answer, the first one's
        // answer has been handled too.
        QObject laterContext;
        Answer later;
        ask(&laterContext, later);
        QTRY_VERIFY(logind.hasPending());
        logind.accept();
        QTRY_COMPARE(later.nCalls, 1);
        QCOMPARE(answer.nCalls, 0);
        logind.withdraw();
    }

    void aHookAnswersFromTheEventLoop()
    {
        const int nBusRequests = logind.nRequests;
        int nHookCalls = 0;
        platform::setRebootHook([&] {
            ++nHookCalls;
            return platform::RebootOutcome{false, "Not authorized"};
        });
        QObject context;
        Answer answer;
        ask(&context, answer);
        QCOMPARE(answer.nCalls, 0);
        QTRY_COMPARE(answer.nCalls, 1);
        QCOMPARE(nHookCalls, 1);
        QCOMPARE(answer.outcome->szReason, std::string("Not authorized"));
        // The bus count is unchanged, yet the hook's answer still came later, through the loop.
        QCOMPARE(logind.nRequests, nBusRequests);  // the hook stands in for logind
        platform::setRebootHook({});
    }
};

QTEST_GUILESS_MAIN(TestPlatformReboot)
#include "tst_platform_reboot.moc"
