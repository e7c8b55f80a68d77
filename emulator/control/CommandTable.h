// Parses control requests ("name arg arg ...") and runs the registered command.
// Every failure comes back as "error <reason>", never as an exception.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv900emu {

// Thrown by argument helpers and handlers; the table turns it into an "error" reply.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandArgs {
public:
    explicit CommandArgs(std::vector<std::string> args) : m_args(std::move(args)) {}

    size_t size() const { return m_args.size(); }
    const std::string &word(size_t nIndex) const;
    // Unsigned decimal (or 0x hex) number in [nMin, nMax].
    uint64_t number(size_t nIndex, uint64_t nMin, uint64_t nMax, const char *szWhat) const;
    double real(size_t nIndex, double dMin, double dMax, const char *szWhat) const;
    // One of the given words; returns its position in the list.
    size_t choice(size_t nIndex, const std::vector<std::string> &choices, const char *szWhat) const;
    // "on"/"off" (also "1"/"0"); absent means on.
    bool onOff(size_t nIndex) const;

private:
    std::vector<std::string> m_args;
};

class CommandTable {
public:
    // Returns the text after "ok" (may be empty); throws CommandError on failure.
    using Handler = std::function<std::string(const CommandArgs &args)>;

    void add(const std::string &szName, const std::string &szUsage, size_t nMinArgs,
             size_t nMaxArgs, Handler handler);
    // Runs one request line and returns the reply line.
    std::string dispatch(const std::string &szRequest) const;
    // "name usage" of every command, sorted by name.
    std::vector<std::string> usages() const;

private:
    struct Entry {
        std::string szUsage;
        size_t nMinArgs;
        size_t nMaxArgs;
        Handler handler;
    };
    std::map<std::string, Entry> m_commands;
};

std::vector<std::string> splitWords(const std::string &szLine);

} // namespace kv900emu
