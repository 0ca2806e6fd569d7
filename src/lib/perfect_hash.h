#pragma once
// Hash-and-displace perfect hashing over SipHash-1-3 (128-bit): one hash and one key comparison per lookup.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tramvale {

struct Displacement {
  uint32_t d1;
  uint32_t d2;
};

struct PerfectHash {
  uint64_t key = 0;
  std::vector<Displacement> displacements;
  // For each key given to `build_perfect_hash`, in order: the slot it occupies.
  std::vector<uint32_t> slots;
};

// The slot of `bytes` under `key` and `displacements` in a table of `entry_count` slots.
uint32_t perfect_hash_slot(uint64_t key, std::span<const Displacement> displacements, uint32_t entry_count,
                           std::string_view bytes);

// Finds a key and displacement pairs that map the distinct `keys` one-to-one onto keys.size() slots.
// Deterministic for the same keys and `seed`.
PerfectHash build_perfect_hash(const std::vector<std::string>& keys, uint64_t seed = 0x7472616d76616c65ULL);

}  // namespace tramvale
