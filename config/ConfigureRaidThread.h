// One RAID configuration (create or delete RAIDs) run away from the GUI thread. A page
// loads the request with doConfigure, names the controller record the request was built
// from with setSnapshot, and starts the worker. Holding the device-access flag, the
// worker reads the controller afresh and sends nothing (result false) when it is no
// longer the controller the request was built for: another serial at that index, another
// disk at a port the request names, a RAID to delete gone from its slot or renamed, or a
// member area of a creation taken.
#pragma once

#include "service/KirsaRaidAPI.h"

#include <QThread>

#include <atomic>

class ConfigureRaidThread : public QThread {
    Q_OBJECT

public:
    explicit ConfigureRaidThread(QObject *parent = nullptr, CKirsaRaidAPI &api = g_KirsaRaidAPI);
    // A worker still waiting for the device-access flag gives up unsent; one that already
    // talks to the controller is waited for.
    ~ConfigureRaidThread() override;

    // Types: 1 basic create, 2 basic delete, 3 advanced create, 4 advanced delete. The
    // records are copied; at most five per list are taken. Call while not running.
    void doConfigure(uchar nController, const RAID_VOLUME *volumes, uchar nVolumes,
                     const RAID_VOLUME *secondVolumes, uchar nSecondVolumes, uchar nConfigureType);
    // The page's record of the controller (its snapshot) the request was built from, and
    // for a deletion the RAID raidSlots whose records volumes[0..n-1] describe, in that order.
    // Without a snapshot the worker sends nothing.
    void setSnapshot(const KV900_CONTROLLER_INFO &snapshot, const int *deleteSlots = nullptr,
                     int nDeleteSlots = 0);

    // Makes a worker that still waits for the device-access flag give up unsent.
    void abandon() { bAbandoned = true; }
    // Whether any worker of the program is running (quitting then is refused).
    static bool anyRunning() { return nRunning.load() > 0; }

signals:
    void UpdateFinishForBasicConfigure(bool bSuccess, unsigned char nConfigureType);
    void UpdateFinishForAdvancedConfigure(bool bSuccess, unsigned char nConfigureType);

protected:
    void run() override;

private:
    // Whether the controller just read is still the one the request was built for.
    bool requestStillHolds(const CONTROLLER &fresh) const;

    CKirsaRaidAPI &m_api;
    uchar nController = 0;
    RAID_VOLUME volumes[KV900_MAX_VOLUMES];
    RAID_VOLUME secondVolumes[KV900_MAX_VOLUMES];
    uchar nConfigureType = 0;
    uchar nVolumes = 0;
    uchar nSecondVolumes = 0;
    KV900_CONTROLLER_INFO snapshot;
    bool bHasSnapshot = false;
    int deleteSlots[KV900_MAX_RAIDS] = {};
    int nDeleteSlots = 0;
    std::atomic<bool> bAbandoned{false};
    static std::atomic<int> nRunning;
};
