/*
 * Keeps a bounded queue of RAID creations and deletions already shown, keyed by event code and the
 * raw name and serial bytes, so that their later event is recognised once and dropped.
 */
#include "app/LoggedChanges.h"

#include <algorithm>
#include <cstring>

void LoggedChanges::add(unsigned int nCode, const RAID_PORT &raid)
{
    Entry entry{nCode, {}, {}};
    std::memcpy(entry.szName, raid.szName, sizeof(entry.szName));
    std::memcpy(entry.szSerial, raid.szSerial, sizeof(entry.szSerial));
    m_entries.push_back(entry);
    // Past kLimit the oldest entry goes first.
    if (m_entries.size() > kLimit)
        m_entries.pop_front();
}

bool LoggedChanges::take(unsigned int nCode, const RAID_PORT &raid)
{
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        // The whole fixed-size arrays are compared byte for byte, so bytes after a terminator
        // count too.
        return e.nCode == nCode && std::memcmp(e.szName, raid.szName, sizeof(e.szName)) == 0
               && std::memcmp(e.szSerial, raid.szSerial, sizeof(e.szSerial)) == 0;
    });
    if (entry == m_entries.end())
        return false;
    m_entries.erase(entry);
    return true;
}
