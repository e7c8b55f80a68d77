// Apply on the advanced page in the real main window against an in-process emulated
// enclosure: the creation and deletion records the main window keeps and the blocks the
// chip received, the RAIDs read back from the chip, and the requests refused before
// anything is sent.
#include "tests/config/AdvPageFixtures.h"

using advtest::Chip;
using advtest::Prompts;
using advtest::Window;

namespace {

// Five free disks of 64000 units.
const char *kFreeScenario = R"({
  "enclosures": [{
    "serial": "0x4B560200",
    "disks": [
      { "port": 0, "capacity": 64000, "model": "KD-A", "serial": "SA0" },
      { "port": 1, "capacity": 64000, "model": "KD-A", "serial": "SA1" },
      { "port": 2, "capacity": 64000, "model": "KD-A", "serial": "SA2" },
      { "port": 3, "capacity": 64000, "model": "KD-B", "serial": "SB3" },
      { "port": 4, "capacity": 64000, "model": "KD-B", "serial": "SB4" }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  }]
})";

// Slot 1: the RAID 1 "Mirror" over ports 0 and 1 with a spare on page 1 of port 2;
// slot 3: the RAID 0 "Stripe" over page 0 of ports 2 and 3; slot 4: the RAID 5 "Parity"
// whose member 0 (page 1 of port 1) is absent, member 1 on page 1 of port 3 and
// member 2 on port 4.
const char *kRaidsScenario = R"({
  "enclosures": [{
    "serial": "0x4B560300",
    "disks": [
      { "port": 0, "capacity": 64000, "model": "KD-A", "serial": "SA0" },
      { "port": 1, "capacity": 64000, "model": "KD-A", "serial": "SA1" },
      { "port": 2, "capacity": 64000, "model": "KD-A", "serial": "SA2" },
      { "port": 3, "capacity": 64000, "model": "KD-B", "serial": "SB3" },
      { "port": 4, "capacity": 64000, "model": "KD-B", "serial": "SB4" }
    ],
    "raids": [
      { "slot": 1, "name": "Mirror", "level": "RAID 1",
        "members": [ { "port": 0, "size": 20000 }, { "port": 1, "size": 20000 } ],
        "spares": [ { "port": 2, "page": 1, "start": 20000, "size": 20000 } ] },
      { "slot": 3, "name": "Stripe", "level": "RAID 0",
        "members": [ { "port": 2, "size": 20000 }, { "port": 3, "size": 20000 } ] },
      { "slot": 4, "name": "Parity", "level": "RAID 5",
        "members": [ { "port": 1, "page": 1, "start": 20000, "size": 10000, "present": false },
                     { "port": 3, "page": 1, "start": 20000, "size": 10000 },
                     { "port": 4, "size": 10000 } ] }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  }]
})";

// Slot 0: the RAID 0 "Stripe" over page 0 of ports 0 and 3 (20000 units each), with a
// spare on page 1 of port 1 (30000 to 50000); ports 2 and 4 free.
const char *kUsedScenario = R"({
  "enclosures": [{
    "serial": "0x4B560400",
    "disks": [
      { "port": 0, "capacity": 64000 }, { "port": 1, "capacity": 64000 }, { "port": 2, "capacity": 64000 },
      { "port": 3, "capacity": 64000 }, { "port": 4, "capacity": 64000 }
    ],
    "raids": [
      { "slot": 0, "name": "Stripe", "level": "RAID 0",
        "members": [ { "port": 0, "size": 20000 }, { "port": 3, "size": 20000 } ],
        "spares": [ { "port": 1, "page": 1, "start": 30000, "size": 20000 } ] }
    ],
    "volumes": [{ "node": 0, "sizeMiB": 64, "template": "gpt" }]
  }]
})";

QByteArray Bytes(const char *data, int n)
{
    return QByteArray(data, n);
}

} // namespace

class TestConfigAdvPageApply : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }
    void cleanup() { advtest::ClearCache(); }

    // A RAID 10 of four goes out as level 1 with four entries, with its two-character
    // password zero-padded; the chip builds it with those members.
    void raid10WithPasswordGoesOutAsLevel1()
    {
        Chip chip(kFreeScenario);
        Prompts prompts;
        prompts.answer = QMessageBox::Yes;
        Window w;
        const ConfigurationAdvPageTestPeer &page = *w.page;
        page.chooseLevel(KV900_LEVEL_RAID10);
        for (int port : {3, 1, 0, 2})
            page.tick(port);
        page.passwordBox()->setChecked(true);
        page.passwordEdit()->setText(QStringLiteral("ab"));
        emit page.passwordEdit()->textEdited(QStringLiteral("ab"));
        QVERIFY(page.apply()->isEnabled());
        page.apply()->click();
        QCOMPARE(prompts.questions(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(int(chip.configBlocks().size()), 1, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.workerRunning(), 60000);

        const RAID_VOLUME &kept = w.peer->pendingVolume();
        QCOMPARE(int(kept.nLevel), 1);
        QCOMPARE(int(kept.nMemberCount), 4);
        QCOMPARE(Bytes(reinterpret_cast<const char *>(kept.memberPort), 4), Bytes("\x03\x01\x00\x02", 4));
        QCOMPARE(Bytes(reinterpret_cast<const char *>(kept.raidPassword), 8), Bytes("ab\0\0\0\0\0\0", 8));
        QCOMPARE(kept.nCapacity, 2 * 63999u);
        const auto block = chip.configBlocks()[0];
        for (int i = 0; i < 4; ++i) {
            const configtest::Op op = configtest::BlockOp(block, i);
            QCOMPARE(int(op.nCode), int(KV900_OP_CREATE_MEMBER));
            QCOMPARE(int(op.nPort), int(kept.memberPort[i]));
            QCOMPARE(op.nSize, 63999u);
        }
        // Read back from the chip: one RAID 10 stored as level 1 with four members.
        const auto state = chip.emu->enclosure(0).state();
        int nFound = 0;
        for (const auto &raid : state.raids) {
            if (!raid.used())
                continue;
            ++nFound;
            QCOMPARE(int(raid.nLevel), 1);
            QCOMPARE(int(raid.nMemberCount), 4);
            QCOMPARE(Bytes(reinterpret_cast<const char *>(raid.password.data()), 8), Bytes("ab\0\0\0\0\0\0", 8));
        }
        QCOMPARE(nFound, 1);
        // The page waits with its inputs off until the next refresh.
        QVERIFY(!page.apply()->isEnabled());
        QVERIFY(!page.disk(0)->isEnabled());
    }

    // Slots ticked 3 then 1 are described slot 1 first: the mirror with its two members
    // and its spare on page 1 (three disks, member count 2), then the stripe; the RAID 5
    // with an absent member records only its present members.
    void deletionRecordsMembersThenSpares()
    {
        Chip chip(kRaidsScenario);
        Prompts prompts;
        prompts.answer = QMessageBox::Yes;
        Window w;
        const ConfigurationAdvPageTestPeer &page = *w.page;
        page.deleteRadio()->setChecked(true);
        page.raid(3)->setChecked(true);
        page.raid(1)->setChecked(true);
        page.raid(4)->setChecked(true);
        QVERIFY(page.apply()->isEnabled());
        page.apply()->click();
        QCOMPARE(prompts.questions(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(int(chip.configBlocks().size()), 1, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.workerRunning(), 60000);

        const RAID_DELETEINFO &kept = w.peer->pendingDeleteInfo();
        QCOMPARE(int(kept.nRaidCount), 3);
        QCOMPARE(QByteArray(kept.szRaidName[0]), QByteArray("Mirror"));
        QCOMPARE(QByteArray(kept.szRaidName[1]), QByteArray("Stripe"));
        QCOMPARE(QByteArray(kept.szRaidName[2]), QByteArray("Parity"));
        QCOMPARE(Bytes(reinterpret_cast<const char *>(kept.nCopied), 3), Bytes("\x03\x02\x02", 3));
        QCOMPARE(Bytes(reinterpret_cast<const char *>(kept.nMemberCount), 3), Bytes("\x02\x02\x03", 3));
        const RAID_DELETE_MEMBERS &mirror = kept.raidMembers[0];
        QCOMPARE(Bytes(reinterpret_cast<const char *>(mirror.diskPort), 3), Bytes("\x00\x01\x02", 3));
        QCOMPARE(Bytes(reinterpret_cast<const char *>(mirror.bMember), 3), Bytes("\x00\x00\x01", 3));
        QCOMPARE(QByteArray(mirror.szSerial[2]), QByteArray("SA2"));
        const RAID_DELETE_MEMBERS &parity = kept.raidMembers[2];
        QCOMPARE(Bytes(reinterpret_cast<const char *>(parity.diskPort), 2), Bytes("\x03\x04", 2));
        QCOMPARE(Bytes(reinterpret_cast<const char *>(parity.bMember), 2), Bytes("\x01\x00", 2));
        for (const RAID_DELETE_MEMBERS &members : kept.raidMembers)
            QCOMPARE(Bytes(reinterpret_cast<const char *>(members.bDone), 5), Bytes("\0\0\0\0\0", 5));

        // The chip took the whole request: every RAID gone, every disk free.
        const auto state = chip.emu->enclosure(0).state();
        for (const auto &raid : state.raids)
            QVERIFY(!raid.used());
        for (const auto &disk : state.disks)
            QCOMPARE(int(disk.nState), 1);
    }

    // Requests the page refuses before anything is asked or sent: RAID 1 over three,
    // RAID 10 over five, and plans the shared request check refuses. The last two rows
    // tick ports 0 and 1 of kUsedScenario, whose members lie behind page 0 of port 0 and
    // in front of the spare on port 1.
    void refusedBeforeAnyIo_data()
    {
        QTest::addColumn<int>("nLevel");
        QTest::addColumn<int>("nDisks");
        // 0 none, 1 two members on one port, 2 size 0, 3 past the disk, 4 member 0 moved
        // over port 0's page 0, 5 member 1 grown over port 1's spare
        QTest::addColumn<int>("nSpoil");
        QTest::addColumn<QString>("szWarning");
        QTest::newRow("RAID 1 over three") << 1 << 3 << 0 << QStringLiteral("Too many disks");
        QTest::newRow("RAID 10 over five") << 6 << 5 << 0 << QStringLiteral("at least 4 disks");
        QTest::newRow("two members on one port") << 0 << 2 << 1 << QString();
        QTest::newRow("member size 0") << 0 << 2 << 2 << QString();
        QTest::newRow("area past the disk") << 0 << 2 << 3 << QString();
        QTest::newRow("over a used page") << 0 << 2 << 4 << QStringLiteral("is not free");
        QTest::newRow("over a spare") << 0 << 2 << 5 << QStringLiteral("is not free");
    }

    void refusedBeforeAnyIo()
    {
        QFETCH(int, nLevel);
        QFETCH(int, nDisks);
        QFETCH(int, nSpoil);
        QFETCH(QString, szWarning);
        Chip chip(nSpoil >= 4 ? kUsedScenario : kFreeScenario);
        Prompts prompts;
        prompts.answer = QMessageBox::Yes;
        Window w;
        const ConfigurationAdvPageTestPeer &page = *w.page;
        page.chooseLevel(nLevel);
        for (int port = 0; port < nDisks; ++port)
            page.tick(port);
        RAID_VOLUME &plan = const_cast<RAID_VOLUME &>(page.plan());
        if (nSpoil == 1)
            plan.memberPort[1] = plan.memberPort[0];
        if (nSpoil == 2)
            plan.memberSize[0] = plan.memberSize[1] = 0;
        if (nSpoil == 3)
            plan.memberStart[1] = 60000;
        if (nSpoil == 4)
            plan.memberStart[0] = 10000;
        if (nSpoil == 5)
            plan.memberSize[1] = 35000;
        page.apply()->setEnabled(true);
        page.apply()->click();
        QCOMPARE(prompts.questions(), 0);
        QCOMPARE(int(prompts.seen.size()), 1);
        if (!szWarning.isEmpty())
            QVERIFY2(prompts.last().contains(szWarning), qPrintable(prompts.last()));
        QVERIFY(!page.workerEverStarted());
        QVERIFY(chip.configBlocks().empty());
    }

    // A refresh while the confirmation is open: Yes then sends nothing and says why.
    void refreshDuringTheQuestionSendsNothing()
    {
        Chip chip(kFreeScenario);
        Prompts prompts;
        prompts.answer = QMessageBox::Yes;
        Window w;
        const ConfigurationAdvPageTestPeer &page = *w.page;
        page.chooseLevel(KV900_LEVEL_RAID0);
        page.tick(0);
        page.tick(1);
        page.apply()->click();
        w.adv().slotRefreshGUIData(); // before the answer comes
        QCOMPARE(prompts.questions(), 1);
        QVERIFY(prompts.last().contains(QStringLiteral("changed")));
        QVERIFY(!page.workerEverStarted());
        QVERIFY(chip.configBlocks().empty());
    }
};

QTEST_MAIN(TestConfigAdvPageApply)
#include "test_configadvpage_apply.moc"
