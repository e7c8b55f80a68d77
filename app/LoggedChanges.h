// The RAID creations and deletions that a verdict read from a controller's record showed,
// logged and mailed in place of their events. The re-discovery that hid those events
// usually means they never come; but a controller that kept its record across the
// re-discovery still reports them later, and then they must not be shown a second time.
#pragma once

#include "controller/KirsaRaid.h"

#include <deque>

class LoggedChanges {
public:
    // The event nCode (RAID created or deleted) of `raid` was shown from the record.
    void add(unsigned int nCode, const RAID_PORT &raid);
    // Whether the event nCode of `raid` was shown from the record already. An event comes
    // once, so the entry goes with it.
    bool take(unsigned int nCode, const RAID_PORT &raid);

private:
    struct Entry {
        unsigned int nCode;
        char szName[sizeof(RAID_PORT::szName)];
        char szSerial[sizeof(RAID_PORT::szSerial)];
    };
    // Those whose event never came are dropped oldest first; a RAID's serial is new with
    // every creation, so no later event can be mistaken for one of them meanwhile.
    static constexpr std::size_t kLimit = 2 * KV900_MAX_RAIDS;
    std::deque<Entry> m_entries;
};
