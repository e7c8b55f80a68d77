/* Firmware update over the chip's SPI flash transactions. */
#ifndef KIRSARAIDFIRMWARE_H
#define KIRSARAIDFIRMWARE_H

#include "KirsaRaid.h"
#include "KirsaRaidDevice.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Image header. The vendor number (bytes 0-1) and family byte (byte 3) are fixed for
 * the KV900 family. */
#define KV900_FW_VENDOR_NUMBER 0x4B56u
#define KV900_FW_FAMILY_BYTE 0x90u
#define KV900_FW_HEADER_SIZE 512u
#define KV900_FW_SERIAL_OFFSET 248u
#define KV900_FW_PRODUCT_OFFSET 96u
/* Largest image one flash bank takes. */
#define KV900_FLASH_BANK_SIZE (128u * 1024u)
/* Flash programming and read-back chunk. */
#define KV900_FLASH_CHUNK 256u

/* Result codes of FirmwareUpdate. */
enum {
    KV900_FW_OK = 0,
    KV900_FW_BAD_HEADER_ID = 1,     /* vendor number or family byte */
    KV900_FW_BAD_PRODUCT_ID = 2,    /* vendor/product identifier */
    KV900_FW_BAD_CHIP_VERSION = 3,
    KV900_FW_BAD_FORMAT = 4,        /* format word, or an image size no bank can take */
    KV900_FW_BAD_INTERFACE = 8,     /* marks at bytes 5..7 and 11 */
    KV900_FW_NO_CONTROLLER = 9,
    KV900_FW_ERASE_FAILED = 10,
    KV900_FW_READ_FAILED = 11,
    KV900_FW_WRITE_FAILED = 12,
    KV900_FW_BAD_IC_TYPE = 13,
    KV900_FW_VERIFY_FAILED = 14,
    KV900_FW_BAD_MODE = 15,
    KV900_FW_STATUS_FAILED = 16
};

#pragma pack(push, 1)

/* Parameter area of the SPI flash transaction command; the reply comes back over it. */
typedef struct SPI_TRANSACTION {
    uint8_t nControlA;
    uint8_t nControlB;
    uint8_t nOpcode;
    uint8_t nBank;
    uint8_t bPrefix;
    uint8_t nReserved1;
    uint8_t nPrefixOpcode;
    uint8_t reserved2[3];
    uint16_t nLength;
    uint32_t nAddress;
    uint8_t data[464];
} SPI_TRANSACTION;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(SPI_TRANSACTION) == 480, "SPI_TRANSACTION is 480 bytes");
#endif

/* SPI opcodes and control bytes. */
#define KV900_SPI_READ 0x03u
#define KV900_SPI_READ_STATUS 0x05u
#define KV900_SPI_PAGE_PROGRAM 0x02u
#define KV900_SPI_CHIP_ERASE 0xC7u
#define KV900_SPI_WRITE_ENABLE 0x06u
#define KV900_SPI_STATUS_BUSY 0x01u
#define KV900_SPI_MAX_READ 464u
#define KV900_SPI_MAX_PROGRAM 256u

/* Register that names the bank the chip runs from. */
#define KV900_REG_FLASH_LOAD_INDEX 0xFCD7u

/* Writes `image` (`size` bytes, its header first) into the controller's flash; `mode` is
 * the bank count (1 or 2). Bytes 248..251 of the image are replaced by the controller's
 * serial word. Returns a KV900_FW_* code; 0 only when every bank was written and
 * verified. Blocks for the whole update. */
int FirmwareUpdate(uint8_t nController, uint8_t mode, uint32_t size, uint8_t *image);

/* Progress of the running (or last) update, 0..100; 0 for an index of 4 or more. */
int FirmwareUpdatePercentage(uint8_t nController);

/* Sets the progress back to 0 without touching a device, so that a new update never
 * shows what the last one left behind before it has begun. */
void ResetFirmwareUpdatePercentage(void);

/* 1 when the image's product name (bytes 96..127) equals the controller's. */
int IsFirmwareInfoMatched(const FIRMWARE_INFO *info, const uint8_t *image);

#ifdef __cplusplus
}
#endif

#endif
