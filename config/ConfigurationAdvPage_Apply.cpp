// Apply on the advanced page: the checks, the confirmation, the creation or deletion
// request and the hand-off to the worker. Nothing is sent when a refresh came while the
// confirmation was open: the request was built from data that is no longer current.
#include "config/ConfigurationAdvPage.h"

#include "config/RaidRequest.h"
#include "shell/UserPrompt.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <memory>

namespace {

// The title that every prompt and confirmation on this page carries, taken from the shared text
// table.
QString PageTitle()
{
    return KirsaTableTr("CKirsaRaidAPI", st_szCommonText, 13);
}

} // namespace

// Every warning on this page goes through userprompt::show with the page title. Callers pass only
// the text, and optionally an icon other than the default warning.
void ConfigurationAdvPage::Warn(const QString &szText, QMessageBox::Icon icon)
{
    userprompt::show(this, {icon, PageTitle(), szText});
}

// A click while a confirmation is still open is ignored without a message, so two confirmations
// never stack. A click while the worker is busy only warns. With neither mode radio checked,
// nothing happens.
void ConfigurationAdvPage::slotConfigureRaid()
{
    if (handOff.isAsking())
        return;
    if (handOff.isBusy()) {
        Warn(KirsaTableTr("CKirsaRaidAPI", st_szPageMsgText, 0));
        return;
    }
    if (deleteRaidRadio->isChecked())
        ApplyDeletion();
    else if (createRaidRadio->isChecked())
        ApplyCreation();
}

void ConfigurationAdvPage::ApplyCreation()
{
    // A planned RAID with no members is dropped silently. The level checks below need the count.
    // For example, RAID 10 accepts 4 or 6 members but refuses 2 or 5.
    const int nMembers = newRaidVolume.nMemberCount;
    if (nMembers == 0)
        return;
    if (newRaidVolume.nLevel == KV900_LEVEL_RAID1 && nMembers > 2) {
        Warn(tr("Too many disks are selected for building RAID 1. Please exactly select 2 disks for building RAID 1."),
             QMessageBox::Information);
        return;
    }
    if (newRaidVolume.nLevel == KV900_LEVEL_RAID10 && (nMembers < 4 || nMembers % 2 != 0)) {
        Warn(tr("Please choose at least 4 disks for Raid 10 and the number of the disks should be a multiple of "
                "two."),
             QMessageBox::Information);
        return;
    }
    const bool bPassword = passwordGroupBox->isEnabled() && passwordGroupBox->isChecked();
    if (bPassword && passwordEdit->text().isEmpty()) {
        Warn(tr("Please enter the password for this newly created RAID before doing the RAID configuration."));
        return;
    }
    // An impossible request is refused here, before anything is asked or sent.
    const QString szWhy = raidrequest::CheckCreateRequest(g_KirsaRaidAPI, CurrentInfo(), newRaidVolume);
    if (!szWhy.isEmpty()) {
        Warn(szWhy);
        return;
    }
    // toLatin1 gives one byte per character, so the limit checked next is 8 characters. With the
    // password box off, the password stays empty.
    const QByteArray password = bPassword ? passwordEdit->text().toLatin1() : QByteArray();
    if (password.size() > 8) {
        Warn(KirsaTableTr("CKirsaRaidAPI", st_szPageMsgText, 5));
        return;
    }
    RAID_VOLUME volumes[KV900_MAX_VOLUMES];
    raidrequest::BuildCreateRequest(newRaidVolume, password, volumes);
    // The callback captures a copy of only the first built volume, so it stays valid after this
    // method returns. It is mutable so that &first is a non-const pointer. Creation goes out as
    // one volume with type 3.
    handOff.confirm(PageTitle(),
                    tr("Specifying a RAID configuration will result in the volumes on the specified disks being "
                       "deleted and the data will be lost.\nDo you want to continue it?"),
                    [this, first = volumes[0]]() mutable { HandOff(&first, 1, 3, nullptr, nullptr); });
}

void ConfigurationAdvPage::ApplyDeletion()
{
    if (nDeleteRaids == 0) {
        Warn(tr("No RAID is selected for removal."));
        return;
    }
    bool bHasPassword = false;
    uchar common[8] = {};
    // When the API refuses this set of RAIDs, nothing further is shown here. Otherwise it reports
    // whether a password guards them and fills in the common one.
    if (!g_KirsaRaidAPI.IsSupportDeleteAllRaid(&CurrentInfo(), deleteRaids, nDeleteRaids, &bHasPassword, common))
        return;
    if (bHasPassword) {
        if (passwordEdit->text().isEmpty()) {
            Warn(KirsaTableTr("CKirsaRaidAPI", st_szPageMsgText, 3));
            return;
        }
        if (!DeletionPasswordMatches(common)) {
            Warn(KirsaTableTr("CKirsaRaidAPI", st_szPageMsgText, 4));
            return;
        }
    }
    // The request is shared so that the copyable callback keeps the volumes, the info and the
    // listed slots alive until the confirmation answers.
    auto request = std::make_shared<DeletionRequest>();
    QString szWhy;
    request->n = raidrequest::BuildDeleteRequest(CurrentInfo().ctrlRecord, deleteRaids, nDeleteRaids, request->volumes,
                                                 &request->info, request->listed, &szWhy);
    // A negative count means the request could not be built, and szWhy holds the reason.
    if (request->n < 0) {
        Warn(szWhy);
        return;
    }
    // Every ticked RAID must have disks to delete it from; one left out would never be
    // reported as deleted, yet the rest of the request would count as the whole.
    for (int k = 0; k < nDeleteRaids; ++k) {
        // For example, with slots 2 and 5 ticked and only slot 2 listed, RAID 5's name is shown
        // and nothing is sent.
        if (std::find(request->listed, request->listed + request->n, deleteRaids[k]) == request->listed + request->n) {
            QString szName;
            g_KirsaRaidAPI.GetReverseString(
                reinterpret_cast<const uchar *>(CurrentInfo().ctrlRecord.raidPort[deleteRaids[k]].szName), szName, 41);
            Warn(tr("RAID \"%1\" has no disk left that holds it, so it cannot be deleted here.").arg(szName));
            return;
        }
    }
    handOff.confirm(PageTitle(),
                    tr("Deleteing RAID will result in the specified volumes being deleted and the data will be "
                       "lost.\nDo you want to continue it?"),
                    [this, request]() { HandOff(request->volumes, request->n, 4, &request->info, request->listed); });
}

// The order matters: the target is announced first, then the progress message, then the worker
// starts. RefreshUI comes last and sees the hand-off as busy. For a deletion, the slot list has n
// entries. A creation passes no slot list and a count of 0.
void ConfigurationAdvPage::HandOff(RAID_VOLUME *volumes, int n, uchar nType, RAID_DELETEINFO *deleteInfo,
                                   const int *deleteSlots)
{
    emit configureTarget(raidrequest::MakeRequestTarget(CurrentInfo().ctrlRecord, volumes, n));
    emit showProgressMessage(deleteInfo ? nullptr : volumes, deleteInfo ? n : -1, deleteInfo);
    handOff.start(nController, volumes, n, nType, CurrentInfo(), deleteSlots, deleteSlots ? n : 0);
    RefreshUI();
}

// The configure type is not used here. A success emits nothing, because the controller's own event
// ends the wait.
void ConfigurationAdvPage::slotUpdateFinish(bool bSuccess, unsigned char)
{
    // A command that failed changed nothing: no controller event will end the wait.
    if (!bSuccess)
        emit configureFailed();
}
