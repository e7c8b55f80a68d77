// Event detection on pairs of controller records, the notification decision with its
// latch, and the page helpers on records whose slots point outside the RAID table.
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidOpsInternal.h"
#include "tests/controller/PackedValue.h"

namespace {

// One expected event, compared field by field and in order against the packed EVENT_TYPE entries
// that the detector writes.
struct Expected {
    int32_t nCode;
    uint8_t nRaid;
    uint8_t nPort;
};

// Builders for the few fields event detection looks at.
void putDisk(CONTROLLER &c, uint8_t port, uint8_t state, const std::string &serial)
{
    // Only the state, model and serial are set, and the page fields are left alone. A disk written
    // over an existing record therefore keeps its old page, and case 22 clears those pages
    // separately.
    SATA_PORT &d = c.sataPort[port];
    d.nState = state;
    std::snprintf(d.szModel, sizeof d.szModel, "MODEL-X");
    std::snprintf(d.szSerial, sizeof d.szSerial, "%s", serial.c_str());
}

// A RAID in `slot` over the listed ports (page 0 of each, member index = position); the
// member disks are put in state 2 with their page pointing at the slot.
void putRaid(CONTROLLER &c, uint8_t slot, const std::string &name, uint8_t state, std::vector<uint8_t> ports,
             uint8_t rebuildMember = KV900_NO_REBUILD_MEMBER)
{
    // Type 1 and level 5 are fixed, so every test RAID differs only in slot, name, state, members
    // and rebuild member.
    RAID_PORT &r = c.raidPort[slot];
    r.nType = 1;
    r.nState = state;
    r.nLevel = 5;
    r.nRebuildMember = rebuildMember;
    std::snprintf(r.szName, sizeof r.szName, "%s", name.c_str());
    // The serial is derived from the name, so two RAIDs built with the same name in E and F match
    // on both fields, as page comparisons expect.
    std::snprintf(r.szSerial, sizeof r.szSerial, "SN-%s", name.c_str());
    r.nMemberCount = static_cast<uint8_t>(ports.size());
    for (size_t m = 0; m < ports.size(); ++m) {
        r.members[m].bPresent = 1;
        r.members[m].nPort = ports[m];
        r.members[m].nPage = 0;
        SATA_PORT &d = c.sataPort[ports[m]];
        // Only disks already in state 1 or 2 get a member page. A port in state 0 stays empty, so
        // in tenEventCap's slot 1 and in slotsBeyondTheTable's unplugged port 1, members can be
        // listed without any disk pointing back.
        if (d.nState == 2 || d.nState == 1) {
            d.nState = 2;
            d.nPage0Type = 2;
            d.nPage0Raid = slot;
            d.nPage0Member = static_cast<uint8_t>(m);
            // Whole buffers are copied, so the page's name and serial equal the RAID's byte for
            // byte, padding included.
            std::memcpy(d.szPage0RaidName, r.szName, sizeof r.szName);
            std::memcpy(d.szPage0RaidSerial, r.szSerial, sizeof r.szSerial);
        }
    }
}

// A spare page (kind 3, slot 5) naming the RAID of `slot`.
void putSpare(CONTROLLER &c, uint8_t port, const CONTROLLER &names, uint8_t slot)
{
    // The disk state is not touched, and the names come from `names`, which may be another record.
    // slotsBeyondTheTable uses this to give a spare a RAID that its own record does not hold.
    SATA_PORT &d = c.sataPort[port];
    d.nPage0Type = 3;
    d.nPage0Raid = 5;
    std::memcpy(d.szPage0RaidName, names.raidPort[slot].szName, sizeof d.szPage0RaidName);
    std::memcpy(d.szPage0RaidSerial, names.raidPort[slot].szSerial, sizeof d.szPage0RaidSerial);
}

// E is the earlier poll and F the later one. Both are passed to _FindControllerEvents as (F, E),
// and make_unique value-initialises them, so every field not set by a builder is zero.
struct Records {
    std::unique_ptr<CONTROLLER> E = std::make_unique<CONTROLLER>();
    std::unique_ptr<CONTROLLER> F = std::make_unique<CONTROLLER>();
    // Default group: changes only, with no disk-error ports, so no EV_DISK_ERROR appears unless a
    // case sets one, as case 19 does.
    NOTIFICATION_GROUP group{KV900_NOTIFY_CHANGES, 0};
    RAID_PORT slotReads[KV900_MAX_RAIDS] = {};
    // slotReads reaches the detector only when this is set; otherwise the detector receives
    // nullptr.
    bool bSlotReads = false;
};

// Three disks in both records, members of a RAID 5 in slot 0 with the given states.
void raid5Both(Records &r, uint8_t before, uint8_t after)
{
    // Disks S0 to S2 are identical in both records, so any event must come from the RAID states or
    // from what a case changes afterwards.
    for (uint8_t p = 0; p < 3; ++p) {
        putDisk(*r.E, p, 2, "S" + std::to_string(p));
        putDisk(*r.F, p, 2, "S" + std::to_string(p));
    }
    putRaid(*r.E, 0, "R5", before, {0, 1, 2});
    putRaid(*r.F, 0, "R5", after, {0, 1, 2});
}

struct Case {
    const char *szName;
    std::function<void(Records &)> setup;
    std::vector<Expected> expected;
};

// init() runs this before every test function and every data row, so the latch, the update flag
// and the remembered priorities and stand-by timers never carry over from one row to the next.
void resetLibraryMemory()
{
    std::memset(g_aNotificationField, 0, sizeof g_aNotificationField);
    g_bUpdateNotification = 1;
    std::memset(g_RaidSettingsMemory, 0, sizeof g_RaidSettingsMemory);
}

const std::vector<Case> &cases()
{
    // Built once and shared by detection_data and detection. Each setup starts from fresh zeroed
    // Records, and each expected list is the exact event sequence in order, empty meaning a count
    // of zero.
    static const std::vector<Case> st_cases = {
        {"3 new disk joins a Normal RAID",
         [](Records &r) {
             raid5Both(r, 1, 3);
             // Port 2 in E keeps its page but is empty. F then holds a disk with a different
             // serial there, so the RAID gains a new member while going from state 1 to 3.
             r.E->sataPort[2].nState = 0;
             putDisk(*r.F, 2, 2, "NEW");
         },
         {{EV_MEMBER_IN_NORMAL, 0, 2}}},
        {"4 rebuild finished",
         [](Records &r) {
             raid5Both(r, 2, 3);
             // The earlier record names member 2 as rebuilding; the RAID then reaches state 3 with
             // all members still present, and one EV_REBUILD_DONE is expected on port 0.
             r.E->raidPort[0].nRebuildMember = 2;
         },
         {{EV_REBUILD_DONE, 0, 0}}},
        {"5 new disk joins a Broken RAID",
         [](Records &r) {
             raid5Both(r, 0, 0);
             r.E->sataPort[2].nState = 0;
             putDisk(*r.F, 2, 2, "NEW");
         },
         {{EV_MEMBER_IN_BROKEN, 0, 2}}},
        {"6 member leaves, RAID not Degraded",
         [](Records &r) {
             raid5Both(r, 3, 0);
             // A zeroed SATA_PORT is how every case models a pulled disk.
             r.F->sataPort[1] = SATA_PORT{};
         },
         {{EV_MEMBER_OUT_BROKEN, 0, 1}}},
        {"7 member leaves a rebuilding RAID that breaks",
         [](Records &r) {
             raid5Both(r, 2, 0);
             r.F->sataPort[1] = SATA_PORT{};
         },
         {{EV_MEMBER_OUT_BROKEN_SUSPENDED, 0, 1}}},
        {"8 spare turns member of a Degraded RAID",
         [](Records &r) {
             raid5Both(r, 1, 1);
             putDisk(*r.E, 3, 1, "SPARE");
             // E's spare page points at slot 5 and names R5. In F the same serial has a member
             // page for slot 0, so this is a spare turning member rather than a new disk.
             putSpare(*r.E, 3, *r.E, 0);
             putDisk(*r.F, 3, 2, "SPARE");
             r.F->sataPort[3].nPage0Type = 2;
             r.F->sataPort[3].nPage0Raid = 0;
         },
         {{EV_MEMBER_IN_DEGRADED, 0, 3}}},
        {"9 member leaves, RAID Degraded",
         [](Records &r) {
             raid5Both(r, 3, 1);
             r.F->sataPort[2] = SATA_PORT{};
         },
         {{EV_MEMBER_OUT_DEGRADED, 0, 2}}},
        {"10 member leaves a rebuilding RAID, now Degraded",
         [](Records &r) {
             raid5Both(r, 2, 1);
             r.F->sataPort[0] = SATA_PORT{};
         },
         {{EV_MEMBER_OUT_DEGRADED_SUSPENDED, 0, 0}}},
        {"11 new disk joins a Rebuilding RAID",
         [](Records &r) {
             raid5Both(r, 1, 2);
             r.E->sataPort[2].nState = 0;
             putDisk(*r.F, 2, 2, "NEW");
         },
         {{EV_MEMBER_IN_REBUILDING, 0, 2}}},
        {"11 spare page becomes a member page",
         [](Records &r) {
             raid5Both(r, 2, 2);
             putDisk(*r.E, 3, 2, "SPARE");
             putSpare(*r.E, 3, *r.E, 0);
             putDisk(*r.F, 3, 2, "SPARE");
             r.F->sataPort[3].nPage0Type = 2;
             r.F->sataPort[3].nPage0Raid = 0;
         },
         {{EV_MEMBER_IN_REBUILDING, 0, 3}}},
        {"12 and 13 member leaves, rebuild goes on",
         [](Records &r) {
             for (uint8_t p = 0; p < 4; ++p) {
                 putDisk(*r.E, p, 2, "S" + std::to_string(p));
                 putDisk(*r.F, p, 2, "S" + std::to_string(p));
             }
             putRaid(*r.E, 0, "R5", 2, {0, 1, 2, 3}, 2);
             putRaid(*r.F, 0, "R5", 2, {0, 1, 2, 3}, 2);
             // Four members with member 2 rebuilding in both records; pulling port 3 gives the
             // member-out event first and then progress for the still-rebuilding slot.
             r.F->sataPort[3] = SATA_PORT{};
         },
         {{EV_MEMBER_OUT_REBUILDING, 0, 3}, {EV_REBUILD_PROGRESS, 0, 0}}},
        {"14 new disk joins a RAID in Backup",
         [](Records &r) {
             raid5Both(r, 5, 5);
             r.E->sataPort[2].nState = 0;
             putDisk(*r.F, 2, 2, "NEW");
         },
         {{EV_MEMBER_IN_BACKUP, 0, 2}}},
        {"15 and 16 priority and stand-by changed",
         [](Records &r) {
             raid5Both(r, 3, 3);
             r.E->raidPort[0].nRebuildPriority = 3;
             // Only slotReads carries the new priority 1 and stand-by 10, while E has priority 3.
             // Both changes are expected, priority first.
             r.bSlotReads = true;
             r.slotReads[0] = r.F->raidPort[0];
             r.slotReads[0].nRebuildPriority = 1;
             r.slotReads[0].nStandbyTimer = 10;
         },
         {{EV_REBUILD_PRIORITY_CHANGED, 0, 0}, {EV_STANDBY_TIMER_CHANGED, 0, 0}}},
        {"17 free disk plugged",
         [](Records &r) { putDisk(*r.F, 4, 1, "FREE"); },
         {{EV_DISK_PLUGGED, 0, 4}}},
        {"18 free disk pulled",
         [](Records &r) { putDisk(*r.E, 3, 1, "FREE"); },
         {{EV_DISK_UNPLUGGED, 0, 3}}},
        {"19 disk errors after the disk events",
         [](Records &r) {
             putDisk(*r.F, 4, 1, "FREE");
             // Error ports 0x05 have bits 0 and 2 set, so EV_DISK_ERROR comes for ports 0 and 2,
             // after the disk event.
             r.group = {KV900_NOTIFY_DISK_ERRORS, 0x05};
         },
         {{EV_DISK_PLUGGED, 0, 4}, {EV_DISK_ERROR, 0, 0}, {EV_DISK_ERROR, 0, 2}}},
        {"20 page now belongs to another RAID",
         [](Records &r) {
             raid5Both(r, 3, 3);
             // Only the RAID serial changes, so each of the three member pages is reported as
             // page-changed with nRaid 1 instead of the slot.
             std::snprintf(r.F->raidPort[0].szSerial, sizeof r.F->raidPort[0].szSerial, "OTHER");
         },
         {{EV_RAID_PAGE_CHANGED, 1, 0}, {EV_RAID_PAGE_CHANGED, 1, 1}, {EV_RAID_PAGE_CHANGED, 1, 2}}},
        {"21 RAID created on free disks",
         [](Records &r) {
             for (uint8_t p = 0; p < 2; ++p) {
                 putDisk(*r.E, p, 1, "S" + std::to_string(p));
                 putDisk(*r.F, p, 1, "S" + std::to_string(p));
             }
             putRaid(*r.F, 0, "NEW", 3, {0, 1});
         },
         {{EV_RAID_CREATED, 1, 0}, {EV_RAID_CREATED, 1, 1}}},
        {"22 RAID deleted",
         [](Records &r) {
             raid5Both(r, 3, 3);
             for (uint8_t p = 0; p < 3; ++p)
                 putDisk(*r.F, p, 1, "S" + std::to_string(p));
             for (SATA_PORT &d : r.F->sataPort)
                 d.nPage0Type = 0;
             r.F->raidPort[0] = RAID_PORT{};
         },
         {{EV_RAID_DELETED, 1, 0}, {EV_RAID_DELETED, 1, 1}, {EV_RAID_DELETED, 1, 2}}},
        {"0 member leaves a rebuilding RAID that ends Normal",
         [](Records &r) {
             raid5Both(r, 2, 3);
             // This case shows that an EV_NONE entry still counts towards the total, placed before
             // the rebuild-done event.
             r.F->sataPort[1] = SATA_PORT{};
         },
         {{EV_NONE, 0, 1}, {EV_REBUILD_DONE, 0, 0}}},
        {"moved disk with its pages gives nothing",
         [](Records &r) {
             raid5Both(r, 3, 3);
             r.F->sataPort[3] = r.F->sataPort[1];
             r.F->sataPort[1] = SATA_PORT{};
             // Both the disk and the member entry move to port 3, so nothing is reported.
             r.F->raidPort[0].members[1].nPort = 3;
         },
         {}},
        {"moved disk that lost page 0 names its old port",
         [](Records &r) {
             raid5Both(r, 3, 3);
             r.F->sataPort[3] = r.F->sataPort[1];
             r.F->sataPort[1] = SATA_PORT{};
             // Here the member entry still names port 1, and the disk at port 3 has no page, so
             // deletion is reported on the old port.
             r.F->sataPort[3].nPage0Type = 0;
         },
         {{EV_RAID_DELETED, 1, 1}}},
        {"pulled and pushed back between polls gives nothing",
         [](Records &r) { raid5Both(r, 3, 3); },
         {}},
    };
    return st_cases;
}

} // namespace

class TestEvents : public QObject {
    Q_OBJECT

private slots:
    void init() { resetLibraryMemory(); }

    void detection_data()
    {
        QTest::addColumn<int>("nCase");
        // Each row carries only an index into cases(), and detection looks the case up again.
        for (size_t n = 0; n < cases().size(); ++n)
            QTest::newRow(cases()[n].szName) << static_cast<int>(n);
    }

    void detection()
    {
        QFETCH(int, nCase);
        const Case &c = cases()[static_cast<size_t>(nCase)];
        Records r;
        c.setup(r);
        EVENT_TYPE events[KV900_MAX_EVENTS];
        // Unwritten entries are filled with 0xEE, so they cannot pass for zeroed events. Only the
        // first `count` entries are checked.
        std::memset(events, 0xEE, sizeof events);
        const uint8_t count =
            _FindControllerEvents(2, r.F.get(), r.E.get(), &r.group, r.bSlotReads ? r.slotReads : nullptr, events);
        QCOMPARE(static_cast<size_t>(count), c.expected.size());
        for (size_t n = 0; n < c.expected.size(); ++n) {
            QCOMPARE(packed::val(events[n].nCode), c.expected[n].nCode);
            QCOMPARE(packed::val(events[n].nController), uint8_t{2});
            QCOMPARE(packed::val(events[n].nRaid), c.expected[n].nRaid);
            QCOMPARE(packed::val(events[n].nPort), c.expected[n].nPort);
        }
    }

    // Eleven or more qualifying events keep the first ten; the later stages still run
    // and still update what they remember.
    void tenEventCap()
    {
        Records r;
        // Five free disks in both records turn into members of a new slot 0 only in F, giving five
        // EV_RAID_CREATED events.
        for (uint8_t p = 0; p < 5; ++p) {
            putDisk(*r.E, p, 1, "S" + std::to_string(p));
            putDisk(*r.F, p, 1, "S" + std::to_string(p));
        }
        putRaid(*r.F, 0, "NEW", 3, {0, 1, 2, 3, 4});
        // An empty slot 1 that is rebuilding in both records adds one progress event.
        putRaid(*r.E, 1, "REB", 2, {}, 0);
        putRaid(*r.F, 1, "REB", 2, {}, 0);
        r.bSlotReads = true;
        // Slots 0 to 2 read priority 4 and stand-by 7 against zeroed memory. That makes six
        // setting events, twelve in all.
        for (uint8_t s = 0; s < 3; ++s) {
            r.slotReads[s].nType = 1;
            r.slotReads[s].nRebuildPriority = 4;
            r.slotReads[s].nStandbyTimer = 7;
        }
        // The extra entry is a sentinel; if it still holds 0x5A5A, nothing was written past
        // KV900_MAX_EVENTS.
        EVENT_TYPE events[KV900_MAX_EVENTS + 1] = {};
        events[KV900_MAX_EVENTS].nCode = 0x5A5A;
        const uint8_t count = _FindControllerEvents(0, r.F.get(), r.E.get(), &r.group, r.slotReads, events);
        QCOMPARE(count, uint8_t{KV900_MAX_EVENTS});
        for (int n = 0; n < 5; ++n)
            QCOMPARE(packed::val(events[n].nCode), int32_t{EV_RAID_CREATED});
        QCOMPARE(packed::val(events[5].nCode), int32_t{EV_REBUILD_PROGRESS});
        // Entries 6 to 9 are the priority and stand-by pairs for slots 0 and 1, so entry 9 is slot
        // 1's stand-by event; slot 2's pair is beyond the cap.
        QCOMPARE(packed::val(events[9].nCode), int32_t{EV_STANDBY_TIMER_CHANGED});
        QCOMPARE(packed::val(events[9].nRaid), uint8_t{1});
        QCOMPARE(packed::val(events[KV900_MAX_EVENTS].nCode), 0x5A5A);
        // Slot 2's change was dropped from the batch but is remembered all the same.
        QCOMPARE(g_RaidSettingsMemory[0].nPriority[2], uint8_t{4});
        QCOMPARE(g_RaidSettingsMemory[0].nStandbyTimer[2], uint16_t{7});
        // Passing F as both records removes the creations, and the settings are already
        // remembered, so only slot 1's progress remains.
        const uint8_t again = _FindControllerEvents(0, r.F.get(), r.F.get(), &r.group, r.slotReads, events);
        QCOMPARE(again, uint8_t{1}); // only the rebuild progress of slot 1
    }

    // Priority memories belong to one controller: a change on controller 1 must not
    // hide or invent a change on controller 0.
    void settingsMemoryPerController()
    {
        Records r;
        raid5Both(r, 3, 3);
        r.bSlotReads = true;
        r.slotReads[0] = r.F->raidPort[0];
        r.slotReads[0].nRebuildPriority = 2;
        // The two controllers get different serials; both read priority 2 on slot 0.
        r.F->nSerial = r.E->nSerial = 111;
        EVENT_TYPE events[KV900_MAX_EVENTS];
        QCOMPARE(_FindControllerEvents(1, r.F.get(), r.E.get(), &r.group, r.slotReads, events), uint8_t{1});
        Records other;
        raid5Both(other, 3, 3);
        other.F->nSerial = other.E->nSerial = 222;
        // This uses other.slotReads directly, so other.bSlotReads is not needed.
        other.slotReads[0] = other.F->raidPort[0];
        other.slotReads[0].nRebuildPriority = 2;
        QCOMPARE(_FindControllerEvents(0, other.F.get(), other.E.get(), &other.group, other.slotReads, events),
                 uint8_t{1});
        QCOMPARE(packed::val(events[0].nCode), int32_t{EV_REBUILD_PRIORITY_CHANGED});
        QCOMPARE(packed::val(events[0].nController), uint8_t{0});
        // Nothing changed since: neither controller reports again.
        QCOMPARE(_FindControllerEvents(1, r.F.get(), r.F.get(), &r.group, r.slotReads, events), uint8_t{0});
        QCOMPARE(_FindControllerEvents(0, other.F.get(), other.F.get(), &other.group, other.slotReads, events),
                 uint8_t{0});
    }

    void notificationDecision_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("nPending");
        QTest::addColumn<int>("nGroup");
        QTest::addColumn<int>("nErrorPorts");
        QTest::addColumn<QByteArray>("mask");
        // Each row gives a 10-byte field, the expected pending flag, the group, the error ports
        // and the 10-byte clear mask; the error ports come from byte 2's low bits.
        const QByteArray all(10, char(0xFF));
        const QByteArray none(10, 0);
        QByteArray misc(10, 0);
        misc[9] = 0x40;
        auto field = [](int index, char value, int index2 = -1, char value2 = 0) {
            QByteArray f(10, 0);
            f[index] = value;
            if (index2 >= 0)
                f[index2] = value2;
            return f;
        };
        // Byte 9 bit 0x40 selects group 3 and clears only that bit, yet byte 2's 0x03 still sets
        // the error ports.
        QTest::newRow("misc bit wins over disk errors") << field(9, 0x40, 2, 0x03) << 1 << 3 << 3 << misc;
        QTest::newRow("error byte without port bits") << field(2, 0x40) << 1 << 5 << 0 << all;
        QTest::newRow("error ports 0 and 2") << field(2, 0x05) << 1 << 5 << 5 << all;
        QTest::newRow("byte 5 change") << field(5, 0x01) << 1 << 4 << 0 << all;
        QTest::newRow("byte 4 change") << field(4, 0x10) << 1 << 4 << 0 << all;
        QTest::newRow("byte 0 change") << field(0, 0x20) << 1 << 4 << 0 << all;
        // Only the high bits of byte 5 count as nothing pending, yet group 4 is still written.
        QTest::newRow("byte 5 high bits only") << field(5, char(0xE0)) << 0 << 4 << 0 << none;
        QTest::newRow("nothing pending") << none << 0 << 4 << 0 << none;
    }

    void notificationDecision()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, nPending);
        QFETCH(int, nGroup);
        QFETCH(int, nErrorPorts);
        QFETCH(QByteArray, mask);
        // A stale error-port value from an earlier poll must never survive.
        NOTIFICATION_GROUP group{0, 0x1F};
        // All ten bytes of the mask are filled by the call and compared.
        uint8_t clear[10];
        const int pending =
            _DecideNotification(reinterpret_cast<const uint8_t *>(field.constData()), &group, clear);
        QCOMPARE(pending, nPending);
        QCOMPARE(int(group.nGroup), nGroup);
        QCOMPARE(int(group.nDiskErrorPorts), nErrorPorts);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(clear), 10), mask);
    }

    // Byte 0 is latched by the first poll that carries changes and kept until a spare
    // page on the port it names (twice the port) is reported as plugged.
    void latchOfByteZero()
    {
        const uint8_t first[10] = {0x06};
        const uint8_t second[10] = {0x02};
        NOTIFICATION_GROUP group{};
        uint8_t clear[10];
        // 0x06 names port 3. The first poll stores it and drops the update flag, and a second poll
        // with 0x02 leaves it as it was.
        _DecideNotification(first, &group, clear);
        QCOMPARE(g_aNotificationField[0], uint8_t{0x06});
        QCOMPARE(g_bUpdateNotification, uint8_t{0});
        _DecideNotification(second, &group, clear);
        QCOMPARE(g_aNotificationField[0], uint8_t{0x06});

        Records r;
        raid5Both(r, 3, 3);
        putDisk(*r.E, 3, 2, "SPARE");
        putDisk(*r.F, 3, 2, "SPARE");
        // Only F's port 3 has a spare page, so the one event is EV_DISK_PLUGGED with nRaid 1 on
        // port 3. It clears the latch and sets the flag back to 1.
        putSpare(*r.F, 3, *r.F, 0);
        EVENT_TYPE events[KV900_MAX_EVENTS];
        QCOMPARE(_FindControllerEvents(0, r.F.get(), r.E.get(), &r.group, nullptr, events), uint8_t{1});
        QCOMPARE(packed::val(events[0].nCode), int32_t{EV_DISK_PLUGGED});
        QCOMPARE(packed::val(events[0].nRaid), uint8_t{1});
        QCOMPARE(packed::val(events[0].nPort), uint8_t{3});
        QCOMPARE(g_aNotificationField[0], uint8_t{0});
        QCOMPARE(g_bUpdateNotification, uint8_t{1});

        // With the latch naming another port the spare page gives nothing.
        g_aNotificationField[0] = 0x04;
        QCOMPARE(_FindControllerEvents(0, r.F.get(), r.E.get(), &r.group, nullptr, events), uint8_t{0});
        QCOMPARE(g_aNotificationField[0], uint8_t{0x04});
    }

    // Pages naming slot 5 or beyond hold no RAID: nothing indexes past the RAID table
    // (the records live on the heap so that a stray read is caught by the sanitizer).
    void slotsBeyondTheTable()
    {
        auto c = std::make_unique<CONTROLLER>();
        putDisk(*c, 4, 2, "S4");
        c->sataPort[4].nPage0Type = 2;
        // Page 0 names slot 200 and page 1 names slot 5, and neither may be used as a slot index.
        c->sataPort[4].nPage0Raid = 200;
        c->sataPort[4].nPage1Type = 1;
        c->sataPort[4].nPage1Raid = 5;
        c->sataPort[4].nCapacity = 1000;
        uint8_t bits = 0xFF;
        // The bits come back as 0 for port 4, and for port 9 as well.
        _GetValidRaidPage(c.get(), 4, &bits);
        QCOMPARE(bits, uint8_t{0});
        _GetValidRaidPage(c.get(), 9, &bits);
        QCOMPARE(bits, uint8_t{0});
        uint8_t mask = 0xFF;
        // With no valid page, the whole capacity of 1000 counts as free and the mask is 0.
        QCOMPARE(_GetDiskFreeCapacity(c.get(), 4, &mask, nullptr, nullptr, nullptr, nullptr), 1000u);
        QCOMPARE(mask, uint8_t{0});

        auto fresh = std::make_unique<CONTROLLER>();
        putDisk(*fresh, 0, 2, "S0");
        putRaid(*fresh, 0, "R", 3, {0, 1});
        uint8_t c0 = 0, c1 = 0;
        // Against fresh slot 0, port 4's page is reported as changed (1, with EV_RAID_PAGE_CHANGED
        // in the first code and 0 in the second).
        QCOMPARE(_IsRaidUpdate(fresh.get(), 0, c.get(), 4, &c0, &c1), 1);
        QCOMPARE(c0, uint8_t{EV_RAID_PAGE_CHANGED});
        QCOMPARE(c1, uint8_t{0});

        // A spare-to-member check whose fresh page names a slot beyond the table.
        auto earlier = std::make_unique<CONTROLLER>();
        putDisk(*earlier, 4, 2, "S4");
        putSpare(*earlier, 4, *fresh, 0);
        // The copy means later differs from earlier only in port 4's page 0, which now points at
        // slot 77; the test expects 0.
        auto later = std::make_unique<CONTROLLER>(*earlier);
        later->sataPort[4].nPage0Type = 2;
        later->sataPort[4].nPage0Raid = 77;
        QCOMPARE(_IsRaidUpdate(later.get(), 4, earlier.get(), 4, &c0, &c1), 0);
    }
};

// The test runs without a GUI. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestEvents)
#include "test_events.moc"
