// kv900-emulator: serves the volumes of emulated KV900 enclosures as files rdisk0..15
// in a FUSE mount, so that the unchanged program finds them through
// KIRSA_RAW_DEVICE_PATTERN, and takes fault and state changes on a control socket.
//
//   kv900-emulator --scenario FILE --mount DIR --control SOCKET [--clock-scale X]
#include "emulator/EmulatorClock.h"
#include "emulator/Scenario.h"
#include "emulator/control/CommandTable.h"
#include "emulator/control/ControlServer.h"
#include "emulator/daemon/DaemonCommands.h"
#include "emulator/daemon/EmulatorTarget.h"
#include "emulator/daemon/FuseFrontEnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Options {
    std::string szScenario;
    std::string szMount;
    std::string szControl;
    double dClockScale = -1; // keep the scenario's
};

void _printUsage(FILE *pOut)
{
    std::fprintf(pOut,
                 "usage: kv900-emulator --scenario FILE --mount DIR --control SOCKET [--clock-scale X]\n"
                 "Serves the emulated enclosures of the scenario as DIR/rdisk0..15 and takes\n"
                 "commands on the Unix socket SOCKET (see kv900-emuctl). Stops on SIGTERM/SIGINT.\n");
}

// 0 parsed, 1 bad usage, 2 help shown.
int _parseOptions(int argc, char **argv, Options &options)
{
    for (int n = 1; n < argc; ++n) {
        const std::string szArg = argv[n];
        if (szArg == "--help" || szArg == "-h") {
            _printUsage(stdout);
            return 2;
        }
        if (n + 1 >= argc) {
            std::fprintf(stderr, "kv900-emulator: %s needs a value\n", szArg.c_str());
            return 1;
        }
        const std::string szValue = argv[++n];
        if (szArg == "--scenario") {
            options.szScenario = szValue;
        } else if (szArg == "--mount") {
            options.szMount = szValue;
        } else if (szArg == "--control") {
            options.szControl = szValue;
        } else if (szArg == "--clock-scale") {
            char *pEnd = nullptr;
            options.dClockScale = std::strtod(szValue.c_str(), &pEnd);
            if (szValue.empty() || *pEnd != '\0' || !emulator::IsClockScale(options.dClockScale)) {
                std::fprintf(stderr, "kv900-emulator: --clock-scale needs a number from %s\n",
                             emulator::ClockScaleRange().c_str());
                return 1;
            }
        } else {
            std::fprintf(stderr, "kv900-emulator: unknown option %s\n", szArg.c_str());
            return 1;
        }
    }
    if (options.szScenario.empty() || options.szMount.empty() || options.szControl.empty()) {
        _printUsage(stderr);
        return 1;
    }
    return 0;
}

// Owns the FUSE session from fuse_new to fuse_destroy, unmounting on every path.
class FuseSession {
public:
    FuseSession(kv900emu::NodeStore &store, const char *szProgram)
    {
        // auto_unmount: fusermount3 unmounts even if this process is killed outright.
        const char *const st_args[] = {szProgram, "-o", "fsname=kv900emu,subtype=kv900emu,auto_unmount"};
        fuse_args args = FUSE_ARGS_INIT(3, const_cast<char **>(st_args));
        m_pFuse = fuse_new(&args, &kv900emu::fuseOperations(), sizeof(fuse_operations), &store);
        fuse_opt_free_args(&args);
    }
    ~FuseSession()
    {
        if (m_bHandlers)
            fuse_remove_signal_handlers(fuse_get_session(m_pFuse));
        if (m_bMounted)
            fuse_unmount(m_pFuse);
        if (m_pFuse)
            fuse_destroy(m_pFuse);
    }
    FuseSession(const FuseSession &) = delete;
    FuseSession &operator=(const FuseSession &) = delete;

    bool mount(const std::string &szDir)
    {
        m_bMounted = m_pFuse && fuse_mount(m_pFuse, szDir.c_str()) == 0;
        // SIGTERM, SIGINT and SIGHUP end the loop; the destructor then unmounts.
        m_bHandlers = m_bMounted && fuse_set_signal_handlers(fuse_get_session(m_pFuse)) == 0;
        return m_bHandlers;
    }
    int loop()
    {
        fuse_loop_config *pConfig = fuse_loop_cfg_create();
        const int nResult = fuse_loop_mt(m_pFuse, pConfig);
        fuse_loop_cfg_destroy(pConfig);
        return nResult;
    }

private:
    fuse *m_pFuse = nullptr;
    bool m_bMounted = false;
    bool m_bHandlers = false;
};

} // namespace

int main(int argc, char **argv)
{
    Options options;
    const int nParsed = _parseOptions(argc, argv, options);
    if (nParsed != 0)
        return nParsed == 2 ? 0 : 1;

    std::unique_ptr<kv900emu::EmulatorTarget> target;
    try {
        target = std::make_unique<kv900emu::EmulatorTarget>(emulator::loadScenarioFile(options.szScenario),
                                                             options.dClockScale);
    } catch (const std::exception &e) {
        // The message names the file already.
        std::fprintf(stderr, "kv900-emulator: %s\n", e.what());
        return 1;
    }

    FuseSession session(*target, argv[0]);
    if (!session.mount(options.szMount)) {
        std::fprintf(stderr, "kv900-emulator: cannot mount on %s\n", options.szMount.c_str());
        return 1;
    }

    kv900emu::CommandTable commands;
    kv900emu::addEmulatorCommands(commands, *target);
    // The socket opens only once the mount is in place: a client that gets an answer can
    // use the nodes.
    kv900emu::ControlServer server(options.szControl,
                                   [&commands](const std::string &szRequest) { return commands.dispatch(szRequest); });
    std::string szError;
    if (!server.start(szError)) {
        std::fprintf(stderr, "kv900-emulator: %s\n", szError.c_str());
        return 1;
    }
    std::fprintf(stderr, "kv900-emulator: serving %s, control socket %s\n", options.szMount.c_str(),
                 options.szControl.c_str());
    const int nResult = session.loop();
    server.stop();
    // A signal ends the loop with the signal number; only a negative errno is a failure.
    return nResult < 0 ? 1 : 0;
}
