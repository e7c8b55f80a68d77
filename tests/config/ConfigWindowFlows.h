// The basic page's requests driven through the real main window, whichever way the chip
// is reached (in process or through the emulator daemon): a RAID 5 over three free disks,
// DELETE ALL of a password-protected mirror with a spare, and a chip that refuses.
#pragma once

#include "tests/config/ConfigPagePeer.h"
#include "tests/config/ConfigScenarios.h"
#include "tests/support/ServiceDiscovery.h"
#include "tests/app/test_mainwindow_peer.h"

#include "config/RaidRequest.h"
#include "controller/kv900_protocol.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace configflow {

// Bounded waits for the monitor's passes and the progress window; never a measure of speed.
constexpr int kWaitMs = 60000;

inline KV900_CONTROLLER_INFO Cached()
{
    KV900_CONTROLLER_INFO info{};
    g_KirsaRaidAPI.GetControllerInfoCopy(0, &info);
    return info;
}

// The window, its basic page and the boxes they show.
struct WindowRun {
    std::unique_ptr<KirsaRaidMgrDlg> window;
    std::unique_ptr<KirsaRaidMgrDlgTestPeer> peer;
    std::unique_ptr<ConfigurationPageTestPeer> page;
    PromptLog prompts;

    bool open()
    {
        window = std::make_unique<KirsaRaidMgrDlg>();
        window->setVisible(true);
        peer = std::make_unique<KirsaRaidMgrDlgTestPeer>(*window);
        page = std::make_unique<ConfigurationPageTestPeer>(*peer->configPage());
        QSignalSpy unplugged(window.get(), &KirsaRaidMgrDlg::CurrentControllerUnplugged);
        // The monitor's first pass discovers the enclosure once more; requests go after it.
        return unplugged.size() > 0 || unplugged.wait(kWaitMs);
    }
    ~WindowRun()
    {
        window.reset();
        g_KirsaRaidAPI.SetInitState(false);
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
    }

    QStringList critical() const
    {
        QStringList texts;
        for (const userprompt::Prompt &prompt : prompts.prompts)
            if (prompt.icon == QMessageBox::Critical)
                texts << prompt.szText;
        return texts;
    }
    // Apply was pressed and answered: the progress window ran and closed.
    bool finished() const
    {
        return peer->pendingRequest() == 0 && !peer->progress()->isVisible() && !page->p.isConfigureRunning();
    }
};

// RAID 5 over the three free disks: the request handed on, the progress window closed as a
// success, and the new RAID read back.
inline void CreateRaid5(WindowRun &run)
{
    QVERIFY(run.page->radio(KV900_LEVEL_RAID5)->isEnabled());
    run.page->radio(KV900_LEVEL_RAID5)->setChecked(true);
    QCOMPARE(run.page->row(0).mid(1, 4), (QStringList{"New Volume", "RAID 5", "3999.94 GB", "D1, D2, D3"}));
    QTest::mouseClick(run.page->apply(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(run.peer->pendingRequest() == 1, configflow::kWaitMs);
    QCOMPARE(int(run.peer->pendingVolume().nLevel), KV900_LEVEL_RAID5);
    QVERIFY(!run.page->apply()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
    QCOMPARE(run.critical(), QStringList());
    QVERIFY(!g_KirsaRaidAPI.IsRaidConfigure());

    const KV900_CONTROLLER_INFO info = Cached();
    const RAID_PORT &raid = info.ctrlRecord.raidPort[0];
    QCOMPARE(int(raid.nType), KV900_RAID_TYPE_RAID);
    QCOMPARE(int(raid.nLevel), KV900_LEVEL_RAID5);
    QCOMPARE(int(raid.nMemberCount), 3);
    for (int m = 0; m < 3; ++m) {
        QCOMPARE(int(raid.members[m].nPort), m);
        QCOMPARE(raid.members[m].nSize, 63999u);
    }
    QCOMPARE(raid.nCapacity, 2u * 63999u);
    // The page is idle again with the new RAID in its table.
    QTRY_COMPARE_WITH_TIMEOUT(run.page->row(0).at(2), QStringLiteral("RAID 5"), kWaitMs);
    QVERIFY(run.page->radio(7)->isEnabled());
}

// DELETE ALL of the password-protected mirror on ports 0 and 1 with its spare on port 2.
inline void DeleteAllWithPassword(WindowRun &run)
{
    run.page->radio(7)->setChecked(true);
    QVERIFY(run.page->passwordBox()->isChecked());
    QTest::keyClicks(run.page->passwordEdit(), QStringLiteral("pw"));
    QVERIFY(run.page->apply()->isEnabled());
    QTest::mouseClick(run.page->apply(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(run.peer->pendingRequest() == 2, kWaitMs);
    const RAID_DELETEINFO &kept = run.peer->pendingDeleteInfo();
    QCOMPARE(int(kept.nRaidCount), 1);
    QCOMPARE(int(kept.nCopied[0]), 3);
    QCOMPARE(int(kept.raidMembers[0].diskPort[2]), 2);
    QTRY_VERIFY_WITH_TIMEOUT(run.finished(), kWaitMs);
    QCOMPARE(run.critical(), QStringList());

    const KV900_CONTROLLER_INFO info = Cached();
    for (const RAID_PORT &raid : info.ctrlRecord.raidPort)
        QCOMPARE(int(raid.nType), 0);
    for (int p = 0; p < 3; ++p)
        QCOMPARE(int(info.ctrlRecord.sataPort[p].nState), KV900_DISK_FREE);
    QTRY_COMPARE_WITH_TIMEOUT(run.page->row(0).at(1), QStringLiteral("No RAID!"), kWaitMs);
}

// The chip refuses every command, so the worker fails before it sends the configuration
// block: the failure box comes at once (no restart question), nothing changed, and the
// page is idle again.
inline void UnsentRequest(WindowRun &run, const std::function<void()> &refuseCommands)
{
    refuseCommands();
    run.page->radio(KV900_LEVEL_RAID0)->setChecked(true);
    QTest::mouseClick(run.page->apply(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(run.critical().size(), 1, kWaitMs);
    QVERIFY2(run.critical().first().contains(QStringLiteral("RAID Configuration fail! Please retry it.")),
             qPrintable(run.critical().first()));
    QVERIFY(run.finished());
    QVERIFY(!g_KirsaRaidAPI.IsRaidConfigure());
    QTRY_VERIFY_WITH_TIMEOUT(run.page->radio(KV900_LEVEL_RAID0)->isEnabled(), kWaitMs);
    QCOMPARE(int(Cached().ctrlRecord.raidPort[0].nType), 0);
}

} // namespace configflow
