// What the main window makes of the state monitor's reports, kept apart from the window
// so that it can be checked on plain records: the walk over a batch of controller events
// (rebuild animation, per-event messages, whether a kept RAID creation or deletion was
// carried out), the sensor fault events, and the record that one shown event becomes.
#pragma once

#include "config/RaidDeleteInfo.h"
#include "service/KirsaRaidAPIDef.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

// The window operations a batch of controller events calls, in the order it calls them.
class EventReactionSink {
public:
    virtual ~EventReactionSink() = default;
    // One event for the user: message window, log line and mail.
    virtual void showMessage(unsigned int nCode, uint8_t nController, uint8_t nRaidPort, uint8_t nPort) = 0;
    // The current RAID began or goes on rebuilding: rebuild animation and status text.
    virtual void rebuildGoesOn() = 0;
    // The current RAID stopped rebuilding: status text cleared, normal animation back.
    virtual void rebuildEnded() = 0;
    // The kept configuration request is judged: carried out (true) or failed (false).
    virtual void closeProgress(bool bSuccess) = 0;
};

// The kept configuration request of the main window.
struct PendingRequest {
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kCreation = 1;
    static constexpr uint8_t kDeletion = 2;

    uint8_t &nKind;
    RAID_VOLUME &volume;
    RAID_DELETEINFO &deleteInfo;
};

// The walk over one batch of controller events (not the controller-change notice).
// `current` is the window's fresh copy of the cache; `previous` its copy from before,
// whose controller records are replaced by the batch's snapshots as the walk meets them.
// nCurController and nCurRaidPort are the service's current selection. The verdict on
// the kept request is given only while the progress window is visible.
struct EventBatchContext {
    const KV900_CONTROLLER_INFO *current;  // KV900_MAX_CONTROLLERS entries
    KV900_CONTROLLER_INFO *previous;       // KV900_MAX_CONTROLLERS entries
    PendingRequest pending;
    uint8_t nCurController;
    uint8_t nCurRaidPort;
    bool bProgressVisible;
};
void ReactToEventBatch(const QList<KV900_EVENTINFO> &batch, unsigned int nCount, EventBatchContext &context,
                       EventReactionSink &sink);

// The item key that a controller-change notice selects: the RAID item of the chosen RAID
// slot, or the controller item when the slot is not 0 to 4.
QByteArray ControllerChangeKey(uint8_t nRaidPort);

// A creation match of RAID slot nRaid of `controller` for the disk at nPort against the
// kept request: sets the member mark of the matching member and clears bVerdict when the
// new RAID is not in a good state. Returns whether a member matched.
bool MatchCreatedMember(const CONTROLLER &controller, const RAID_VOLUME &request, uint8_t nRaid, uint8_t nPort,
                        bool memberMarks[KV900_MAX_MEMBERS], bool &bVerdict);

// Marks, in every RAID of the request, the member whose disk (model and serial) is
// `disk` and whose area lies on a page named by nPageBits. Returns how many it marked.
int MarkDeletedMember(RAID_DELETEINFO &request, const SATA_PORT &disk, uint8_t nPageBits);

// The slot of the RAID that carries this name and serial in `controller`; -1 when none does.
int RaidSlotNamed(const CONTROLLER &controller, const char *szName, const char *szSerial);

// The RAID slot that the vanished page (0 or 1) of a disk belonged to, read from the
// controller as it was: a spare page is found by its RAID's name and serial (0xFF when no
// RAID carries them), any other page names its slot itself.
uint8_t DeletedPageRaidSlot(const CONTROLLER &previous, uint8_t nPort, int nPage);

// The sensor events of one fault byte: (code, RAID argument) for voltage, fan and
// temperature, in this order; the voltage event carries the whole byte.
struct SensorFaultEvent {
    unsigned int nCode;
    uint8_t nArgument;
};
QList<SensorFaultEvent> SensorFaultEvents(uint8_t nFault);

// The faulty rails of a voltage event: each rail whose bit is both present and named by
// the fault byte, e.g. "3.300V [+3.3V] ,12.000V [+12V]".
QString FaultyRailsText(const HW_MONITOR_INFO &monitor, uint8_t nFault);

// One event as it is shown, logged and mailed.
struct EventMessage {
    EVENTLOG_DATA record;
    int nMailFlag = -1; // index into MAILINFO::eventFlag
};
// Fills the record of one event from the window's two copies and the controller's sensor
// record. False for a code that is neither shown, logged nor mailed, and for a controller
// index outside the table. The event time is left to the caller.
bool BuildEventMessage(unsigned int nCode, uint8_t nController, uint8_t nRaidPort, uint8_t nPort,
                       const KV900_CONTROLLER_INFO *current, const KV900_CONTROLLER_INFO *previous,
                       const HW_MONITOR_INFO &monitor, EventMessage &message);

// Whether the event is mailed under these flags: its own row, or a row that also covers
// it (a member lost from a broken RAID under "RAID in broken mode", a suspended rebuild
// under "Rebuilding process fails", a member lost from a degraded RAID under "RAID in
// degrade mode"). Each event is mailed once, whichever of its rows are ticked.
bool IsEventMailed(const EventMessage &message, const int32_t eventFlag[MAIL_EVENT_COUNT]);

// The mail text of one event: the type's prefix, the English text and a blank line.
QString MailBody(uint8_t nEventType, const QString &szEnglish);
