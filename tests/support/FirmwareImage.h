// Builds firmware images for the tests: a header the emulated chip accepts (or one
// field spoilt on purpose) over a recognisable byte pattern.
#pragma once

#include "controller/KirsaRaidFirmware.h"
#include "controller/kv900_protocol.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace emutest {

struct FirmwareImageFields {
    uint32_t nSize = 4096;
    uint8_t nChipVersion = 33; // the emulator's default chip version
    uint8_t nInterface = 12;   // 12 + the chip's two low capability bits (default 0)
    // Written zero-padded over bytes 96..127 when set; else the pattern stays there.
    const char *szProduct = nullptr;
};

inline std::vector<uint8_t> firmwareImage(const FirmwareImageFields &fields)
{
    std::vector<uint8_t> bytes(fields.nSize);
    for (uint32_t i = 0; i < fields.nSize; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    if (fields.nSize < KV900_FW_HEADER_SIZE)
        return bytes;
    bytes[0] = KV900_FW_VENDOR_NUMBER & 0xFF;
    bytes[1] = KV900_FW_VENDOR_NUMBER >> 8;
    bytes[2] = fields.nChipVersion;
    bytes[3] = KV900_FW_FAMILY_BYTE;
    bytes[4] = fields.nInterface;
    bytes[5] = 0;
    bytes[6] = 0;
    bytes[7] = 0x8F;
    bytes[11] = 0xE0;
    bytes[14] = 0;
    bytes[15] = 0;
    for (int i = 0; i < 4; ++i)
        bytes[92 + size_t(i)] = static_cast<uint8_t>(KV900_VENDOR_PRODUCT_ID >> (8 * i));
    if (fields.szProduct) {
        std::memset(&bytes[KV900_FW_PRODUCT_OFFSET], 0, 32);
        std::memcpy(&bytes[KV900_FW_PRODUCT_OFFSET], fields.szProduct, std::min<size_t>(32, std::strlen(fields.szProduct)));
    }
    return bytes;
}

// Writes the bytes as the file szPath; false when that failed.
inline bool writeFirmwareFile(const QString &szPath, const std::vector<uint8_t> &bytes)
{
    QFile file(szPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace emutest
