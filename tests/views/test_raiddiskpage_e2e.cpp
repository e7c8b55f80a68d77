// End to end: the real main window and its information page against the FUSE-served
// emulated enclosure. Changes made through the daemon's control socket come back through
// the state monitor: a member pulled turns its RAID magenta and the page re-announces
// its item; a sensor change refreshes the open hardware-monitor pop-up.
#include "tests/views/RaidDiskPagePeer.h"

#include "app/KirsaRaidMgrDlg.h"
#include "shell/UserPrompt.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/ServiceDiscovery.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

int qInitResources_KirsaRaidMgr();

namespace {

// Bounded waits for the daemon and the monitor's passes; never a measure of speed.
constexpr int kWaitMs = 60000;

const QByteArray kArchive = itemkey::make(ITEM_RAID, 0, 0);
const QByteArray kController = itemkey::make(ITEM_CONTROLLER, 0);

} // namespace

class TestRaidDiskPageEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        userprompt::setResponder([](const userprompt::Prompt &) { return QMessageBox::Ok; });
    }
    void cleanupTestCase() { userprompt::setResponder({}); }

    void pageFollowsTheEnclosure()
    {
        EMUTEST_REQUIRE_FUSE();
#if defined(__SANITIZE_THREAD__)
        QSKIP("the emulator daemon dies under ThreadSanitizer (threads started after a fork)");
#endif
        emutest::EmulatorDaemon daemon;
        QVERIFY2(daemon.start(emutest::scenarioPath(QStringLiteral("raid5.json"))), qPrintable(daemon.errorString()));
        QTemporaryDir appDir;
        QVERIFY(appDir.isValid());
        g_KirsaRaidAPI.SetCurrentAPPath(appDir.path());
        QVERIFY(emutest::DiscoverControllers(daemon));

        KirsaRaidMgrDlg window;
        window.setVisible(true);
        RaidDiskPage *page = window.findChild<RaidDiskPage *>();
        QVERIFY(page);
        RaidDiskPageTestPeer peer(*page);
        QSignalSpy unplugged(&window, &KirsaRaidMgrDlg::CurrentControllerUnplugged);
        QSignalSpy announced(page, &RaidDiskPage::SelectedTreeItemChanged);
        // The monitor's first pass re-discovers the enclosure once.
        QTRY_VERIFY_WITH_TIMEOUT(unplugged.size() >= 1, kWaitMs);
        QCOMPARE(page->currentItem(), kArchive);
        QCOMPARE(peer.item(kArchive)->foreground(0).color(), QColor(0, 0, 255));

        // A member leaves: the RAID degrades, is drawn magenta, and is announced again.
        announced.clear();
        QString szReply = daemon.control(QStringLiteral("pull-disk desk 1"));
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szReply));
        QTRY_VERIFY_WITH_TIMEOUT(peer.item(kArchive) && peer.item(kArchive)->foreground(0).color() == QColor(255, 0, 255),
                                 kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!announced.isEmpty(), kWaitMs);
        QCOMPARE(announced.last().at(0).toByteArray(), kArchive);
        QCOMPARE(peer.cellText(1, 1), QStringLiteral("Degraded"));
        QCOMPARE(peer.cellText(3, 1), QStringLiteral("M0, M2"));

        // The hardware-monitor pop-up of the controller follows the sensors.
        peer.tree()->setCurrentItem(peer.item(kController));
        QTRY_VERIFY_WITH_TIMEOUT(peer.table()->item(4, 2) != nullptr, kWaitMs);
        emit peer.table()->itemClicked(peer.table()->item(4, 2));
        QVERIFY(peer.systemWindow()->isOpen());
        QCOMPARE(peer.systemTable()->item(0, 1)->text(), QStringLiteral("41 Celsius  [Normal]"));
        szReply = daemon.control(QStringLiteral("temperature desk 47"));
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szReply));
        QTRY_COMPARE_WITH_TIMEOUT(peer.systemTable()->item(0, 1)->text(), QStringLiteral("47 Celsius  [Normal]"), kWaitMs);
        QVERIFY(peer.systemWindow()->isOpen());
        QVERIFY(!peer.systemWindow()->isHidden());
        g_KirsaRaidAPI.SetInitState(false);
    }
};

QTEST_MAIN(TestRaidDiskPageEndToEnd)
#include "test_raiddiskpage_e2e.moc"
