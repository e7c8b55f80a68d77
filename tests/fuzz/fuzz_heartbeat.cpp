// The heartbeat file "Cfg.kirsa": any content is a stamp or no stamp, without a crash.
#include "service/SingleInstance.h"

#include "tests/fuzz/FuzzFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QString szFile = writeFuzzFile("Cfg.kirsa", pData, nSize);

    const QDateTime dtNow(QDate(2026, 12, 14), QTime(18, 30, 5));
    singleinstance::isHeartbeatFresh(szFile, dtNow);
    // A stamp the program wrote itself is always fresh a moment later.
    if (!singleinstance::writeHeartbeat(szFile, dtNow) || !singleinstance::isHeartbeatFresh(szFile, dtNow.addMSecs(500)))
        std::abort();
    return 0;
}
