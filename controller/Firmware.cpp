/* Firmware update: header checks against the chip, then erase, program and verify of
 * each flash bank through SPI transactions, with progress for the firmware page. */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidInternal.h"
#include "controller/KirsaRaidOpsInternal.h"

namespace {

// Each bank gets up to this many full erase, program and verify passes; flashBank pauses
// kRetryPauseMs (2000 ms) before every pass after the first.
constexpr int kTries = 5;
constexpr uint32_t kRetryPauseMs = 2000;
// These are the pauses between busy polls, in ms: erase polls every 200 ms, and each programmed
// chunk every 100 ms.
constexpr uint32_t kErasePollMs = 200;
constexpr uint32_t kProgramPollMs = 100;
constexpr int kPollLimit = 1000;
// Returned when the load index register cannot be read; FirmwareUpdate treats any value above 1 as
// an unknown running bank.
constexpr uint8_t kNoLoadIndex = 127;

/* Read by the progress worker while the update runs. */
std::atomic<uint32_t> st_updatePercentage{0};

// Value-initialisation zeroes every field the caller does not set, such as length, address, prefix
// and data.
SPI_TRANSACTION transaction(uint8_t controlA, uint8_t controlB, uint8_t opcode, uint8_t bank) {
    SPI_TRANSACTION t{};
    t.nControlA = controlA;
    t.nControlB = controlB;
    t.nOpcode = opcode;
    t.nBank = bank;
    return t;
}

// With the prefix set, the write-enable opcode travels in the same transaction ahead of the
// program or erase opcode.
void withWriteEnable(SPI_TRANSACTION &t) {
    t.bPrefix = 1;
    t.nPrefixOpcode = KV900_SPI_WRITE_ENABLE;
}

/* One update: the device, the image and the progress of all banks. */
class FlashJob {
public:
    // The total counts each image byte twice per bank, once when written and once when verified.
    // For 2 banks of size S it is 4S.
    FlashJob(platform::RawDevice *dev, int nSector, uint32_t size, const uint8_t *image, uint32_t nBanks)
        : m_dev(dev), m_nSector(nSector), m_nSize(size), m_image(image), m_nTotal(uint64_t{nBanks} * size * 2) {}

    /* Up to five tries of one bank; the progress restarts with each try from where the
     * earlier banks left it. */
    int flashBank(uint8_t bank, uint32_t bankIndex) {
        int code = KV900_FW_OK;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            if (attempt > 0) _Wait(kRetryPauseMs);
            // Progress is reset to the start of this bank on every try, so a retry never pushes it
            // past 100. For bank index 1 of 2 it starts at 2S of 4S, which is 50%.
            m_nDone = uint64_t{bankIndex} * m_nSize * 2;
            publish();
            code = tryOnce(bank);
            if (code == KV900_FW_OK) return code;
        }
        return code;
    }

private:
    // Integer percent of done over total. For example, 3S of 4S publishes 75.
    void publish() { st_updatePercentage.store(static_cast<uint32_t>(m_nDone * 100 / m_nTotal)); }

    void advance(uint32_t length) {
        m_nDone += length;
        publish();
    }

    /* Reads the status until the busy bit clears: 0, or failCode after the poll limit,
     * or the status-read failure. The first read's failure counts as "not busy". */
    int waitReady(uint8_t bank, uint32_t pauseMs, int failCode, bool pauseFirst) {
        if (pauseFirst) _Wait(pauseMs);
        uint8_t status = 0;
        _FlashReadStatus(m_dev, bank, m_nSector, g_SeqId, &status);
        // polls is checked before each pause, so a bank still busy after 1000 pauses returns
        // failCode.
        for (int polls = 0; status & KV900_SPI_STATUS_BUSY; ++polls) {
            if (polls == kPollLimit) return failCode;
            _Wait(pauseMs);
            if (!_FlashReadStatus(m_dev, bank, m_nSector, g_SeqId, &status)) return KV900_FW_STATUS_FAILED;
        }
        return KV900_FW_OK;
    }

    int tryOnce(uint8_t bank) {
        if (!_FlashErase(m_dev, bank, m_nSector, g_SeqId)) return KV900_FW_ERASE_FAILED;
        // Erase is polled at once with no first pause. A failed first status read leaves status 0,
        // which ends the wait as ready.
        int code = waitReady(bank, kErasePollMs, KV900_FW_ERASE_FAILED, false);
        if (code != KV900_FW_OK) return code;

        for (uint32_t address = 0; address < m_nSize; address += KV900_FLASH_CHUNK) {
            // Every chunk is KV900_FLASH_CHUNK bytes except the last, which is what remains of
            // m_nSize.
            const uint16_t length = static_cast<uint16_t>(std::min(KV900_FLASH_CHUNK, m_nSize - address));
            if (!_FlashWriteData(m_dev, bank, m_nSector, g_SeqId, length, address, m_image + address))
                return KV900_FW_WRITE_FAILED;
            // After each chunk is programmed, the wait pauses first and then polls. Progress
            // advances only once the chunk is no longer busy.
            code = waitReady(bank, kProgramPollMs, KV900_FW_WRITE_FAILED, true);
            if (code != KV900_FW_OK) return code;
            advance(length);
        }

        uint8_t readBack[KV900_FLASH_CHUNK];
        // The verify pass reads every chunk back and compares it with the image. Any mismatch ends
        // this try with KV900_FW_VERIFY_FAILED, and flashBank then retries the whole bank.
        for (uint32_t address = 0; address < m_nSize; address += KV900_FLASH_CHUNK) {
            const uint16_t length = static_cast<uint16_t>(std::min(KV900_FLASH_CHUNK, m_nSize - address));
            if (!_FlashReadData(m_dev, bank, m_nSector, g_SeqId, length, address, readBack))
                return KV900_FW_READ_FAILED;
            if (std::memcmp(readBack, m_image + address, length) != 0) return KV900_FW_VERIFY_FAILED;
            advance(length);
        }
        return KV900_FW_OK;
    }

    platform::RawDevice *m_dev;
    int m_nSector;
    uint32_t m_nSize;
    const uint8_t *m_image;
    uint64_t m_nTotal;
    uint64_t m_nDone = 0;
};

/* The chip information, unlocking the chip again when it does not answer. */
int readChipInfoUnlocking(uint8_t nController, platform::RawDevice *dev, int *nSector,
                          uint8_t chipInfo[KV900_CHIPINFO_SIZE]) {
    // On success, the sector that answered, which may be chosen afresh by unlocking, is stored in
    // g_LockSector so later commands use it.
    if (!_GetChipInfoUnlocking(dev, nSector, chipInfo, "FirmwareUpdate: pread() failed!!\n"))
        return KV900_FW_NO_CONTROLLER;
    g_LockSector[nController].nSector = static_cast<uint32_t>(*nSector);
    return KV900_FW_OK;
}

// The checks run in order, and the first mismatch decides the error code.
int checkHeaderAgainstChip(const uint8_t *image, const uint8_t chipInfo[KV900_CHIPINFO_SIZE]) {
    if (image[2] != chipInfo[0]) return KV900_FW_BAD_CHIP_VERSION;
    if (image[4] != 12 + (chipInfo[4] & 3)) return KV900_FW_BAD_IC_TYPE;
    if (_GetLe32(image + 92) != g_VendorID) return KV900_FW_BAD_PRODUCT_ID;
    if (image[5] != 0 || image[6] != 0 || image[7] != 0x8F || image[11] != 0xE0) return KV900_FW_BAD_INTERFACE;
    if (_GetLe16(image + 14) != 0) return KV900_FW_BAD_FORMAT;
    return KV900_FW_OK;
}

} // namespace

extern "C" {

int _SentSpiConfig(platform::RawDevice *dev, int nSector, uint32_t tag, SPI_TRANSACTION *t, uint8_t code) {
    // The command is the two bytes 4 and code followed by the raw transaction. The reply's leading
    // bytes are copied back over the transaction, so callers read results from t.data.
    uint8_t cmd[2 + sizeof(SPI_TRANSACTION)] = {4, code};
    std::memcpy(cmd + 2, t, sizeof *t);
    uint8_t reply[KV900_BLOCK_SIZE] = {};
    // Any nonzero result from _InvokeCommand counts as failure, and the transaction is then left
    // as sent.
    if (_InvokeCommand(dev, nSector, tag, cmd, sizeof cmd, reply, sizeof reply) != 0) return 0;
    std::memcpy(t, reply, sizeof *t);
    return 1;
}

int _FlashReadData(platform::RawDevice *dev, uint8_t bank, int nSector, uint32_t tag, uint16_t length,
                   uint32_t address, uint8_t *out) {
    // Requests longer than KV900_SPI_MAX_READ are shortened, and only that many bytes are copied
    // to out.
    length = std::min<uint16_t>(length, KV900_SPI_MAX_READ);
    SPI_TRANSACTION t = transaction(0x33, 0xE9, KV900_SPI_READ, bank);
    t.nLength = length;
    t.nAddress = address;
    if (!_SentSpiConfig(dev, nSector, tag, &t, 1)) return 0;
    std::memcpy(out, t.data, length);
    return 1;
}

int _FlashReadStatus(platform::RawDevice *dev, uint8_t bank, int nSector, uint32_t tag, uint8_t *status) {
    SPI_TRANSACTION t = transaction(0x31, 0x08, KV900_SPI_READ_STATUS, bank);
    t.nLength = 1;
    const int ok = _SentSpiConfig(dev, nSector, tag, &t, 1);
    *status = ok ? t.data[0] : 0;
    return ok;
}

int _FlashWriteData(platform::RawDevice *dev, uint8_t bank, int nSector, uint32_t tag, uint16_t length,
                    uint32_t address, const uint8_t *data) {
    // Data beyond KV900_SPI_MAX_PROGRAM is not sent in this transaction.
    length = std::min<uint16_t>(length, KV900_SPI_MAX_PROGRAM);
    SPI_TRANSACTION t = transaction(0x33, 0xE5, KV900_SPI_PAGE_PROGRAM, bank);
    withWriteEnable(t);
    t.nLength = length;
    t.nAddress = address;
    std::memcpy(t.data, data, length);
    return _SentSpiConfig(dev, nSector, tag, &t, 1);
}

int _FlashErase(platform::RawDevice *dev, uint8_t bank, int nSector, uint32_t tag) {
    // The erase carries no address or length and covers the whole bank selected by bank.
    SPI_TRANSACTION t = transaction(0x31, 0x00, KV900_SPI_CHIP_ERASE, bank);
    withWriteEnable(t);
    return _SentSpiConfig(dev, nSector, tag, &t, 1);
}

uint8_t _GetFlashLoadIndex(uint8_t, platform::RawDevice *dev, int nSector) {
    uint8_t value = 0;
    if (!_AccessChipCmd(dev, nSector, g_SeqId, 0, KV900_REG_FLASH_LOAD_INDEX, &value)) return kNoLoadIndex;
    return value;
}

int FirmwareUpdate(uint8_t nController, uint8_t mode, uint32_t size, uint8_t *image) {
    if (nController >= KV900_MAX_CONTROLLERS) return KV900_FW_NO_CONTROLLER;
    // Progress is cleared before any validation, so a rejected image reports 0.
    st_updatePercentage.store(0);
    /* The header needs 512 bytes, and an image larger than a bank cannot be written. */
    if (!image || size < KV900_FW_HEADER_SIZE || size > KV900_FLASH_BANK_SIZE) return KV900_FW_BAD_FORMAT;
    // The vendor number and family byte are checked before the controller is reached, so a foreign
    // image never touches the device.
    if (_GetLe16(image) != KV900_FW_VENDOR_NUMBER || image[3] != KV900_FW_FAMILY_BYTE) return KV900_FW_BAD_HEADER_ID;

    const int result = _ReachController(nController, [&](platform::RawDevice *dev, int nSector) {
        uint8_t chipInfo[KV900_CHIPINFO_SIZE] = {};
        int code = readChipInfoUnlocking(nController, dev, &nSector, chipInfo);
        if (code != KV900_FW_OK) return code;
        code = checkHeaderAgainstChip(image, chipInfo);
        if (code != KV900_FW_OK) return code;
        // The chip's serial is written into the caller's image buffer, so the flashed and verified
        // image carries this chip's serial.
        std::memcpy(image + KV900_FW_SERIAL_OFFSET, chipInfo + KV900_CHIPINFO_SERIAL, 4);

        uint8_t banks[2];
        uint32_t nBanks;
        // Mode 1 writes bank 0 only. Mode 2 writes both banks, and any other mode is rejected
        // before anything is erased.
        if (mode == 1) {
            banks[0] = 0;
            nBanks = 1;
        } else if (mode == 2) {
            /* The idle bank goes first so that a failure leaves the running firmware. An
             * unknown running bank gives no safe order. */
            const uint8_t running = _GetFlashLoadIndex(nController, dev, nSector);
            if (running > 1) return static_cast<int>(KV900_FW_NO_CONTROLLER);
            // For example, running bank 0 gives the order {1, 0}, and running bank 1 gives {0, 1}.
            banks[0] = static_cast<uint8_t>(1 - running);
            banks[1] = running;
            nBanks = 2;
        } else {
            return static_cast<int>(KV900_FW_BAD_MODE);
        }

        // One job spans all banks, so progress runs continuously from 0 to 100 across them. The
        // first failing bank stops the update.
        FlashJob job(dev, nSector, size, image, nBanks);
        for (uint32_t i = 0; i < nBanks; ++i) {
            code = job.flashBank(banks[i], i);
            if (code != KV900_FW_OK) return code;
        }
        return static_cast<int>(KV900_FW_OK);
    });
    // A negative result from _ReachController is reported as no controller. Any other result is
    // the code returned by the lambda.
    return result < 0 ? KV900_FW_NO_CONTROLLER : result;
}

int FirmwareUpdatePercentage(uint8_t nController) {
    // One shared percentage serves every valid controller index. An out-of-range index reads 0.
    if (nController >= KV900_MAX_CONTROLLERS) return 0;
    return static_cast<int>(st_updatePercentage.load());
}

void ResetFirmwareUpdatePercentage(void) { st_updatePercentage.store(0); }

int IsFirmwareInfoMatched(const FIRMWARE_INFO *info, const uint8_t *image) {
    if (!info || !image) return 0;
    // Only the product field is compared. A null argument gives 0, not a match.
    return std::memcmp(info->szProduct, image + KV900_FW_PRODUCT_OFFSET, sizeof info->szProduct) == 0 ? 1 : 0;
}

} // extern "C"
