// A stand-in for the application's start: exits 1 when another instance runs; otherwise
// prints "RUNNING" and lives until its standard input closes. Mode "beat" also writes the
// heartbeat once, "quiet" relies on the lock alone.
#include "service/KirsaRaidAPI.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    g_KirsaRaidAPI.SetCurrentAPPath(QString::fromLocal8Bit(argv[1]) +
                                    QStringLiteral("/KirsaRaidSetup.app/Contents/MacOS"));
    if (g_KirsaRaidAPI.IsAPRunning(false))
        return 1;
    if (qstrcmp(argv[2], "beat") == 0 && !g_KirsaRaidAPI.IsAPRunning(true))
        return 3;
    std::fputs("RUNNING\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
