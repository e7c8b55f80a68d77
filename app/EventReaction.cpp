/*
 * Turns one batch of controller events from the state monitor into calls on an EventReactionSink,
 * and builds the shown, logged and mailed record of a single event. ReactToEventBatch walks every
 * event of every record. It refreshes the window's `previous` copy from the batch's snapshots,
 * drives the rebuild animation for the current RAID and shows per-event messages. Creation and
 * deletion events are only collected during the walk. After the walk, the kept request is judged
 * (MatchCreatedMember and MarkDeletedMember feed JudgeCreation and JudgeDeletion), and only then
 * is each collected RAID announced. BuildEventMessage maps a code through RowFor to a row that
 * says which copy to read and which texts to fill.
 */
#include "app/EventReaction.h"

#include "service/KirsaRaidAPI.h"

#include <algorithm>
#include <cstring>

namespace {

// Bits of an event's nRaid field that name which page of a disk changed; an event carrying neither
// bit is skipped for creation and deletion.
constexpr uint8_t kPage0Bit = 0x01;
constexpr uint8_t kPage1Bit = 0x02;
// Slot returned when a deleted spare page's RAID cannot be found; it lies outside the RAID table,
// so BuildEventMessage names it "Unknown RAID".
constexpr uint8_t kUnknownRaid = 0xFF;
constexpr uint8_t kRaidStateNormal = 3;
// Cap on distinct RAIDs announced per batch, in each of the created and deleted lists.
constexpr int kMaxListEntries = 10;

// A RAID named in the messages that follow the walk, once per RAID slot.
struct RaidEntry {
    uint8_t nSlot;
    uint8_t nController;
};

// The first entry for a slot wins, and later entries for that slot are dropped whatever their
// controller. Once ten entries are held, every further slot is dropped too.
void AddOnce(QList<RaidEntry> &list, uint8_t nSlot, uint8_t nController)
{
    if (list.size() >= kMaxListEntries)
        return;
    for (const RaidEntry &entry : list)
        if (entry.nSlot == nSlot)
            return;
    list.append({nSlot, nController});
}

// Unsigned comparison, so any value from 0 to nLimit - 1 passes and nothing below 0 can occur.
bool IsValidSlot(unsigned int n, unsigned int nLimit)
{
    return n < nLimit;
}

// A creation is read from the `current` copy, because the new RAID exists only there. Each page
// bit set in the event yields that page's RAID slot. That slot is matched against a kept creation
// request and queued for its "RAID created" message.
void HandleCreation(const EVENT_TYPE &event, EventBatchContext &context, bool memberMarks[KV900_MAX_MEMBERS],
                    bool &bVerdict, QList<RaidEntry> &created)
{
    if (!IsValidSlot(event.nPort, KV900_MAX_PORTS))
        return;
    // The caller has already checked event.nController against the controller table.
    const CONTROLLER &controller = context.current[event.nController].ctrlRecord;
    const SATA_PORT &disk = controller.sataPort[event.nPort];
    for (int nPage = 0; nPage < 2; ++nPage) {
        if (!(event.nRaid & (nPage == 0 ? kPage0Bit : kPage1Bit)))
            continue;
        // This slot may lie outside the RAID table; MatchCreatedMember rejects such a slot, and
        // BuildEventMessage later names it as unknown.
        const uint8_t nRaid = nPage == 0 ? disk.nPage0Raid : disk.nPage1Raid;
        if (context.pending.nKind == PendingRequest::kCreation)
            MatchCreatedMember(controller, context.pending.volume, nRaid, event.nPort, memberMarks, bVerdict);
        AddOnce(created, nRaid, event.nController);
    }
}

// A deletion is read from the `previous` copy, which the caller has just refreshed from this
// record's snapshot, because the RAID no longer exists in `current`. Marks are added to a kept
// deletion request before the slots are queued.
void HandleDeletion(const EVENT_TYPE &event, EventBatchContext &context, QList<RaidEntry> &deleted)
{
    if (!IsValidSlot(event.nPort, KV900_MAX_PORTS))
        return;
    const CONTROLLER &previous = context.previous[event.nController].ctrlRecord;
    if (context.pending.nKind == PendingRequest::kDeletion)
        MarkDeletedMember(context.pending.deleteInfo, previous.sataPort[event.nPort], event.nRaid);
    for (int nPage = 0; nPage < 2; ++nPage) {
        if (event.nRaid & (nPage == 0 ? kPage0Bit : kPage1Bit))
            AddOnce(deleted, DeletedPageRaidSlot(previous, event.nPort, nPage), event.nController);
    }
}

// The verdict is success only when every requested member was marked in this batch and every match
// found its RAID in a good state. Example: a 3-member request with 2 marks closes the progress
// window with false. With no marks, or with the progress window hidden, the request is kept for a
// later batch.
void JudgeCreation(EventBatchContext &context, const bool memberMarks[KV900_MAX_MEMBERS], bool bVerdict,
                   EventReactionSink &sink)
{
    PendingRequest &pending = context.pending;
    const unsigned int nMembers = pending.volume.nMemberCount;
    if (pending.nKind != PendingRequest::kCreation || nMembers == 0)
        return;
    unsigned int nMarked = 0;
    for (unsigned int m = 0; m < std::min<unsigned int>(nMembers, KV900_MAX_MEMBERS); ++m)
        nMarked += memberMarks[m] ? 1 : 0;
    if (nMarked == 0 || !context.bProgressVisible)
        return;
    // Closing comes before the request is cleared, so the sink sees the verdict while the request
    // is still recorded as pending.
    sink.closeProgress(nMarked == nMembers && bVerdict);
    pending.nKind = PendingRequest::kNone;
    std::memset(&pending.volume, 0, sizeof(pending.volume));
}

// Counts, over all RAIDs of the kept request, the members and those marked done. The marks
// accumulate across batches. Example: two RAIDs with 2 and 3 copied members give 5 members; once
// all 5 carry bDone == 1 the verdict is success. With 3 of 5 done it is failure.
void JudgeDeletion(EventBatchContext &context, EventReactionSink &sink)
{
    PendingRequest &pending = context.pending;
    const RAID_DELETEINFO &request = pending.deleteInfo;
    if (pending.nKind != PendingRequest::kDeletion || request.nRaidCount == 0)
        return;
    unsigned int nMembers = 0;
    unsigned int nDone = 0;
    for (unsigned int a = 0; a < std::min<unsigned int>(request.nRaidCount, KV900_MAX_RAIDS); ++a) {
        for (unsigned int b = 0; b < std::min<unsigned int>(request.nCopied[a], KV900_MAX_MEMBERS); ++b) {
            ++nMembers;
            nDone += request.raidMembers[a].bDone[b] == 1 ? 1 : 0;
        }
    }
    if (nDone == 0 || !context.bProgressVisible)
        return;
    sink.closeProgress(nDone == nMembers);
    pending.nKind = PendingRequest::kNone;
    std::memset(&pending.deleteInfo, 0, sizeof(pending.deleteInfo));
}

} // namespace

// Only the first nCount records of the batch are walked, and each record's events are capped at
// KV900_MAX_EVENTS, so counts larger than the data cannot read past it.
void ReactToEventBatch(const QList<KV900_EVENTINFO> &batch, unsigned int nCount, EventBatchContext &context,
                       EventReactionSink &sink)
{
    // A creation counts only when one batch shows all of it; deletion marks live in the
    // kept request and add up over batches.
    bool memberMarks[KV900_MAX_MEMBERS] = {};
    bool bVerdict = true;
    QList<RaidEntry> created;
    QList<RaidEntry> deleted;

    const qsizetype nRecords = std::min<qsizetype>(nCount, batch.size());
    for (qsizetype i = 0; i < nRecords; ++i) {
        const KV900_EVENTINFO &record = batch.at(i);
        const int nEvents = std::min<int>(record.nEventCount, KV900_MAX_EVENTS);
        for (int e = 0; e < nEvents; ++e) {
            const EVENT_TYPE &event = record.events[e];
            // Nothing names a controller outside the table; such an event is garbage.
            if (!IsValidSlot(event.nController, KV900_MAX_CONTROLLERS))
                continue;
            // The current selection takes part only when it names a RAID inside the table; with no
            // RAID selected, rebuild events never touch the animation.
            const bool bCurrentRaid = context.nCurRaidPort < KV900_MAX_RAIDS
                                      && event.nController == context.nCurController
                                      && event.nRaid == context.nCurRaidPort;
            // Copies this record's snapshot over the `previous` copy of the event's controller. It
            // runs before showMessage so that rows reading `previous` see the controller as this
            // record left it.
            const auto refreshPrevious = [&] {
                context.previous[event.nController].ctrlRecord = record.prevController;
            };
            switch (event.nCode) {
            case EV_REBUILD_DONE:
            case EV_MEMBER_OUT_BROKEN_SUSPENDED:
            case EV_MEMBER_OUT_DEGRADED_SUSPENDED:
                // The animation is ended before the message is shown, and the snapshot is
                // refreshed before the message text is built.
                if (bCurrentRaid)
                    sink.rebuildEnded();
                refreshPrevious();
                sink.showMessage(event.nCode, event.nController, event.nRaid, event.nPort);
                break;
            case EV_MEMBER_IN_REBUILDING:
                if (bCurrentRaid)
                    sink.rebuildGoesOn();
                sink.showMessage(event.nCode, event.nController, event.nRaid, event.nPort);
                break;
            // Progress events only keep the animation running and produce no message.
            case EV_REBUILD_PROGRESS:
                if (bCurrentRaid)
                    sink.rebuildGoesOn();
                break;
            // These changes are deliberately silent: no message, no snapshot refresh.
            case EV_REBUILD_PRIORITY_CHANGED:
            case EV_STANDBY_TIMER_CHANGED:
                break;
            case EV_RAID_PAGE_CHANGED:
            case EV_RAID_CREATED:
                if (event.nRaid & (kPage0Bit | kPage1Bit))
                    HandleCreation(event, context, memberMarks, bVerdict, created);
                break;
            case EV_RAID_DELETED:
                if (event.nRaid & (kPage0Bit | kPage1Bit)) {
                    // The refresh must precede HandleDeletion, which reads the deleted page's RAID
                    // from `previous`.
                    refreshPrevious();
                    HandleDeletion(event, context, deleted);
                }
                break;
            // Every other code refreshes the snapshot and is shown; BuildEventMessage later drops
            // codes that RowFor does not know.
            default:
                refreshPrevious();
                sink.showMessage(event.nCode, event.nController, event.nRaid, event.nPort);
                break;
            }
        }
    }

    // The verdict comes before the announcements, so the progress window closes before the
    // "created" and "deleted" messages appear.
    if (!created.isEmpty())
        JudgeCreation(context, memberMarks, bVerdict, sink);
    for (const RaidEntry &entry : created)
        sink.showMessage(EV_RAID_CREATED, entry.nController, entry.nSlot, 0);
    if (!deleted.isEmpty())
        JudgeDeletion(context, sink);
    for (const RaidEntry &entry : deleted)
        sink.showMessage(EV_RAID_DELETED, entry.nController, entry.nSlot, 0);
}

// Six-byte item key laid out as kind, then 0, then the RAID slot or kNone, then three kNone bytes.
// Example: slot 2 gives {2, 0, 2, 0x7F, 0x7F, 0x7F}, while slot 0xFF gives {1, 0, 0x7F, 0x7F,
// 0x7F, 0x7F}, the controller item.
QByteArray ControllerChangeKey(uint8_t nRaidPort)
{
    const char kController = 1;
    const char kRaid = 2;
    const char kNone = 0x7F;
    const bool bRaid = nRaidPort < KV900_MAX_RAIDS;
    const char key[6] = {bRaid ? kRaid : kController, 0, bRaid ? static_cast<char>(nRaidPort) : kNone,
                         kNone, kNone, kNone};
    return QByteArray(key, sizeof(key));
}

bool MatchCreatedMember(const CONTROLLER &controller, const RAID_VOLUME &request, uint8_t nRaid, uint8_t nPort,
                        bool memberMarks[KV900_MAX_MEMBERS], bool &bVerdict)
{
    // An empty request or a slot outside the table matches nothing and leaves the marks and the
    // verdict untouched.
    if (!IsValidSlot(nRaid, KV900_MAX_RAIDS) || request.nMemberCount == 0)
        return false;
    const RAID_PORT &raid = controller.raidPort[nRaid];
    // The RAID as a whole must have the requested capacity and member count before any member is
    // compared.
    if (raid.nCapacity != request.nCapacity || raid.nMemberCount != request.nMemberCount)
        return false;
    // At most one member is marked per call: the loop returns at the first member whose port, page
    // and size all agree with the request.
    const unsigned int nMembers = std::min<unsigned int>(request.nMemberCount, KV900_MAX_MEMBERS);
    for (unsigned int m = 0; m < nMembers; ++m) {
        const RAID_MEMBER &member = raid.members[m];
        // Member m of the new RAID must be the disk that the request lists as member m.
        if (request.memberPort[m] != nPort || member.bPresent != 1 || member.nPort != nPort
            || member.nPage != request.memberPage[m] || member.nSize != request.memberSize[m])
            continue;
        memberMarks[m] = true;
        // Good means the normal state, or a RAID1 in backup state. Any other state of a matched
        // RAID makes the whole creation fail, even when every member matched.
        const bool bGood = raid.nState == kRaidStateNormal
                           || (raid.nState == KV900_RAID_STATE_BACKUP && raid.nLevel == KV900_LEVEL_RAID1);
        if (!bGood)
            bVerdict = false;
        return true;
    }
    return false;
}

// For each RAID of the request, only the first member whose model and serial match the disk is
// considered. If its page does not fit nPageBits it stays unmarked, and the search moves on to the
// next RAID.
int MarkDeletedMember(RAID_DELETEINFO &request, const SATA_PORT &disk, uint8_t nPageBits)
{
    int nMarked = 0;
    for (unsigned int a = 0; a < std::min<unsigned int>(request.nRaidCount, KV900_MAX_RAIDS); ++a) {
        RAID_DELETE_MEMBERS &members = request.raidMembers[a];
        for (unsigned int b = 0; b < std::min<unsigned int>(request.nCopied[a], KV900_MAX_MEMBERS); ++b) {
            if (std::memcmp(members.szModel[b], disk.szModel, sizeof(disk.szModel)) != 0
                || std::memcmp(members.szSerial[b], disk.szSerial, sizeof(disk.szSerial)) != 0)
                continue;
            // A bMember of 0 counts as a page-0 member and a bMember of 1 as a page-1 member, so
            // each set bit accepts only its own kind.
            if (((nPageBits & kPage0Bit) && members.bMember[b] == 0)
                || ((nPageBits & kPage1Bit) && members.bMember[b] == 1)) {
                members.bDone[b] = 1;
                ++nMarked;
            }
            break;
        }
    }
    return nMarked;
}

// A non-spare page names its RAID slot directly. A spare page's slot field is not used; its RAID
// is found by the name and serial stored on the page.
uint8_t DeletedPageRaidSlot(const CONTROLLER &previous, uint8_t nPort, int nPage)
{
    if (!IsValidSlot(nPort, KV900_MAX_PORTS))
        return kUnknownRaid;
    const SATA_PORT &disk = previous.sataPort[nPort];
    const bool bPage0 = nPage == 0;
    if ((bPage0 ? disk.nPage0Type : disk.nPage1Type) != KV900_PAGE_SPARE)
        return bPage0 ? disk.nPage0Raid : disk.nPage1Raid;
    const char *szName = bPage0 ? disk.szPage0RaidName : disk.szPage1RaidName;
    const char *szSerial = bPage0 ? disk.szPage0RaidSerial : disk.szPage1RaidSerial;
    const int nSlot = RaidSlotNamed(previous, szName, szSerial);
    return nSlot >= 0 ? uint8_t(nSlot) : kUnknownRaid;
}

// Only slots of RAID type are searched. Name and serial are compared over their full fixed sizes,
// bytes after the text included, and the first such slot wins.
int RaidSlotNamed(const CONTROLLER &controller, const char *szName, const char *szSerial)
{
    for (int r = 0; r < KV900_MAX_RAIDS; ++r) {
        const RAID_PORT &raid = controller.raidPort[r];
        if (raid.nType == KV900_RAID_TYPE_RAID && std::memcmp(raid.szName, szName, sizeof(raid.szName)) == 0
            && std::memcmp(raid.szSerial, szSerial, sizeof(raid.szSerial)) == 0)
            return r;
    }
    return -1;
}

// Checks the voltage, fan and temperature bits in that order. Fan and temperature events carry 0;
// the voltage event passes the fault byte on as its RAID argument, which BuildEventMessage hands
// to FaultyRailsText.
QList<SensorFaultEvent> SensorFaultEvents(uint8_t nFault)
{
    QList<SensorFaultEvent> events;
    if (nFault & KV900_ALARM_VOLTAGE)
        events.append({EV_VOLTAGE_ABNORMAL, nFault});
    if (nFault & KV900_ALARM_FAN)
        events.append({EV_FAN_ABNORMAL, 0});
    if (nFault & KV900_ALARM_TEMPERATURE)
        events.append({EV_TEMPERATURE_ABNORMAL, 0});
    return events;
}

// Each rail has a presence bit from the monitor record and a fault bit from the event's byte. Its
// reading is stored in millivolts.
QString FaultyRailsText(const HW_MONITOR_INFO &monitor, uint8_t nFault)
{
    struct Rail {
        uint8_t nPresentBit;
        uint8_t nFaultBit;
        uint32_t nMillivolts;
        const char *szFormat;
    };
    const Rail rails[] = {
        {KV900_RAIL_1V2, 0x08, monitor.nVolt1_2, "%1V [+1.2V]"},
        {KV900_RAIL_3V3, 0x10, monitor.nVolt3_3, "%1V [+3.3V]"},
        {KV900_RAIL_5V, 0x20, monitor.nVolt5, "%1V [+5V]"},
        {KV900_RAIL_12V, 0x40, monitor.nVolt12, "%1V [+12V]"},
    };
    QString szText;
    for (const Rail &rail : rails) {
        if (!(monitor.nVoltPresent & rail.nPresentBit) || !(nFault & rail.nFaultBit))
            continue;
        // Example: 3300 mV becomes 3.3 and prints as "3.300V [+3.3V]" with three decimals.
        const float fVolts = static_cast<float>(rail.nMillivolts) / 1000.0f;
        if (!szText.isEmpty())
            szText += QStringLiteral(" ,");
        szText += QString::fromLatin1(rail.szFormat).arg(QString::asprintf("%.3f", static_cast<double>(fVolts)));
    }
    return szText;
}

namespace {

enum class Copy { Current, Previous };
enum class Module { Raid, Disk, ControllerNumber };
enum class RaidText { Raid, Null, ErrorBits, Rails, FanSpeed, Temperature };

struct EventRow {
    uint8_t nType;
    Copy copy;
    Module module;
    RaidText raid;
    bool bDisk; // disk text and nDisk = port; otherwise "NULL" and 0
    int nMailFlag;
};

// Fills the row for a code RowFor knows: event type (0, 1 or 2), the copy to read, the module and
// RAID texts, whether a disk is named, and the mail row. Unknown codes return false and are never
// shown.
bool RowFor(unsigned int nCode, EventRow &row)
{
    switch (nCode) {
    case EV_MEMBER_IN_NORMAL:
    case EV_MEMBER_IN_BROKEN:
    case EV_MEMBER_IN_DEGRADED:
    case EV_MEMBER_IN_REBUILDING:
    case EV_MEMBER_IN_BACKUP:
        row = {0, Copy::Current, Module::Raid, RaidText::Raid, true, MAIL_DISK_INSERTED};
        return true;
    case EV_REBUILD_DONE:
        row = {0, Copy::Current, Module::Raid, RaidText::Raid, false, MAIL_REBUILD_FINISHES};
        return true;
    case EV_MEMBER_OUT_BROKEN:
    case EV_MEMBER_OUT_BROKEN_SUSPENDED:
    case EV_MEMBER_OUT_DEGRADED_SUSPENDED:
        row = {2, Copy::Previous, Module::Raid, RaidText::Raid, true, MAIL_DISK_UNPLUGGED};
        return true;
    case EV_MEMBER_OUT_DEGRADED:
    case EV_MEMBER_OUT_REBUILDING:
        row = {1, Copy::Previous, Module::Raid, RaidText::Raid, true, MAIL_DISK_UNPLUGGED};
        return true;
    case EV_DISK_PLUGGED:
        row = {0, Copy::Current, Module::Disk, RaidText::Null, true, MAIL_DISK_INSERTED};
        return true;
    case EV_DISK_UNPLUGGED:
        row = {1, Copy::Previous, Module::Disk, RaidText::Null, true, MAIL_DISK_UNPLUGGED};
        return true;
    case EV_DISK_ERROR:
        row = {2, Copy::Current, Module::Disk, RaidText::ErrorBits, true, MAIL_DATA_RW_FAILS};
        return true;
    case EV_RAID_CREATED:
        row = {0, Copy::Current, Module::Raid, RaidText::Raid, false, MAIL_RAID_CREATED};
        return true;
    case EV_RAID_DELETED:
        row = {1, Copy::Previous, Module::Raid, RaidText::Raid, false, MAIL_RAID_DELETED};
        return true;
    case EV_VOLTAGE_ABNORMAL:
        row = {1, Copy::Current, Module::ControllerNumber, RaidText::Rails, false, MAIL_VOLTAGE};
        return true;
    case EV_FAN_ABNORMAL:
        row = {1, Copy::Current, Module::ControllerNumber, RaidText::FanSpeed, false, MAIL_FAN_SPEED};
        return true;
    case EV_TEMPERATURE_ABNORMAL:
        row = {1, Copy::Current, Module::ControllerNumber, RaidText::Temperature, false, MAIL_TEMPERATURE};
        return true;
    default:
        return false;
    }
}

// Fetches the text of one fixed-length device field through the service's GetReverseString, with
// the field's length passed along.
QString DeviceText(const char *szField, uint8_t nLength)
{
    QString szText;
    g_KirsaRaidAPI.GetReverseString(reinterpret_cast<const uchar *>(szField), szText, nLength);
    return szText;
}

} // namespace

bool BuildEventMessage(unsigned int nCode, uint8_t nController, uint8_t nRaidPort, uint8_t nPort,
                       const KV900_CONTROLLER_INFO *current, const KV900_CONTROLLER_INFO *previous,
                       const HW_MONITOR_INFO &monitor, EventMessage &message)
{
    EventRow row{};
    // Both the code and the controller index are checked before either copy is indexed.
    if (!RowFor(nCode, row) || !IsValidSlot(nController, KV900_MAX_CONTROLLERS))
        return false;
    // Events describing something that vanished read `previous`, and all others read `current`, as
    // RowFor decides.
    const CONTROLLER &controller =
        (row.copy == Copy::Current ? current : previous)[nController].ctrlRecord;
    const bool bDiskKnown = IsValidSlot(nPort, KV900_MAX_PORTS);
    // The error word of a disk that no record names is unknown: nothing to report.
    if (nCode == EV_DISK_ERROR && !bDiskKnown)
        return false;

    // A RAID slot that no record holds (a spare page's owner not found, or a slot the
    // chip reported out of range) is named as unknown rather than read past the table.
    QString szRaidText = QStringLiteral("Unknown RAID");
    if (IsValidSlot(nRaidPort, KV900_MAX_RAIDS)) {
        const RAID_PORT &raid = controller.raidPort[nRaidPort];
        szRaidText = QStringLiteral("%1 (%2)").arg(DeviceText(raid.szName, sizeof(raid.szName)),
                                                   DeviceText(raid.szSerial, sizeof(raid.szSerial)));
    }
    QString szDiskText = QStringLiteral("Unknown disk");
    QString szDiskModule = szDiskText;
    uint16_t nErrorBits = 0;
    if (bDiskKnown) {
        const SATA_PORT &disk = controller.sataPort[nPort];
        const QString szModel = DeviceText(disk.szModel, sizeof(disk.szModel));
        const QString szSerial = DeviceText(disk.szSerial, sizeof(disk.szSerial));
        szDiskText = QStringLiteral("%1 (%2)").arg(szModel, szSerial);
        szDiskModule = QStringLiteral("DISK (%1, %2)").arg(szModel, szSerial);
        nErrorBits = disk.nErrorBits;
    }

    EVENTLOG_DATA &record = message.record;
    record.nEventType = row.nType;
    record.nCode = static_cast<int32_t>(nCode);
    record.nController = nController;
    record.strController = QString::number(controller.nSerial);
    record.nDisk = row.bDisk ? nPort : 0;
    // Rows without a disk write "NULL" and disk 0 even when nPort is a valid port.
    record.strDisk = row.bDisk ? szDiskText : QStringLiteral("NULL");
    switch (row.module) {
    case Module::Raid:
        record.strModule = szRaidText;
        break;
    case Module::Disk:
        record.strModule = szDiskModule;
        break;
    case Module::ControllerNumber:
        // Controller numbers are shown from 1: controller index 0 reads "1".
        record.strModule = QString::number(int(nController) + 1);
        break;
    }
    switch (row.raid) {
    case RaidText::Raid:
        record.strRaid = szRaidText;
        break;
    case RaidText::Null:
        record.strRaid = QStringLiteral("NULL");
        break;
    case RaidText::ErrorBits:
        record.strRaid = QString::number(nErrorBits);
        break;
    case RaidText::Rails:
        // For voltage events nRaidPort is the fault byte from SensorFaultEvents, not a RAID slot.
        // The RAID text built above therefore goes unused here.
        record.strRaid = FaultyRailsText(monitor, nRaidPort);
        break;
    case RaidText::FanSpeed:
        record.strRaid = QStringLiteral("%1 RPM").arg(monitor.nFanRPM);
        break;
    case RaidText::Temperature:
        record.strRaid = QStringLiteral("%1 Celsius").arg(int(monitor.nTemperature));
        break;
    }
    message.nMailFlag = row.nMailFlag;
    return true;
}

bool IsEventMailed(const EventMessage &message, const int32_t eventFlag[MAIL_EVENT_COUNT])
{
    // Out-of-range rows, including the default -1, count as unticked.
    const auto ticked = [eventFlag](int nRow) { return nRow >= 0 && nRow < MAIL_EVENT_COUNT && eventFlag[nRow] != 0; };
    // The function returns at the first ticked row, so an event covered by several ticked rows is
    // still mailed once.
    if (ticked(message.nMailFlag))
        return true;
    switch (message.record.nCode) {
    case EV_MEMBER_OUT_BROKEN:
        return ticked(MAIL_RAID_BROKEN);
    case EV_MEMBER_OUT_BROKEN_SUSPENDED:
        return ticked(MAIL_RAID_BROKEN) || ticked(MAIL_REBUILD_FAILS);
    case EV_MEMBER_OUT_DEGRADED:
        return ticked(MAIL_RAID_DEGRADE);
    case EV_MEMBER_OUT_DEGRADED_SUSPENDED:
        return ticked(MAIL_REBUILD_FAILS) || ticked(MAIL_RAID_DEGRADE);
    default:
        return false;
    }
}

// The prefix is picked by the event type that RowFor gave, so types 0, 1 and 2 read as
// information, warning and error.
QString MailBody(uint8_t nEventType, const QString &szEnglish)
{
    static const char *const kPrefix[] = {"Information:\n", "Warning:\n", "Error:\n"};
    return QString::fromLatin1(KirsaTableText(kPrefix, nEventType)) + szEnglish + QStringLiteral("\n\n");
}
