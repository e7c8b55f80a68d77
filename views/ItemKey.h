// The six-byte key that names one item of the information tree: kind, controller, RAID
// slot, member slot, page and disk port, with 0x7F in bytes that do not apply. Keys
// travel between the pages, so every byte that indexes a table is checked here first.
#pragma once

#include "service/KirsaRaidAPIDef.h"

#include <QByteArray>

enum ItemKind : unsigned char {
    ITEM_CONTROLLER = 1,
    ITEM_RAID = 2,
    ITEM_MEMBER = 3,
    ITEM_SINGLE_DISK = 4,
    ITEM_DISK = 5,
    ITEM_SPARE = 6,
};

namespace itemkey {

inline constexpr unsigned char kNone = 0x7F;
inline constexpr int kSize = 6;

inline QByteArray make(unsigned char nKind, unsigned char nController, unsigned char nRaid = kNone,
                       unsigned char nMember = kNone, unsigned char nPage = kNone, unsigned char nPort = kNone)
{
    const char bytes[kSize] = {char(nKind), char(nController), char(nRaid), char(nMember), char(nPage), char(nPort)};
    return QByteArray(bytes, kSize);
}

inline unsigned char at(const QByteArray &key, int nIndex)
{
    return static_cast<unsigned char>(key.at(nIndex));
}

inline unsigned char kind(const QByteArray &key)
{
    return key.size() == kSize ? at(key, 0) : 0;
}

// Whether the key is six bytes of kind 1 to 6 whose controller, and where the kind uses
// them its RAID slot and disk port, lie within the tables.
inline bool isUsable(const QByteArray &key)
{
    if (key.size() != kSize)
        return false;
    const unsigned char nKind = at(key, 0);
    if (nKind < ITEM_CONTROLLER || nKind > ITEM_SPARE || at(key, 1) >= KV900_MAX_CONTROLLERS)
        return false;
    const bool bUsesRaid = nKind == ITEM_RAID || nKind == ITEM_MEMBER || nKind == ITEM_SINGLE_DISK || nKind == ITEM_SPARE;
    const bool bUsesPort = nKind >= ITEM_MEMBER;
    if (bUsesRaid && at(key, 2) >= KV900_MAX_RAIDS)
        return false;
    return !bUsesPort || at(key, 5) < KV900_MAX_PORTS;
}

} // namespace itemkey
