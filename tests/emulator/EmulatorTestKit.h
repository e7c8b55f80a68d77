// Small helpers for the emulated-chip tests: sector I/O on an attached node, the unlock
// sequence and command blocks built by the controller library itself.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controller/KirsaRaidInternal.h"
#include "emulator/ChipReplies.h"
#include "emulator/Volume.h"
#include "platform/RawDisk.h"

namespace emutest {

using emulator::Sector;

inline std::string loadScenario(const char *szName)
{
    QFile file(QString::fromUtf8(qgetenv("RAIDWARDEN_SOURCE_DIR")) + "/emulator/scenarios/" + szName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

inline Sector readSector(platform::RawDevice &dev, uint64_t nLba)
{
    Sector s{};
    if (dev.readAt(s.data(), s.size(), nLba * 512) != 512)
        s.fill(0xEE);
    return s;
}

inline bool writeSector(platform::RawDevice &dev, uint64_t nLba, const Sector &s)
{
    return dev.writeAt(s.data(), s.size(), nLba * 512) == 512;
}

inline Sector handshake(int nStep)
{
    Sector s{};
    _BuildHandshakeBlock(nStep, s.data());
    return s;
}

inline void unlock(platform::RawDevice &dev, uint64_t nLba)
{
    for (int nStep : {2, 3, 0, 1})
        writeSector(dev, nLba, handshake(nStep));
}

// Scrambled command block for a descriptor (group, code, parameters...).
inline Sector command(uint32_t nTag, const std::vector<uint8_t> &descriptor)
{
    Sector s{};
    _CrcInit();
    SetVendorID(KV900_VENDOR_PRODUCT_ID);
    _BuildCmdData(nTag, s.data(), 512, descriptor.data(), static_cast<int>(descriptor.size()), 0);
    return s;
}

inline Sector descramble(const Sector &s)
{
    Sector out{};
    _Scrambling(s.data(), out.data(), 512);
    return out;
}

// Re-scrambles a plain block after fixing its CRC, so that only the intended field is wrong.
inline Sector rescramble(Sector plain, bool bFixCrc)
{
    if (bFixCrc) {
        _CrcInit();
        emulator::putLe32(plain.data() + 508, _CrcFast(plain.data(), 127));
    }
    Sector out{};
    _Scrambling(plain.data(), out.data(), 512);
    return out;
}

// Writes a command and reads the plain reply back from the same sector.
inline Sector exchange(platform::RawDevice &dev, uint64_t nLba, uint32_t nTag, const std::vector<uint8_t> &descriptor)
{
    writeSector(dev, nLba, command(nTag, descriptor));
    return descramble(readSector(dev, nLba));
}

} // namespace emutest
