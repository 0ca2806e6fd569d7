#pragma once
#include <cstdint>
#include <string_view>

namespace tramvale {

struct Hash128 {
  uint64_t low;
  uint64_t high;
};

// SipHash with 128-bit output and the given numbers of compression and finalisation rounds.
Hash128 siphash128(int c_rounds, int d_rounds, uint64_t k0, uint64_t k1, std::string_view bytes);

// SipHash-1-3, the variant the built-in file table uses.
inline Hash128 siphash13_128(uint64_t k0, uint64_t k1, std::string_view bytes) {
  return siphash128(1, 3, k0, k1, bytes);
}

}  // namespace tramvale
