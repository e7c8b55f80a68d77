// kv900-emuctl: sends one command to a running emulator and prints its reply.
// Exit status 0 when the emulator answered "ok", 1 otherwise.
#include "emulator/control/ControlClient.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void _printUsage(FILE *pOut)
{
    std::fprintf(pOut,
                 "usage: kv900-emuctl --control SOCKET COMMAND [ARG...]\n"
                 "Sends COMMAND to the emulator listening on SOCKET and prints its reply.\n"
                 "\"kv900-emuctl --control SOCKET help\" lists the commands, one a line.\n");
}

// The reply lists the commands on one line, separated by "; ": one a line reads better.
void _printHelp(const std::string &szReply)
{
    // Skips the three-character "ok " prefix; a bare "ok" leaves an empty list and prints nothing.
    std::string szList = szReply.size() > 3 ? szReply.substr(3) : std::string();
    for (size_t nStart = 0; nStart < szList.size();) {
        size_t nEnd = szList.find("; ", nStart);
        if (nEnd == std::string::npos)
            nEnd = szList.size();
        std::printf("%s\n", szList.substr(nStart, nEnd - nStart).c_str());
        // Adding 2 steps over the "; " separator; after the last item nStart goes past the end and
        // the loop stops.
        nStart = nEnd + 2;
    }
}

// Damaged host data must not pass unseen in a status reply of one long line.
void _warnOfLedger(const std::string &szReply)
{
    // The false argument makes parse return a discarded value instead of throwing, so a reply that
    // is not JSON fails the object test and the function prints nothing.
    const nlohmann::json status = nlohmann::json::parse(szReply.size() > 3 ? szReply.substr(3) : std::string(),
                                                        nullptr, false);
    if (!status.is_object() || !status.contains("ledger") || !status["ledger"].is_object())
        return;
    const nlohmann::json &ledger = status["ledger"];
    const auto itCount = ledger.find("violations");
    // Only a positive unsigned count warns; a missing, negative or zero count stays silent.
    if (itCount == ledger.end() || !itCount->is_number_unsigned() || itCount->get<uint64_t>() == 0)
        return;
    const uint64_t nViolations = itCount->get<uint64_t>();
    const auto itFirst = ledger.find("first");
    // When "first" is absent or not a string, the warning ends with an empty text.
    const std::string szFirst = itFirst != ledger.end() && itFirst->is_string() ? itFirst->get<std::string>() : "";
    std::fprintf(stderr, "kv900-emuctl: the emulated enclosures saw host data damaged: %llu ledger violation%s, the first: %s\n",
                 static_cast<unsigned long long>(nViolations), nViolations == 1 ? "" : "s", szFirst.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    std::string szSocket;
    // nFirst is the index of the command word in argv, 3 for "--control PATH" and 2 for
    // "--control=PATH".
    int nFirst = 1;
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        _printUsage(stdout);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--control") == 0) {
        szSocket = argv[2];
        nFirst = 3;
    } else if (argc >= 2 && std::strncmp(argv[1], "--control=", 10) == 0) {
        // The path starts after the 10 characters of "--control=".
        szSocket = argv[1] + 10;
        nFirst = 2;
    }
    // A missing option, an empty path such as a bare "--control=", or no command word is a usage
    // error with exit status 1.
    if (szSocket.empty() || nFirst >= argc) {
        _printUsage(stderr);
        return 1;
    }
    std::string szRequest;
    for (int n = nFirst; n < argc; ++n) {
        // A line break would smuggle a second command into the request.
        if (std::strpbrk(argv[n], "\r\n") != nullptr) {
            std::fprintf(stderr, "kv900-emuctl: argument %d contains a line break\n", n - nFirst + 1);
            return 1;
        }
        // Joins the command and its arguments with single spaces into one request line.
        szRequest += (n > nFirst ? " " : "") + std::string(argv[n]);
    }
    std::string szError;
    const auto reply = kv900emu::sendControlRequest(szSocket, szRequest, szError);
    if (!reply) {
        std::fprintf(stderr, "kv900-emuctl: %s\n", szError.c_str());
        return 1;
    }
    const bool bOk = kv900emu::isOkReply(*reply);
    // The help list is split into lines only on success; an error reply is printed as it came.
    if (bOk && std::strcmp(argv[nFirst], "help") == 0)
        _printHelp(*reply);
    else
        std::printf("%s\n", reply->c_str());
    // The ledger warning goes to stderr after the reply and does not change the exit status.
    if (bOk && std::strcmp(argv[nFirst], "status") == 0)
        _warnOfLedger(*reply);
    return bOk ? 0 : 1;
}
