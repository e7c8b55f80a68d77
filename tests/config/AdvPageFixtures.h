// The advanced configuration page inside the real main window, offscreen: controller
// records put into the service's cache, or an in-process emulated enclosure that the
// service discovers; peers that reach the page's and the window's state; the prompts
// the page shows, answered by the test.
#pragma once

#include "config/ConfigurationAdvPage.h"
#include "controller/kv900_protocol.h"
#include "emulator/InProcessEmulator.h"
#include "shell/DiskChart.h"
#include "app/KirsaRaidMgrDlg.h"
#include "app/ProgressMessage.h"
#include "shell/UserPrompt.h"
#include "tests/config/ConfigFixtures.h"
#include "tests/service/ServiceFixtures.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

int qInitResources_KirsaRaidMgr();

struct KirsaRaidMgrDlgTestPeer {
    explicit KirsaRaidMgrDlgTestPeer(KirsaRaidMgrDlg &window) : w(window) {}
    KirsaRaidMgrDlg &w;

    void stopMonitor()
    {
        w.monitorThread.requestStop();
        w.monitorThread.wait();
    }
    ConfigurationAdvPage *page() const { return w.configAdvPage; }
    unsigned char pendingRequest() const { return w.nPendingRequest; }
    const RAID_VOLUME &pendingVolume() const { return w.pendingVolume; }
    const RAID_DELETEINFO &pendingDeleteInfo() const { return w.pendingDeleteInfo; }
    ProgressMessage *progress() const { return w.progressWnd; }
};

struct ConfigurationAdvPageTestPeer {
    explicit ConfigurationAdvPageTestPeer(ConfigurationAdvPage &page) : p(page) {}
    ConfigurationAdvPage &p;

    QRadioButton *createRadio() const { return p.createRaidRadio; }
    QRadioButton *deleteRadio() const { return p.deleteRaidRadio; }
    QRadioButton *level(int i) const { return p.raidTypeRadio[i]; }
    QCheckBox *disk(int port) const { return p.diskCheckBox[port]; }
    QCheckBox *raid(int slot) const { return p.deleteRaidCheckBox[slot]; }
    DiskChart *tile(int id) const { return p.diskChart[id]; }
    QSlider *slider() const { return p.capacitySlider; }
    QDoubleSpinBox *spinBox() const { return p.capacitySpinBox; }
    QGroupBox *passwordBox() const { return p.passwordGroupBox; }
    QLineEdit *passwordEdit() const { return p.passwordEdit; }
    QPushButton *apply() const { return p.applyButton; }
    QPushButton *cancel() const { return p.cancelButton; }
    QTableWidget *table() const { return p.raidTable; }
    const RAID_VOLUME &plan() const { return p.newRaidVolume; }
    int sliderTile() const { return p.nSliderDiskChartID; }
    int deleteCount() const { return p.nDeleteRaids; }
    bool workerRunning() const { return p.configureThread.isRunning(); }
    // A page's worker that was never started can have sent nothing, however slow the machine.
    bool workerEverStarted() const { return p.configureThread.isRunning() || p.configureThread.isFinished(); }

    void chooseLevel(int nLevel) const { p.raidTypeRadio[nLevel]->setChecked(true); }
    void tick(int port, bool bOn = true) const { p.diskCheckBox[port]->setChecked(bOn); }
    // Presses the planned-area tile of a member disk (column 2 behind a used page 0).
    void pressPlannedTile(int port) const
    {
        for (int c : {1, 2}) {
            DiskChart *tile = p.diskChart[port * 5 + c];
            if (!tile->isHidden() && tile->isPressSignalOn()) {
                QTest::mouseClick(tile, Qt::LeftButton);
                return;
            }
        }
        QFAIL("no pressable planned area on that disk");
    }
    int plannedTileId(int port) const
    {
        for (int c : {1, 2}) {
            const DiskChart *tile = p.diskChart[port * 5 + c];
            if (!tile->isHidden() && tile->isPressSignalOn())
                return port * 5 + c;
        }
        return -1;
    }
};

namespace advtest {

// Answers the page's prompts and keeps them: questions get `answer`, boxes with one
// button get it.
class Prompts {
public:
    Prompts()
    {
        userprompt::setResponder([this](const userprompt::Prompt &prompt) {
            seen.append(prompt);
            return (prompt.buttons & QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
    }
    ~Prompts() { userprompt::setResponder({}); }
    Prompts(const Prompts &) = delete;
    Prompts &operator=(const Prompts &) = delete;

    // Prompts are answered from the event loop, as real boxes would be.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    int count(QMessageBox::Icon icon) const
    {
        settle();
        int n = 0;
        for (const userprompt::Prompt &prompt : seen)
            n += prompt.icon == icon && !(prompt.buttons & QMessageBox::Yes) ? 1 : 0;
        return n;
    }
    int questions() const
    {
        settle();
        int n = 0;
        for (const userprompt::Prompt &prompt : seen)
            n += (prompt.buttons & QMessageBox::Yes) ? 1 : 0;
        return n;
    }
    QString last() const
    {
        settle();
        return seen.isEmpty() ? QString() : seen.last().szText;
    }

    QList<userprompt::Prompt> seen;
    QMessageBox::StandardButton answer = QMessageBox::No;
};

// The main window over whatever the service's cache holds, its monitor stopped, so that
// only the test changes the data.
class Window {
public:
    Window()
    {
        QVERIFY(m_dir.isValid());
        g_KirsaRaidAPI.SetCurrentAPPath(m_dir.path());
        window = std::make_unique<KirsaRaidMgrDlg>();
        peer = std::make_unique<KirsaRaidMgrDlgTestPeer>(*window);
        peer->stopMonitor();
        page = std::make_unique<ConfigurationAdvPageTestPeer>(*peer->page());
        peer->page()->slotRefreshGUIData();
    }
    ~Window()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!page->workerRunning(), 60000);
        page.reset();
        peer.reset();
        window.reset();
    }
    ConfigurationAdvPage &adv() const { return *peer->page(); }

    QTemporaryDir m_dir;
    std::unique_ptr<KirsaRaidMgrDlg> window;
    std::unique_ptr<KirsaRaidMgrDlgTestPeer> peer;
    std::unique_ptr<ConfigurationAdvPageTestPeer> page;
};

// Puts one controller record into the service's cache as controller 0 of one.
inline void UseRecord(const KV900_CONTROLLER_INFO &info)
{
    g_KirsaRaidAPI.SetInitState(true);
    KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, info, 1);
}

inline void ClearCache()
{
    const auto empty = fixture::Controller();
    for (uchar c = 0; c < KV900_MAX_CONTROLLERS; ++c)
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, c, *empty, 0);
    g_KirsaRaidAPI.SetRaidConfigureChange(false);
}

// A record with every level offered and two pages per disk.
inline std::unique_ptr<KV900_CONTROLLER_INFO> AllLevels()
{
    auto info = fixture::Controller();
    info->firmwareInfo.nBondingOption = 0x0F | KV900_CAP_TWO_PAGES;
    return info;
}

inline void SetText(char *field, std::size_t nSize, const char *szText)
{
    std::memset(field, 0, nSize);
    std::strncpy(field, szText, nSize - 1);
}

// One in-process enclosure that the service discovered as controller 0.
class Chip {
public:
    explicit Chip(const char *szScenario, const char *szPattern = "/emu/adv/rdisk%d")
    {
        emu = std::make_unique<emulator::InProcessEmulator>(szScenario, szPattern);
        qputenv("KIRSA_RAW_DEVICE_PATTERN", szPattern);
        g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
        reread();
    }
    ~Chip()
    {
        emu.reset();
        qunsetenv("KIRSA_RAW_DEVICE_PATTERN");
    }
    // Discovers the enclosure afresh into the service's cache.
    void reread()
    {
        g_KirsaRaidAPI.SetNotificationFlag(true);
        DeviceAccessGuard guard;
        QVERIFY(guard.owns());
        g_KirsaRaidAPI.SetInitState(g_KirsaRaidAPI.InitializeAllControllerInfo() > 0);
    }
    std::vector<emulator::CommandRecord> configBlocks() const
    {
        std::vector<emulator::CommandRecord> blocks;
        for (const emulator::CommandRecord &record : emu->commandLog(0))
            if (record.nGroup == 3 && record.nCode == 4)
                blocks.push_back(record);
        return blocks;
    }

    std::unique_ptr<emulator::InProcessEmulator> emu;
};

} // namespace advtest
