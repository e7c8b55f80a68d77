// The chip's side of the wire format: its CRC and its scrambler, computed bit by bit as
// the protocol describes them. The chip model checks every block with these and never
// with the controller library's table-driven code, so a fault in either shows up as a
// block that the other side refuses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace emulator {

// CRC of the 127 little-endian words in bytes 0..507: each word fed from its most
// significant byte down, polynomial 0x04C11DB7, most significant bit first, starting
// from the scrambler seed, no reflection, no final XOR.
uint32_t wireCrc(const uint8_t *block);

// Scrambles or descrambles one block: nLength bytes (a multiple of 4, at most 512); in
// and out may be the same.
void wireScramble(const uint8_t *in, uint8_t *out, size_t nLength);

} // namespace emulator
