/*
 * Runs the emulator executable as a child process for tests, inside a temporary folder that holds
 * the scenario file, the mount point, the control socket and the daemon log. start launches the
 * process with those paths, then polls until the mount shows in the kernel's mount table and a
 * status command over the control socket answers ok; control and log then work on that same
 * folder. stop runs from the destructor and before a new daemon replaces a running one: it ends
 * the process, checks the log for reported damage, detaches any mount left behind and drops the
 * folder, after which mountDir and controlSocket return empty strings.
 */
#include "tests/support/EmulatorDaemon.h"

#include "emulator/control/ControlClient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace emutest {

namespace {

// Bounds for a loaded machine and sanitizer builds; a healthy daemon needs far less.
constexpr int kStartTimeoutMs = 30000;
// Bounds each wait for the daemon or for fusermount3 to end; stop can spend it twice, once after
// SIGTERM and once after SIGKILL.
constexpr int kStopTimeoutMs = 15000;
// How long each readiness poll waits before checking the mount and the socket again.
constexpr int kPollIntervalMs = 20;

// /proc/self/mountinfo escapes blanks and backslashes in paths as octal.
QString _unescapeMountPath(const QByteArray &field)
{
    QByteArray decoded;
    for (int n = 0; n < field.size(); ++n) {
        // A backslash with three octal digits after it becomes one byte, e.g. a\040b decodes to "a
        // b" because octal 40 is 32, a blank; a backslash too near the end, or followed by
        // non-octal text, is copied as it stands.
        if (field[n] == '\\' && n + 3 < field.size()) {
            bool bOk = false;
            const int nCode = field.mid(n + 1, 3).toInt(&bOk, 8);
            if (bOk) {
                decoded += static_cast<char>(nCode);
                n += 3;
                continue;
            }
        }
        decoded += field[n];
    }
    return QString::fromLocal8Bit(decoded);
}

} // namespace

// Checks only that the device node exists, not that it can be opened or that fusermount3 is
// installed.
bool fuseAvailable()
{
    return QFileInfo::exists(QStringLiteral("/dev/fuse"));
}

QString scenarioDir()
{
    // A set, non-empty environment variable wins over the path compiled in; an empty value counts
    // as unset.
    const QByteArray source = qgetenv("RAIDWARDEN_SOURCE_DIR");
    const QString szRoot = source.isEmpty() ? QStringLiteral(RAIDWARDEN_SOURCE_DIR_DEFAULT)
                                            : QString::fromLocal8Bit(source);
    return QDir(szRoot).filePath(QStringLiteral("emulator/scenarios"));
}

QString scenarioPath(const QString &szName)
{
    return QDir(scenarioDir()).filePath(szName);
}

EmulatorDaemon::EmulatorDaemon() = default;

EmulatorDaemon::~EmulatorDaemon()
{
    stop();
}

QString EmulatorDaemon::mountDir() const
{
    // Without a folder this is empty, so nodePattern and nodePath then yield paths starting at
    // "/rdisk".
    return m_tempDir ? m_tempDir->filePath(QStringLiteral("mnt")) : QString();
}

QString EmulatorDaemon::nodePattern() const
{
    // The %d stays literal for the reader to fill in; nodePath(3) gives the same path with 3 in
    // its place, "<mount>/rdisk3".
    return mountDir() + QStringLiteral("/rdisk%d");
}

QString EmulatorDaemon::nodePath(int nNode) const
{
    return mountDir() + QStringLiteral("/rdisk") + QString::number(nNode);
}

QString EmulatorDaemon::controlSocket() const
{
    return m_tempDir ? m_tempDir->filePath(QStringLiteral("control.sock")) : QString();
}

QString EmulatorDaemon::log() const
{
    if (!m_tempDir)
        return QString();
    QFile file(m_tempDir->filePath(QStringLiteral("daemon.log")));
    // The daemon's stdout file, so this works while it runs; a missing file gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString EmulatorDaemon::control(const QString &szCommand) const
{
    std::string szError;
    const auto reply = kv900emu::sendControlRequest(controlSocket().toStdString(),
                                                    szCommand.toStdString(), szError);
    // Connection failures take the same "error " prefix as daemon errors, so callers test one
    // prefix for both.
    return reply ? QString::fromStdString(*reply) : QStringLiteral("error ") + QString::fromStdString(szError);
}

bool EmulatorDaemon::startWithJson(const QByteArray &json, double dClockScale)
{
    stop();
    // stop has just dropped any old folder, so this fresh one holds the scenario file next to the
    // mount, and it goes away at the next stop.
    m_tempDir = std::make_unique<QTemporaryDir>();
    const QString szFile = m_tempDir->filePath(QStringLiteral("scenario.json"));
    QFile file(szFile);
    // A short write counts as a failure too.
    if (!m_tempDir->isValid() || !file.open(QIODevice::WriteOnly) || file.write(json) != json.size()) {
        m_szError = QStringLiteral("cannot write the scenario file ") + szFile;
        return false;
    }
    file.close();
    return start(szFile, dClockScale);
}

bool EmulatorDaemon::start(const QString &szScenarioFile, double dClockScale)
{
    if (m_process)
        stop();
    // Keeps a folder already made by startWithJson, and creates one only when none exists.
    if (!m_tempDir)
        m_tempDir = std::make_unique<QTemporaryDir>();
    if (!m_tempDir->isValid() || !QDir(m_tempDir->path()).mkpath(QStringLiteral("mnt"))) {
        m_szError = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    QStringList arguments {QStringLiteral("--scenario"), szScenarioFile,
                           QStringLiteral("--mount"), mountDir(),
                           QStringLiteral("--control"), controlSocket()};
    // A scale of zero or less leaves the flag out; 17 significant digits keep the double exact,
    // e.g. 0.1 is passed as 0.10000000000000001.
    if (dClockScale > 0)
        arguments << QStringLiteral("--clock-scale") << QString::number(dClockScale, 'g', 17);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // With merged channels, the one log file gets both stdout and stderr, which log() reads back.
    m_process->setStandardOutputFile(m_tempDir->filePath(QStringLiteral("daemon.log")));
    // Should the test process die without running destructors, the daemon still gets
    // SIGTERM and unmounts.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start(QStringLiteral(KV900_EMULATOR_PATH), arguments);
    if (!m_process->waitForStarted(kStartTimeoutMs)) {
        m_szError = QStringLiteral("cannot start ") + QStringLiteral(KV900_EMULATOR_PATH) +
                    QStringLiteral(": ") + m_process->errorString();
        // The folder stays in place; only the process that never started is dropped.
        m_process.reset();
        return false;
    }
    if (!waitUntilReady()) {
        // The log is read before stop, because stop deletes the folder and the log file with it.
        const QString szReason = m_szError + QStringLiteral("\ndaemon output:\n") + log();
        stop();
        m_szError = szReason;
        return false;
    }
    return true;
}

bool EmulatorDaemon::waitUntilReady()
{
    // One deadline covers the whole readiness wait, separate from the wait for the process to
    // start.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process->state() == QProcess::NotRunning) {
            m_szError = QStringLiteral("the emulator exited with status %1").arg(m_process->exitCode());
            return false;
        }
        // The daemon opens its control socket only after the mount is in place.
        if (isMounted() && control(QStringLiteral("status")).startsWith(QStringLiteral("ok")))
            return true;
        // Waits one poll interval and notices an early exit at once.
        m_process->waitForFinished(kPollIntervalMs);
    }
    // Reached when the daemon kept running but never showed both the mount and an ok status in
    // time.
    m_szError = QStringLiteral("the emulator did not get ready in time");
    return false;
}

bool EmulatorDaemon::isMounted() const
{
    if (!m_tempDir)
        return false;
    // The kernel lists the resolved path; resolve the parent only, never the mount itself.
    const QString szMount = QFileInfo(m_tempDir->path()).canonicalFilePath() + QStringLiteral("/mnt");
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (!mountInfo.open(QIODevice::ReadOnly))
        return false;
    // Reading the table never touches the mount itself, so a hung daemon cannot block us.
    for (const QByteArray &line : mountInfo.readAll().split('\n')) {
        // Field 4, counting from 0, of a mountinfo line is the mount point; shorter lines, such as
        // the empty piece after the last newline, are skipped.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 4 && _unescapeMountPath(fields[4]) == szMount)
            return true;
    }
    return false;
}

void EmulatorDaemon::forceUnmount()
{
    const QString szMount = mountDir();
    QProcess fusermount;
    // A lazy unmount (-z) detaches the mount even while it is busy; a fusermount3 that hangs is
    // killed after the stop bound.
    fusermount.start(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), szMount});
    if (!fusermount.waitForFinished(kStopTimeoutMs))
        fusermount.kill();
    // Only root may call umount2, and only a mount still listed gets this second attempt; its
    // result is not checked.
    if (isMounted() && geteuid() == 0)
        umount2(szMount.toLocal8Bit().constData(), MNT_DETACH);
}

int EmulatorDaemon::terminate(int nSignal)
{
    // -1 when no daemon runs, the same value as a crash or a timeout.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return -1;
    ::kill(static_cast<pid_t>(m_process->processId()), nSignal);
    if (!m_process->waitForFinished(kStopTimeoutMs))
        return -1;
    // Death by a signal is a CrashExit and yields -1, so only a normal exit returns the daemon's
    // own code.
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

void EmulatorDaemon::stop()
{
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            // SIGTERM first lets the daemon unmount on its own; SIGKILL follows only when it does
            // not end within the bound.
            m_process->terminate();
            if (!m_process->waitForFinished(kStopTimeoutMs)) {
                m_process->kill();
                m_process->waitForFinished(kStopTimeoutMs);
            }
        }
        // Read now, before m_tempDir.reset below deletes the log file.
        const QString szLog = log();
        m_process.reset();
        // The emulated enclosures report host data that a test's program damaged as they
        // go: no test may pass over that.
        if (szLog.contains(QLatin1String("saw host data damaged"))) {
            // qFatal aborts without running destructors, so the mount is detached first or it
            // would outlive the test.
            if (m_tempDir && isMounted())
                forceUnmount();
            qFatal("%s", qPrintable(szLog));
        }
    }
    // Also covers a start that failed before any process existed, and a daemon that died leaving
    // its mount.
    if (m_tempDir && isMounted())
        forceUnmount();
    // Deletes the folder with the scenario file, the log and the now-empty mount point.
    m_tempDir.reset();
}

} // namespace emutest
