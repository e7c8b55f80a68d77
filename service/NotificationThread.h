// Device arrival and removal. The thread turns every arrival or removal of a disk through
// which a controller may be reached into one bit: the controller library's arrival flag,
// which the state monitor reads and clears before it re-discovers. It does no device I/O.
//
// Sources: udev "add", "remove" and "change" of the block disks that discovery probes
// (platform::DiskEventFilter: a "change" only when the disk's partitions moved, never for
// the "change" that every close of a disk opened for writing raises), and, when KIRSA_RAW_DEVICE_PATTERN names the device
// nodes, their folder: inotify for ordinary folders, plus a once-a-second presence check
// of the sixteen nodes, because a FUSE daemon adding or removing nodes raises no inotify
// event.
#pragma once

#include <QThread>

#include <atomic>
#include <functional>

// No Q_OBJECT: it has no signals or slots, and without a meta-object nothing else in the
// service library drags in libudev.
class NotificationThread : public QThread {
public:
    explicit NotificationThread(QObject *parent = nullptr);
    // Stops and waits, so the thread never outlives its object.
    ~NotificationThread() override;

    // Makes run() return promptly; callable from any thread, also before start().
    void stop();

    // Test seam: replaces raising the library's arrival flag. Set it before start().
    void setRaiseFlag(std::function<void()> raiseFlag);

protected:
    void run() override;

private:
    std::function<void()> raiseFlag;
    int nWakeFd = -1;  // eventfd: written by stop(), watched by run()
    // Set as run() returns and read after wait(): orders everything run() touched before
    // the destructor in terms the thread checkers see (QThread::wait itself is opaque).
    std::atomic<bool> bRunEnded{false};
};
