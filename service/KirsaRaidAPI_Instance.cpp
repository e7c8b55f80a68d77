// The single-instance heartbeat and the backup-button settings: the service's file
// operations in the application directory.
#include "service/BackupSettings.h"
#include "service/KirsaRaidAPI.h"
#include "service/SingleInstance.h"

bool CKirsaRaidAPI::IsAPRunning(bool bWrite)
{
    const QString szHeartbeat = GetCurrentAPPath() + QStringLiteral("/Cfg.kirsa");
    if (bWrite)
        return singleinstance::writeHeartbeat(szHeartbeat, singleinstance::now());
    // The lock decides; the stamp outlives the instance that wrote it, by up to two seconds
    // after a clean quit and for good after a crash.
    switch (singleinstance::acquireInstanceLock(szHeartbeat + QStringLiteral(".lock"))) {
    case singleinstance::LockOutcome::Taken:
        return false;
    case singleinstance::LockOutcome::HeldByOther:
        return true;
    case singleinstance::LockOutcome::Unavailable:
        break;
    }
    return singleinstance::isHeartbeatFresh(szHeartbeat, singleinstance::now());
}

bool CKirsaRaidAPI::AccessButtonBackupSettings(bool bWrite, BUTTONBACKUP_SETTING *setting)
{
    KV900_CONTROLLER_INFO info;
    if (!setting || !GetControllerInfoCopy(setting->nController, &info))
        return false;
    const QString szFile = GetCurrentAPPath() + QStringLiteral("/BackupInfo.kirsa");
    const uint32_t nSerial = info.ctrlRecord.nSerial;
    if (bWrite)
        return backupsettings::store(szFile, nSerial, setting->strPath, setting->strArgument);
    return backupsettings::read(szFile, nSerial, setting->strPath, setting->strArgument);
}
