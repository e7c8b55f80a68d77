/*
 * Splits a request line into words, looks up the first word in a name-sorted map and checks the
 * argument count before calling the handler with the remaining words. The CommandArgs helpers each
 * parse one word and throw CommandError with a readable reason. dispatch catches that and any
 * other std::exception and turns each into an "error ..." reply, and it wraps a handler's text as
 * "ok" or "ok <text>".
 */
#include "emulator/control/CommandTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kv900emu {

std::vector<std::string> splitWords(const std::string &szLine)
{
    std::vector<std::string> words;
    std::string szWord;
    for (const char c : szLine) {
        // Only space, tab and carriage return separate words; runs of them give no empty words,
        // and a newline stays inside a word.
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!szWord.empty())
                words.push_back(std::move(szWord));
            szWord.clear();
        } else {
            szWord += c;
        }
    }
    if (!szWord.empty())
        words.push_back(std::move(szWord));
    return words;
}

const std::string &CommandArgs::word(size_t nIndex) const
{
    // The message counts arguments from 1, so index 0 reports "missing argument 1".
    if (nIndex >= m_args.size())
        throw CommandError("missing argument " + std::to_string(nIndex + 1));
    return m_args[nIndex];
}

uint64_t CommandArgs::number(size_t nIndex, uint64_t nMin, uint64_t nMax, const char *szWhat) const
{
    const std::string &szWord = word(nIndex);
    // A 0x prefix needs at least one digit after it; a bare "0x" is checked as decimal, fails on
    // the 'x' and is rejected.
    const bool bHex = szWord.size() > 2 && szWord[0] == '0' && (szWord[1] == 'x' || szWord[1] == 'X');
    const std::string szDigits = bHex ? szWord.substr(2) : szWord;
    // strtoull accepts signs and spaces; a control value must be plain digits.
    const bool bAllDigits = !szDigits.empty() &&
        szDigits.find_first_not_of(bHex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos;
    // errno is cleared so that ERANGE reflects only this call: "18446744073709551616" overflows
    // and gets the same "must be a number" error.
    errno = 0;
    const unsigned long long nValue = bAllDigits ? std::strtoull(szDigits.c_str(), nullptr, bHex ? 16 : 10) : 0;
    if (!bAllDigits || errno == ERANGE)
        throw CommandError(std::string(szWhat) + " must be a number, not \"" + szWord + "\"");
    // The range message quotes the word as typed, so "0x20" stays in hex while the bounds print in
    // decimal.
    if (nValue < nMin || nValue > nMax)
        throw CommandError(std::string(szWhat) + " " + szWord + " is out of range " +
                           std::to_string(nMin) + ".." + std::to_string(nMax));
    return nValue;
}

double CommandArgs::real(size_t nIndex, double dMin, double dMax, const char *szWhat) const
{
    const std::string &szWord = word(nIndex);
    char *pEnd = nullptr;
    errno = 0;
    const double dValue = std::strtod(szWord.c_str(), &pEnd);
    // strtod must consume the whole word, so "1.5x" fails; unlike number, signs and exponents such
    // as "-2e3" pass, and infinity or NaN fail the isfinite test.
    if (szWord.empty() || *pEnd != '\0' || errno == ERANGE || !std::isfinite(dValue))
        throw CommandError(std::string(szWhat) + " must be a number, not \"" + szWord + "\"");
    if (dValue < dMin || dValue > dMax)
        throw CommandError(std::string(szWhat) + " " + szWord + " is out of range");
    return dValue;
}

size_t CommandArgs::choice(size_t nIndex, const std::vector<std::string> &choices, const char *szWhat) const
{
    const std::string &szWord = word(nIndex);
    for (size_t n = 0; n < choices.size(); ++n) {
        if (choices[n] == szWord)
            return n;
    }
    std::string szList;
    for (const std::string &szChoice : choices)
        szList += (szList.empty() ? "" : "|") + szChoice;
    // The list joins the choices with '|', for example "switch must be one of off|on|0|1, not
    // \"yes\"".
    throw CommandError(std::string(szWhat) + " must be one of " + szList + ", not \"" + szWord + "\"");
}

bool CommandArgs::onOff(size_t nIndex) const
{
    if (nIndex >= m_args.size())
        return true;
    // Parity of the list index gives the value: "off" (0) and "0" (2) are even and mean false,
    // "on" (1) and "1" (3) are odd and mean true.
    return choice(nIndex, {"off", "on", "0", "1"}, "switch") % 2 == 1;
}

void CommandTable::add(const std::string &szName, const std::string &szUsage, size_t nMinArgs,
                       size_t nMaxArgs, Handler handler)
{
    // Registering a name again replaces the earlier entry.
    m_commands[szName] = Entry{szUsage, nMinArgs, nMaxArgs, std::move(handler)};
}

std::string CommandTable::dispatch(const std::string &szRequest) const
{
    std::vector<std::string> words = splitWords(szRequest);
    if (words.empty())
        return "error empty request";
    const auto it = m_commands.find(words[0]);
    if (it == m_commands.end())
        return "error unknown command \"" + words[0] + "\"";
    const Entry &entry = it->second;
    // Dropping the command name makes index 0 of CommandArgs the first argument, which the count
    // check below relies on.
    words.erase(words.begin());
    // A wrong argument count is answered with the usage line and never reaches the handler.
    if (words.size() < entry.nMinArgs || words.size() > entry.nMaxArgs)
        return "error usage: " + it->first + (entry.szUsage.empty() ? "" : " " + entry.szUsage);
    try {
        const std::string szText = entry.handler(CommandArgs(std::move(words)));
        // An empty handler result becomes a bare "ok", which isOkReply also accepts.
        return szText.empty() ? "ok" : "ok " + szText;
    } catch (const CommandError &e) {
        return std::string("error ") + e.what();
    } catch (const std::exception &e) {
        // A fault in one command must not take the daemon and its mount down.
        return std::string("error internal: ") + e.what();
    }
}

std::vector<std::string> CommandTable::usages() const
{
    std::vector<std::string> lines;
    // std::map iterates in key order, which gives the name-sorted list.
    for (const auto &[szName, entry] : m_commands)
        lines.push_back(entry.szUsage.empty() ? szName : szName + " " + entry.szUsage);
    return lines;
}

} // namespace kv900emu
