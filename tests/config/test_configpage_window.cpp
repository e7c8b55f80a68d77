// The basic page in the real main window against the in-process chip: the configuration
// block the chip received, the records read back, the progress window's verdict.
#include "tests/config/ConfigFixtures.h"
#include "tests/config/ConfigWindowFlows.h"

#include <QtTest>

#include <memory>

int qInitResources_KirsaRaidMgr();

namespace {
const char *kPattern = "/emu/configwindow/rdisk%d";
} // namespace

class TestConfigPageWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }

    void raid5OverThreeFreeDisks()
    {
        emulator::InProcessEmulator emu(configtest::kFreeDisksScenario, kPattern);
        QVERIFY(emutest::DiscoverControllersAt(kPattern));
        configflow::WindowRun run;
        QVERIFY(run.open());
        configflow::CreateRaid5(run);

        std::vector<emulator::CommandRecord> blocks;
        for (const emulator::CommandRecord &record : emu.commandLog(0))
            if (record.nGroup == 3 && record.nCode == 4)
                blocks.push_back(record);
        QCOMPARE(int(blocks.size()), 1);
        for (int m = 0; m < 3; ++m) {
            const configtest::Op op = configtest::BlockOp(blocks[0], m);
            QCOMPARE(int(op.nCode), int(KV900_OP_CREATE_MEMBER));
            QCOMPARE(int(op.nPort), m);
            QCOMPARE(op.nStart, 0u);
            QCOMPARE(op.nSize, 63999u);
        }
        QCOMPARE(int(configtest::BlockOp(blocks[0], 3).nCode), 0);
        const uint8_t *entry = blocks[0].block.data() + 16 + 320;
        QCOMPARE(int(entry[1]), KV900_LEVEL_RAID5);
        QCOMPARE(int(entry[2]), 3);
    }

    void deleteAllWithPasswordAndSpare()
    {
        emulator::InProcessEmulator emu(configtest::kMirrorScenario, kPattern);
        QVERIFY(emutest::DiscoverControllersAt(kPattern));
        configflow::WindowRun run;
        QVERIFY(run.open());
        configflow::DeleteAllWithPassword(run);

        std::vector<emulator::CommandRecord> blocks;
        for (const emulator::CommandRecord &record : emu.commandLog(0))
            if (record.nGroup == 3 && record.nCode == 4)
                blocks.push_back(record);
        QCOMPARE(int(blocks.size()), 1);
        // Members with their areas, then the spare with its page and no bounds.
        QCOMPARE(configtest::BlockOp(blocks[0], 0).nSize, 30000u);
        QCOMPARE(int(configtest::BlockOp(blocks[0], 2).nPort), 2);
        QCOMPARE(configtest::BlockOp(blocks[0], 2).nSize, 0u);
        for (const auto &disk : emu.enclosure(0).state().disks)
            QVERIFY(disk.nState != 2);
    }

    // While the worker still waits for the device flag (the busy flag not yet set), a
    // quit is refused, the job counts, and so is a second Apply, with its warning.
    void quitAndApplyAreRefusedWhileTheWorkerWaits()
    {
        emulator::InProcessEmulator emu(configtest::kFreeDisksScenario, kPattern);
        QVERIFY(emutest::DiscoverControllersAt(kPattern));
        configflow::WindowRun run;
        QVERIFY(run.open());
        run.peer->watchQuit();
        auto held = std::make_unique<DeviceAccessGuard>();
        QTRY_VERIFY_WITH_TIMEOUT(held->tryTake(), configflow::kWaitMs);
        run.page->radio(KV900_LEVEL_RAID0)->setChecked(true);
        QTest::mouseClick(run.page->apply(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(run.page->p.isConfigureRunning(), configflow::kWaitMs);
        // The progress window is not what keeps the quit back here.
        run.peer->progress()->hide();
        QVERIFY(run.window->isJobRunning());
        run.window->slotRequestQuit();
        QCOMPARE(run.peer->nQuits, 0);
        QVERIFY(!g_KirsaRaidAPI.IsRaidConfigure());
        run.page->apply()->setEnabled(true);
        QTest::mouseClick(run.page->apply(), Qt::LeftButton);
        const QString szBusy = QCoreApplication::translate("CKirsaRaidAPI", st_szPageMsgText[0]);
        QTRY_VERIFY_WITH_TIMEOUT(run.prompts.warnings().contains(szBusy), configflow::kWaitMs);
        QCOMPARE(run.prompts.questions(), 1);
        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!run.page->p.isConfigureRunning(), configflow::kWaitMs);
    }

    // When the progress window gives up, the busy flag goes and the pages, left disabled by
    // Apply, return to idle with the service's data.
    void timeOutReturnsThePagesToIdle()
    {
        emulator::InProcessEmulator emu(configtest::kFreeDisksScenario, kPattern);
        QVERIFY(emutest::DiscoverControllersAt(kPattern));
        configflow::WindowRun run;
        QVERIFY(run.open());
        ConfigurationPage &page = run.page->p;
        page.RefreshUI();
        g_KirsaRaidAPI.SetRaidConfigureChange(true);
        QVERIFY(!run.page->radio(KV900_LEVEL_RAID0)->isEnabled());
        emit run.peer->progress()->ProgressWindowClosed();
        QVERIFY(!g_KirsaRaidAPI.IsRaidConfigure());
        QVERIFY(run.page->radio(KV900_LEVEL_RAID0)->isEnabled());
        QVERIFY(run.page->radio(KV900_LEVEL_RAID5)->isEnabled());
    }

    void unsentRequestClosesTheProgressAtOnce()
    {
        emulator::InProcessEmulator emu(configtest::kFreeDisksScenario, kPattern);
        QVERIFY(emutest::DiscoverControllersAt(kPattern));
        configflow::WindowRun run;
        QVERIFY(run.open());
        configflow::UnsentRequest(run, [&emu] {
            emu.enclosure(0).injectReplyFault(emulator::ReplyFault::ErrorStatus, -1);
        });
    }
};

QTEST_MAIN(TestConfigPageWindow)
#include "test_configpage_window.moc"
