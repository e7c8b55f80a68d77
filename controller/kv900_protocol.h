/* Protocol constants of the KV900 command channel. The controller library and the
 * emulated chip include this one header so that both always speak the same dialect. */
#ifndef KV900_PROTOCOL_H
#define KV900_PROTOCOL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Seed of the block scrambler; also the initial value of the block CRC. */
#define KV900_SCRAMBLER_SEED 0x3874CF92u

/* Built-in vendor/product identifier carried by every command block. */
#define KV900_VENDOR_PRODUCT_ID 0x09001D6Bu

/* Handshake: signature word and the word of each step 0 to 3. */
#define KV900_HANDSHAKE_SIGNATURE 0xF5C600D1u
static const uint32_t kKv900HandshakeStepWord[4] = {
    0x2C8B3343u, 0xD79CCD73u, 0x3321AE66u, 0x6D43937Au};

/* Output bit j of a scrambled word is input bit j XOR state bit kKv900BitSelect[j]. */
static const uint8_t kKv900BitSelect[32] = {
    14, 19, 16, 0,  2,  20, 17, 27, 10, 3,  26, 1,  28, 7,  18, 6,
    4,  24, 15, 29, 9,  25, 23, 11, 22, 12, 13, 30, 5,  31, 21, 8};

/* State update over GF(2): new state bit i is the parity of (old state & row i).
 * The matrix is invertible, so the key stream never collapses. */
static const uint32_t kKv900StateMatrix[32] = {
    0xA04D2A49u, 0xCF77F5EEu, 0x3FCCCA2Fu, 0x8117E570u, 0x0E132960u, 0xA9B9E775u,
    0x6EED146Du, 0x808F4D42u, 0x7943C9BDu, 0xB8876358u, 0x847DF680u, 0xAF482987u,
    0x1F2B9C04u, 0x404A0BB2u, 0xE3EE1509u, 0xFD902DBFu, 0xB01D2A91u, 0x465E099Bu,
    0x0048B7B8u, 0x78770294u, 0xEDBAAB17u, 0xB206773Fu, 0xD71B4DBBu, 0xE5EE62D3u,
    0x65F3CD32u, 0x89D12CB9u, 0x7C05A9FBu, 0x45BCEBC3u, 0x25AE1E1Cu, 0x9EC31D8Bu,
    0xBC383C0Fu, 0x86C250E9u};

/* CRC-32 polynomial of IEEE 802.3, most significant bit first. */
#define KV900_CRC_POLYNOMIAL 0x04C11DB7u

#define KV900_BLOCK_SIZE 512
#define KV900_STATUS_COMMAND 0xFFu
#define KV900_STATUS_OK 0x00u

#ifdef __cplusplus
}
#endif

#endif
