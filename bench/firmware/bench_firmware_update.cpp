// One firmware update of a 64 KiB image into a one-bank controller, started from the
// real firmware page against the emulator daemon with its clock at real speed. Prints the
// wall time from the click to the page's return to idle, the chip commands it took, and
// the longest pause of the GUI thread's event loop meanwhile (goal: under 50 ms: the page
// never waits for the device). Run with QT_QPA_PLATFORM=offscreen where no display is.
#include "controller/kv900_protocol.h"
#include "pages/FirmwarePage.h"
#include "service/KirsaRaidAPI.h"
#include "shell/UserPrompt.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/FirmwareImage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <thread>

int qInitResources_KirsaRaidMgr();

namespace {

const char kScenario[] = R"({"enclosures":[{"name":"bench","firmware":{"flashBanks":1,"bankSize":131072},
  "disks":[{"port":0}],"volumes":[{"template":"gpt"}]}]})";
constexpr uint32_t kImageSize = 64 * 1024;

qint64 commandCount(const emutest::EmulatorDaemon &daemon)
{
    const QString szReply = daemon.control(QStringLiteral("status bench"));
    const QJsonObject counts = QJsonDocument::fromJson(szReply.mid(3).toUtf8()).object().value("commands").toObject();
    qint64 n = 0;
    for (const QJsonValue &value : counts)
        n += value.toInteger();
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    emutest::EmulatorDaemon daemon;
    if (!dir.isValid() || !daemon.startWithJson(kScenario, 1.0)) {
        std::fprintf(stderr, "cannot start the emulator: %s\n", qPrintable(daemon.errorString()));
        return 1;
    }
    qputenv("KIRSA_RAW_DEVICE_PATTERN", daemon.nodePattern().toLocal8Bit());
    g_KirsaRaidAPI.SetCurrentAPPath(dir.path());
    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    {
        DeviceAccessGuard guard;
        g_KirsaRaidAPI.SetNotificationFlag(true);
        g_KirsaRaidAPI.SetInitState(guard.owns() && g_KirsaRaidAPI.InitializeAllControllerInfo() == 1);
    }
    if (!g_KirsaRaidAPI.GetInitState()) {
        std::fprintf(stderr, "the emulated controller was not found\n");
        return 1;
    }

    const std::vector<uint8_t> image = emutest::firmwareImage({kImageSize, 33, 12, "KV900 RAID Controller"});
    const QString szImage = dir.filePath(QStringLiteral("bench.bin"));
    if (!emutest::writeFirmwareFile(szImage, image))
        return 1;

    QString szResult;
    userprompt::setResponder([&](const userprompt::Prompt &prompt) {
        szResult = prompt.szText;
        return QMessageBox::Ok;
    });
    QPixmap background(QStringLiteral(":/Images/subpage_bg.bmp"));
    FirmwarePage page(&background, 0, nullptr);
    page.show();
    page.findChild<QLineEdit *>()->setText(szImage);

    // A 1 ms beat in the GUI thread: the longest gap between two beats is the longest
    // time the window could not have reacted.
    QElapsedTimer beat;
    qint64 nLongestStallUs = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        nLongestStallUs = std::max(nLongestStallUs, beat.nsecsElapsed() / 1000);
        beat.restart();
    });

    const qint64 nCommandsBefore = commandCount(daemon);
    bool bEnded = false;
    QObject::connect(&page, &FirmwarePage::FirmwareUpdateSignal, [&](bool bUpdating) {
        if (!bUpdating) {
            bEnded = true;
            app.quit();
        }
    });
    QElapsedTimer wall;
    QTimer::singleShot(0, [&] {
        beat.start();
        ticker.start();
        wall.start();
        for (QPushButton *button : page.findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("&Update"))
                button->click();
    });
    app.exec();
    const qint64 nWallMs = wall.elapsed();
    ticker.stop();
    userprompt::setResponder({});
    if (!bEnded || !szResult.startsWith(QStringLiteral("Update the firmware successfully!"))) {
        std::fprintf(stderr, "the update did not succeed: %s\n", qPrintable(szResult));
        return 1;
    }
    std::printf("one-bank update of %u bytes: %lld ms wall, %lld chip commands, longest GUI stall %.1f ms "
                "(goal: under 50 ms)\n",
                kImageSize, static_cast<long long>(nWallMs), static_cast<long long>(commandCount(daemon) - nCommandsBefore),
                double(nLongestStallUs) / 1000.0);
    return 0;
}
