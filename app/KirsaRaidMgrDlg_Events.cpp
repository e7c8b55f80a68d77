// The main window's reaction to the state monitor: controller event batches and
// controller-change notices, and the sensor fault bits of one controller.
#include "app/KirsaRaidMgrDlg.h"

#include "app/EventReaction.h"
#include "app/ProgressMessage.h"
#include "shell/SkinButton.h"

#include <cstring>
#include <functional>

namespace {

// Carries the reactions of a batch to the window.
class WindowSink : public EventReactionSink {
public:
    using Show = std::function<void(unsigned int, uint8_t, uint8_t, uint8_t)>;
    // Keeps the three callbacks; each override only forwards to one of them, so the lambdas built
    // in slotUpdateControllerState decide what a reaction does.
    WindowSink(Show show, std::function<void(bool)> rebuild, std::function<void(bool)> close)
        : m_show(std::move(show)), m_rebuild(std::move(rebuild)), m_close(std::move(close))
    {
    }
    void showMessage(unsigned int nCode, uint8_t nController, uint8_t nRaidPort, uint8_t nPort) override
    {
        m_show(nCode, nController, nRaidPort, nPort);
    }
    // Both rebuild reactions share one callback: true for a rebuild that goes on, false for one
    // that ended.
    void rebuildGoesOn() override { m_rebuild(true); }
    void rebuildEnded() override { m_rebuild(false); }
    void closeProgress(bool bSuccess) override { m_close(bSuccess); }

private:
    Show m_show;
    std::function<void(bool)> m_rebuild;
    std::function<void(bool)> m_close;
};

} // namespace

// Takes one of three paths: no update clears every copy, a batch holding only a controller-change
// event re-reads the current controller, and any other batch goes through ReactToEventBatch.
void KirsaRaidMgrDlg::slotUpdateControllerState(bool bUpdate, const KV900_EVENTBATCH &eventsInfo,
                                                unsigned char nCount)
{
    if (!bUpdate) {
        // No controller is left: forget everything and let the pages show that.
        g_KirsaRaidAPI.SetInitState(false);
        // Both copies are zeroed so that no later batch compares against a table that no longer
        // exists.
        std::memset(controllerInfo, 0, sizeof(controllerInfo));
        std::memset(preControllerInfo, 0, sizeof(preControllerInfo));
        nControllerCount = 0;
        nPreControllerCount = 0;
        if (bRebuildAnimating) {
            UpdateRebuildingProgress(false);
            endRebuildAnimation();
        }
        muteButton->hide();
        judgeAfterRediscovery();
        emit InfoChanged();
        return;
    }

    // The old table is saved before the fresh read, so a deletion can still be named from the
    // previous copy and a creation from the new one.
    std::memcpy(preControllerInfo, controllerInfo, sizeof(controllerInfo));
    nPreControllerCount = nControllerCount;
    nControllerCount = g_KirsaRaidAPI.GetControllerTable(controllerInfo);

    // Only exactly one entry with exactly one event of this code counts; a change notice mixed
    // with other events takes the general path below.
    const bool bControllerChange = nCount == 1 && !eventsInfo.isEmpty() && eventsInfo.first().nEventCount == 1
                                   && eventsInfo.first().events[0].nCode == EV_CONTROLLER_CHANGED;
    if (bControllerChange) {
        g_KirsaRaidAPI.SetInitState(true);
        unsigned char nController = 0;
        unsigned char nRaidPort = 0xFF;
        g_KirsaRaidAPI.SetCurrentControllerInfo(&nController, &nRaidPort);
        // Controller 0 is current now: the buzzer button follows its capabilities.
        updateMuteButton();
        judgeAfterRediscovery();
        emit InfoChanged();
        // A port not below KV900_MAX_RAIDS after the call leaves the animation and status label as
        // they were; otherwise they follow that RAID's state on controller 0.
        if (nRaidPort < KV900_MAX_RAIDS) {
            if (controllerInfo[0].ctrlRecord.raidPort[nRaidPort].nState == KV900_RAID_STATE_REBUILDING) {
                startRebuildAnimation();
                UpdateRebuildingProgress(true);
            } else {
                UpdateRebuildingProgress(false);
                endRebuildAnimation();
            }
        }
        emit CurrentControllerUnplugged(ControllerChangeKey(nRaidPort));
        return;
    }

    WindowSink sink(
        [this](unsigned int nCode, uint8_t nController, uint8_t nRaidPort, uint8_t nPort) {
            // A creation or deletion already shown from the controller's record keeps its
            // one log line and mail.
            if ((nCode == EV_RAID_CREATED || nCode == EV_RAID_DELETED) && nController < KV900_MAX_CONTROLLERS
                && nRaidPort < KV900_MAX_RAIDS) {
                // A created RAID exists only in the fresh copy and a deleted one only in the
                // previous copy, so each is looked up where it still is.
                const KV900_CONTROLLER_INFO *copy = nCode == EV_RAID_CREATED ? controllerInfo : preControllerInfo;
                // take removes the match, so one change already shown suppresses exactly one
                // event; a repeat is shown again.
                if (loggedChanges.take(nCode, copy[nController].ctrlRecord.raidPort[nRaidPort]))
                    return;
            }
            ShowMessageBox(nCode, nController, nRaidPort, nPort);
        },
        [this](bool bGoesOn) {
            if (bGoesOn) {
                startRebuildAnimation();
                UpdateRebuildingProgress(true);
            } else {
                UpdateRebuildingProgress(false);
                endRebuildAnimation();
            }
        },
        [this](bool bSuccess) { emit closeProgressMessage(bSuccess); });
    // The kept request and current selection are read now; the progress window counts as open only
    // if it exists and is visible.
    EventBatchContext context{controllerInfo,
                              preControllerInfo,
                              PendingRequest{nPendingRequest, pendingVolume, pendingDeleteInfo},
                              g_KirsaRaidAPI.GetCurrentController(),
                              g_KirsaRaidAPI.GetCurrentRaidPort(),
                              progressWnd && progressWnd->isVisible()};
    ReactToEventBatch(eventsInfo, nCount, context, sink);
    emit InfoChanged();
}

void KirsaRaidMgrDlg::slotShowSystemInfoFault(unsigned char nController, unsigned char nSystemInfoFault)
{
    HW_MONITOR_INFO monitor{};
    // Nothing is shown unless the monitor copy is read and bValid equals 1.
    if (!g_KirsaRaidAPI.GetSystemInfoCopy(nController, &monitor) || monitor.bValid != 1)
        return;
    // Each event from SensorFaultEvents is shown with its argument in the RAID port slot and port
    // 0.
    for (const SensorFaultEvent &event : SensorFaultEvents(nSystemInfoFault))
        ShowMessageBox(event.nCode, nController, event.nArgument, 0);
    emit EventLogChanged();
    // Every fault refreshes the event log page, but the system information page only for the
    // current controller.
    if (nController == g_KirsaRaidAPI.GetCurrentController())
        emit SystemInfoDataChanged();
}
