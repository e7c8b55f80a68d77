// The service object: selection, busy flags, sensor faults, SMART pacing, device strings,
// the application directory, the event-fetch trace and the cache fillers with no chip.
#include "ServiceFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using fixture::Controller;

// Tests CKirsaRaidAPI with no RAID chip attached. Each test gets a new service object from init(),
// and controller records are placed in its cache through KirsaRaidAPITestPeer instead of being
// read from a device. Data-driven tests pair a *_data function, which defines columns and rows,
// with a test of the same name that reads each row through QFETCH. Some tests point the object at
// temporary directories and an environment variable, then restore the working directory and the
// environment before their final checks. Output arguments are pre-filled with sentinel bytes such
// as 0xEE, 0xAB or 0x5A, so each check can tell whether a call wrote the output or left it alone.
class TestServiceCore : public QObject {
    Q_OBJECT

    std::unique_ptr<CKirsaRaidAPI> api;

    // Puts a fixture record into the service's cache slot for nController. The fixed 4 is passed
    // straight through to the test peer.
    void loadController(uchar nController, const KV900_CONTROLLER_INFO &info)
    {
        KirsaRaidAPITestPeer::SetController(*api, nController, info, 4);
    }

    // The memset gives every other field a known zero value, so rows differ only in the alarm,
    // voltage-fault and voltage-present bytes. bValid is set because a reading without it would
    // not be a real sample.
    static HW_MONITOR_INFO Monitor(uchar nAlarm, uchar nFault, uchar nPresent)
    {
        HW_MONITOR_INFO info;
        std::memset(&info, 0, sizeof(info));
        info.bValid = 1;
        info.nAlarm = nAlarm;
        info.nVoltFault = nFault;
        info.nVoltPresent = nPresent;
        return info;
    }

private slots:
    // Test mode redirects QStandardPaths writable locations, so the removeRecursively call in
    // applicationDirectory never touches a real user's data folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { api = std::make_unique<CKirsaRaidAPI>(); }

    // A new object reports no busy state, no controllers, no current RAID, an empty application
    // path, no events and an unset SMTP port.
    void freshServiceState()
    {
        QVERIFY(!api->IsRaidConfigure());
        QVERIFY(!api->IsHandleLocked());
        QVERIFY(!api->IsFirmwareUpdate());
        QVERIFY(!api->IsRaidMiscUpdate());
        QVERIFY(!api->GetInitState());
        QCOMPARE(int(api->GetControllerCount()), 0);
        QCOMPARE(int(api->GetCurrentRaidPort()), KV900_NO_RAID);
        QVERIFY(api->GetCurrentAPPath().isEmpty());
        QVERIFY(api->eventLogList.isEmpty());
        QCOMPARE(api->mailInfo.nSmtpPort, 0);
    }

    // LockHandle(true) is a try-acquire: it succeeds only while the flag is free.
    // LockHandle(false) gives the flag back.
    void deviceFlagIsTakenOnceAndGivenBack()
    {
        QVERIFY(api->LockHandle(true));
        QVERIFY(api->IsHandleLocked());
        QVERIFY(!api->LockHandle(true));
        {
            DeviceAccessGuard guard(*api);
            QVERIFY(!guard.owns());
        }
        QVERIFY(api->IsHandleLocked()); // a guard that did not take the flag leaves it alone
        // Releasing a flag that is held reports success, so the guard below can take it.
        QVERIFY(api->LockHandle(false));
        {
            DeviceAccessGuard guard(*api);
            QVERIFY(guard.owns());
            // While the guard owns the flag, every other acquire attempt fails.
            QVERIFY(!api->LockHandle(true));
        }
        QVERIFY(!api->IsHandleLocked());
        // The guard's destructor gave the flag back, so a plain acquire works again.
        QVERIFY(api->LockHandle(true));
    }

    // Each setter changes only its own flag. None of them touches the device handle flag.
    void busyFlagsAreIndependent()
    {
        api->SetRaidConfigureChange(true);
        QVERIFY(api->IsRaidConfigure());
        QVERIFY(!api->IsFirmwareUpdate());
        api->SetFirmwareUpdateState(true);
        api->SetRaidMiscUpdateState(true);
        api->SetRaidConfigureChange(false);
        QVERIFY(!api->IsRaidConfigure());
        QVERIFY(api->IsFirmwareUpdate());
        QVERIFY(api->IsRaidMiscUpdate());
        QVERIFY(!api->IsHandleLocked());
    }

    // The expected values are the normalized controller and RAID written back into the in-out
    // arguments, plus the resulting current RAID port. 127 is the value the rows use for no RAID.
    void selection_data()
    {
        QTest::addColumn<int>("controllerIn");
        QTest::addColumn<int>("raidIn");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("controllerOut");
        QTest::addColumn<int>("raidOut");
        QTest::addColumn<int>("current");
        // layout 0: slot 1 one-member RAID, slot 3 single-disk volume, slot 4 RAID of 3.
        // layout 1: only a one-member RAID. layout 2: nothing.
        QTest::newRow("controller 6 becomes 0") << 6 << 127 << 0 << 0 << 127 << 127;
        QTest::newRow("no RAID stays none") << 2 << 127 << 0 << 2 << 127 << 127;
        QTest::newRow("one-member RAID kept") << 2 << 1 << 0 << 2 << 1 << 1;
        // A single-disk volume is not kept. The search moves on to slot 4, the first RAID with
        // more than one member.
        QTest::newRow("single-disk volume searches") << 2 << 3 << 0 << 2 << 4 << 4;
        // Slot 1 is skipped because a one-member RAID is kept only when asked for directly, as in
        // the row above.
        QTest::newRow("255 finds the first real RAID") << 2 << 255 << 0 << 2 << 4 << 4;
        // When the only RAID has one member, the search falls through to no RAID.
        QTest::newRow("255 with only a one-member RAID") << 2 << 255 << 1 << 2 << 127 << 127;
        QTest::newRow("255 with nothing") << 2 << 255 << 2 << 2 << 127 << 127;
        // An empty slot starts the same search, which again passes over slot 1 and lands on slot
        // 4.
        QTest::newRow("empty slot searches") << 2 << 0 << 0 << 2 << 4 << 4;
    }

    // SetCurrentControllerInfo rewrites both arguments in place. The getters must then report the
    // same choice.
    void selection()
    {
        QFETCH(int, controllerIn);
        QFETCH(int, raidIn);
        QFETCH(int, layout);
        QFETCH(int, controllerOut);
        QFETCH(int, raidOut);
        QFETCH(int, current);
        auto info = Controller();
        if (layout == 0) {
            fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 1);
            fixture::Raid(*info, 3, KV900_RAID_TYPE_SINGLE, 1);
            fixture::Raid(*info, 4, KV900_RAID_TYPE_RAID, 3);
        } else if (layout == 1) {
            fixture::Raid(*info, 2, KV900_RAID_TYPE_RAID, 1);
        }
        // The layout is loaded into the slot that selection should settle on. That is why the
        // first row, which asks for controller 6 and expects 0, still finds its data.
        loadController(uchar(controllerOut), *info);
        uchar nController = uchar(controllerIn);
        uchar nRaid = uchar(raidIn);
        api->SetCurrentControllerInfo(&nController, &nRaid);
        QCOMPARE(int(nController), controllerOut);
        QCOMPARE(int(nRaid), raidOut);
        QCOMPARE(int(api->GetCurrentController()), controllerOut);
        QCOMPARE(int(api->GetCurrentRaidPort()), current);
    }

    void rebuildingState()
    {
        auto info = Controller();
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
        info->ctrlRecord.raidPort[0].nState = KV900_RAID_STATE_BACKUP;
        loadController(1, *info);
        uchar nController = 1;
        uchar nRaid = 127;
        api->SetCurrentControllerInfo(&nController, &nRaid);
        // With the no-RAID selection there is no current RAID, so it cannot be rebuilding.
        QVERIFY(!api->IsCurrentRaidInRebuildingState());
        nRaid = 0;
        api->SetCurrentControllerInfo(&nController, &nRaid);
        QVERIFY(!api->IsCurrentRaidInRebuildingState()); // Backup, but no member rebuilt
        info->ctrlRecord.raidPort[0].nState = KV900_RAID_STATE_REBUILDING;
        info->ctrlRecord.raidPort[0].nRebuildMember = 1;
        // Only the cached record changes here. The current selection is not set again.
        loadController(1, *info);
        QVERIFY(api->IsCurrentRaidInRebuildingState());
    }

    // Cached readings are stored first, and a fresh reading is compared against them. raised means
    // something newly failing appeared. When nothing is raised, the fault byte is either written
    // as 0 or, in rows with -1, left untouched.
    void sensorFaults_data()
    {
        QTest::addColumn<int>("cachedAlarm");
        QTest::addColumn<int>("cachedFault");
        QTest::addColumn<int>("alarm");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("present");
        QTest::addColumn<int>("controller");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<int>("faultByte"); // -1: left unwritten
        QTest::newRow("no alarm") << 0 << 0 << 0 << 0x08 << 0x0E << 0 << false << -1;
        QTest::newRow("fan already failing") << 0x02 << 0 << 0x02 << 0 << 0x0E << 0 << false << 0;
        QTest::newRow("+12 V newly failing") << 0 << 0 << 0x01 << 0x08 << 0x0E << 1 << true << 0x41;
        QTest::newRow("+12 V already failing") << 0x01 << 0x08 << 0x01 << 0x08 << 0x0E << 1 << false << 0;
        // The fault bit 0x01 lies outside the present mask 0x0E, since 0x01 & 0x0E = 0, so nothing
        // is raised.
        QTest::newRow("failing rail not present") << 0 << 0 << 0x01 << 0x01 << 0x0E << 2 << false << 0;
        // The cached fault 0x08 becomes 0x0A, which adds the bit 0x02. That new bit is what raises
        // the fault.
        QTest::newRow("+3.3 V joins +12 V") << 0x01 << 0x08 << 0x01 << 0x0A << 0x0E << 3 << true << 0x11;
        QTest::newRow("temperature and fan") << 0 << 0 << 0x06 << 0 << 0x0E << 0 << true << 0x06;
        QTest::newRow("controller past the table") << 0 << 0 << 0x01 << 0x08 << 0x0E << 4 << false << -1;
        // Controllers outside 0 to 3, including -1, never raise a fault and never write the
        // output.
        QTest::newRow("negative controller") << 0 << 0 << 0x04 << 0 << 0x0E << -1 << false << -1;
    }

    void sensorFaults()
    {
        QFETCH(int, cachedAlarm);
        QFETCH(int, cachedFault);
        QFETCH(int, alarm);
        QFETCH(int, fault);
        QFETCH(int, present);
        QFETCH(int, controller);
        QFETCH(bool, raised);
        QFETCH(int, faultByte);
        // Only slots 0 to 3 can hold a cached reading, so the out-of-range rows compare against
        // nothing.
        if (controller >= 0 && controller < 4)
            QVERIFY(api->StoreSystemInfo(uchar(controller), Monitor(uchar(cachedAlarm), uchar(cachedFault), 0x0E)));
        HW_MONITOR_INFO fresh = Monitor(uchar(alarm), uchar(fault), uchar(present));
        // The 0xEE sentinel shows whether IsSystemInfoFault wrote its output at all.
        uchar nFault = 0xEE;
        QCOMPARE(api->IsSystemInfoFault(&fresh, controller, &nFault), raised);
        QCOMPARE(int(nFault), faultByte < 0 ? 0xEE : faultByte);
    }

    // Nine calls return false and the tenth returns true. The second round shows the counter
    // starts again after each refresh.
    void smartRefreshEveryTenthPass()
    {
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 9; ++i)
                QVERIFY(!api->IsUpdateSMARTInfo());
            QVERIFY(api->IsUpdateSMARTInfo());
        }
    }

    // Both converters must agree. They drop leading blanks and stop at the first NUL. A length of
    // 42 gives an empty string, while 41 characters are kept whole. A length of 4 keeps only the
    // first four bytes.
    void deviceStrings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks and NUL") << QByteArray("  ABC\0xyz", 9) << 9 << "ABC";
        QTest::newRow("length 42") << QByteArray(42, 'A') << 42 << "";
        QTest::newRow("41 characters") << QByteArray(41, 'B') << 41 << QString(41, QLatin1Char('B'));
        QTest::newRow("shorter length cuts") << QByteArray("WD40EFRX  ") << 4 << "WD40";
    }

    // Presetting the result to "stale" proves that each call overwrites its output, even when the
    // result is empty.
    void deviceStrings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QFETCH(QString, text);
        QString result = QStringLiteral("stale");
        api->GetReverseString(reinterpret_cast<const uchar *>(bytes.constData()), result, uchar(length));
        QCOMPARE(result, text);
        result = QStringLiteral("stale");
        api->ConvertToString(reinterpret_cast<const uchar *>(bytes.constData()), result, uchar(length));
        QCOMPARE(result, text);
    }

    void hostPort()
    {
        auto info = Controller();
        fixture::FreeDisk(*info, 0, 100);
        uchar nPort = 0;
        // With no port marked as a host port, the call fails and still writes 255.
        QVERIFY(!api->GetHostPort(&info->ctrlRecord, &nPort));
        QCOMPARE(int(nPort), 255);
        info->ctrlRecord.sataPort[3].nState = KV900_DISK_HOST_PORT;
        info->ctrlRecord.sataPort[4].nState = KV900_DISK_HOST_PORT;
        QVERIFY(api->GetHostPort(&info->ctrlRecord, &nPort));
        // With two host ports, the lower-numbered one, 3, is reported.
        QCOMPARE(int(nPort), 3);
    }

    void validRaidPages()
    {
        auto info = Controller();
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
        fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 2);
        fixture::MemberArea(*info, 1, 9000, 0, 0, 1, 0, 4000);
        fixture::MemberArea(*info, 1, 9000, 1, 1, 0, 4000, 4000);
        uchar nPages = 0xEE;
        // The two member areas give RAID 1 three valid pages.
        api->GetValidRaidPage(info.get(), 1, &nPages);
        QCOMPARE(int(nPages), 3);
        // Breaking this back-reference drops the count from 3 to 1.
        info->ctrlRecord.raidPort[1].members[0].nPage = 0; // no longer points back at page 1
        api->GetValidRaidPage(info.get(), 1, &nPages);
        QCOMPARE(int(nPages), 1);
        // Out-of-range page fields on port 1 remove the last valid page.
        info->ctrlRecord.sataPort[1].nPage0Raid = 77; // garbage from the device
        info->ctrlRecord.sataPort[1].nPage1Member = 12;
        api->GetValidRaidPage(info.get(), 1, &nPages);
        QCOMPARE(int(nPages), 0);
        // The sentinel is reset so the check can show that an index past the table writes 0 rather
        // than leaving the old value.
        nPages = 0xEE;
        api->GetValidRaidPage(info.get(), 5, &nPages);
        QCOMPARE(int(nPages), 0);
    }

    // The application directory is the parent of the last ".app" component, matched without regard
    // to case. If there is no bundle, or the bundle sits at the root, the per-user data folder is
    // used.
    void applicationDirectory_data()
    {
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<QString>("appDir"); // empty: the per-user data folder
        QTest::newRow("bundle in any case") << "/Volumes/Data/kirsaraidsetup.APP/Contents/MacOS" << "/Volumes/Data";
        QTest::newRow("last of two") << "/a/KirsaRaidSetup.app/b/KirsaRaidSetup.app/Contents/MacOS"
                                     << "/a/KirsaRaidSetup.app/b";
        QTest::newRow("bundle at the root") << "/KirsaRaidSetup.app/Contents/MacOS" << "";
        QTest::newRow("no bundle") << "/usr/local/bin" << "";
        QTest::newRow("nothing") << "" << "";
    }

    // The per-user folder is deleted first. The test can then see that SetCurrentAPPath creates
    // it, with mode 0700, only in the fallback case.
    void applicationDirectory()
    {
        QFETCH(QString, exeDir);
        QFETCH(QString, appDir);
        const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY(!userDir.isEmpty());
        QVERIFY(QDir(userDir).removeRecursively());
        api->SetCurrentAPPath(exeDir);
        if (!appDir.isEmpty()) {
            QCOMPARE(api->GetCurrentAPPath(), appDir);
            QVERIFY(!QFileInfo::exists(userDir));
            return;
        }
        QCOMPARE(api->GetCurrentAPPath(), userDir);
        // A bundle at the root would yield "/", which must never become the application directory.
        QVERIFY(api->GetCurrentAPPath() != QLatin1String("/"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(userDir).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    void noControllerAndAFailedEventFetch()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS")));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("cwd")));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("nodes")));
        // The test expects device lookups to go through this pattern, which points only at the
        // empty nodes directory, so no controller is found.
        qputenv("KIRSA_RAW_DEVICE_PATTERN", QFile::encodeName(home.filePath(QStringLiteral("nodes/rdisk%d"))));
        api->SetCurrentAPPath(home.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS")));
        const QString previousCwd = QDir::currentPath();
        // A separate working directory shows that the trace file goes to the application
        // directory, not to the current one.
        QVERIFY(QDir::setCurrent(home.filePath(QStringLiteral("cwd"))));

        auto stale = Controller();
        fixture::FreeDisk(*stale, 0, 1234);
        loadController(2, *stale);
        // Initialization finds nothing and also discards the stale record loaded into slot 2.
        QCOMPARE(int(api->InitializeAllControllerInfo()), 0);
        QCOMPARE(int(api->GetControllerCount()), 0);
        auto table = std::make_unique<KV900_CONTROLLER_INFO[]>(4);
        // The 0xAB fill proves that all four table entries are overwritten with zeros.
        std::memset(table.get(), 0xAB, sizeof(KV900_CONTROLLER_INFO) * 4);
        QCOMPARE(int(api->GetControllerTable(table.get())), 0);
        const QByteArray bytes(reinterpret_cast<const char *>(table.get()), sizeof(KV900_CONTROLLER_INFO) * 4);
        QCOMPARE(bytes.count('\0'), bytes.size());
        QVERIFY(!api->GetSpecificControllerInfo(0));

        // The library answers 255 for a controller it cannot read: that is no event batch.
        CONTROLLER previous;
        NOTIFICATION_GROUP group = {KV900_NOTIFY_CHANGES, 0};
        EVENT_TYPE events[KV900_MAX_EVENTS];
        uchar nCount = 0xEE;
        // A failed fetch returns false and leaves the count untouched.
        QVERIFY(!api->GetControllerEvent(0, &previous, &group, events, &nCount));
        QCOMPARE(int(nCount), 0xEE);
        QVERIFY(!api->GetControllerEvent(4, &previous, &group, events, &nCount));

        // State is restored before the trace checks, so a failure there cannot leave the process
        // in the temporary directory or with the variable set.
        QDir::setCurrent(previousCwd);
        qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
        QFile trace(home.filePath(QStringLiteral("debug.log")));
        QVERIFY(trace.open(QIODevice::ReadOnly));
        // Each of the two GetControllerEvent calls adds exactly one line, written beside the
        // bundle.
        QCOMPARE(trace.readAll(), QByteArray("In GetControllerEvent\nIn GetControllerEvent\n"));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("cwd/debug.log"))));
    }

    // A 300 KiB trace left from before is replaced, not appended to, so the file ends up with the
    // single new line. The return value for controller 7 is ignored because only the trace matters
    // here.
    void eventFetchTraceIsCapped()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("KirsaRaidSetup.app")));
        // The path given is the bundle itself rather than Contents/MacOS. The trace still lands in
        // the directory above it.
        api->SetCurrentAPPath(home.filePath(QStringLiteral("KirsaRaidSetup.app")));
        QFile trace(home.filePath(QStringLiteral("debug.log")));
        QVERIFY(trace.open(QIODevice::WriteOnly));
        QVERIFY(trace.write(QByteArray(300 * 1024, 'x')) == 300 * 1024);
        trace.close();
        CONTROLLER previous;
        NOTIFICATION_GROUP group = {};
        EVENT_TYPE events[KV900_MAX_EVENTS];
        uchar nCount = 0;
        api->GetControllerEvent(7, &previous, &group, events, &nCount);
        QVERIFY(trace.open(QIODevice::ReadOnly));
        QCOMPARE(trace.readAll(), QByteArray("In GetControllerEvent\n"));
    }

    // When all five ports hold free disks, the call fails and zeroes the whole table, as the 0x5A
    // fill shows.
    void smartTablesOfFreeDisksAreNotRead()
    {
        auto info = Controller();
        for (uchar p = 0; p < 5; ++p)
            fixture::FreeDisk(*info, p, 1000);
        loadController(0, *info);
        auto table = std::make_unique<KV900_DISK_SMART_INFO_TABLE>();
        std::memset(table.get(), 0x5A, sizeof(*table));
        QVERIFY(!api->GetAllDiskSmartInfo(0, table.get()));
        const QByteArray bytes(reinterpret_cast<const char *>(table.get()), sizeof(*table));
        QCOMPARE(bytes.count('\0'), bytes.size());
        std::memset(table.get(), 0x5A, sizeof(*table));
        // An out-of-range controller also fails. The check looks at one entry near the end of the
        // table.
        QVERIFY(!api->GetAllDiskSmartInfo(9, table.get()));
        QCOMPARE(int(table->diskAttributes[4][29].nID), 0);
    }

    void cachedRaidSettingsStayInsideTheTable()
    {
        auto info = Controller();
        loadController(1, *info);
        // RAID index 4 is accepted. Index 5 and controller 4 are rejected.
        QVERIFY(api->StoreRaidStandbyTimer(1, 4, 600));
        QVERIFY(api->StoreRaidRebuildPriority(1, 4, 3));
        QVERIFY(!api->StoreRaidStandbyTimer(1, 5, 600));
        QVERIFY(!api->StoreRaidRebuildPriority(4, 0, 3));
        auto copy = Controller();
        // The stored timer and priority must appear in the record copied back from slot 1.
        QVERIFY(api->GetControllerInfoCopy(1, copy.get()));
        QCOMPARE(int(copy->ctrlRecord.raidPort[4].nStandbyTimer), 600);
        QCOMPARE(int(copy->ctrlRecord.raidPort[4].nRebuildPriority), 3);
        QVERIFY(!api->GetControllerInfoCopy(4, copy.get()));
    }
};

QTEST_GUILESS_MAIN(TestServiceCore)
#include "test_service_core.moc"
