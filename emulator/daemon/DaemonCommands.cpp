/*
 * Defines the daemon's control commands and registers them on a CommandTable. Each registered
 * lambda holds a pointer to the EmulatorTarget and passes the parsed CommandArgs to a helper,
 * which resolves the enclosure, node, port or slot and checks ranges through args.number,
 * args.real and args.choice. Bad input and refusals from the emulator become CommandError
 * exceptions, with _checked turning a non-empty reason string into one. Commands that only change
 * state return an empty string. status and ledger return JSON dumped on a single line with
 * non-ASCII escaped, and clock-step returns the new clock reading.
 */
#include "emulator/daemon/DaemonCommands.h"

#include "emulator/EmulatorClock.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace kv900emu {

namespace {

using emulator::Enclosure;

// Upper bound for a numeric fault count; it also keeps the later cast to int exact.
constexpr uint64_t kMaxFaultCount = 1000000;

// Fault counts: a number fails that many operations, "on" (or nothing) fails until
// cleared, "off" clears.
int _faultCount(const CommandArgs &args, size_t nIndex)
{
    // Results: -1 when the word is missing or "on", meaning fail until cleared; 0 for "off";
    // otherwise the given count between 1 and kMaxFaultCount. For example, "... corrupt 3" yields
    // 3.
    if (nIndex >= args.size() || args.word(nIndex) == "on")
        return -1;
    if (args.word(nIndex) == "off")
        return 0;
    return static_cast<int>(args.number(nIndex, 1, kMaxFaultCount, "count"));
}

// The enclosure calls return an empty string on success and a reason on refusal. The reason
// becomes the command's error; success yields an empty reply.
std::string _checked(const std::string &szReason)
{
    if (!szReason.empty())
        throw CommandError(szReason);
    return std::string();
}

// The first argument is looked up by findEnclosure, as a name or as a one- or two-digit index.
int _enclosureIndex(EmulatorTarget &target, const CommandArgs &args)
{
    const int nIndex = target.findEnclosure(args.word(0));
    if (nIndex < 0)
        throw CommandError("no enclosure \"" + args.word(0) + "\"");
    return nIndex;
}

Enclosure &_enclosure(EmulatorTarget &target, const CommandArgs &args)
{
    return target.enclosure(_enclosureIndex(target, args));
}

int _port(const CommandArgs &args, size_t nIndex)
{
    // Accepts port numbers from 0 to kPorts - 1.
    return static_cast<int>(args.number(nIndex, 0, emulator::kPorts - 1, "port"));
}

int _slot(const CommandArgs &args, size_t nIndex)
{
    // Accepts RAID slot numbers from 0 to kRaidSlots - 1.
    return static_cast<int>(args.number(nIndex, 0, emulator::kRaidSlots - 1, "RAID slot"));
}

// Puts the disk last pulled from the port back, or a blank disk of the given model,
// serial and capacity (in 1/32 GB) in its place.
std::string _insertDisk(EmulatorTarget &target, const CommandArgs &args)
{
    Enclosure &enclosure = _enclosure(target, args);
    const int nPort = _port(args, 1);
    // Two arguments (ENC PORT) mean reinserting the pulled disk. Five describe a new disk. Three
    // or four are rejected, since model, serial and capacity come only together.
    if (args.size() == 2)
        return _checked(enclosure.insertDisk(nPort));
    if (args.size() != 5)
        throw CommandError("a disk of its own needs MODEL, SERIAL and CAPACITY");
    emulator::DiskState disk;
    disk.szModel = args.word(2);
    disk.szSerial = args.word(3);
    if (disk.szModel.size() > 40 || disk.szSerial.size() > 20)
        throw CommandError("a model has at most 40 characters, a serial at most 20");
    // The capacity must be at least 1 and at most 0xFFFFFFFF, so the cast to uint32_t loses
    // nothing.
    disk.nCapacity = static_cast<uint32_t>(args.number(4, 1, 0xFFFFFFFFull, "capacity"));
    return _checked(enclosure.insertDisk(nPort, disk));
}

// FNV-1a (64 bits) of a flash bank in hexadecimal: enough to tell contents apart.
std::string _fnv1a64Hex(const std::vector<uint8_t> &bytes)
{
    // The standard 64-bit FNV-1a offset basis and prime. Each byte is XORed in before the
    // multiply, which is the "1a" order.
    uint64_t nHash = 0xcbf29ce484222325ull;
    for (const uint8_t b : bytes) {
        nHash ^= b;
        nHash *= 0x100000001b3ull;
    }
    char szHex[17];
    // %016llx pads to 16 hex digits, so the buffer holds 16 characters plus the NUL.
    std::snprintf(szHex, sizeof szHex, "%016llx", static_cast<unsigned long long>(nHash));
    return szHex;
}

// What a ledger holds: how many violations, and the first of them ("" when none).
nlohmann::json _ledgerSummary(const std::vector<std::string> &violations)
{
    return {{"violations", violations.size()}, {"first", violations.empty() ? std::string() : violations.front()}};
}

nlohmann::json _enclosureDetail(Enclosure &enclosure)
{
    // Disks are listed for every port. RAIDs appear only for slots that are in use, and each keeps
    // its slot number so gaps stay visible.
    const emulator::ChipState chip = enclosure.state();
    nlohmann::json disks = nlohmann::json::array();
    for (int nPort = 0; nPort < emulator::kPorts; ++nPort) {
        const emulator::DiskState &disk = chip.disks[static_cast<size_t>(nPort)];
        disks.push_back({{"port", nPort}, {"state", disk.nState}, {"model", disk.szModel},
                         {"serial", disk.szSerial}, {"errorBits", disk.nErrorBits}});
    }
    nlohmann::json raids = nlohmann::json::array();
    for (int nSlot = 0; nSlot < emulator::kRaidSlots; ++nSlot) {
        const emulator::RaidState &raid = chip.raids[static_cast<size_t>(nSlot)];
        if (!raid.used())
            continue;
        raids.push_back({{"slot", nSlot}, {"type", raid.nType}, {"name", raid.szName},
                         {"state", raid.nState}, {"level", raid.nLevel},
                         {"members", raid.nMemberCount}, {"rebuildMember", raid.nRebuildMember},
                         {"rebuilt", raid.nRebuilt}});
    }
    nlohmann::json commands = nlohmann::json::object();
    // Each key pair becomes a "first,second" string, because JSON object keys must be strings. For
    // example, key (1, 7) becomes "1,7".
    for (const auto &[key, nCount] : enclosure.commandCounts())
        commands[std::to_string(key.first) + "," + std::to_string(key.second)] = nCount;
    nlohmann::json flash = nlohmann::json::array();
    // One hash per flash bank, for as many banks as the firmware state reports.
    for (int nBank = 0; nBank < chip.firmware.nFlashBanks; ++nBank)
        flash.push_back(_fnv1a64Hex(enclosure.flashBank(nBank)));
    const emulator::SensorState &sensors = chip.sensors;
    return {{"name", enclosure.name()},
            {"plugged", enclosure.plugged()},
            {"chipId", chip.nChipId},
            {"serial", chip.nSerial},
            {"disks", disks},
            {"raids", raids},
            {"sensors",
             {{"temperature", sensors.nTemperature}, {"fanRpm", sensors.nFanRpm},
              {"volt3_3", sensors.nVolt3_3}, {"volt5", sensors.nVolt5}, {"volt12", sensors.nVolt12},
              {"alarms", sensors.nAlarms}}},
            {"buzzerSounding", chip.bBuzzerSounding},
            {"commands", commands},
            {"flash", flash},
            {"ledger", _ledgerSummary(enclosure.ledgerViolations())}};
}

std::string _status(EmulatorTarget &target, const CommandArgs &args)
{
    // With one argument, the reply is the full detail of that enclosure. With none, it is the
    // overview built below.
    if (args.size() == 1) {
        // Sanitised for one line: names come from the scenario and may hold anything.
        return _enclosureDetail(_enclosure(target, args)).dump(-1, ' ', true,
                                                               nlohmann::json::error_handler_t::replace);
    }
    nlohmann::json enclosures = nlohmann::json::array();
    nlohmann::json plainDisks = nlohmann::json::array();
    // One list of node numbers per enclosure, indexed by NodeRef::nOwner.
    std::vector<std::vector<int>> enclosureNodes(static_cast<size_t>(target.enclosureCount()));
    nlohmann::json present = nlohmann::json::array();
    // Walks all kNodeCount node numbers. Enclosure volumes are grouped under their owner, and
    // plain disks are listed with their index. The "nodes" list holds the numbers that present()
    // reports as available right now, so volumes of an unplugged enclosure are left out.
    for (int nNode = 0; nNode < kNodeCount; ++nNode) {
        const EmulatorTarget::NodeRef ref = target.node(nNode);
        if (ref.kind == EmulatorTarget::NodeRef::EnclosureVolume)
            enclosureNodes[static_cast<size_t>(ref.nOwner)].push_back(nNode);
        else if (ref.kind == EmulatorTarget::NodeRef::PlainDisk)
            plainDisks.push_back({{"index", ref.nOwner}, {"node", nNode}});
        if (target.present(nNode))
            present.push_back(nNode);
    }
    // Enclosure by enclosure, so the first violation overall is the first of the first
    // enclosure that has any.
    std::vector<std::string> allViolations;
    for (int n = 0; n < target.enclosureCount(); ++n) {
        Enclosure &enclosure = target.enclosure(n);
        const std::vector<std::string> violations = enclosure.ledgerViolations();
        allViolations.insert(allViolations.end(), violations.begin(), violations.end());
        enclosures.push_back({{"index", n}, {"name", enclosure.name()}, {"plugged", enclosure.plugged()},
                              {"nodes", enclosureNodes[static_cast<size_t>(n)]},
                              {"ledger", _ledgerSummary(violations)}});
    }
    const nlohmann::json status = {
        {"clockUs", target.clock().now().count()},
        {"clockScale", target.clock().scale()},
        {"enclosures", enclosures},
        {"plainDisks", plainDisks},
        {"nodes", present},
        {"ledger", _ledgerSummary(allViolations)}};
    return status.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Every violation of every enclosure; with "clear" they are forgotten as well.
std::string _ledger(EmulatorTarget &target, const CommandArgs &args)
{
    // With no argument the ledger is only read. "clear" is the only word args.choice offers, so
    // any other word is left for it to reject.
    const bool bClear = args.size() == 1 && args.choice(0, {"clear"}, "ledger action") == 0;
    nlohmann::json violations = nlohmann::json::array();
    for (int n = 0; n < target.enclosureCount(); ++n) {
        Enclosure &enclosure = target.enclosure(n);
        for (const std::string &szViolation :
             bClear ? enclosure.takeLedgerViolations() : enclosure.ledgerViolations())
            violations.push_back(szViolation);
    }
    return violations.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string _nodeFault(EmulatorTarget &target, const CommandArgs &args)
{
    const int nNode = static_cast<int>(args.number(0, 0, kNodeCount - 1, "node"));
    // The choice index is cast to IoFault, so the order of open, read and write must match that
    // enum.
    const auto fault = static_cast<emulator::IoFault>(args.choice(1, {"open", "read", "write"}, "operation"));
    const int nCount = _faultCount(args, 2);
    const EmulatorTarget::NodeRef ref = target.node(nNode);
    // Plain disks have no refusal path, so they always succeed. An unmapped node number falls
    // through to the error below.
    switch (ref.kind) {
    case EmulatorTarget::NodeRef::EnclosureVolume:
        return _checked(target.enclosure(ref.nOwner).setVolumeFault(ref.nVolume, fault, nCount));
    case EmulatorTarget::NodeRef::PlainDisk:
        target.plainDisk(ref.nOwner).setFault(fault, nCount);
        return std::string();
    case EmulatorTarget::NodeRef::None:
        break;
    }
    throw CommandError("node " + std::to_string(nNode) + " is not in the scenario");
}

std::string _replyFault(EmulatorTarget &target, const CommandArgs &args)
{
    Enclosure &enclosure = _enclosure(target, args);
    const auto fault = static_cast<emulator::ReplyFault>(
        args.choice(1, {"withhold", "corrupt", "wrong-tag", "error-status"}, "reply fault"));
    const int nCount = _faultCount(args, 2);
    uint8_t nGroup = 0;
    uint8_t nCode = 0;
    // The group and code come after the count, so they need five arguments. With exactly four, a
    // lone group would be ambiguous and is refused. Without them, both stay 0.
    if (args.size() == 5) {
        nGroup = static_cast<uint8_t>(args.number(3, 1, 4, "group"));
        nCode = static_cast<uint8_t>(args.number(4, 1, 255, "code"));
    } else if (args.size() == 4) {
        throw CommandError("give both group and code, or neither");
    }
    enclosure.injectReplyFault(fault, nCount, nGroup, nCode);
    return std::string();
}

std::string _smart(EmulatorTarget &target, const CommandArgs &args)
{
    Enclosure &enclosure = _enclosure(target, args);
    emulator::SmartEntry entry;
    // The attribute id must be 1 or above; the three byte values may be 0..255.
    entry.nId = static_cast<uint8_t>(args.number(2, 1, 255, "attribute id"));
    entry.nCurrent = static_cast<uint8_t>(args.number(3, 0, 255, "current value"));
    entry.nWorst = static_cast<uint8_t>(args.number(4, 0, 255, "worst value"));
    entry.nThreshold = static_cast<uint8_t>(args.number(5, 0, 255, "threshold"));
    // The raw value is limited to 48 bits, at most 2^48 - 1.
    entry.nRaw = args.number(6, 0, (uint64_t(1) << 48) - 1, "raw value");
    // Flags are optional and stay at the SmartEntry default when left out.
    if (args.size() > 7)
        entry.nFlags = static_cast<uint16_t>(args.number(7, 0, 0xFFFF, "flags"));
    return _checked(enclosure.setSmartAttribute(_port(args, 1), entry));
}

std::string _rail(EmulatorTarget &target, const CommandArgs &args)
{
    Enclosure &enclosure = _enclosure(target, args);
    // Indexed by the choice below, so this order must match "3.3", "5", "12".
    static const emulator::Rail st_rails[] = {emulator::Rail::Volt3_3, emulator::Rail::Volt5, emulator::Rail::Volt12};
    const size_t nRail = args.choice(1, {"3.3", "5", "12"}, "rail");
    enclosure.setRail(st_rails[nRail], static_cast<uint32_t>(args.number(2, 0, 65535, "millivolts")));
    return std::string();
}

std::string _flashFault(EmulatorTarget &target, const CommandArgs &args)
{
    Enclosure &enclosure = _enclosure(target, args);
    // Same order as emulator::FlashFault.
    const auto fault = static_cast<emulator::FlashFault>(
        args.choice(1, {"erase", "program", "read", "verify", "status", "busy"}, "flash fault"));
    enclosure.injectFlashFault(fault, _faultCount(args, 2));
    return std::string();
}

std::string _clockStep(EmulatorTarget &target, const CommandArgs &args)
{
    const double dSeconds = args.real(0, 0.0, 1e7, "seconds");
    // Seconds are rounded to whole microseconds. For example, 1.5 becomes 1500000 us, and
    // 0.0000004 becomes 0.
    target.clock().advance(std::chrono::microseconds(static_cast<int64_t>(std::llround(dSeconds * 1e6))));
    // Rebuilds and flash work catch up at once, not only at the next host access.
    for (int n = 0; n < target.enclosureCount(); ++n)
        target.enclosure(n).tick();
    return "clockUs=" + std::to_string(target.clock().now().count());
}

} // namespace

void addEmulatorCommands(CommandTable &table, EmulatorTarget &target)
{
    // The lambdas keep plain pointers, so the target and the table must both outlive every call to
    // a handler.
    EmulatorTarget *const pTarget = &target;
    const CommandTable *const pTable = &table;
    using Args = const CommandArgs &;

    // Joins every usage line with "; " and no leading separator, because the help reply must stay
    // on one line.
    table.add("help", "", 0, 0, [pTable](Args) {
        std::string szText;
        for (const std::string &szUsage : pTable->usages())
            szText += (szText.empty() ? "" : "; ") + szUsage;
        return szText;
    });
    // The two numbers after the usage text match the least and most argument counts the usage
    // allows. For example, status takes no ENC or one.
    table.add("status", "[ENC]", 0, 1, [pTarget](Args args) { return _status(*pTarget, args); });
    table.add("ledger", "[clear]", 0, 1, [pTarget](Args args) { return _ledger(*pTarget, args); });

    table.add("plug", "ENC", 1, 1, [pTarget](Args args) {
        pTarget->setPlugged(_enclosureIndex(*pTarget, args), true);
        return std::string();
    });
    table.add("unplug", "ENC", 1, 1, [pTarget](Args args) {
        pTarget->setPlugged(_enclosureIndex(*pTarget, args), false);
        return std::string();
    });
    table.add("node-fault", "NODE open|read|write [COUNT|on|off]", 2, 3,
              [pTarget](Args args) { return _nodeFault(*pTarget, args); });
    table.add("reply-fault", "ENC withhold|corrupt|wrong-tag|error-status [COUNT|on|off] [GROUP CODE]", 2, 5,
              [pTarget](Args args) { return _replyFault(*pTarget, args); });
    table.add("flash-fault", "ENC erase|program|read|verify|status|busy [COUNT|on|off]", 2, 3,
              [pTarget](Args args) { return _flashFault(*pTarget, args); });
    table.add("clear-faults", "ENC", 1, 1, [pTarget](Args args) {
        _enclosure(*pTarget, args).clearFaults();
        return std::string();
    });

    table.add("pull-disk", "ENC PORT", 2, 2,
              [pTarget](Args args) { return _checked(_enclosure(*pTarget, args).pullDisk(_port(args, 1))); });
    table.add("insert-disk", "ENC PORT [MODEL SERIAL CAPACITY]", 2, 5,
              [pTarget](Args args) { return _insertDisk(*pTarget, args); });
    table.add("fail-disk", "ENC PORT", 2, 2,
              [pTarget](Args args) { return _checked(_enclosure(*pTarget, args).failDisk(_port(args, 1))); });
    table.add("disk-errors", "ENC PORT BITS", 3, 3, [pTarget](Args args) {
        // The error bits are limited to 14 bits, 0..0x3FFF.
        const auto nBits = static_cast<uint16_t>(args.number(2, 0, 0x3FFF, "error bits"));
        return _checked(_enclosure(*pTarget, args).setDiskErrors(_port(args, 1), nBits));
    });
    table.add("smart", "ENC PORT ID CURRENT WORST THRESHOLD RAW [FLAGS]", 7, 8,
              [pTarget](Args args) { return _smart(*pTarget, args); });

    table.add("degrade-raid", "ENC SLOT", 2, 2,
              [pTarget](Args args) { return _checked(_enclosure(*pTarget, args).degradeRaid(_slot(args, 1))); });
    table.add("break-raid", "ENC SLOT", 2, 2,
              [pTarget](Args args) { return _checked(_enclosure(*pTarget, args).breakRaid(_slot(args, 1))); });
    table.add("rebuild", "ENC SLOT [PORT]", 2, 3, [pTarget](Args args) {
        // Without a port the enclosure receives -1.
        const int nPort = args.size() > 2 ? _port(args, 2) : -1;
        return _checked(_enclosure(*pTarget, args).startRebuild(_slot(args, 1), nPort));
    });

    table.add("temperature", "ENC CELSIUS", 2, 2, [pTarget](Args args) {
        _enclosure(*pTarget, args).setTemperature(static_cast<uint8_t>(args.number(1, 0, 255, "temperature")));
        return std::string();
    });
    table.add("fan", "ENC RPM", 2, 2, [pTarget](Args args) {
        _enclosure(*pTarget, args).setFanRpm(static_cast<uint32_t>(args.number(1, 0, 65535, "fan speed")));
        return std::string();
    });
    table.add("rail", "ENC 3.3|5|12 MILLIVOLTS", 3, 3, [pTarget](Args args) { return _rail(*pTarget, args); });
    table.add("alarms", "ENC BITS", 2, 2, [pTarget](Args args) {
        // Only the three lowest alarm bits may be set, giving values 0..7.
        _enclosure(*pTarget, args).setAlarms(static_cast<uint8_t>(args.number(1, 0, 7, "alarm bits")));
        return std::string();
    });
    table.add("buzzer", "ENC on|off", 2, 2, [pTarget](Args args) {
        _enclosure(*pTarget, args).setBuzzerSounding(args.onOff(1));
        return std::string();
    });

    table.add("clock-step", "SECONDS", 1, 1, [pTarget](Args args) { return _clockStep(*pTarget, args); });
    table.add("clock-scale", "FACTOR", 1, 1, [pTarget](Args args) {
        // Zero is an accepted scale; the upper bound is emulator::kMaxClockScale.
        pTarget->clock().setScale(args.real(0, 0.0, emulator::kMaxClockScale, "clock scale"));
        return std::string();
    });
}

} // namespace kv900emu
