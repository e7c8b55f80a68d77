// Writes pictures of the basic RAID configuration page for review into the folder given as
// the first argument: without a controller, idle, with a level chosen (planned rows, rows
// without room, a bad disk) and with DELETE ALL RAID chosen (the password box). It
// discovers the enclosures behind KIRSA_RAW_DEVICE_PATTERN as the program does;
// scripts/screenshots runs it against emulator/scenarios/basic-config.json.
#include "tests/config/ConfigPagePeer.h"
#include "tests/app/test_mainwindow_peer.h"
#include "tests/support/ShotHelpers.h"

#include "controller/kv900_protocol.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int qInitResources_KirsaRaidMgr();

int main(int argc, char *argv[])
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RaidWarden"));
    const QString szOut = shots::OutputFolder(argc, argv);
    if (szOut.isEmpty())
        return 2;
    QTranslator translator;
    shots::InstallLanguage(translator);
    // Boxes are answered without showing them.
    PromptLog prompts;
    prompts.answer = QMessageBox::No;

    QPixmap background(QStringLiteral(":/Images/subpage_bg.bmp"));
    {
        ConfigurationPage page(&background, 0);
        if (!shots::Save(page, szOut + QStringLiteral("/configpage-nocontroller.png")))
            return 1;
    }

    g_KirsaRaidAPI.SetCurrentAPPath(QCoreApplication::applicationDirPath());
    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    {
        DeviceAccessGuard guard;
        g_KirsaRaidAPI.SetInitState(guard.owns() && g_KirsaRaidAPI.InitializeAllControllerInfo() != 0);
    }
    if (!g_KirsaRaidAPI.GetInitState()) {
        std::fprintf(stderr, "no controller found\n");
        return 1;
    }
    ConfigurationPage page(&background, 0);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setBrush(QPalette::Window, QBrush(background));
    page.setPalette(palette);
    page.show();
    ConfigurationPageTestPeer peer(page);
    if (!shots::Save(page, szOut + QStringLiteral("/configpage-idle.png")))
        return 1;
    peer.radio(KV900_LEVEL_RAID0)->setChecked(true);
    if (!shots::Save(page, szOut + QStringLiteral("/configpage-level.png")))
        return 1;
    peer.radio(ConfigurationPage::kDeleteAllRadio)->setChecked(true);
    if (!shots::Save(page, szOut + QStringLiteral("/configpage-deleteall.png")))
        return 1;
    return 0;
}
