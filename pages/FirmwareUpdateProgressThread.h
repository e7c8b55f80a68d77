// Polls the firmware update percentage while an update runs and reports each rise. It
// takes no lock and touches no device; stop() ends it within one pause.
#pragma once

#include <QThread>

#include <atomic>

class FirmwareUpdateProgressThread : public QThread {
    Q_OBJECT

public:
    explicit FirmwareUpdateProgressThread(QObject *parent = nullptr);
    // Stops and waits, so the thread never outlives its object.
    ~FirmwareUpdateProgressThread() override;

    void doInit(uchar nController, uchar nFlashCount);
    void stop();

signals:
    void StatusChanged(int percentage);

protected:
    void run() override;

private:
    int percentage() const;

    uchar nController = 0;
    uchar nFlashCount = 0;
    std::atomic<bool> bStop{false};
};
