// Writes pictures of the real main window for review, in basic and in advanced mode,
// cut to the window's shape: mainwindow-basic.png and mainwindow-advanced.png in the
// folder given as the first argument. It discovers the enclosures behind
// KIRSA_RAW_DEVICE_PATTERN as the program does; scripts/screenshots runs it against the
// emulated enclosures.
#include "tests/app/test_mainwindow_peer.h"

#include "controller/kv900_protocol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

#include <cstdio>

int qInitResources_KirsaRaidMgr();

namespace {

bool saveShot(KirsaRaidMgrDlg &window, const QString &szFile)
{
    QCoreApplication::processEvents();
    const QPixmap shot = window.grab();
    QImage image(shot.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!window.mask().isEmpty())
        painter.setClipRegion(window.mask());
    painter.drawPixmap(0, 0, shot);
    painter.end();
    return image.save(szFile);
}

// Lets queued work (the first sensor read, the animations' first frames) arrive.
void settle(KirsaRaidMgrDlgTestPeer &peer)
{
    QElapsedTimer timer;
    timer.start();
    while ((peer.worker().pendingCount() != 0 || timer.elapsed() < 300) && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RaidWarden"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString szOut = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(szOut);

    g_KirsaRaidAPI.SetCurrentAPPath(QCoreApplication::applicationDirPath());
    g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
    {
        DeviceAccessGuard guard;
        g_KirsaRaidAPI.SetInitState(guard.owns() && g_KirsaRaidAPI.InitializeAllControllerInfo() != 0);
    }

    KirsaRaidMgrDlg window;
    window.setVisible(true);
    KirsaRaidMgrDlgTestPeer peer(window);
    settle(peer);
    if (!saveShot(window, szOut + QStringLiteral("/mainwindow-basic.png")))
        return 1;
    peer.advancedModeButton()->click();
    settle(peer);
    if (!saveShot(window, szOut + QStringLiteral("/mainwindow-advanced.png")))
        return 1;
    return 0;
}
