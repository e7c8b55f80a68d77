// Flashes one firmware image into one controller: waits for the device-access flag,
// makes sure the controller is still the enclosure the update was started for, and
// hands the image to the service. Its result is the last thing it emits.
#pragma once

#include <QByteArray>
#include <QThread>

#include <cstdint>

class FirmwareThread : public QThread {
    Q_OBJECT

public:
    // The controller at the update's index is another enclosure than at the start.
    static constexpr int kControllerChanged = -6;

    explicit FirmwareThread(QObject *parent = nullptr);
    ~FirmwareThread() override;

    // image: the whole file as read and checked at the start (the thread never reads
    // the file); nSerial: the controller's serial word at the start.
    void doUpdate(const QByteArray &image, uchar nController, uchar nFlashCount, uint32_t nSerial);

signals:
    void UpdateFinish(int bResult);

protected:
    void run() override;

private:
    QByteArray firmwareImage;
    uchar nController = 0;
    uchar nFlashCount = 0;
    uint32_t nSerial = 0;
};
