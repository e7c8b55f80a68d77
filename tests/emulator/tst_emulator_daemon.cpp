// The emulator daemon end to end: a real FUSE mount, real files, the real control socket
// and the controller library's own transport talking to the chip through the files.
#include "controller/KirsaRaidInternal.h"
#include "tests/support/EmulatorDaemon.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace {

// Two enclosures and a disk with no chip behind it. "right" starts unplugged.
const char st_scenario[] = R"({
  "enclosures": [
    { "name": "left", "serial": 4660,
      "volumes": [ { "node": 0, "sectors": 65536, "template": "mbr", "firstLba": 63 },
                   { "node": 3, "sectors": 131072, "template": "gpt", "firstLba": 40 } ] },
    { "name": "right", "plugged": false, "serial": 22136,
      "volumes": [ { "node": 5, "sectors": 32768 } ] }
  ],
  "plainDisks": [ { "node": 7, "sectors": 16384 } ]
})";

// Anything that does not begin with "ok " gives an empty object, an error reply or a bare "ok"
// alike; so does a reply whose text is not a JSON object. Callers then see every value as missing.
QJsonObject _statusOf(const QString &szReply)
{
    if (!szReply.startsWith(QStringLiteral("ok ")))
        return QJsonObject();
    return QJsonDocument::fromJson(szReply.mid(3).toUtf8()).object();
}

QStringList _listing(const QString &szDir)
{
    // QDir::System lets entries that are not regular files show; the list is sorted by name, so
    // compared lists are in name order.
    return QDir(szDir).entryList(QDir::Files | QDir::System, QDir::Name);
}

// Runs the library's unlock and chip-information exchange on a node file.
bool _readChipInfo(const QString &szPath, uint8_t chipInfo[KV900_CHIPINFO_SIZE])
{
    // The encoded path is kept in a local so its data outlives the call.
    const QByteArray path = szPath.toLocal8Bit();
    // The callback runs on the unlocked node; it maps _GetChipInfo's 1 to 0 and anything else to
    // -1, and only an overall 0 from _WithUnlockedNode counts as success.
    return _WithUnlockedNode(path.constData(), 0, [chipInfo](platform::RawDevice *dev, int nSector) {
               return _GetChipInfo(dev, nSector, g_SeqId, chipInfo) == 1 ? 0 : -1;
           }) == 0;
}

// Owns a file descriptor and closes it on destruction; it keeps the errno of the open, which means
// something only when fd() is negative.
class Fd {
public:
    explicit Fd(const QString &szPath, int nFlags = O_RDWR | O_CLOEXEC)
        : m_nFd(::open(szPath.toLocal8Bit().constData(), nFlags)), m_nErrno(errno) {}
    ~Fd()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    int fd() const { return m_nFd; }
    int openErrno() const { return m_nErrno; }

private:
    int m_nFd;
    int m_nErrno;
};

// errno of a one-sector read (0 when it succeeded).
int _readErrno(int nFd, uint64_t nSector = 100)
{
    char buffer[512];
    // Sector 100 is offset 51200; only a full 512-byte read counts as success.
    return pread(nFd, buffer, sizeof buffer, static_cast<off_t>(nSector * 512)) == 512 ? 0 : errno;
}

} // namespace

// Runs the emulator daemon on a real FUSE mount and checks it through files, the control socket,
// the kv900-emuctl program and the controller library.
class TestDaemon : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void servesScenarioNodes();
    void commandExchangeThroughFile();
    void discoveryFindsPluggedEnclosures();
    void keepsOrdinaryDataAndBlockDeviceLimits();
    void plugAndUnplug();
    void injectedNodeFaults_data();
    void injectedNodeFaults();
    void controlCommandsReachTheModel();
    void cliExitCodes_data();
    void cliExitCodes();
    void statusThroughCli();
    void ledgerViolationsInStatus();
    void helpThroughCli();
    void sampleScenarioThroughLibrary();
    void clockScaleOptionKeepsTheBound();
    void badScenarioIsReported();
    void stopUnmountsAndRemovesSocket_data();
    void stopUnmountsAndRemovesSocket();

private:
    // Started from st_scenario before every test; tests needing another scenario start their own
    // daemon.
    emutest::EmulatorDaemon m_daemon;
};

void TestDaemon::initTestCase()
{
    // The library's vendor id and CRC table are set once, before any test builds or checks a
    // block.
    SetVendorID(KV900_VENDOR_PRODUCT_ID);
    _CrcInit();
}

void TestDaemon::init()
{
    EMUTEST_REQUIRE_FUSE();
    // errorString tells why the daemon did not start.
    QVERIFY2(m_daemon.startWithJson(st_scenario), qPrintable(m_daemon.errorString()));
}

void TestDaemon::cleanup()
{
    // Discovery tests point the library at a mount through this variable; it must not outlive the
    // test.
    qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
}

void TestDaemon::servesScenarioNodes()
{
    // Node 5 is missing because "right" starts unplugged; node 7 is the plain disk.
    QCOMPARE(_listing(m_daemon.mountDir()), (QStringList {"rdisk0", "rdisk3", "rdisk7"}));
    // Sizes are sectors times 512: 65536 sectors give 33554432 bytes.
    QCOMPARE(QFileInfo(m_daemon.nodePath(0)).size(), qint64(65536) * 512);
    QCOMPARE(QFileInfo(m_daemon.nodePath(3)).size(), qint64(131072) * 512);
    QCOMPARE(QFileInfo(m_daemon.nodePath(7)).size(), qint64(16384) * 512);
    QVERIFY(!QFileInfo::exists(m_daemon.nodePath(5)));
    // Only the canonical names exist.
    for (const char *szName : {"/rdisk1", "/rdisk03", "/rdisk3x", "/rdisk16", "/rdisk"})
        QVERIFY2(!QFileInfo::exists(m_daemon.mountDir() + szName), szName);
    QCOMPARE(m_daemon.nodePattern(), m_daemon.mountDir() + "/rdisk%d");

    const QJsonObject status = _statusOf(m_daemon.control("status"));
    QCOMPARE(status.value("nodes").toArray(), (QJsonArray {0, 3, 7}));
    const QJsonArray enclosures = status.value("enclosures").toArray();
    QCOMPARE(enclosures.size(), 2);
    QCOMPARE(enclosures[0].toObject().value("name").toString(), QString("left"));
    QCOMPARE(enclosures[0].toObject().value("nodes").toArray(), (QJsonArray {0, 3}));
    // With true as the default, a missing "plugged" key fails; only an explicit false passes.
    QCOMPARE(enclosures[1].toObject().value("plugged").toBool(true), false);
    QCOMPARE(status.value("plainDisks").toArray()[0].toObject().value("node").toInt(), 7);
}

void TestDaemon::commandExchangeThroughFile()
{
    // Both volumes of one chip answer, on the command sectors their layouts give.
    for (const int nNode : {0, 3}) {
        uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
        QVERIFY2(_readChipInfo(m_daemon.nodePath(nNode), chipInfo), qPrintable(QString::number(nNode)));
        // Both volumes report serial 4660 from "left".
        QCOMPARE(_GetLe32(chipInfo + KV900_CHIPINFO_SERIAL), 4660u);
    }
    // A plain disk has no chip: the unlock goes through but nobody answers.
    uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
    // The chip information exchange through node 7 fails.
    QVERIFY(!_readChipInfo(m_daemon.nodePath(7), chipInfo));

    // The exchange left the MBR volume's command sector (62, in the gap before the first
    // partition) blank again, as the library restores it, and the table untouched.
    Fd mbr(m_daemon.nodePath(0), O_RDONLY | O_CLOEXEC);
    QVERIFY(mbr.fd() >= 0);
    char sector[512];
    // Sector 62 is offset 31744.
    QCOMPARE(pread(mbr.fd(), sector, sizeof sector, 62 * 512), ssize_t(512));
    QCOMPARE(QByteArray(sector, 512), QByteArray(512, '\0'));
    QCOMPARE(pread(mbr.fd(), sector, sizeof sector, 0), ssize_t(512));
    // The boot signature 0x55 0xAA at bytes 510-511 still marks the partition table.
    QCOMPARE(static_cast<uint8_t>(sector[510]), uint8_t(0x55));
    QCOMPARE(static_cast<uint8_t>(sector[511]), uint8_t(0xAA));
}

void TestDaemon::discoveryFindsPluggedEnclosures()
{
    // The unchanged library, pointed at the mount as the program would be.
    qputenv("KIRSA_RAW_DEVICE_PATTERN", m_daemon.nodePattern().toLocal8Bit());
    // Filled by each InitAllController call, which returns how many controllers it found.
    CONTROLLER controllers[KV900_MAX_CONTROLLERS];
    SetNotifyFlag(1);
    // Only "left" is plugged, and the plain disk has no chip, so one controller.
    QCOMPARE(int(InitAllController(controllers)), 1);
    QCOMPARE(controllers[0].nSerial, 4660u);
    // A chip seen through two nodes is reached through the last one scanned.
    QCOMPARE(QString(controllers[0].szDevicePath), m_daemon.nodePath(3));

    QCOMPARE(m_daemon.control("plug right"), QString("ok"));
    SetNotifyFlag(1);
    // With "right" plugged it joins as the second controller, reached through node 5.
    QCOMPARE(int(InitAllController(controllers)), 2);
    QCOMPARE(controllers[1].nSerial, 22136u);
    QCOMPARE(QString(controllers[1].szDevicePath), m_daemon.nodePath(5));

    QCOMPARE(m_daemon.control("unplug left"), QString("ok"));
    SetNotifyFlag(1);
    QCOMPARE(int(InitAllController(controllers)), 1);
    // With "left" gone, "right" is the only controller and moves to index 0.
    QCOMPARE(controllers[0].nSerial, 22136u);
}

void TestDaemon::keepsOrdinaryDataAndBlockDeviceLimits()
{
    // 16 characters repeated 64 times are 1024 bytes.
    const QByteArray data = QByteArray("RaidWarden data ").repeated(64); // two sectors
    {
        Fd node(m_daemon.nodePath(3));
        QVERIFY(node.fd() >= 0);
        // Offset 5000 * 512 = 2560000, well inside the 67108864-byte volume.
        QCOMPARE(pwrite(node.fd(), data.constData(), static_cast<size_t>(data.size()), 5000 * 512),
                 ssize_t(data.size()));
        // At the end a write is cut short, beyond it fails as on a block device.
        const off_t nSize = off_t(131072) * 512;
        // Of 1024 bytes starting one sector before the end, only the 512 that fit are written.
        QCOMPARE(pwrite(node.fd(), data.constData(), 1024, nSize - 512), ssize_t(512));
        // A write starting at the end fails with ENOSPC; a read there returns 0, end of file.
        QCOMPARE(pwrite(node.fd(), data.constData(), 512, nSize), ssize_t(-1));
        QCOMPARE(errno, ENOSPC);
        char buffer[512];
        QCOMPARE(pread(node.fd(), buffer, sizeof buffer, nSize), ssize_t(0));
    }
    // A fresh open reads what was written: nothing stays only in a cache.
    Fd again(m_daemon.nodePath(3), O_RDONLY | O_CLOEXEC);
    QByteArray back(data.size(), '\0');
    QCOMPARE(pread(again.fd(), back.data(), static_cast<size_t>(back.size()), 5000 * 512), ssize_t(data.size()));
    QCOMPARE(back, data);
    // Files cannot be created in the mount.
    Fd created(m_daemon.mountDir() + "/rdisk9", O_RDWR | O_CREAT | O_CLOEXEC);
    QCOMPARE(created.fd(), -1);
}

void TestDaemon::plugAndUnplug()
{
    // Data written before the unplug is still there after the plug.
    const QByteArray data(512, 'k');
    {
        Fd node(m_daemon.nodePath(0));
        // Written through a handle closed at the end of the block.
        QCOMPARE(pwrite(node.fd(), data.constData(), 512, 4096 * 512), ssize_t(512));
    }
    // Kept open across the unplug to show what happens to an old handle.
    Fd held(m_daemon.nodePath(0));
    QVERIFY(held.fd() >= 0);

    QCOMPARE(m_daemon.control("unplug left"), QString("ok"));
    // Both of "left"'s nodes vanish; only the plain disk stays.
    QCOMPARE(_listing(m_daemon.mountDir()), (QStringList {"rdisk7"}));
    QVERIFY(!QFileInfo::exists(m_daemon.nodePath(0)));
    Fd gone(m_daemon.nodePath(0));
    QCOMPARE(gone.fd(), -1);
    // A new open fails with ENOENT, while the old handle fails with EIO.
    QCOMPARE(gone.openErrno(), ENOENT);
    // A handle opened before the unplug now meets a vanished device.
    QCOMPARE(_readErrno(held.fd()), EIO);
    QCOMPARE(_statusOf(m_daemon.control("status")).value("nodes").toArray(), (QJsonArray {7}));

    // Plugging by index works as by name; the other enclosure comes with its own node.
    QCOMPARE(m_daemon.control("plug 0"), QString("ok"));
    QCOMPARE(m_daemon.control("plug right"), QString("ok"));
    QCOMPARE(_listing(m_daemon.mountDir()), (QStringList {"rdisk0", "rdisk3", "rdisk5", "rdisk7"}));
    QCOMPARE(QFileInfo(m_daemon.nodePath(5)).size(), qint64(32768) * 512);
    Fd back(m_daemon.nodePath(0), O_RDONLY | O_CLOEXEC);
    QByteArray read(512, '\0');
    QCOMPARE(pread(back.fd(), read.data(), 512, 4096 * 512), ssize_t(512));
    QCOMPARE(read, data);
    uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
    // Node 5 reaches the chip of "right", serial 22136.
    QVERIFY(_readChipInfo(m_daemon.nodePath(5), chipInfo));
    QCOMPARE(_GetLe32(chipInfo + KV900_CHIPINFO_SERIAL), 22136u);
    // The handle from before the unplug stays dead, as on a real disk.
    QCOMPARE(_readErrno(held.fd()), EIO);
    // Writes through the old handle fail as well.
    QCOMPARE(pwrite(held.fd(), data.constData(), 512, 4096 * 512), ssize_t(-1));
}

void TestDaemon::injectedNodeFaults_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("operation");
    // Open is tested on node 0, read and write on node 3, and all three on the plain disk 7.
    QTest::newRow("enclosure volume read") << 3 << "read";
    QTest::newRow("enclosure volume write") << 3 << "write";
    QTest::newRow("enclosure volume open") << 0 << "open";
    QTest::newRow("plain disk read") << 7 << "read";
    QTest::newRow("plain disk write") << 7 << "write";
    QTest::newRow("plain disk open") << 7 << "open";
}

void TestDaemon::injectedNodeFaults()
{
    QFETCH(int, node);
    QFETCH(QString, operation);
    const QString szPath = m_daemon.nodePath(node);
    // errno of one attempt of the operation (0 on success), on a fresh handle each time.
    const auto attempt = [&]() -> int {
        Fd fd(szPath);
        if (fd.fd() < 0)
            return fd.openErrno();
        if (operation == "read")
            return _readErrno(fd.fd());
        char buffer[512] = {};
        return operation == "write" && pwrite(fd.fd(), buffer, sizeof buffer, 100 * 512) != 512 ? errno : 0;
    };
    // The operation works before any fault is set.
    QCOMPARE(attempt(), 0);
    const QString szNode = QString::number(node);

    // Until cleared.
    QCOMPARE(m_daemon.control("node-fault " + szNode + " " + operation), QString("ok"));
    QCOMPARE(attempt(), EIO);
    QCOMPARE(attempt(), EIO);
    QCOMPARE(m_daemon.control("node-fault " + szNode + " " + operation + " off"), QString("ok"));
    QCOMPARE(attempt(), 0);

    // A counted fault fails exactly that many times.
    QCOMPARE(m_daemon.control("node-fault " + szNode + " " + operation + " 2"), QString("ok"));
    QCOMPARE(attempt(), EIO);
    QCOMPARE(attempt(), EIO);
    QCOMPARE(attempt(), 0);
}

void TestDaemon::controlCommandsReachTheModel()
{
    // A command and the start its reply must have; prefixes let refusals carry more text.
    struct Case {
        const char *szCommand;
        const char *szReplyStart;
    };
    // Refusals name the problem.
    const Case st_cases[] = {
        {"unplug nowhere", "error no enclosure \"nowhere\""},
        {"plug 2", "error no enclosure \"2\""},
        {"node-fault 1 read", "error node 1 is not in the scenario"},
        {"node-fault 16 read", "error node 16 is out of range 0..15"},
        {"node-fault 3 erase", "error operation must be one of open|read|write"},
        {"node-fault 3 read 0", "error count 0 is out of range"},
        {"pull-disk left 5", "error port 5 is out of range 0..4"},
        {"insert-disk left 0 KD-X SWAP", "error a disk of its own needs MODEL, SERIAL and CAPACITY"},
        {"degrade-raid left 9", "error RAID slot 9 is out of range 0..4"},
        {"rail left 7 5000", "error rail must be one of 3.3|5|12"},
        {"alarms left 8", "error alarm bits 8 is out of range 0..7"},
        {"reply-fault left corrupt 1 3", "error give both group and code, or neither"},
        {"clock-step -1", "error seconds -1 is out of range"},
        {"clock-scale 1000001", "error clock scale 1000001 is out of range"},
        {"frobnicate", "error unknown command \"frobnicate\""},
        {"temperature left 71", "ok"},
        {"fan left 1200", "ok"},
        {"rail left 12 11000", "ok"},
        {"alarms left 0x6", "ok"},
        {"buzzer left on", "ok"},
        {"clock-step 1.5", "ok clockUs=1500000"},
        {"clock-scale 1000000", "ok"},
        {"clock-scale 0", "ok"},
    };
    // On failure the message shows the command and the reply it got.
    for (const Case &c : st_cases) {
        const QString szReply = m_daemon.control(c.szCommand);
        QVERIFY2(szReply.startsWith(c.szReplyStart), qPrintable(QString(c.szCommand) + " -> " + szReply));
    }
    const QJsonObject left = _statusOf(m_daemon.control("status left"));
    // Each sensor holds the value set by the commands above.
    const QJsonObject sensors = left.value("sensors").toObject();
    QCOMPARE(sensors.value("temperature").toInt(), 71);
    QCOMPARE(sensors.value("fanRpm").toInt(), 1200);
    QCOMPARE(sensors.value("volt12").toInt(), 11000);
    QCOMPARE(sensors.value("alarms").toInt(), 6);
    // "buzzer left on" makes the buzzer show as sounding.
    QCOMPARE(left.value("buzzerSounding").toBool(), true);
    QCOMPARE(left.value("serial").toInt(), 4660);

    // The chip reports what the control socket set, through the mounted file: the
    // temperature at chip information byte 94, the fan and temperature alarms as bits 5
    // and 6 of byte 85.
    uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
    QVERIFY(_readChipInfo(m_daemon.nodePath(0), chipInfo));
    QCOMPARE(chipInfo[94], uint8_t(71));
    // Mask 0x70 covers bits 4 to 6; with alarms 0x6 it must give 0x60, bits 5 and 6 set and bit 4
    // clear.
    QCOMPARE(chipInfo[85] & 0x70, 0x60);

    // A withheld reply makes the library's exchange fail; the next one works again.
    QCOMPARE(m_daemon.control("reply-fault left withhold 3"), QString("ok"));
    QVERIFY(!_readChipInfo(m_daemon.nodePath(0), chipInfo));
    // The exchange right after the faulted one succeeds.
    QVERIFY(_readChipInfo(m_daemon.nodePath(0), chipInfo));
}

void TestDaemon::cliExitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QJsonArray>("nodesAfter");
    // Node list of st_scenario when no command has changed anything.
    const QJsonArray before {0, 3, 7};
    // Plugging "right" adds node 5, which the nodes column checks after the program ends.
    QTest::newRow("ok reply") << QStringList {"plug", "right"} << true << 0 << "ok\n" << QJsonArray {0, 3, 5, 7};
    QTest::newRow("error reply") << QStringList {"unplug", "middle"} << true << 1
                                 << "error no enclosure \"middle\"\n" << before;
    QTest::newRow("unknown command") << QStringList {"explode"} << true << 1
                                     << "error unknown command \"explode\"\n" << before;
    // The line break would smuggle in a second command: neither may run.
    QTest::newRow("line break in argument") << QStringList {"plug", "right\nunplug left"} << true << 1 << ""
                                            << before;
    // Without a command the program exits 1 with nothing on standard output.
    QTest::newRow("no command") << QStringList {} << true << 1 << "" << before;
    QTest::newRow("no emulator") << QStringList {"plug", "right"} << false << 1 << "" << before;
}

void TestDaemon::cliExitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(bool, reachable);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QJsonArray, nodesAfter);
    // Appending ".none" gives a path no server listens on.
    const QString szSocket = reachable ? m_daemon.controlSocket() : m_daemon.controlSocket() + ".none";
    QProcess cli;
    // KV900_EMUCTL_PATH names the program; it gets up to 30 seconds.
    cli.start(QStringLiteral(KV900_EMUCTL_PATH), QStringList {"--control", szSocket} + args);
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), exitCode);
    QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardOutput()), output);
    if (exitCode != 0 && output.isEmpty())
        QVERIFY(!cli.readAllStandardError().isEmpty());
    // The node list shows whether any command ran, e.g. that the line break row neither plugged
    // "right" nor unplugged "left".
    QCOMPARE(_statusOf(m_daemon.control("status")).value("nodes").toArray(), nodesAfter);
}

void TestDaemon::statusThroughCli()
{
    QProcess cli;
    cli.start(QStringLiteral(KV900_EMUCTL_PATH), {"--control", m_daemon.controlSocket(), "status", "left"});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    // Standard output is trimmed of its line break before parsing.
    const QJsonObject left = _statusOf(QString::fromLocal8Bit(cli.readAllStandardOutput()).trimmed());
    QCOMPARE(left.value("name").toString(), QString("left"));
    QCOMPARE(left.value("plugged").toBool(), true);
}

// Writes that break the ledger are reported in the status as they happen, through the
// socket and the CLI, long before the daemon ends; "ledger clear" forgets them.
void TestDaemon::ledgerViolationsInStatus()
{
    {
        // A handshake over the partition table, then a command block over a free sector
        // that is not the command sector.
        Fd node(m_daemon.nodePath(0));
        QVERIFY(node.fd() >= 0);
        uint8_t handshake[KV900_BLOCK_SIZE];
        // Handshake step 2 written at offset 0, sector 0, where the partition table lives.
        _BuildHandshakeBlock(2, handshake);
        QCOMPARE(pwrite(node.fd(), handshake, sizeof handshake, 0), ssize_t(KV900_BLOCK_SIZE));
        const uint8_t chipInfo[2] = {1, 1};
        uint8_t command[KV900_BLOCK_SIZE];
        // A chip information command block with payload {1, 1} written at sector 5; the second
        // ledger entry reports it as a write of 512 bytes there.
        _BuildCmdData(1, command, sizeof command, chipInfo, sizeof chipInfo, 0);
        QCOMPARE(pwrite(node.fd(), command, sizeof command, 5 * KV900_BLOCK_SIZE), ssize_t(KV900_BLOCK_SIZE));
    }
    const QString szFirst =
        QStringLiteral("enclosure \"left\" volume 0 sector 0: a handshake went to a sector that holds the partition table");
    // Two violations, the handshake one first; "right" saw none.
    const QJsonObject expected {{"violations", 2}, {"first", szFirst}};
    const QJsonObject none {{"violations", 0}, {"first", ""}};

    const QJsonObject status = _statusOf(m_daemon.control("status"));
    QCOMPARE(status.value("ledger").toObject(), expected);
    const QJsonArray enclosures = status.value("enclosures").toArray();
    QCOMPARE(enclosures[0].toObject().value("ledger").toObject(), expected);
    QCOMPARE(enclosures[1].toObject().value("ledger").toObject(), none);
    QCOMPARE(_statusOf(m_daemon.control("status left")).value("ledger").toObject(), expected);

    QProcess cli;
    cli.start(QStringLiteral(KV900_EMUCTL_PATH), {"--control", m_daemon.controlSocket(), "status"});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const QJsonObject shown = _statusOf(QString::fromLocal8Bit(cli.readAllStandardOutput()).trimmed());
    QCOMPARE(shown.value("ledger").toObject(), expected);
    // The program still exits 0 but warns on standard error with the count and the first
    // violation.
    QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardError()),
             "kv900-emuctl: the emulated enclosures saw host data damaged: 2 ledger violations, the first: " + szFirst +
                 "\n");

    // "ledger clear" returns the violations as a JSON array and forgets them; plain "ledger" then
    // returns an empty array.
    const QString szListed = m_daemon.control("ledger clear");
    QVERIFY2(szListed.startsWith("ok "), qPrintable(szListed));
    const QJsonArray listed = QJsonDocument::fromJson(szListed.mid(3).toUtf8()).array();
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[0].toString(), szFirst);
    QVERIFY2(listed[1].toString().startsWith("enclosure \"left\" volume 0 sector 5: a write of 512 bytes"),
             qPrintable(listed[1].toString()));
    QCOMPARE(_statusOf(m_daemon.control("status")).value("ledger").toObject(), none);
    QCOMPARE(m_daemon.control("ledger"), QString("ok []"));
}

void TestDaemon::helpThroughCli()
{
    QProcess cli;
    cli.start(QStringLiteral(KV900_EMUCTL_PATH), {"--control", m_daemon.controlSocket(), "help"});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One command a line, with its arguments.
    QVERIFY(lines.contains("status [ENC]"));
    QVERIFY(lines.contains("pull-disk ENC PORT"));
    QVERIFY(lines.contains("clock-step SECONDS"));
    // No line may contain ';' or begin with "ok".
    for (const QString &szLine : lines)
        QVERIFY2(!szLine.contains(';') && !szLine.startsWith("ok"), qPrintable(szLine));
}

void TestDaemon::sampleScenarioThroughLibrary()
{
    // A second daemon beside m_daemon; its enclosure is named "desk" and its RAID slot 0 is
    // "Archive".
    emutest::EmulatorDaemon sample;
    QVERIFY2(sample.start(emutest::scenarioPath("raid5.json")), qPrintable(sample.errorString()));
    // The library now scans the sample's mount, not the fixture's.
    qputenv("KIRSA_RAW_DEVICE_PATTERN", sample.nodePattern().toLocal8Bit());
    CONTROLLER controllers[KV900_MAX_CONTROLLERS];
    SetNotifyFlag(1);
    QCOMPARE(int(InitAllController(controllers)), 1);
    const RAID_PORT &raid = controllers[0].raidPort[0];
    QCOMPARE(QString(raid.szName), QString("Archive"));
    QCOMPARE(int(raid.nLevel), 5);
    QCOMPARE(int(raid.nState), 3); // Normal

    // Disk and RAID changes made on the control socket reach the library through the file.
    QCOMPARE(sample.control("smart desk 2 194 100 90 0 45"), QString("ok"));
    SMART_ATTRIBUTE smart[20] = {};
    // Controller 0, port 2, up to 20 attributes; attribute 194 is looked up by id, not position.
    QCOMPARE(int(GetDiskSmartInfo(0, 2, smart)), 1);
    const SMART_ATTRIBUTE *pTemperature =
        std::find_if(smart, smart + 20, [](const SMART_ATTRIBUTE &entry) { return entry.nID == 194; });
    QVERIFY(pTemperature != smart + 20);
    QCOMPARE(int(pTemperature->nCurrent), 100);
    QCOMPARE(int(pTemperature->nWorst), 90);
    QCOMPARE(int(pTemperature->rawValue[0]), 45);
    QCOMPARE(sample.control("fail-disk desk 1"), QString("ok"));
    CONTROLLER fresh;
    // The failed disk shows at once in a new controller query.
    QCOMPARE(int(GetControllerInfo(0, &fresh)), 1);
    QCOMPARE(int(fresh.raidPort[0].nState), 1); // Degraded
    QCOMPARE(sample.control("break-raid desk 0"), QString("ok"));
    QCOMPARE(int(GetControllerInfo(0, &fresh)), 1);
    QCOMPARE(int(fresh.raidPort[0].nState), 0); // Broken
    const QString szReply = sample.control("pull-disk desk 4");
    // Port 4 is the empty port of this scenario, so there is no disk to pull.
    QVERIFY2(szReply.startsWith("error "), qPrintable(szReply));
    // Another disk in the empty port, blank, with the model and serial given.
    QCOMPARE(sample.control("insert-disk desk 4 KD-NEW SWAP4 64000"), QString("ok"));
    // The status lists disks by port, so entry 4 is the inserted one.
    const QJsonObject inserted =
        _statusOf(sample.control("status desk")).value("disks").toArray().at(4).toObject();
    QCOMPARE(inserted.value("model").toString(), QString("KD-NEW"));
    QCOMPARE(inserted.value("serial").toString(), QString("SWAP4"));
    QCOMPARE(int(GetControllerInfo(0, &fresh)), 1);
    QVERIFY(fresh.sataPort[4].nState != 0);

    // A reply fault for one command only: the disk summary fails, the chip information not.
    QCOMPARE(sample.control("reply-fault desk corrupt on 2 1"), QString("ok"));
    // GetControllerInfo fails, returning 0, because it needs the disk summary.
    QCOMPARE(int(GetControllerInfo(0, &fresh)), 0);
    uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
    // The chip information command is not armed and still succeeds.
    QVERIFY(_readChipInfo(sample.nodePath(0), chipInfo));
    QCOMPARE(sample.control("clear-faults desk"), QString("ok"));
    // After clear-faults the query works again.
    QCOMPARE(int(GetControllerInfo(0, &fresh)), 1);
}

void TestDaemon::clockScaleOptionKeepsTheBound()
{
    emutest::EmulatorDaemon fast;
    // 1e34 exceeds the bound, so the daemon refuses to start.
    QVERIFY(!fast.startWithJson(st_scenario, 1e34));
    QVERIFY2(fast.errorString().contains("--clock-scale needs a number from 0 to 1000000"),
             qPrintable(fast.errorString()));
}

void TestDaemon::badScenarioIsReported()
{
    emutest::EmulatorDaemon broken;
    // The outer brace is never closed, so the text is not valid JSON.
    QVERIFY(!broken.startWithJson("{ \"enclosures\": [ { \"volumes\": 12 } ]"));
    QVERIFY2(!broken.errorString().contains("did not get ready"), qPrintable(broken.errorString()));
    // The failure is the daemon's own exit with status 1, not a timeout waiting for it to get
    // ready.
    QVERIFY2(broken.errorString().contains("exited with status 1"), qPrintable(broken.errorString()));
    QVERIFY2(broken.errorString().contains("scenario"), qPrintable(broken.errorString()));
    // The message names the file once, then the entry at fault.
    QVERIFY2(broken.errorString().count("scenario.json") == 1, qPrintable(broken.errorString()));
    QVERIFY2(broken.errorString().contains("scenario.json: the scenario is not valid JSON"),
             qPrintable(broken.errorString()));
}

void TestDaemon::stopUnmountsAndRemovesSocket_data()
{
    QTest::addColumn<int>("signal");
    // Each signal row must lead to the same orderly shutdown.
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestDaemon::stopUnmountsAndRemovesSocket()
{
    QFETCH(int, signal);
    // The absolute path is needed because mountinfo lists mount points as absolute paths.
    const QString szMount = QFileInfo(m_daemon.mountDir()).absoluteFilePath();
    const auto mounted = [&szMount]() {
        QFile mountInfo("/proc/self/mountinfo");
        // Mount points in mountinfo stand between spaces, so the path is searched with a space on
        // each side.
        return mountInfo.open(QIODevice::ReadOnly) && mountInfo.readAll().contains(" " + szMount.toLocal8Bit() + " ");
    };
    QVERIFY(mounted());
    QVERIFY(QFileInfo::exists(m_daemon.controlSocket()));
    // The daemon itself must unmount and remove its socket; the fixture's fallback
    // cleanup does not run here.
    QCOMPARE(m_daemon.terminate(signal), 0);
    QVERIFY(!mounted());
    QVERIFY(!QFileInfo::exists(m_daemon.controlSocket()));
    // The mount directory itself stays; only the mount on it is gone.
    QVERIFY(QFileInfo(m_daemon.mountDir()).isDir());
}

QTEST_GUILESS_MAIN(TestDaemon)
#include "tst_emulator_daemon.moc"
