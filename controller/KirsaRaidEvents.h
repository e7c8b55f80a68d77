/* Notifications and event detection: the monitor polls each controller for pending
 * notification bits and, when something changed, turns the difference between the
 * controller's previous and fresh records into event records. */
#ifndef KIRSARAIDEVENTS_H
#define KIRSARAIDEVENTS_H

#include "KirsaRaid.h"
#include "KirsaRaidDevice.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Notification kinds reported in NOTIFICATION_GROUP::nGroup. */
#define KV900_NOTIFY_MISC 3        /* only the chip's misc bit was pending; nothing to fetch */
#define KV900_NOTIFY_CHANGES 4     /* disk or RAID changes to analyse */
#define KV900_NOTIFY_DISK_ERRORS 5 /* changes plus disk errors */

/* At most this many events come out of one analysis. */
#define KV900_MAX_EVENTS 10

/* Event codes produced by ControllerEvent. Code 0 may appear in a batch and is ignored
 * by every reader. */
enum {
    EV_NONE = 0,
    EV_MEMBER_IN_NORMAL = 3,
    EV_REBUILD_DONE = 4,
    EV_MEMBER_IN_BROKEN = 5,
    EV_MEMBER_OUT_BROKEN = 6,
    EV_MEMBER_OUT_BROKEN_SUSPENDED = 7,
    EV_MEMBER_IN_DEGRADED = 8,
    EV_MEMBER_OUT_DEGRADED = 9,
    EV_MEMBER_OUT_DEGRADED_SUSPENDED = 10,
    EV_MEMBER_IN_REBUILDING = 11,
    EV_MEMBER_OUT_REBUILDING = 12,
    EV_REBUILD_PROGRESS = 13,
    EV_MEMBER_IN_BACKUP = 14,
    EV_REBUILD_PRIORITY_CHANGED = 15,
    EV_STANDBY_TIMER_CHANGED = 16,
    EV_DISK_PLUGGED = 17,
    EV_DISK_UNPLUGGED = 18,
    EV_DISK_ERROR = 19,
    EV_RAID_PAGE_CHANGED = 20,
    EV_RAID_CREATED = 21,
    EV_RAID_DELETED = 22
};

#pragma pack(push, 1)

typedef struct NOTIFICATION_GROUP {
    uint8_t nGroup;          /* KV900_NOTIFY_* */
    uint8_t nDiskErrorPorts; /* bits 0..4: ports that report disk errors */
} NOTIFICATION_GROUP;

typedef struct EVENT_TYPE {
    int32_t nCode;       /* EV_* */
    uint8_t nController; /* controller index */
    uint8_t nRaid;       /* RAID slot; page bits for codes 17, 20, 21, 22 */
    uint8_t nPort;       /* disk port; 0 for RAID-only events */
} EVENT_TYPE;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(NOTIFICATION_GROUP) == 2, "NOTIFICATION_GROUP is 2 bytes");
static_assert(sizeof(EVENT_TYPE) == 7, "EVENT_TYPE is 7 bytes");
#endif

/* Reads and clears the controller's pending notification bits and refreshes its
 * hardware-monitor reading. 1 when notifications were pending (and are now cleared),
 * 0 when none were pending or on failure (records then untouched). */
int GetNotificationFlag(uint8_t nController, NOTIFICATION_GROUP *group, HW_MONITOR_INFO *hwMonitor);

/* Reads the controller afresh and compares it with the library's previous record of
 * the same chip. Writes up to KV900_MAX_EVENTS events and their count; `previous`
 * receives the previous record as it stood before the call. Returns the number of
 * events, 0 (nothing written) when no previous record carries the chip id, 255 when the
 * controller cannot be read. */
uint8_t ControllerEvent(uint8_t nController, CONTROLLER *previous, const NOTIFICATION_GROUP *group,
                        EVENT_TYPE events[KV900_MAX_EVENTS], uint8_t *eventCount);

#ifdef __cplusplus
}
#endif

#endif
