/*
 * Implements the chip's CRC and scrambler with plain shifts and XORs, one bit at a time. The
 * scrambler's key stream is built once: a 32-bit state starts at the seed, each of the 128 words
 * takes a key whose bit j is the state bit named by kKv900BitSelect[j], and the state then moves
 * on with next bit i = parity of (state AND kKv900StateMatrix[i]). XOR with the same keys undoes
 * itself, so one call both scrambles and descrambles.
 */
#include "emulator/ChipWire.h"

#include "controller/kv900_protocol.h"

#include <vector>

namespace emulator {
namespace {

constexpr uint32_t kCrcPolynomial = 0x04C11DB7u; // IEEE 802.3, most significant bit first
// 127 words; the CRC is stored in bytes 508 to 511 and is not covered by itself.
constexpr size_t kCrcBytes = 508;
// One key per 4-byte word of a 512-byte block.
constexpr size_t kBlockWords = 128;

uint32_t wordAt(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void putWord(uint8_t *p, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(nValue >> (8 * i));
}

uint32_t bit(uint32_t nValue, unsigned nBit)
{
    return (nValue >> nBit) & 1u;
}

} // namespace

uint32_t wireCrc(const uint8_t *block)
{
    uint32_t crc = KV900_SCRAMBLER_SEED;
    for (size_t nWord = 0; nWord < kCrcBytes; nWord += 4) {
        // Bytes 3 down to 0 of each little-endian word, so the word enters most significant byte
        // first.
        for (int nByte = 3; nByte >= 0; --nByte) {
            const uint8_t value = block[nWord + static_cast<size_t>(nByte)];
            for (int nBit = 7; nBit >= 0; --nBit) {
                // The bit leaving the top of the register is XORed with the incoming message bit;
                // when that is 1 the polynomial is folded in after the shift.
                const uint32_t top = bit(crc, 31) ^ bit(value, static_cast<unsigned>(nBit));
                crc <<= 1;
                if (top)
                    crc ^= kCrcPolynomial;
            }
        }
    }
    return crc;
}

void wireScramble(const uint8_t *in, uint8_t *out, size_t nLength)
{
    // The key stream depends on nothing but the seed and the word position.
    static const std::vector<uint32_t> st_keys = [] {
        std::vector<uint32_t> keys;
        uint32_t state = KV900_SCRAMBLER_SEED;
        for (size_t nWord = 0; nWord < kBlockWords; ++nWord) {
            uint32_t key = 0;
            for (unsigned j = 0; j < 32; ++j)
                key |= bit(state, kKv900BitSelect[j]) << j;
            keys.push_back(key);
            uint32_t next = 0;
            for (unsigned i = 0; i < 32; ++i) {
                uint32_t parity = 0;
                for (unsigned k = 0; k < 32; ++k)
                    parity ^= bit(state, k) & bit(kKv900StateMatrix[i], k);
                next |= parity << i;
            }
            state = next;
        }
        return keys;
    }();
    // Stops at the last whole word and after 128 words, so 1 to 3 trailing bytes are left
    // unwritten in out. Each word is read in full before it is written, which is why in and out
    // may alias.
    for (size_t nAt = 0, nWord = 0; nAt + 4 <= nLength && nWord < st_keys.size(); nAt += 4, ++nWord)
        putWord(out + nAt, wordAt(in + nAt) ^ st_keys[nWord]);
}

} // namespace emulator
