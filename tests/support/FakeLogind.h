// A private message bus that stands in for the system bus, with a stand-in for logind's
// Reboot on it: tests run the real restart request, answer it when they choose, and can
// never restart the machine.
#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace logindtest {

class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    FakeLogind();
    ~FakeLogind() override;

    // Starts the private bus and makes it this process's system bus. Call it before
    // anything in the process uses the system bus; false, with errorString(), when the
    // bus did not start (the system bus is then never reached either).
    bool start();
    // Puts the stand-in on the bus under logind's name, and takes it off again.
    bool serve();
    void withdraw();
    QString errorString() const { return szError; }

    // Restart requests received, and whether the last one allowed an authorisation prompt.
    int nRequests = 0;
    bool bLastInteractive = false;
    bool bLastAuthorizationAllowed = false;
    // A request is waiting for its answer.
    bool hasPending() const { return pending.type() == QDBusMessage::MethodCallMessage; }
    // Answers the waiting request: accepted, or refused with a D-Bus error.
    void accept();
    void refuse(const QString &szErrorName, const QString &szText);

public slots:
    // The answer is held back until the test gives it.
    void Reboot(bool bInteractive, const QDBusMessage &message);

private:
    void answer(const QDBusMessage &reply);

    QTemporaryDir dir;
    QProcess daemon;
    QString szAddress;
    QString szError;
    QDBusMessage pending;
};

} // namespace logindtest
