// Writes pictures of the firmware page for review into the folder given as the first
// argument: no controller, a controller without flash, Ready with a file chosen,
// Updating with the bar part-way, the success box and a three-line failure box. The
// page runs against emulated enclosures served by the emulator daemon; scripts/screenshots
// runs it.
#include "controller/kv900_protocol.h"
#include "pages/FirmwarePage.h"
#include "platform/Clock.h"
#include "service/KirsaRaidAPI.h"
#include "tests/support/ShotHelpers.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/FirmwareImage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>

int qInitResources_KirsaRaidMgr();

namespace {

using shots::Save;
using shots::Settle;

const char kScenario[] = R"({"enclosures":[
  {"name":"archive","firmware":{"flashBanks":1,"bankSize":131072},"disks":[{"port":0}],"volumes":[{"template":"gpt"}]},
  {"name":"noflash","firmware":{"flashBanks":0},"disks":[{"port":0}],"volumes":[{"template":"gpt"}]}
]})";

void Discover()
{
    DeviceAccessGuard guard;
    while (!guard.tryTake())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    g_KirsaRaidAPI.SetNotificationFlag(true);
    g_KirsaRaidAPI.SetInitState(g_KirsaRaidAPI.InitializeAllControllerInfo() > 0);
}

QByteArray Key(int nController)
{
    return QByteArray("\x01", 1) + char(nController) + QByteArray(4, '\0');
}

// Waits for the page's result box, saves it and presses its OK button.
bool SaveBox(FirmwarePage &page, const QString &szFile)
{
    QMessageBox *box = nullptr;
    if (!Settle([&] { return (box = page.findChild<QMessageBox *>()) != nullptr && box->isVisible(); }, 30000))
        return false;
    const bool bSaved = Save(*box, szFile);
    box->button(QMessageBox::Ok)->click();
    return bSaved && Settle([&] { return !g_KirsaRaidAPI.IsFirmwareUpdate(); });
}

} // namespace

int main(int argc, char *argv[])
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    const QString szOut = shots::OutputFolder(argc, argv);
    if (szOut.isEmpty())
        return 2;
    QTranslator translator;
    shots::InstallLanguage(translator);
    QTemporaryDir dir;
    emutest::EmulatorDaemon daemon;
    if (!daemon.startWithJson(kScenario)) {
        std::fprintf(stderr, "%s\n", qPrintable(daemon.errorString()));
        return 1;
    }
    qputenv("KIRSA_RAW_DEVICE_PATTERN", daemon.nodePattern().toLocal8Bit());
    g_KirsaRaidAPI.SetCurrentAPPath(dir.path());
    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    // The flash waits step the emulated clock; past 40 per cent the flash holds still
    // until the picture of the bar is taken.
    std::atomic<bool> bHold{true};
    platform::setSleepHook([&](std::chrono::microseconds d) {
        while (bHold && g_KirsaRaidAPI.FirmwareUpdateProgressPercentage(0) >= 40)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        daemon.control(QStringLiteral("clock-step %1").arg(double(d.count()) / 1e6, 0, 'f', 6));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    QPixmap background(QStringLiteral(":/Images/subpage_bg.bmp"));

    FirmwarePage page(&background, 0, nullptr);
    page.show();
    if (!Save(page, szOut + QStringLiteral("/firmware-no-controller.png")))
        return 1;

    Discover();
    page.slotRefreshGUIData();
    page.slotUpdateSelectedInfo(Key(1));
    if (!Save(page, szOut + QStringLiteral("/firmware-no-flash.png")))
        return 1;

    const std::vector<uint8_t> image = emutest::firmwareImage({16384, 33, 12, "KV900 RAID Controller"});
    const QString szImage = dir.filePath(QStringLiteral("KV900_fw_1.26.bin"));
    if (!emutest::writeFirmwareFile(szImage, image))
        return 1;
    page.slotUpdateSelectedInfo(Key(0));
    page.findChild<QLineEdit *>()->setText(szImage);
    if (!Save(page, szOut + QStringLiteral("/firmware-ready.png")))
        return 1;

    page.slotUpdate();
    auto *bar = page.findChild<QProgressBar *>();
    if (!Settle([&] { return bar->value() >= 40; }) || !Save(page, szOut + QStringLiteral("/firmware-updating.png")))
        return 1;
    bHold = false;
    if (!SaveBox(page, szOut + QStringLiteral("/firmware-success.png")))
        return 1;

    daemon.control(QStringLiteral("flash-fault archive erase on"));
    page.slotUpdate();
    if (!SaveBox(page, szOut + QStringLiteral("/firmware-erase-failure.png")))
        return 1;
    platform::setSleepHook({});
    return 0;
}
