// Client side of the control socket: sends one request line and waits for its reply.
#pragma once

#include <optional>
#include <string>

namespace kv900emu {

// Sends szRequest (one line, no newline) to the socket and returns the reply line.
// On a connection or protocol failure returns nothing and sets szError.
std::optional<std::string> sendControlRequest(const std::string &szSocketPath,
                                              const std::string &szRequest,
                                              std::string &szError);

// True when a reply line reports success.
bool isOkReply(const std::string &szReply);

} // namespace kv900emu
