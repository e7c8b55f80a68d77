// The control commands of the emulator daemon (documented in emulator/README.md).
#pragma once

#include "emulator/control/CommandTable.h"
#include "emulator/daemon/EmulatorTarget.h"

namespace kv900emu {

// Registers every command on the table; the handlers act on target, which must
// outlive the table.
void addEmulatorCommands(CommandTable &table, EmulatorTarget &target);

} // namespace kv900emu
