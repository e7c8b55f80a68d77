/*
 * Runs one firmware flash on its own thread. doUpdate stores the image, controller index, flash
 * count and start serial, and must be called before start(), because run() reads those fields
 * without a lock. run() holds the device-access guard through both the serial check and the flash,
 * then reports the result through UpdateFinish.
 */
#include "pages/FirmwareThread.h"

#include "controller/KirsaRaid.h"
#include "platform/Clock.h"
#include "service/KirsaRaidAPI.h"

#include <chrono>

namespace {
constexpr std::chrono::milliseconds kFlagPause{10};
} // namespace

FirmwareThread::FirmwareThread(QObject *parent)
    : QThread(parent)
{
}

FirmwareThread::~FirmwareThread()
{
    // Lets a flash that is already running finish; nothing here interrupts it.
    wait();
}

void FirmwareThread::doUpdate(const QByteArray &image, uchar nControllerIndex, uchar nBanks, uint32_t nStartSerial)
{
    firmwareImage = image;
    nController = nControllerIndex;
    nFlashCount = nBanks;
    nSerial = nStartSerial;
}

void FirmwareThread::run()
{
    int nResult = KV900_FW_NO_CONTROLLER;
    {
        DeviceAccessGuard guard(g_KirsaRaidAPI);
        // tryTake is retried every 10 ms with no time limit.
        while (!guard.tryTake())
            platform::sleepFor(kFlagPause);
        // A re-discovery while the update waited may have put another enclosure at
        // this index; it must never receive this image.
        uint32_t nNowSerial = 0;
        if (!g_KirsaRaidAPI.ReadControllerSerial(nController, &nNowSerial))
            nResult = KV900_FW_NO_CONTROLLER;
        else if (nNowSerial != nSerial)
            nResult = kControllerChanged;
        else
            nResult = g_KirsaRaidAPI.UpdateFirmware(nController, nFlashCount,
                                                    static_cast<uint32_t>(firmwareImage.size()),
                                                    reinterpret_cast<uchar *>(firmwareImage.data()));
    }
    // The image copy is dropped before the result goes out.
    firmwareImage.clear();
    emit UpdateFinish(nResult);
}
