// The backup-button settings file: any content reads back without a crash, and storing a
// record into it keeps that record readable.
#include "service/BackupSettings.h"

#include "tests/fuzz/FuzzFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QString szFile = writeFuzzFile("BackupInfo.kirsa", pData, nSize);

    QString szPath;
    QString szArgument;
    for (const uint32_t nSerial : {0u, 1u, 0x4B560000u, 0xFFFFFFFFu})
        backupsettings::read(szFile, nSerial, szPath, szArgument);
    if (backupsettings::store(szFile, 0x4B560001u, QStringLiteral("/usr/bin/backup"), QStringLiteral("--now"))) {
        if (!backupsettings::read(szFile, 0x4B560001u, szPath, szArgument) ||
            szPath != QLatin1String("/usr/bin/backup") || szArgument != QLatin1String("--now"))
            std::abort();
    }
    return 0;
}
