// Raw disk layer: node naming, the enclosure allow-list on a made-up sysfs tree and in the
// udev rule, opening with the shared lock, the attach seam, and the sleep hook.
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <thread>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/BlockDevices.h"
#include "platform/Clock.h"
#include "platform/RawDisk.h"

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text << "\n";
}

// A whole disk under <root>/devices/... linked from <root>/block/<name>, as sysfs does.
fs::path makeDisk(const fs::path &root, const std::string &name, const std::string &devno,
                  const std::string &vendor, const std::string &model, const std::string &usbParent = {})
{
    const fs::path hostDir = usbParent.empty() ? root / "devices" / ("host-" + name)
                                               : root / "devices" / usbParent / ("host-" + name);
    const fs::path diskDir = hostDir / "block" / name;
    writeFile(diskDir / "dev", devno);
    writeFile(hostDir / "vendor", vendor);
    writeFile(hostDir / "model", model);
    fs::create_directories(diskDir / "holders");
    fs::create_directory_symlink(hostDir, diskDir / "device");
    fs::create_directories(root / "block");
    fs::create_directory_symlink(diskDir, root / "block" / name);
    return diskDir;
}

void addPartition(const fs::path &diskDir, const std::string &name, const std::string &devno)
{
    writeFile(diskDir / name / "dev", devno);
    writeFile(diskDir / name / "partition", "1");
    fs::create_directories(diskDir / name / "holders");
}

std::string mountLine(const std::string &devno, const std::string &szMountPoint = "/mnt")
{
    return "36 25 " + devno + " / " + szMountPoint + " rw,relatime shared:1 - ext4 /dev/fake rw";
}

class EnvGuard {
public:
    explicit EnvGuard(const char *value)
    {
        if (value)
            ::setenv("KIRSA_RAW_DEVICE_PATTERN", value, 1);
        else
            ::unsetenv("KIRSA_RAW_DEVICE_PATTERN");
    }
    ~EnvGuard() { ::unsetenv("KIRSA_RAW_DEVICE_PATTERN"); }
};

class MemoryDevice : public platform::RawDevice {
public:
    explicit MemoryDevice(int nTag) : m_nTag(nTag) {}
    ssize_t readAt(void *buffer, size_t length, uint64_t) override
    {
        std::memset(buffer, m_nTag, length);
        return static_cast<ssize_t>(length);
    }
    ssize_t writeAt(const void *, size_t length, uint64_t) override { return static_cast<ssize_t>(length); }

private:
    int m_nTag;
};

} // namespace

class TestPlatformRawDisk : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { platform::detachAllRawDevices(); }

    void nodePatternValidation_data()
    {
        QTest::addColumn<QString>("szPattern");
        QTest::addColumn<bool>("bValid");
        QTest::newRow("plain") << "/run/kv900/rdisk%d" << true;
        QTest::newRow("literal percent") << "/tmp/100%%/rdisk%d" << true;
        QTest::newRow("no conversion") << "/dev/rdisk" << false;
        QTest::newRow("two %d") << "/dev/%d/rdisk%d" << false;
        QTest::newRow("string conversion") << "/dev/%s%d" << false;
        QTest::newRow("width") << "/dev/rdisk%5d" << false;
        QTest::newRow("trailing percent") << "/dev/rdisk%d%" << false;
        QTest::newRow("%n") << "/dev/rdisk%d%n" << false;
    }

    void nodePatternValidation()
    {
        QFETCH(QString, szPattern);
        QFETCH(bool, bValid);
        QCOMPARE(platform::isValidNodePattern(szPattern.toStdString()), bValid);
    }

    void patternNamesTheNodes()
    {
        EnvGuard env("/run/kv900/rdisk%d");
        QCOMPARE(QString::fromStdString(platform::rawDeviceNodePath(0)), QString("/run/kv900/rdisk0"));
        QCOMPARE(QString::fromStdString(platform::rawDeviceNodePath(15)), QString("/run/kv900/rdisk15"));
        QCOMPARE(platform::rawDeviceNodePath(16), std::string());
        QCOMPARE(platform::rawDeviceNodePath(-1), std::string());
    }

    void badPatternIsIgnored()
    {
        EnvGuard env("/run/%s/rdisk%d");
        for (int n = 0; n < platform::kRawDeviceNodeCount; ++n)
            QVERIFY(platform::rawDeviceNodePath(n).find("/run/") == std::string::npos);
    }

    void allowListOnSysfs()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const fs::path root = tmp.path().toStdString();
        makeDisk(root, "sda", "8:0", "ATA", "Samsung SSD 870");              // system disk: not listed
        makeDisk(root, "sdc", "8:32", "KIRSA   ", "KV900 RAID5     ");       // enclosure
        const fs::path sdb = makeDisk(root, "sdb", "8:16", "kirsa", "kv900"); // enclosure, lower case
        const fs::path sdd = makeDisk(root, "sdd", "8:48", "KIRSA", "KV900"); // enclosure, partition mounted
        addPartition(sdd, "sdd1", "8:49");
        const fs::path sde = makeDisk(root, "sde", "8:64", "KIRSA", "KV900"); // enclosure under a mounted dm
        addPartition(sde, "sde1", "8:65");
        writeFile(root / "devices/virtual/block/dm-0/dev", "254:0");
        fs::create_directories(root / "devices/virtual/block/dm-0/holders");
        fs::create_directory_symlink(root / "devices/virtual/block/dm-0", sde / "sde1" / "holders" / "dm-0");
        makeDisk(root, "sdf", "8:80", "KIRSA", "OTHER");                     // wrong model
        makeDisk(root, "sdg", "8:96", "USB", "Bridge", "usb1/1-1");          // USB identity
        writeFile(root / "devices/usb1/1-1/idVendor", "0900");
        writeFile(root / "devices/usb1/1-1/idProduct", "1d6b");
        makeDisk(root, "sdh", "8:112", "USB", "Bridge", "usb1/1-2");         // other USB device
        writeFile(root / "devices/usb1/1-2/idVendor", "0781");
        writeFile(root / "devices/usb1/1-2/idProduct", "5581");
        // Enclosure volumes in use (a mounted partition, a mounted device-mapper volume on
        // one, a mounted whole disk) are offered; the system disk never is.
        writeFile(root / "mountinfo", mountLine("8:1", "/") + "\n" + mountLine("8:49") + "\n" + mountLine("254:0") +
                                          "\n" + mountLine("8:16", "/media/owner/raid"));
        writeFile(root / "swaps", "Filename Type Size Used Priority\n");
        const auto names = [&] {
            return platform::enclosureDiskNames((root / "block").string(), (root / "mountinfo").string(),
                                                (root / "swaps").string());
        };
        QCOMPARE(names(), (std::vector<std::string>{"sdb", "sdc", "sdd", "sde", "sdg"}));

        // An enclosure disk holding "/", "/boot" (or below) or swap is the computer's own.
        for (const char *szMountPoint : {"/", "/boot", "/boot/efi"}) {
            writeFile(root / "mountinfo", mountLine("8:49", szMountPoint));
            QCOMPARE(names(), (std::vector<std::string>{"sdb", "sdc", "sde", "sdg"}));
        }
        // A swap partition, named by a block device node of its number.
        writeFile(root / "mountinfo", "");
        const std::string szSwap = (root / "swap-node").string();
        if (::mknod(szSwap.c_str(), S_IFBLK | 0600, makedev(8, 49)) != 0)
            QSKIP("making a block device node needs root");
        writeFile(root / "swaps", "Filename Type Size Used Priority\n" + szSwap + " partition 1024 0 -2\n");
        QCOMPARE(names(), (std::vector<std::string>{"sdb", "sdc", "sde", "sdg"}));
    }

    // Only disks that discovery probes (or probed) call for a new discovery; a "change"
    // only when the partitions moved, never the one each close after writing raises.
    void diskEventsThatConcernControllers()
    {
        QTemporaryDir tmp;
        const fs::path root = tmp.path().toStdString();
        const fs::path sdb = makeDisk(root, "sdb", "8:16", "KIRSA", "KV900");
        writeFile(sdb / "size", "2097152");
        addPartition(sdb, "sdb1", "8:17");
        writeFile(sdb / "sdb1" / "start", "2048");
        writeFile(sdb / "sdb1" / "size", "4096");
        writeFile(root / "mountinfo", "");
        const auto listProbed = [&] {
            return platform::enclosureDiskNames((root / "block").string(), (root / "mountinfo").string(),
                                                (root / "swaps").string());
        };
        platform::DiskEventFilter filter(listProbed, (root / "block").string());

        QVERIFY(!filter.concerns("change", "sdb"));  // closed after a controller call
        QVERIFY(!filter.concerns("add", "sdz"));     // a USB stick
        QVERIFY(!filter.concerns("add", "loop3"));
        QVERIFY(!filter.concerns("remove", "sdz"));
        QVERIFY(!filter.concerns("bind", "sdb"));

        // The owner repartitions the volume: the sector is chosen afresh.
        writeFile(sdb / "sdb1" / "start", "34");
        QVERIFY(filter.concerns("change", "sdb"));
        QVERIFY(!filter.concerns("change", "sdb"));

        // An enclosure disk arrives and goes; gone from sysfs, it still counts.
        makeDisk(root, "sdc", "8:32", "KIRSA", "KV900");
        QVERIFY(filter.concerns("add", "sdc"));
        fs::remove(root / "block" / "sdc");
        QVERIFY(filter.concerns("remove", "sdc"));
        QVERIFY(!filter.concerns("remove", "sdc"));

        // The system disk is never probed, whatever happens to it.
        writeFile(root / "mountinfo", mountLine("8:17", "/"));
        QVERIFY(!filter.concerns("change", "sdb"));
        QVERIFY(!filter.concerns("remove", "sdb"));
    }

    // The udev rule of packaging/ opens exactly the disks that the allow-list probes: a
    // disk on the list without the rule is out of the owner's reach, and the rule must not
    // hand out other disks.
    void udevRuleNamesTheAllowList()
    {
        QFile file(qEnvironmentVariable("RAIDWARDEN_SOURCE_DIR") + "/packaging/70-kv900-enclosure.rules");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        static const QRegularExpression attribute("ATTRS\\{(\\w+)\\}==\"([^\"]*)\"");
        QStringList ruleIdentities;
        for (const QString &szLine : QString::fromUtf8(file.readAll()).split('\n')) {
            if (szLine.startsWith('#'))
                continue;
            QMap<QString, QString> attrs;
            for (const QRegularExpressionMatch &match : attribute.globalMatch(szLine))
                attrs.insert(match.captured(1), match.captured(2));
            if (attrs.contains("idVendor")) {
                ruleIdentities << "usb " + attrs.take("idVendor") + ":" + attrs.take("idProduct");
            } else if (attrs.contains("vendor")) {
                // The kernel pads the vendor with blanks: "NAME|NAME *" names one vendor.
                const QStringList vendors = attrs.take("vendor").split('|');
                const QString szModel = attrs.take("model");
                QVERIFY2(vendors.size() == 2 && vendors[1] == vendors[0] + " *", qPrintable(szLine));
                QVERIFY2(szModel.isEmpty() || szModel.indexOf('*') == szModel.size() - 1, qPrintable(szLine));
                ruleIdentities << "scsi " + vendors[0] + "/" + szModel.chopped(szModel.isEmpty() ? 0 : 1);
            }
            QVERIFY2(attrs.isEmpty(), qPrintable(szLine));
        }
        QStringList listIdentities;
        for (const platform::ScsiIdentity &id : platform::enclosureScsiIdentities())
            listIdentities << QString("scsi %1/%2").arg(id.szVendor, id.szModelPrefix);
        for (const platform::UsbIdentity &id : platform::enclosureUsbIdentities())
            listIdentities << QString::asprintf("usb %04x:%04x", id.nVendor, id.nProduct);
        ruleIdentities.sort();
        listIdentities.sort();
        QCOMPARE(ruleIdentities, listIdentities);
    }

    void allowListKeepsSixteenSorted()
    {
        QTemporaryDir tmp;
        const fs::path root = tmp.path().toStdString();
        for (int i = 0; i < 20; ++i) {
            char szName[16];
            std::snprintf(szName, sizeof szName, "sd%c", 'a' + (19 - i));
            makeDisk(root, szName, "8:" + std::to_string(i * 16), "KIRSA", "KV900");
        }
        writeFile(root / "mountinfo", "");
        const std::vector<std::string> names = platform::enclosureDiskNames(
            (root / "block").string(), (root / "mountinfo").string(), (root / "missing-swaps").string());
        QCOMPARE(names.size(), size_t(16));
        QCOMPARE(names.front(), std::string("sda"));
        QCOMPARE(names.back(), std::string("sdp"));
        QVERIFY(std::is_sorted(names.begin(), names.end()));
    }

    void openReadsAndWritesFiles()
    {
        QTemporaryDir tmp;
        const std::string path = tmp.filePath("disk.img").toStdString();
        {
            std::ofstream(path, std::ios::binary) << std::string(8192, '\0');
        }
        std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(path);
        QVERIFY(dev);
        char block[512];
        std::memset(block, 0x5C, sizeof block);
        QCOMPARE(dev->writeAt(block, sizeof block, 1024), ssize_t(512));
        char back[512] = {};
        QCOMPARE(dev->readAt(back, sizeof back, 1024), ssize_t(512));
        QVERIFY(std::memcmp(block, back, sizeof block) == 0);
        QCOMPARE(dev->readAt(back, sizeof back, 8192), ssize_t(0)); // past the end
        QVERIFY(!platform::openRawDevice(tmp.filePath("missing.img").toStdString()));
        QVERIFY(!platform::openRawDevice(""));
    }

    // Two programs must never interleave their blocks on one chip: the node is locked
    // exclusively from open to close, and an open waits a moment for another holder.
    void exclusiveLockIsTakenAndReleased()
    {
        QTemporaryDir tmp;
        const std::string path = tmp.filePath("disk.img").toStdString();
        std::ofstream(path, std::ios::binary) << std::string(4096, '\0');

        const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        QVERIFY(other >= 0);
        {
            std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(path);
            QVERIFY(dev);
            QCOMPARE(::flock(other, LOCK_SH | LOCK_NB), -1);
            QVERIFY(!platform::openRawDevice(path));
        }
        // Closed on destruction: the lock is free again.
        QCOMPARE(::flock(other, LOCK_SH | LOCK_NB), 0);
        // Held by someone else, even shared: the open fails.
        QVERIFY(!platform::openRawDevice(path));
        // Released within the wait: the open succeeds.
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::flock(other, LOCK_UN);
        });
        QVERIFY(platform::openRawDevice(path));
        release.join();
        ::close(other);
    }

    void attachedDevicesComeFirst()
    {
        QTemporaryDir tmp;
        const std::string path = tmp.filePath("disk.img").toStdString();
        std::ofstream(path, std::ios::binary) << std::string(4096, '\0');
        platform::attachRawDevice(path, [] { return std::make_unique<MemoryDevice>(0x42); });
        std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(path);
        QVERIFY(dev);
        uint8_t byte = 0;
        QCOMPARE(dev->readAt(&byte, 1, 0), ssize_t(1));
        QCOMPARE(byte, uint8_t(0x42));

        platform::attachRawDevice("/emu/failing", [] { return std::unique_ptr<platform::RawDevice>(); });
        QVERIFY(!platform::openRawDevice("/emu/failing"));

        platform::detachRawDevice(path);
        dev = platform::openRawDevice(path);
        QVERIFY(dev);
        QCOMPARE(dev->readAt(&byte, 1, 0), ssize_t(1));
        QCOMPARE(byte, uint8_t(0)); // the real file again
    }

    void sleepHookReceivesPauses()
    {
        std::vector<std::chrono::microseconds> pauses;
        platform::setSleepHook([&](std::chrono::microseconds d) { pauses.push_back(d); });
        platform::sleepFor(std::chrono::microseconds(100));
        platform::sleepFor(std::chrono::seconds(3));
        platform::setSleepHook({});
        platform::sleepFor(std::chrono::microseconds(1)); // real again: not recorded
        QCOMPARE(pauses.size(), size_t(2));
        QCOMPARE(pauses[0].count(), 100LL);
        QCOMPARE(pauses[1].count(), 3000000LL);
    }
};

QTEST_GUILESS_MAIN(TestPlatformRawDisk)
#include "tst_platform_rawdisk.moc"
