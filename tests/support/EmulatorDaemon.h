// Test fixture that runs the emulator daemon on a scenario: a private temporary folder,
// the mounted raw disk files, the control socket. Its destructor stops the daemon and
// unmounts on every path, also when the test failed half-way.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace emutest {

// True when this machine can mount FUSE file systems at all.
bool fuseAvailable();

// The source tree's emulator/scenarios folder (from RAIDWARDEN_SOURCE_DIR).
QString scenarioDir();
// Full path of one sample scenario, e.g. scenarioPath("raid5.json").
QString scenarioPath(const QString &szName);

class EmulatorDaemon {
public:
    EmulatorDaemon();
    ~EmulatorDaemon();
    EmulatorDaemon(const EmulatorDaemon &) = delete;
    EmulatorDaemon &operator=(const EmulatorDaemon &) = delete;

    // Starts the daemon on a scenario file, or on scenario JSON text, and waits (bounded)
    // until the mount and the control socket are ready. On failure errorString() says why.
    bool start(const QString &szScenarioFile, double dClockScale = 0.0);
    bool startWithJson(const QByteArray &json, double dClockScale = 0.0);
    // Stops the daemon (SIGTERM, then SIGKILL) and makes sure nothing stays mounted.
    void stop();
    // Sends the signal and waits (bounded) for the daemon to end, without any cleanup of
    // its own: returns the exit code, or -1 when it crashed or did not end.
    int terminate(int nSignal);

    QString errorString() const { return m_szError; }
    QString mountDir() const;
    // "<mount>/rdisk%d", the value for KIRSA_RAW_DEVICE_PATTERN.
    QString nodePattern() const;
    QString nodePath(int nNode) const;
    QString controlSocket() const;
    // Sends one control command; returns the reply line ("ok ..." / "error ...").
    // A connection failure comes back as "error <reason>" as well.
    QString control(const QString &szCommand) const;
    // What the daemon wrote to stdout and stderr so far.
    QString log() const;

private:
    bool waitUntilReady();
    bool isMounted() const;
    void forceUnmount();

    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<QProcess> m_process;
    QString m_szError;
};

} // namespace emutest

// Skips the calling test function when FUSE is not available on this machine.
#define EMUTEST_REQUIRE_FUSE()                                                                  \
    do {                                                                                        \
        if (!emutest::fuseAvailable())                                                          \
            QSKIP("/dev/fuse is absent: the emulator daemon cannot mount here");                \
    } while (false)
