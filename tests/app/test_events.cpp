// The reaction to controller events on plain records: creation and deletion matching with
// their verdicts, the messages a batch produces and their order, the rebuild reactions,
// indexes from the chip that point outside the tables, sensor faults, and the record that
// one shown event becomes.
#include "app/EventReaction.h"

#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Records what a batch asks of the window, in order.
class RecordingSink : public EventReactionSink {
public:
    // Each reaction becomes one line of text, so a single QCOMPARE checks the whole sequence and
    // its order. A message line holds the code, controller, RAID slot and port.
    void showMessage(unsigned int nCode, uint8_t nController, uint8_t nRaidPort, uint8_t nPort) override
    {
        calls << QStringLiteral("msg %1 c%2 r%3 p%4").arg(nCode).arg(nController).arg(nRaidPort).arg(nPort);
    }
    void rebuildGoesOn() override { calls << QStringLiteral("rebuild on"); }
    void rebuildEnded() override { calls << QStringLiteral("rebuild off"); }
    // The verdict is written as 1 or 0: "close 1" is a success and "close 0" a failure in the
    // expected lists.
    void closeProgress(bool bSuccess) override { calls << QStringLiteral("close %1").arg(bSuccess ? 1 : 0); }

    QStringList calls;
};

// The window's two copies of the cache and its kept request.
struct Window {
    // Both copies hold KV900_MAX_CONTROLLERS entries and start all zero, as do both requests, so
    // each test sets only the fields its case needs.
    Window()
        : current(new KV900_CONTROLLER_INFO[KV900_MAX_CONTROLLERS]),
          previous(new KV900_CONTROLLER_INFO[KV900_MAX_CONTROLLERS])
    {
        std::memset(current.get(), 0, sizeof(KV900_CONTROLLER_INFO) * KV900_MAX_CONTROLLERS);
        std::memset(previous.get(), 0, sizeof(KV900_CONTROLLER_INFO) * KV900_MAX_CONTROLLERS);
        std::memset(&volume, 0, sizeof(volume));
        std::memset(&deleteInfo, 0, sizeof(deleteInfo));
    }

    // A count left at ~0u stands for the batch's own size. A test passes a larger count to check
    // that the reaction reads no further than the batch. By default the current controller is 0
    // and there is no current RAID.
    QStringList react(const QList<KV900_EVENTINFO> &batch, bool bVisible = true, unsigned int nCount = ~0u,
                      uint8_t nCurController = 0, uint8_t nCurRaid = KV900_NO_RAID)
    {
        RecordingSink sink;
        // The pending request is built from the window's own nKind, volume and deleteInfo. The
        // tests read those fields after react, so their checks rely on the reaction changing them
        // through this request; a judged request reads back as kind 0.
        EventBatchContext context{current.get(), previous.get(), PendingRequest{nKind, volume, deleteInfo},
                                  nCurController, nCurRaid, bVisible};
        ReactToEventBatch(batch, nCount == ~0u ? unsigned(batch.size()) : nCount, context, sink);
        return sink.calls;
    }

    std::unique_ptr<KV900_CONTROLLER_INFO[]> current;
    std::unique_ptr<KV900_CONTROLLER_INFO[]> previous;
    uint8_t nKind = PendingRequest::kNone;
    RAID_VOLUME volume;
    RAID_DELETEINFO deleteInfo;
};

// Builds one event with every other field zeroed. For creation and deletion events the tests use
// nRaid as page bits: 1 for page 0, 2 for page 1, 3 for both.
EVENT_TYPE Event(int nCode, uint8_t nController, uint8_t nRaid, uint8_t nPort)
{
    EVENT_TYPE event{};
    event.nCode = nCode;
    event.nController = nController;
    event.nRaid = nRaid;
    event.nPort = nPort;
    return event;
}

// The record starts zeroed, takes the optional snapshot as its previous controller, and gets the
// events in order, with nEventCount counting them. The caller keeps the list within the record's
// event slots, since no bound is checked here.
KV900_EVENTINFO Record(const std::vector<EVENT_TYPE> &events, const CONTROLLER *previous = nullptr)
{
    KV900_EVENTINFO record;
    std::memset(&record, 0, sizeof(record));
    if (previous)
        record.prevController = *previous;
    for (const EVENT_TYPE &event : events)
        record.events[record.nEventCount++] = event;
    return record;
}

// Clears the whole field, then copies at most nSize - 1 characters, so the text always ends in a
// zero even when it is cut short.
void SetText(char *field, std::size_t nSize, const char *szText)
{
    std::memset(field, 0, nSize);
    std::strncpy(field, szText, nSize - 1);
}

// Each member gives kMemberSize, and kCapacity is twice that (2 × 63000 = 126000). NewRaid records
// the same capacity for every level it builds, RAID 1 and RAID 5 alike.
constexpr uint32_t kMemberSize = 63000;
constexpr uint32_t kCapacity = 126000;

// A new RAID in slot nSlot of the controller, members on the given ports (page 0),
// recorded in the disks' page-0 entries, and the creation request that asked for it.
void NewRaid(KV900_CONTROLLER_INFO &info, uint8_t nSlot, const std::vector<uint8_t> &ports, uint8_t nState,
             uint8_t nLevel, RAID_VOLUME *request)
{
    // The RAID goes into the given slot, and each member disk's page 0 points back to that slot
    // and member index. The messages in these tests take their RAID slot from such a page: a page
    // naming slot 9 gives r9.
    RAID_PORT &raid = info.ctrlRecord.raidPort[nSlot];
    raid.nType = KV900_RAID_TYPE_RAID;
    raid.nState = nState;
    raid.nLevel = nLevel;
    raid.nCapacity = kCapacity;
    raid.nMemberCount = uint8_t(ports.size());
    SetText(raid.szName, sizeof(raid.szName), "Fresh");
    for (std::size_t m = 0; m < ports.size(); ++m) {
        raid.members[m] = RAID_MEMBER{1, 0, 0, ports[m], 0, kMemberSize};
        SATA_PORT &disk = info.ctrlRecord.sataPort[ports[m]];
        disk.nState = KV900_DISK_RAID_PAGES;
        disk.nPage0Type = 1;
        disk.nPage0Raid = nSlot;
        disk.nPage0Member = uint8_t(m);
    }
    // The request is cleared first, so member slots past the count read zero. It repeats the
    // RAID's level, capacity and member ports in the same order, and creationVerdict varies these
    // one at a time.
    if (request) {
        std::memset(request, 0, sizeof(*request));
        request->nLevel = nLevel;
        request->nCapacity = kCapacity;
        request->nMemberCount = uint8_t(ports.size());
        for (std::size_t m = 0; m < ports.size(); ++m) {
            request->memberPort[m] = ports[m];
            request->memberSize[m] = kMemberSize;
        }
    }
}

// A disk as the deletion request and the previous copy both describe it.
void NamedDisk(SATA_PORT &disk, const char *szModel, const char *szSerial)
{
    SetText(disk.szModel, sizeof(disk.szModel), szModel);
    SetText(disk.szSerial, sizeof(disk.szSerial), szSerial);
}

// Appends the disk as the next member of request RAID nRaid. nCopied gives the row and is
// advanced, nMemberCount rises with it, and bMember holds the page that RAID used on the disk.
void RequestMember(RAID_DELETEINFO &request, int nRaid, const SATA_PORT &disk, uint8_t nPage)
{
    RAID_DELETE_MEMBERS &members = request.raidMembers[nRaid];
    const int b = request.nCopied[nRaid]++;
    std::memcpy(members.szModel[b], disk.szModel, sizeof(disk.szModel));
    std::memcpy(members.szSerial[b], disk.szSerial, sizeof(disk.szSerial));
    members.bMember[b] = nPage;
    ++request.nMemberCount[nRaid];
}

} // namespace

class TestEvents : public QObject {
    Q_OBJECT

private slots:
    void creationVerdict_data();
    void creationVerdict();
    void creationOverTwoBatchesFails();
    void pageChangeAndCreationGiveOneMessage();
    void sameSlotOnTwoControllersGivesOneMessage();
    void deletionMarksAddUpOverBatches();
    void deletionCoveredInPartFails();
    void deletedSparePageIsFoundByName();
    void perEventReactions_data();
    void perEventReactions();
    void previousCopyTakesTheBatchSnapshot();
    void indexesOutsideTheTablesAreIgnored();
    void controllerChangeKey();
    void sensorFaultEvents_data();
    void sensorFaultEvents();
    void faultyRailsText_data();
    void faultyRailsText();
    void eventMessageRecord_data();
    void eventMessageRecord();
    void mailRows_data();
    void mailRows();
    void unshownCodesGiveNoRecord();
    void mailBodyPrefixes();
};

// Each row builds a three-disk RAID in slot 0 with a matching creation request, then changes one
// thing. szClose is the verdict expected before the message. nKindAfter is the kind left
// afterwards: 0 when the request was judged, 1 when it was kept.
void TestEvents::creationVerdict_data()
{
    QTest::addColumn<int>("nState");
    QTest::addColumn<int>("nLevel");
    QTest::addColumn<int>("nCapacityDelta");
    QTest::addColumn<bool>("bSwapRequestOrder");
    QTest::addColumn<bool>("bVisible");
    QTest::addColumn<QString>("szClose"); // empty: no verdict
    QTest::addColumn<int>("nKindAfter");

    // States 3 and 1 separate a normal RAID 5 from a degraded one. State 5 passes for level 1 but
    // fails for level 5, so the verdict depends on the level as well as the state.
    QTest::newRow("RAID 5 normal") << 3 << 5 << 0 << false << true << "close 1" << 0;
    QTest::newRow("RAID 5 degraded") << 1 << 5 << 0 << false << true << "close 0" << 0;
    QTest::newRow("RAID 1 backup is good") << 5 << 1 << 0 << false << true << "close 1" << 0;
    QTest::newRow("RAID 5 backup fails") << 5 << 5 << 0 << false << true << "close 0" << 0;
    // A capacity 32 too large (126032 against 126000) makes the request no match at all, so there
    // is no verdict and it stays pending. Swapped member ports still match, but they fail.
    QTest::newRow("other capacity: no mark, kept") << 3 << 5 << 32 << false << true << "" << 1;
    QTest::newRow("members in another order") << 3 << 5 << 0 << true << true << "close 0" << 0;
    QTest::newRow("window hidden: kept") << 3 << 5 << 0 << false << false << "" << 1;
}

void TestEvents::creationVerdict()
{
    QFETCH(int, nState);
    QFETCH(int, nLevel);
    QFETCH(int, nCapacityDelta);
    QFETCH(bool, bSwapRequestOrder);
    QFETCH(bool, bVisible);
    QFETCH(QString, szClose);
    QFETCH(int, nKindAfter);

    Window window;
    NewRaid(window.current[0], 0, {1, 2, 3}, uint8_t(nState), uint8_t(nLevel), &window.volume);
    window.volume.nCapacity += nCapacityDelta;
    if (bSwapRequestOrder)
        std::swap(window.volume.memberPort[0], window.volume.memberPort[1]);
    window.nKind = PendingRequest::kCreation;

    // Three creation events on page 0 of ports 1 to 3 cover every member in one batch. Even so,
    // the batch gives one message, for slot 0 and port 0, placed after any verdict.
    const QStringList calls = window.react(
        {Record({Event(EV_RAID_CREATED, 0, 1, 1), Event(EV_RAID_CREATED, 0, 1, 2), Event(EV_RAID_CREATED, 0, 1, 3)})},
        bVisible);

    QStringList expected;
    if (!szClose.isEmpty())
        expected << szClose;
    expected << QStringLiteral("msg 21 c0 r0 p0");
    QCOMPARE(calls, expected);
    QCOMPARE(int(window.nKind), nKindAfter);
    // A judged request is forgotten whole; a kept one stays as it was.
    QCOMPARE(window.volume.nMemberCount, uint8_t(nKindAfter ? 3 : 0));
}

void TestEvents::creationOverTwoBatchesFails()
{
    Window window;
    NewRaid(window.current[0], 2, {0, 1, 4}, 3, 5, &window.volume);
    window.nKind = PendingRequest::kCreation;

    // Only two of the three members arrive in a visible batch. The request is judged a failure at
    // once, not kept for the third.
    QCOMPARE(window.react({Record({Event(EV_RAID_CREATED, 0, 1, 0), Event(EV_RAID_CREATED, 0, 1, 1)})}),
             QStringList({"close 0", "msg 21 c0 r2 p0"}));
    QCOMPARE(int(window.nKind), 0);
    // The rest arrives later: the request is gone, only the message remains.
    QCOMPARE(window.react({Record({Event(EV_RAID_CREATED, 0, 1, 4)})}), QStringList({"msg 21 c0 r2 p0"}));
}

void TestEvents::pageChangeAndCreationGiveOneMessage()
{
    Window window;
    NewRaid(window.current[0], 1, {0, 3}, 3, 1, &window.volume);
    window.nKind = PendingRequest::kCreation;

    // A code-20 event takes part in the matching exactly like code 21.
    const QStringList calls = window.react(
        {Record({Event(EV_RAID_PAGE_CHANGED, 0, 1, 0), Event(EV_DISK_PLUGGED, 0, 0, 2),
                 Event(EV_RAID_CREATED, 0, 1, 3)})});
    // The plug message keeps its place in event order, and the page-change event adds no message
    // of its own. The verdict and the creation message come after the per-event messages.
    QCOMPARE(calls, QStringList({"msg 17 c0 r0 p2", "close 1", "msg 21 c0 r1 p0"}));
}

void TestEvents::sameSlotOnTwoControllersGivesOneMessage()
{
    Window window;
    NewRaid(window.current[1], 0, {0, 1}, 3, 1, nullptr);
    NewRaid(window.current[2], 0, {2, 3}, 3, 1, nullptr);
    // No request is pending, so only messages are expected. Slot 0 is created on controllers 1 and
    // 2 in two records, yet only the first controller's message is given.
    const QStringList calls = window.react({Record({Event(EV_RAID_CREATED, 1, 1, 0)}),
                                            Record({Event(EV_RAID_CREATED, 2, 1, 2)})});
    QCOMPARE(calls, QStringList({"msg 21 c1 r0 p0"}));
}

void TestEvents::deletionMarksAddUpOverBatches()
{
    // Two RAIDs share disk 1: RAID 0 on page 0 of disks 0 and 1, RAID 1 on page 1 of
    // disk 1 and page 0 of disk 2.
    Window window;
    // The disks are described in the previous copy and, through snapshot, in each record's
    // previous controller.
    CONTROLLER &before = window.previous[0].ctrlRecord;
    NamedDisk(before.sataPort[0], "MODEL-A", "SER-0");
    NamedDisk(before.sataPort[1], "MODEL-A", "SER-1");
    NamedDisk(before.sataPort[2], "MODEL-B", "SER-2");
    before.sataPort[0].nPage0Raid = 0;
    before.sataPort[1].nPage0Raid = 0;
    before.sataPort[1].nPage1Raid = 1;
    before.sataPort[2].nPage0Raid = 1;
    // Rows follow the order of the calls: RAID 0 holds disks 0 and 1 on page 0, and RAID 1 holds
    // disk 1 on page 1 and disk 2 on page 0.
    RequestMember(window.deleteInfo, 0, before.sataPort[0], 0);
    RequestMember(window.deleteInfo, 0, before.sataPort[1], 0);
    RequestMember(window.deleteInfo, 1, before.sataPort[1], 1);
    RequestMember(window.deleteInfo, 1, before.sataPort[2], 0);
    window.deleteInfo.nRaidCount = 2;
    window.nKind = PendingRequest::kDeletion;
    const CONTROLLER snapshot = before;

    // While the progress window is hidden the marks are kept but nothing is judged; one
    // event with both page bits marks the shared disk in both RAIDs.
    QCOMPARE(window.react({Record({Event(EV_RAID_DELETED, 0, 3, 1)}, &snapshot)}, false),
             QStringList({"msg 22 c0 r0 p0", "msg 22 c0 r1 p0"}));
    QCOMPARE(int(window.nKind), int(PendingRequest::kDeletion));
    // Disk 1 is row 1 of RAID 0 and row 0 of RAID 1, so both marks come from the one event. Disk
    // 0's row stays unmarked.
    QCOMPARE(int(window.deleteInfo.raidMembers[0].bDone[1]), 1);
    QCOMPARE(int(window.deleteInfo.raidMembers[1].bDone[0]), 1);
    QCOMPARE(int(window.deleteInfo.raidMembers[0].bDone[0]), 0);

    // The next visible batch judges the whole request, earlier marks included.
    QCOMPARE(window.react({Record({Event(EV_RAID_DELETED, 0, 1, 0), Event(EV_RAID_DELETED, 0, 1, 2)}, &snapshot)}),
             QStringList({"close 1", "msg 22 c0 r0 p0", "msg 22 c0 r1 p0"}));
    QCOMPARE(int(window.nKind), 0);
    // A judged deletion clears the request, including its RAID count.
    QCOMPARE(int(window.deleteInfo.nRaidCount), 0);
}

void TestEvents::deletionCoveredInPartFails()
{
    Window window;
    CONTROLLER &before = window.previous[0].ctrlRecord;
    NamedDisk(before.sataPort[0], "MODEL-A", "SER-0");
    NamedDisk(before.sataPort[3], "MODEL-A", "SER-3");
    // Disk 3's page 0 names slot 4, which is why the final message is for r4.
    before.sataPort[3].nPage0Raid = 4;
    RequestMember(window.deleteInfo, 0, before.sataPort[0], 0);
    RequestMember(window.deleteInfo, 0, before.sataPort[3], 0);
    window.deleteInfo.nRaidCount = 1;
    window.nKind = PendingRequest::kDeletion;
    const CONTROLLER snapshot = before;

    // Page 1 of disk 3 is not what the request deletes: no mark, nothing judged.
    QCOMPARE(window.react({Record({Event(EV_RAID_DELETED, 0, 2, 3)}, &snapshot)}), QStringList({"msg 22 c0 r0 p0"}));
    QCOMPARE(int(window.nKind), int(PendingRequest::kDeletion));
    // Disk 0 never gets a mark, so a visible batch that covers only part of the request judges it
    // a failure.
    QCOMPARE(window.react({Record({Event(EV_RAID_DELETED, 0, 1, 3)}, &snapshot)}),
             QStringList({"close 0", "msg 22 c0 r4 p0"}));
}

void TestEvents::deletedSparePageIsFoundByName()
{
    CONTROLLER before;
    std::memset(&before, 0, sizeof(before));
    RAID_PORT &raid = before.raidPort[3];
    raid.nType = KV900_RAID_TYPE_RAID;
    SetText(raid.szName, sizeof(raid.szName), "Mirror");
    SetText(raid.szSerial, sizeof(raid.szSerial), "MS-77");
    SATA_PORT &disk = before.sataPort[4];
    disk.nPage1Type = KV900_PAGE_SPARE;
    disk.nPage1Raid = 5; // a spare page records no usable slot
    SetText(disk.szPage1RaidName, sizeof(disk.szPage1RaidName), "Mirror");
    SetText(disk.szPage1RaidSerial, sizeof(disk.szPage1RaidSerial), "MS-77");
    // With no usable slot, the spare page is matched to the RAID whose name and serial it
    // recorded, slot 3 here. A different serial matches nothing and gives 0xFF.
    QCOMPARE(int(DeletedPageRaidSlot(before, 4, 1)), 3);

    SetText(disk.szPage1RaidSerial, sizeof(disk.szPage1RaidSerial), "MS-78");
    QCOMPARE(int(DeletedPageRaidSlot(before, 4, 1)), 0xFF);
    disk.nPage0Type = 1;
    disk.nPage0Raid = 2;
    // A page 0 of type 1 gives its recorded slot directly. Port 5 is still all zero, so its page 0
    // names nothing and gives 0xFF.
    QCOMPARE(int(DeletedPageRaidSlot(before, 4, 0)), 2);
    QCOMPARE(int(DeletedPageRaidSlot(before, 5, 0)), 0xFF);
}

void TestEvents::perEventReactions_data()
{
    QTest::addColumn<int>("nCode");
    QTest::addColumn<int>("nRaid");
    QTest::addColumn<QStringList>("expected");

    // The current RAID is slot 2 of controller 0.
    QTest::newRow("rebuild done, current") << 4 << 2 << QStringList{"rebuild off", "msg 4 c0 r2 p1"};
    QTest::newRow("rebuild done, other RAID") << 4 << 1 << QStringList{"msg 4 c0 r1 p1"};
    QTest::newRow("member out suspended") << 7 << 2 << QStringList{"rebuild off", "msg 7 c0 r2 p1"};
    QTest::newRow("member out degraded suspended") << 10 << 2 << QStringList{"rebuild off", "msg 10 c0 r2 p1"};
    QTest::newRow("member in rebuilding") << 11 << 2 << QStringList{"rebuild on", "msg 11 c0 r2 p1"};
    QTest::newRow("progress, current") << 13 << 2 << QStringList{"rebuild on"};
    QTest::newRow("progress, other RAID") << 13 << 0 << QStringList{};
    QTest::newRow("priority changed") << 15 << 2 << QStringList{};
    QTest::newRow("standby changed") << 16 << 2 << QStringList{};
    QTest::newRow("creation without page bits") << 21 << 0 << QStringList{};
    QTest::newRow("deletion without page bits") << 22 << 0 << QStringList{};
    QTest::newRow("member out degraded") << 9 << 2 << QStringList{"msg 9 c0 r2 p1"};
    QTest::newRow("disk error") << 19 << 0 << QStringList{"msg 19 c0 r0 p1"};
}

void TestEvents::perEventReactions()
{
    QFETCH(int, nCode);
    QFETCH(int, nRaid);
    QFETCH(QStringList, expected);
    Window window;
    // The event is on port 1 of controller 0 with the current RAID set to slot 2. ~0u lets the
    // count follow the one-record batch.
    QCOMPARE(window.react({Record({Event(nCode, 0, uint8_t(nRaid), 1)})}, true, ~0u, 0, 2), expected);
}

void TestEvents::previousCopyTakesTheBatchSnapshot()
{
    Window window;
    CONTROLLER snapshot;
    std::memset(&snapshot, 0, sizeof(snapshot));
    NamedDisk(snapshot.sataPort[1], "GONE-DISK", "G-1");
    snapshot.nSerial = 4711;

    // Code 11 keeps the previous copy as it was; code 18 takes the batch's snapshot.
    window.react({Record({Event(EV_MEMBER_IN_REBUILDING, 2, 0, 1)}, &snapshot)});
    // Code 11 leaves the previous copy alone, so controller 2's serial is still 0.
    QCOMPARE(window.previous[2].ctrlRecord.nSerial, 0u);
    // Code 18 copies the record's snapshot into the previous copy of its own controller only, so
    // the unplugged disk's model can still be read there. Controller 0 stays zero.
    window.react({Record({Event(EV_DISK_UNPLUGGED, 2, 0, 1)}, &snapshot)});
    QCOMPARE(window.previous[2].ctrlRecord.nSerial, 4711u);
    QCOMPARE(QByteArray(window.previous[2].ctrlRecord.sataPort[1].szModel), QByteArray("GONE-DISK"));
    QCOMPARE(window.previous[0].ctrlRecord.nSerial, 0u);
}

void TestEvents::indexesOutsideTheTablesAreIgnored()
{
    Window window;
    NewRaid(window.current[0], 0, {0, 1}, 3, 1, &window.volume);
    window.nKind = PendingRequest::kCreation;
    window.current[0].ctrlRecord.sataPort[2].nPage0Raid = 9; // a page naming no slot

    // The events on controllers 4 and 0xFF, creation on port 5 and deletion on port 200 are each
    // expected to give nothing. The creation on port 2 gives a message for slot 9 from that disk's
    // page. Port 2 is no member of the request, so the request stays pending.
    KV900_EVENTINFO record = Record({Event(EV_DISK_UNPLUGGED, 4, 0, 1), Event(EV_DISK_UNPLUGGED, 0xFF, 0, 1),
                                     Event(EV_RAID_CREATED, 0, 1, 5), Event(EV_RAID_DELETED, 0, 3, 200),
                                     Event(EV_RAID_CREATED, 0, 1, 2)});
    // A count beyond the ten event slots reads no further than the record.
    record.nEventCount = 250;
    // A record count beyond the batch reads no further than the batch.
    const QStringList calls = window.react({record}, true, 7);
    // The slots past the five events hold code 0, which the window shows nothing for.
    QStringList expected;
    for (int n = 5; n < KV900_MAX_EVENTS; ++n)
        expected << QStringLiteral("msg 0 c0 r0 p0");
    expected << QStringLiteral("msg 21 c0 r9 p0");
    QCOMPARE(calls, expected);
    QCOMPARE(int(window.nKind), int(PendingRequest::kCreation));

    bool marks[KV900_MAX_MEMBERS] = {};
    bool bVerdict = true;
    // Ports 5 and 0xFF match no member of the request. Port 0, member 0 on page 0, marks only its
    // own row and leaves the verdict true.
    QVERIFY(!MatchCreatedMember(window.current[0].ctrlRecord, window.volume, 5, 0, marks, bVerdict));
    QVERIFY(!MatchCreatedMember(window.current[0].ctrlRecord, window.volume, 0xFF, 0, marks, bVerdict));
    QVERIFY(MatchCreatedMember(window.current[0].ctrlRecord, window.volume, 0, 0, marks, bVerdict));
    QVERIFY(marks[0] && !marks[1] && bVerdict);
}

void TestEvents::controllerChangeKey()
{
    // Slots 2 and 0 give different keys, while KV900_NO_RAID and 5 give the same key, so 5 is
    // handled as no RAID.
    QCOMPARE(ControllerChangeKey(2), QByteArray("\x02\x00\x02\x7f\x7f\x7f", 6));
    QCOMPARE(ControllerChangeKey(0), QByteArray("\x02\x00\x00\x7f\x7f\x7f", 6));
    QCOMPARE(ControllerChangeKey(KV900_NO_RAID), QByteArray("\x01\x00\x7f\x7f\x7f\x7f", 6));
    QCOMPARE(ControllerChangeKey(5), QByteArray("\x01\x00\x7f\x7f\x7f\x7f", 6));
}

void TestEvents::sensorFaultEvents_data()
{
    QTest::addColumn<int>("nFault");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QList<int>>("arguments");
    // Bit 0x80 gives no event, alone or beside others. The low three bits give codes 25, 26 and 27
    // in that order, and only the voltage event carries an argument: the whole fault byte, so 0x51
    // stays 0x51.
    QTest::newRow("0x80 alone") << 0x80 << QList<int>{} << QList<int>{};
    QTest::newRow("none") << 0x00 << QList<int>{} << QList<int>{};
    QTest::newRow("all three") << 0x07 << QList<int>{25, 26, 27} << QList<int>{0x07, 0, 0};
    QTest::newRow("voltage with rails") << 0x51 << QList<int>{25} << QList<int>{0x51};
    QTest::newRow("fan and temperature") << 0x86 << QList<int>{26, 27} << QList<int>{0, 0};
}

void TestEvents::sensorFaultEvents()
{
    QFETCH(int, nFault);
    QFETCH(QList<int>, codes);
    QFETCH(QList<int>, arguments);
    QList<int> gotCodes;
    QList<int> gotArguments;
    for (const SensorFaultEvent &event : SensorFaultEvents(uint8_t(nFault))) {
        gotCodes << int(event.nCode);
        gotArguments << event.nArgument;
    }
    QCOMPARE(gotCodes, codes);
    QCOMPARE(gotArguments, arguments);
}

void TestEvents::faultyRailsText_data()
{
    QTest::addColumn<int>("nPresent");
    QTest::addColumn<int>("nFault");
    QTest::addColumn<QString>("szText");
    // Readings are millivolts shown with three decimals (3300 gives "3.300V") and joined by " ,".
    // A faulty rail is listed only when its present bit is set, and a fault byte that names no
    // rail gives an empty text.
    QTest::newRow("3.3 V and 12 V out") << 0x0F << 0x51 << "3.300V [+3.3V] ,12.000V [+12V]";
    QTest::newRow("all rails") << 0x0F << 0x79 << "1.234V [+1.2V] ,3.300V [+3.3V] ,4.750V [+5V] ,12.000V [+12V]";
    QTest::newRow("faulty rail not present") << 0x01 << 0x31 << "";
    QTest::newRow("no rail named") << 0x0F << 0x01 << "";
}

void TestEvents::faultyRailsText()
{
    QFETCH(int, nPresent);
    QFETCH(int, nFault);
    QFETCH(QString, szText);
    HW_MONITOR_INFO monitor{};
    monitor.nVoltPresent = uint8_t(nPresent);
    monitor.nVolt1_2 = 1234;
    monitor.nVolt3_3 = 3300;
    monitor.nVolt5 = 4750;
    monitor.nVolt12 = 12000;
    QCOMPARE(FaultyRailsText(monitor, uint8_t(nFault)), szText);
}

void TestEvents::eventMessageRecord_data()
{
    QTest::addColumn<int>("nCode");
    QTest::addColumn<int>("nRaid");
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("szModule");
    QTest::addColumn<QString>("szRaid");
    QTest::addColumn<QString>("szDisk");
    QTest::addColumn<int>("nDisk");
    QTest::addColumn<QString>("szController");
    QTest::addColumn<int>("nMailFlag");

    // Names differ between the two copies, so each row shows which one it read.
    const QString szNewRaid = QStringLiteral("New (N-1)");
    const QString szOldRaid = QStringLiteral("Old (O-1)");
    const QString szNewDisk = QStringLiteral("NEWDISK (ND-2)");
    const QString szOldDisk = QStringLiteral("OLDDISK (OD-2)");
    // Codes 3, 4, 14, 17, 19, 21 and 25 to 27 read the current copy (serial 100). Codes 6, 9, 18
    // and 22 read the previous one (serial 200).
    QTest::newRow("3 member in normal") << 3 << 1 << 0 << szNewRaid << szNewRaid << szNewDisk << 2 << "100" << 9;
    QTest::newRow("4 rebuild done") << 4 << 1 << 0 << szNewRaid << szNewRaid << "NULL" << 0 << "100" << 10;
    QTest::newRow("6 member out broken") << 6 << 1 << 2 << szOldRaid << szOldRaid << szOldDisk << 2 << "200" << 7;
    QTest::newRow("9 member out degraded") << 9 << 1 << 1 << szOldRaid << szOldRaid << szOldDisk << 2 << "200" << 7;
    QTest::newRow("14 member in backup") << 14 << 1 << 0 << szNewRaid << szNewRaid << szNewDisk << 2 << "100" << 9;
    // Disk events name the disk in the module as "DISK (model, serial)" and give no RAID. A disk
    // error instead puts the current copy's error bits, 4097, in the RAID column.
    QTest::newRow("17 disk plugged") << 17 << 0 << 0 << "DISK (NEWDISK, ND-2)" << "NULL" << szNewDisk << 2 << "100"
                                     << 9;
    QTest::newRow("18 disk unplugged") << 18 << 0 << 1 << "DISK (OLDDISK, OD-2)" << "NULL" << szOldDisk << 2
                                       << "200" << 7;
    QTest::newRow("19 disk error") << 19 << 0 << 2 << "DISK (NEWDISK, ND-2)" << "4097" << szNewDisk << 2 << "100"
                                   << 2;
    QTest::newRow("21 created") << 21 << 1 << 0 << szNewRaid << szNewRaid << "NULL" << 0 << "100" << 11;
    // A slot out of range, 9 here and 0xFF below, gives "Unknown RAID" and the record is still
    // built.
    QTest::newRow("21 created, slot out of range") << 21 << 9 << 0 << "Unknown RAID" << "Unknown RAID" << "NULL"
                                                   << 0 << "100" << 11;
    QTest::newRow("22 deleted") << 22 << 1 << 1 << szOldRaid << szOldRaid << "NULL" << 0 << "200" << 8;
    QTest::newRow("22 deleted, unknown") << 22 << 0xFF << 1 << "Unknown RAID" << "Unknown RAID" << "NULL" << 0
                                         << "200" << 8;
    // For the voltage event the RAID argument carries the fault byte, and 0x11 gives the 3.3 V
    // text. Fan and temperature take the monitor's RPM and Celsius readings.
    QTest::newRow("25 voltage") << 25 << 0x11 << 1 << "3" << "3.300V [+3.3V]" << "NULL" << 0 << "100" << 5;
    QTest::newRow("26 fan") << 26 << 0 << 1 << "3" << "1850 RPM" << "NULL" << 0 << "100" << 6;
    QTest::newRow("27 temperature") << 27 << 0 << 1 << "3" << "61 Celsius" << "NULL" << 0 << "100" << 4;
}

void TestEvents::eventMessageRecord()
{
    QFETCH(int, nCode);
    QFETCH(int, nRaid);
    QFETCH(int, nType);
    QFETCH(QString, szModule);
    QFETCH(QString, szRaid);
    QFETCH(QString, szDisk);
    QFETCH(int, nDisk);
    QFETCH(QString, szController);
    QFETCH(int, nMailFlag);

    Window window;
    for (int nCopy = 0; nCopy < 2; ++nCopy) {
        // Controller 2 of both copies gets the same RAID slot and disk port but different names,
        // serials and error bits, so each field of the record shows which copy it came from.
        CONTROLLER &controller = (nCopy == 0 ? window.current : window.previous)[2].ctrlRecord;
        controller.nSerial = nCopy == 0 ? 100 : 200;
        RAID_PORT &raid = controller.raidPort[1];
        SetText(raid.szName, sizeof(raid.szName), nCopy == 0 ? "New" : "Old");
        SetText(raid.szSerial, sizeof(raid.szSerial), nCopy == 0 ? "N-1" : "O-1");
        NamedDisk(controller.sataPort[2], nCopy == 0 ? "NEWDISK" : "OLDDISK", nCopy == 0 ? "ND-2" : "OD-2");
        controller.sataPort[2].nErrorBits = nCopy == 0 ? 4097 : 1;
    }
    HW_MONITOR_INFO monitor{};
    // All four rails are marked present, but only the readings the sensor rows expect are filled
    // in: 3.3 V, fan speed and temperature.
    monitor.bValid = 1;
    monitor.nVoltPresent = 0x0F;
    monitor.nVolt3_3 = 3300;
    monitor.nFanRPM = 1850;
    monitor.nTemperature = 61;

    EventMessage message;
    // Controller 2 and port 2. nRaid is the RAID slot, or the fault byte for sensor codes.
    QVERIFY(BuildEventMessage(unsigned(nCode), 2, uint8_t(nRaid), 2, window.current.get(), window.previous.get(),
                              monitor, message));
    const EVENTLOG_DATA &record = message.record;
    QCOMPARE(record.nCode, nCode);
    QCOMPARE(int(record.nEventType), nType);
    QCOMPARE(record.strModule, szModule);
    QCOMPARE(record.strRaid, szRaid);
    QCOMPARE(record.strDisk, szDisk);
    QCOMPARE(int(record.nDisk), nDisk);
    QCOMPARE(record.strController, szController);
    QCOMPARE(int(record.nController), 2);
    QCOMPARE(message.nMailFlag, nMailFlag);
}

// Rows 0, 1 and 3 also cover the member losses that break, suspend or degrade a RAID; an
// event is mailed when any of its rows is ticked.
void TestEvents::mailRows_data()
{
    QTest::addColumn<int>("nCode");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("6 member out broken") << 6 << QList<int>{0, 7};
    QTest::newRow("7 broken, suspended") << 7 << QList<int>{0, 1, 7};
    QTest::newRow("9 member out degraded") << 9 << QList<int>{3, 7};
    QTest::newRow("10 degraded, suspended") << 10 << QList<int>{1, 3, 7};
    QTest::newRow("12 member out rebuilding") << 12 << QList<int>{7};
    QTest::newRow("19 disk error") << 19 << QList<int>{2};
    QTest::newRow("21 created") << 21 << QList<int>{11};
}

void TestEvents::mailRows()
{
    QFETCH(int, nCode);
    QFETCH(QList<int>, rows);
    Window window;
    EventMessage message;
    QVERIFY(BuildEventMessage(unsigned(nCode), 0, 0, 0, window.current.get(), window.previous.get(), HW_MONITOR_INFO{},
                              message));
    // Ticks one row at a time and expects a mail exactly for the listed rows. Then every row
    // ticked must mail and no row ticked must not.
    for (int nRow = 0; nRow < MAIL_EVENT_COUNT; ++nRow) {
        int32_t flags[MAIL_EVENT_COUNT] = {};
        flags[nRow] = 1;
        QCOMPARE(IsEventMailed(message, flags), rows.contains(nRow));
    }
    int32_t all[MAIL_EVENT_COUNT];
    std::fill(std::begin(all), std::end(all), 1);
    QVERIFY(IsEventMailed(message, all));
    const int32_t none[MAIL_EVENT_COUNT] = {};
    QVERIFY(!IsEventMailed(message, none));
}

void TestEvents::unshownCodesGiveNoRecord()
{
    Window window;
    HW_MONITOR_INFO monitor{};
    // None of these codes builds a record, and a failing code is printed with the failure.
    for (unsigned int nCode : {0u, 1u, 2u, 13u, 15u, 16u, 20u, 23u, 24u, 28u, 255u}) {
        EventMessage message;
        QVERIFY2(!BuildEventMessage(nCode, 0, 0, 0, window.current.get(), window.previous.get(), monitor, message),
                 qPrintable(QString::number(nCode)));
    }
    EventMessage message;
    // A controller outside the table, and a disk error on a port that no record holds.
    QVERIFY(!BuildEventMessage(EV_DISK_PLUGGED, KV900_MAX_CONTROLLERS, 0, 0, window.current.get(),
                               window.previous.get(), monitor, message));
    // A disk error needs the disk in a record, so a port past the table fails. A plug event on the
    // same port still builds a record, with the disk named "Unknown disk".
    QVERIFY(!BuildEventMessage(EV_DISK_ERROR, 0, 0, KV900_MAX_PORTS, window.current.get(), window.previous.get(),
                               monitor, message));
    QVERIFY(BuildEventMessage(EV_DISK_PLUGGED, 0, 0, KV900_MAX_PORTS, window.current.get(), window.previous.get(),
                              monitor, message));
    QCOMPARE(message.record.strDisk, QStringLiteral("Unknown disk"));
}

void TestEvents::mailBodyPrefixes()
{
    // Types 0, 1 and 2 give the Information, Warning and Error heading, followed by the text and a
    // blank line.
    QCOMPARE(MailBody(0, "Text"), QStringLiteral("Information:\nText\n\n"));
    QCOMPARE(MailBody(1, "Text"), QStringLiteral("Warning:\nText\n\n"));
    QCOMPARE(MailBody(2, "Text"), QStringLiteral("Error:\nText\n\n"));
}

// A core application is enough: every reaction goes to RecordingSink, and no window is involved.
QTEST_GUILESS_MAIN(TestEvents)
#include "test_events.moc"
