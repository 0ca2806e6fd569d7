/*
 * Computes a keyed 128-bit hash by mixing the input into four 64-bit words, eight bytes at a time.
 * Each block is XORed into v3 before the compression rounds and into v0 after them. A last block
 * holding the leftover bytes and the length is always mixed in, and two runs of finalisation
 * rounds then give the low and high halves.
 */
#include "siphash.h"

namespace tramvale {
namespace {

// Needs b from 1 to 63, since a shift by 64 is undefined.
constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
  uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
};

// Assembles the value byte by byte, so the result does not depend on the machine's byte order or
// on alignment.
uint64_t read_le64(const unsigned char* p) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

}  // namespace

Hash128 siphash128(int c_rounds, int d_rounds, uint64_t k0, uint64_t k1, std::string_view bytes) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL ^ 0xee, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t full = bytes.size() & ~size_t{7};
  for (size_t i = 0; i < full; i += 8) {
    const uint64_t m = read_le64(data + i);
    s.v3 ^= m;
    for (int r = 0; r < c_rounds; ++r) s.round();
    s.v0 ^= m;
  }
  uint64_t last = static_cast<uint64_t>(bytes.size() & 0xff) << 56;
  // For 11 bytes, full is 8: bytes 8 to 10 fill the lowest 24 bits and the top byte holds 11.
  for (size_t i = full; i < bytes.size(); ++i) last |= static_cast<uint64_t>(data[i]) << (8 * (i - full));
  s.v3 ^= last;
  for (int r = 0; r < c_rounds; ++r) s.round();
  s.v0 ^= last;

  s.v2 ^= 0xee;
  for (int r = 0; r < d_rounds; ++r) s.round();
  const uint64_t low = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
  s.v1 ^= 0xdd;
  for (int r = 0; r < d_rounds; ++r) s.round();
  const uint64_t high = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
  return {low, high};
}

}  // namespace tramvale
