/*
 * Runs a private dbus-daemon from a configuration written into a temporary folder, points
 * DBUS_SYSTEM_BUS_ADDRESS at it, and publishes this object there under logind's service name and
 * object path. start must come before serve; serve opens a named connection that withdraw, answer
 * and the destructor find again by that name. Reboot keeps each incoming call unanswered, and
 * accept or refuse later sends its reply on that connection and clears it.
 */
#include "tests/support/FakeLogind.h"

#include <QDBusConnection>
#include <QFile>

namespace logindtest {

namespace {

// Naming the connection lets serve, withdraw, answer and the destructor all reach the same one.
const QString kConnectionName = QStringLiteral("fake-logind");

// Only this test's processes may connect; anyone on it may own and call anything.
QByteArray busConfig(const QString &szDir)
{
    // With unix:dir the daemon picks its socket name inside the folder and reports the full
    // address through --print-address; the policy lets any process that connects own any name and
    // send to any destination.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>custom</type>\n"
           "  <listen>unix:dir=" + szDir.toUtf8() + "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

} // namespace

FakeLogind::FakeLogind() = default;

FakeLogind::~FakeLogind()
{
    // The client connection is dropped before the bus process is ended.
    QDBusConnection::disconnectFromBus(kConnectionName);
    if (daemon.state() != QProcess::NotRunning) {
        daemon.terminate();
        if (!daemon.waitForFinished(10000))
            daemon.kill();
        daemon.waitForFinished(10000);
    }
}

bool FakeLogind::start()
{
    // Whatever happens below, the real system bus stays out of reach of this process.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/raidwarden-test-bus");
    if (!dir.isValid()) {
        szError = QStringLiteral("no temporary folder for the bus");
        return false;
    }
    const QString szConfig = dir.filePath(QStringLiteral("bus.conf"));
    QFile config(szConfig);
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfig(dir.path())) < 0) {
        szError = QStringLiteral("cannot write %1").arg(szConfig);
        return false;
    }
    config.close();
    // --nofork keeps the daemon as the child that QProcess tracks, and --print-address=1 writes
    // its address to stdout as the first line read below.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + szConfig, QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(10000)) {
        szError = QStringLiteral("dbus-daemon did not start: %1").arg(daemon.errorString());
        return false;
    }
    // Waits until a whole line is ready or the daemon stops; each single wait is bounded by 10
    // seconds.
    while (!daemon.canReadLine() && daemon.state() == QProcess::Running)
        daemon.waitForReadyRead(10000);
    szAddress = QString::fromUtf8(daemon.readLine()).trimmed();
    // An empty line, or a daemon that exited, ends here with its stderr in the message.
    if (szAddress.isEmpty()) {
        szError = QStringLiteral("dbus-daemon gave no address: %1").arg(QString::fromUtf8(daemon.readAllStandardError()));
        return false;
    }
    // From here on, system-bus connections made in this process reach the private bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", szAddress.toUtf8());
    return true;
}

bool FakeLogind::serve()
{
    QDBusConnection bus = QDBusConnection::connectToBus(szAddress, kConnectionName);
    // ExportAllSlots publishes Reboot under the interface named by the class's Q_CLASSINFO.
    if (!bus.isConnected() || !bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                                                  QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        szError = bus.lastError().message();
        return false;
    }
    return true;
}

void FakeLogind::withdraw()
{
    QDBusConnection bus(kConnectionName);
    bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
}

void FakeLogind::Reboot(bool bInteractive, const QDBusMessage &message)
{
    ++nRequests;
    bLastInteractive = bInteractive;
    bLastAuthorizationAllowed = message.isInteractiveAuthorizationAllowed();
    // A delayed reply keeps QtDBus from answering when the slot returns, so the caller waits until
    // accept or refuse; a second call before then replaces the first in pending.
    message.setDelayedReply(true);
    pending = message;
}

void FakeLogind::accept()
{
    // Reboot returns nothing, so the empty method reply is its whole answer.
    answer(pending.createReply());
}

void FakeLogind::refuse(const QString &szErrorName, const QString &szText)
{
    answer(pending.createErrorReply(szErrorName, szText));
}

void FakeLogind::answer(const QDBusMessage &reply)
{
    QDBusConnection(kConnectionName).send(reply);
    // Clearing the message makes hasPending false until the next Reboot.
    pending = QDBusMessage();
}

} // namespace logindtest
