// kv900-probe against the emulator daemon's files and against a folder without nodes.
#include <QtTest>

#include "tests/support/EmulatorDaemon.h"

namespace {

struct ProbeResult {
    int nExitCode = -1;
    QString szOutput;
};

// Starts the probe with KIRSA_RAW_DEVICE_PATTERN added to a copy of the system environment, so it
// scans only the nodes this pattern names. Only standard output is captured, so text the probe
// writes to standard error leaves szOutput empty.
ProbeResult runProbe(const QString &szPattern, const QStringList &arguments = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KIRSA_RAW_DEVICE_PATTERN", szPattern);
    process.setProcessEnvironment(env);
    process.start(KV900_PROBE_PATH, arguments);
    ProbeResult result;
    // A probe that takes over 60 seconds or crashes returns the default result with exit code -1,
    // so every comparison against 0 or 1 in the tests fails instead of hanging.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.nExitCode = process.exitCode();
    result.szOutput = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

// Succeeds only if the program starts within 30 seconds, then ends normally within 60 seconds with
// exit code 0; any other outcome returns false, which the caller's QVERIFY reports.
bool runTool(const QString &szProgram, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(szProgram, arguments);
    if (!process.waitForStarted(30000))
        return false;
    process.write(input);
    // Closing standard input ends the script, so a tool that reads its commands from it (sfdisk
    // here) stops reading instead of waiting until the timeout.
    process.closeWriteChannel();
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Reads the first 64 sectors of 512 bytes, 32768 bytes, or fewer if the file is shorter. An
// unopenable file gives an empty array, so two failed reads still compare equal.
QByteArray leadingSectors(const QString &szPath)
{
    QFile file(szPath);
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 512) : QByteArray();
}

} // namespace

class TestKv900Probe : public QObject {
    Q_OBJECT

private slots:
    void noController()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The fresh directory holds no file matching the pattern, so the probe finds nothing and
        // must exit 1 with exactly this one line.
        const ProbeResult result = runProbe(dir.filePath("rdisk%d"));
        QCOMPARE(result.nExitCode, 1);
        QCOMPARE(result.szOutput, QString("No controller found.\n"));
    }

    void help()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const ProbeResult result = runProbe(dir.filePath("rdisk%d"), {"--help"});
        QCOMPARE(result.nExitCode, 0);
        QVERIFY2(result.szOutput.startsWith("usage: kv900-probe\n"), qPrintable(result.szOutput));
        QVERIFY(result.szOutput.contains("KIRSA_RAW_DEVICE_PATTERN"));
        // An unknown argument is no scan either: usage on standard error, exit 1.
        const ProbeResult wrong = runProbe(dir.filePath("rdisk%d"), {"--all"});
        QCOMPARE(wrong.nExitCode, 1);
        QCOMPARE(wrong.szOutput, QString());
    }

    void twoEnclosures()
    {
        EMUTEST_REQUIRE_FUSE();
        emutest::EmulatorDaemon daemon;
        QVERIFY2(daemon.start(emutest::scenarioPath("two-enclosures.json")), qPrintable(daemon.errorString()));
        const ProbeResult result = runProbe(daemon.nodePattern());
        QCOMPARE(result.nExitCode, 0);
        const QStringList lines = result.szOutput.split('\n');
        QCOMPARE(lines.value(0), QString("Found 2 controller(s)."));
        // The daemon's node 1 must be the first controller found; node 3 holds a plain disk and is
        // checked below to be absent.
        QCOMPARE(lines.value(1), QString("Controller 0: %1").arg(daemon.nodePath(1)));
        QVERIFY(lines.contains("  Chip ID: 10"));
        QVERIFY(lines.contains("  Serial: 4B560201"));
        QVERIFY(lines.contains("  Firmware: V1.25 [c/11], KV900 RAID Controller"));
        QVERIFY(lines.contains(
            "  Sensors: 38 C, fan 2500 rpm, 3.3 V rail 3.30 V, 5 V rail 5.00 V, 12 V rail 12.00 V, alarms: none"));
        QVERIFY(lines.contains("    P0: KIRSA KD1000 SATA, S/N KL000001, 1000.00 GB, In RAID"));
        QVERIFY(lines.contains("    P4: KIRSA KD750 SATA, S/N KL000005, 750.00 GB, Free"));
        QVERIFY(lines.contains("    Slot 0: Mirror, RAID 1, Normal, 968.75 GB, members: P0 P1"));
        QVERIFY(lines.contains(QString("Controller 1: %1").arg(daemon.nodePath(2))));
        QVERIFY(lines.contains("  Chip ID: 11"));
        QVERIFY(lines.contains("    P4: no disk"));
        QVERIFY(lines.contains("    Slot 1: Backup, LARGE, Normal, 1968.75 GB, members: P0 P3"));
        QVERIFY(lines.contains(
            "  Sensors: 47 C, fan 1804 rpm, 3.3 V rail 3.30 V, 5 V rail 5.00 V, 12 V rail 12.00 V, alarms: none"));
        // The plain disk on node 3 is no controller.
        QVERIFY(!result.szOutput.contains(daemon.nodePath(3)));
    }

    // Enclosures whose volume's partition table, as sgdisk and sfdisk write it, leaves no
    // free sector for commands are rightly never written, nor is one whose table cannot
    // be read; the probe names each of them with the reason instead of leaving the user
    // with no controller.
    void enclosuresLeftAloneAreNamed()
    {
        EMUTEST_REQUIRE_FUSE();
        if (QStandardPaths::findExecutable("sgdisk").isEmpty() || QStandardPaths::findExecutable("sfdisk").isEmpty())
            QSKIP("sgdisk and sfdisk are needed for the partition tables");
        emutest::EmulatorDaemon daemon;
        // Four enclosures, each with one 64 MiB volume on nodes 0 to 3. Only node 0 is left
        // without a partition table, so it is the one that stays usable.
        QVERIFY2(daemon.startWithJson(R"({ "enclosures": [
            { "name": "used", "volumes": [{ "node": 0, "sizeMiB": 64 }] },
            { "name": "gpt", "volumes": [{ "node": 1, "sizeMiB": 64 }] },
            { "name": "mbr", "volumes": [{ "node": 2, "sizeMiB": 64 }] },
            { "name": "unreadable", "volumes": [{ "node": 3, "sizeMiB": 64 }] } ] })"),
                 qPrintable(daemon.errorString()));
        // With alignment 1, partition 1 starts at sector 34, the first sector after a GPT's
        // protective MBR, header and 32 sectors of entries, so no sector sits free in front of it.
        QVERIFY(runTool("sgdisk", {"-a", "1", "-n", "1:34:+1M", daemon.nodePath(1)}));
        // A DOS label with its first partition at sector 11. The two options keep sfdisk from
        // asking the kernel to reread the node.
        QVERIFY(runTool("sfdisk", {"--no-reread", "--no-tell-kernel", daemon.nodePath(2)},
                        "label: dos\nstart=11, size=2048, type=83\n"));
        // Snapshots taken before the probe runs, compared at the end to show the probe wrote
        // nothing to these disks.
        const QByteArray gptBefore = leadingSectors(daemon.nodePath(1));
        const QByteArray mbrBefore = leadingSectors(daemon.nodePath(2));
        // Read faults are switched on for node 3 only after the tables are written, so its table
        // exists but cannot be read by the probe.
        QCOMPARE(daemon.control("node-fault 3 read on"), QString("ok"));

        const ProbeResult result = runProbe(daemon.nodePattern());
        QCOMPARE(result.nExitCode, 0);
        const QStringList lines = result.szOutput.split('\n');
        QCOMPARE(lines.value(0), QString("Found 1 controller(s)."));
        QCOMPARE(lines.value(1), QString("Controller 0: %1").arg(daemon.nodePath(0)));
        const QString szReason = QStringLiteral(
            "Left alone: %1: the partition table leaves no free sector in front of the first partition (at sector %2) "
            "for controller commands, so nothing is written to this disk.");
        QVERIFY2(lines.contains(szReason.arg(daemon.nodePath(1)).arg(34)), qPrintable(result.szOutput));
        QVERIFY2(lines.contains(szReason.arg(daemon.nodePath(2)).arg(11)), qPrintable(result.szOutput));
        QVERIFY(lines.contains(QString("Left alone: %1: its partition table cannot be read.").arg(daemon.nodePath(3))));
        // Exactly three nodes are named, so node 0, the accepted controller, must not appear among
        // them.
        QCOMPARE(result.szOutput.count("Left alone:"), 3);
        QCOMPARE(leadingSectors(daemon.nodePath(1)), gptBefore);
        QCOMPARE(leadingSectors(daemon.nodePath(2)), mbrBefore);
    }

    // A broken RAID names the ports of the members it lost; alarms are named.
    void brokenRaidAndAlarms()
    {
        EMUTEST_REQUIRE_FUSE();
        emutest::EmulatorDaemon daemon;
        QVERIFY2(daemon.start(emutest::scenarioPath("two-enclosures.json")), qPrintable(daemon.errorString()));
        // Both changes must be acknowledged with "ok" before the probe runs, so the probe sees the
        // altered state.
        QCOMPARE(daemon.control("break-raid left 1"), QString("ok"));
        QCOMPARE(daemon.control("alarms right 6"), QString("ok"));
        const ProbeResult result = runProbe(daemon.nodePattern());
        QCOMPARE(result.nExitCode, 0);
        const QStringList lines = result.szOutput.split('\n');
        QVERIFY2(lines.contains("    Slot 1: Scratch, RAID 0, Broken, 968.75 GB, members: P2 P3 (missing)"),
                 qPrintable(result.szOutput));
        QVERIFY(lines.contains(
            "  Sensors: 47 C, fan 1804 rpm, 3.3 V rail 3.30 V, 5 V rail 5.00 V, 12 V rail 12.00 V, alarms: fan temperature"));
    }
};

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestKv900Probe)
#include "tst_kv900_probe.moc"
