// The enclosure udev rule as udev itself runs it: a private udev daemon, in mount, network
// and PID namespaces of its own, handles an "add" of a loop device that stands for an
// enclosure disk. The rule must leave the disk unwatched (every call of the program writes
// the disk and would otherwise make udev re-probe it) and tagged "uaccess", and must leave
// every other disk as the system's block rules have it.
#include <QtTest>

namespace {

// udev waits for its event; a safety net only, so that a hang still detaches the loop device.
constexpr int kToolWaitMs = 120000;

struct ToolRun {
    int nExitCode = -1;
    QString szOutput;
};

ToolRun runTool(const QString &szProgram, const QStringList &args)
{
    QProcess process;
    process.start(szProgram, args);
    ToolRun run;
    if (!process.waitForFinished(kToolWaitMs)) {
        process.kill();
        process.waitForFinished();
        run.szOutput = szProgram + QStringLiteral(" did not finish: ") + process.errorString();
        return run;
    }
    run.nExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.szOutput = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

QString findTool(const QString &szName)
{
    const QString szFound = QStandardPaths::findExecutable(szName);
    return szFound.isEmpty() ? QStandardPaths::findExecutable(szName, {"/usr/sbin", "/sbin"}) : szFound;
}

// A loop device over a small temporary file, detached again on destruction.
class LoopDevice {
public:
    LoopDevice() = default;
    LoopDevice(const LoopDevice &) = delete;
    LoopDevice &operator=(const LoopDevice &) = delete;
    ~LoopDevice() { detach(); }

    bool attach(const QString &szLosetup, const QString &szBacking)
    {
        QFile backing(szBacking);
        if (!backing.open(QIODevice::WriteOnly) || !backing.resize(1 << 20))
            return false;
        const ToolRun run = runTool(szLosetup, {"--find", "--show", szBacking});
        const QString szNode = run.szOutput.trimmed();
        if (run.nExitCode != 0 || !szNode.startsWith("/dev/loop"))
            return false;
        m_szLosetup = szLosetup;
        m_szNode = szNode;
        return true;
    }
    void detach()
    {
        if (!m_szNode.isEmpty())
            runTool(m_szLosetup, {"--detach", std::exchange(m_szNode, {})});
    }
    QString name() const { return m_szNode.mid(QStringLiteral("/dev/").size()); }

private:
    QString m_szLosetup;
    QString m_szNode;
};

// Runs in the namespaces as root: only the rules of $1 are in udev's rule folders, and its
// state and the device nodes and links it makes live on a private /run and /dev; the
// daemon ($2) handles one "add" of /sys/class/block/$3, then the script says whether udev
// watches the disk and whether it carries "uaccess".
const char *const kSandboxScript = R"(set -eu
for dir in /etc/udev/rules.d /usr/local/lib/udev/rules.d /usr/lib/udev/rules.d; do
  [ ! -d "$dir" ] || mount -t tmpfs tmpfs "$dir"
done
mount -t tmpfs tmpfs /run
mkdir -p /run/udev/rules.d
cp "$1"/*.rules /run/udev/rules.d/
devno=$(cat "/sys/class/block/$3/dev")
mount -t tmpfs tmpfs /dev
mknod /dev/null c 1 3
mknod "/dev/$3" b "${devno%:*}" "${devno#*:}"
"$2" --daemon
udevadm trigger --settle --action=add "/sys/class/block/$3"
id=b$devno
if [ -L "/run/udev/watch/$id" ]; then echo "watch: yes"; else echo "watch: no"; fi
if [ -e "/run/udev/tags/uaccess/$id" ]; then echo "uaccess: yes"; else echo "uaccess: no"; fi
udevadm control --exit
)";

QString shippedRule()
{
    QFile file(qEnvironmentVariable("RAIDWARDEN_SOURCE_DIR") + "/packaging/70-kv900-enclosure.rules");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Indexes of the rule's lines that match an enclosure identity.
QList<int> identityLines(const QStringList &lines)
{
    QList<int> indexes;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith('#') && lines[i].contains("ATTRS{"))
            indexes << i;
    }
    return indexes;
}

} // namespace

class TestUdevRule : public QObject {
    Q_OBJECT

    QString m_szUdevd;
    QString m_szUnshare;
    QTemporaryDir m_dir;
    LoopDevice m_loop;

    // udev's verdict on the loop device with the given rule files in place.
    QString udevVerdict(const QMap<QString, QString> &rules)
    {
        QTemporaryDir rulesDir(m_dir.filePath("rules-XXXXXX"));
        for (auto it = rules.begin(); it != rules.end(); ++it) {
            QFile file(rulesDir.filePath(it.key()));
            if (!file.open(QIODevice::WriteOnly) || file.write(it.value().toUtf8()) < 0)
                return QStringLiteral("cannot write ") + file.fileName();
        }
        const ToolRun run = runTool(m_szUnshare, {"--mount", "--net", "--pid", "--fork", "--kill-child", "--mount-proc",
                                                  "--propagation", "private", "sh", "-c", kSandboxScript, "sh",
                                                  rulesDir.path(), m_szUdevd, m_loop.name()});
        return run.nExitCode == 0 ? run.szOutput : QStringLiteral("sandbox failed:\n") + run.szOutput;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!shippedRule().isEmpty(), "packaging/70-kv900-enclosure.rules is not readable");
        const QString szUdevadm = findTool("udevadm");
        const QString szLosetup = findTool("losetup");
        m_szUnshare = findTool("unshare");
        for (const char *szUdevd : {"/usr/lib/systemd/systemd-udevd", "/lib/systemd/systemd-udevd"}) {
            if (m_szUdevd.isEmpty() && QFileInfo(szUdevd).isExecutable())
                m_szUdevd = szUdevd;
        }
        if (szUdevadm.isEmpty() || m_szUdevd.isEmpty())
            QSKIP("udev is not installed");
        QVERIFY2(!szLosetup.isEmpty() && !m_szUnshare.isEmpty(), "util-linux is not installed");
        if (!m_loop.attach(szLosetup, m_dir.filePath("disk.img")))
            QSKIP("no loop device can be made here (it needs root and /dev/loop-control)");
        if (runTool(szUdevadm, {"info", "/sys/class/block/" + m_loop.name()}).nExitCode != 0)
            QSKIP("udevadm cannot read sysfs here");
    }

    void cleanupTestCase() { m_loop.detach(); }

    void enclosureDiskIsNotWatched_data()
    {
        QTest::addColumn<QString>("szEnclosureRule");
        QTest::addColumn<bool>("bWatched");
        QTest::addColumn<bool>("bUaccess");

        const QString szRule = shippedRule();
        QTest::newRow("system rules alone: watched") << QString() << true << false;
        // The rule as shipped matches no loop device.
        QTest::newRow("other disk: left as it was") << szRule << true << false;
        // Each identity of the rule in turn made to match the loop device.
        const QStringList lines = szRule.split('\n');
        const QList<int> identities = identityLines(lines);
        QVERIFY(!identities.isEmpty());
        static const QRegularExpression matchKey("\\s*[A-Z]+(\\{[^}]*\\})?(==|!=)\"[^\"]*\",?");
        for (const int nLine : identities) {
            QStringList copy = lines;
            copy[nLine] = "KERNEL==\"@LOOP@\", " + QString(copy[nLine]).remove(matchKey).trimmed();
            QTest::addRow("identity of line %d: not watched", nLine + 1) << copy.join('\n') << false << true;
        }
    }

    void enclosureDiskIsNotWatched()
    {
        QFETCH(QString, szEnclosureRule);
        QFETCH(bool, bWatched);
        QFETCH(bool, bUaccess);
        const QString szLoop = m_loop.name();
        // Stand-in for the distribution's 60-block.rules, which puts the watch on every
        // whole disk (sd*, loop*, ...); limited to our loop device so that the private daemon
        // leaves events of other devices alone.
        QMap<QString, QString> rules{
            {"60-block.rules", QString("ACTION!=\"remove\", SUBSYSTEM==\"block\", KERNEL==\"%1\", OPTIONS+=\"watch\"\n").arg(szLoop)}};
        if (!szEnclosureRule.isEmpty())
            rules.insert("70-kv900-enclosure.rules", QString(szEnclosureRule).replace("@LOOP@", szLoop));

        const QString szVerdict = udevVerdict(rules);
        QVERIFY2(szVerdict.contains(bWatched ? "watch: yes" : "watch: no"), qPrintable(szVerdict));
        QVERIFY2(szVerdict.contains(bUaccess ? "uaccess: yes" : "uaccess: no"), qPrintable(szVerdict));
    }
};

QTEST_GUILESS_MAIN(TestUdevRule)
#include "tst_packaging_udevrule.moc"
