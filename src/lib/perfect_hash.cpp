/*
 * Builds and evaluates a perfect hash that gives each of n keys its own slot among n. A key's hash
 * picks a bucket, and the bucket's displacement pair moves its keys to their slots. Building
 * searches for pairs that avoid collisions and starts again with another hash key when a bucket
 * cannot be placed. Builder and lookup share the same split and displacement functions; a change
 * to either makes tables built earlier unusable.
 */
#include "perfect_hash.h"

#include <algorithm>
#include <stdexcept>

#include "siphash.h"

namespace tramvale {
namespace {

// More keys per bucket mean fewer displacement pairs to store but a harder search for each.
constexpr size_t kKeysPerBucket = 5;

// The first value picks the bucket; the other two feed the slot formula.
struct Hashes {
  uint32_t g;
  uint32_t f1;
  uint32_t f2;
};

Hashes split_hash(uint64_t key, std::string_view bytes) {
  const Hash128 h = siphash13_128(0, key, bytes);
  return {static_cast<uint32_t>(h.low >> 32), static_cast<uint32_t>(h.low), static_cast<uint32_t>(h.high)};
}

uint32_t displace(const Hashes& h, Displacement d, uint32_t entry_count) {
  // With f1 = 3, f2 = 5, the pair {1, 2} and 7 entries, the slot is (2 + 3 + 5) % 7 = 3.
  return (d.d2 + h.f1 * d.d1 + h.f2) % entry_count;  // uint32_t arithmetic wraps modulo 2^32
}

// Advances the caller's state on each call, so successive attempts get a repeatable series of
// different keys.
uint64_t splitmix64(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// One attempt with a given key; false when some bucket finds no free displacement.
bool try_build(const std::vector<std::string>& keys, uint64_t key, PerfectHash& out) {
  const auto n = static_cast<uint32_t>(keys.size());
  // Rounded up: 11 keys give 3 buckets.
  const size_t bucket_count = (keys.size() + kKeysPerBucket - 1) / kKeysPerBucket;
  std::vector<Hashes> hashes;
  hashes.reserve(n);
  for (const auto& k : keys) hashes.push_back(split_hash(key, k));

  std::vector<std::vector<uint32_t>> buckets(bucket_count);
  for (uint32_t i = 0; i < n; ++i) buckets[hashes[i].g % bucket_count].push_back(i);
  std::vector<size_t> order(bucket_count);
  for (size_t b = 0; b < bucket_count; ++b) order[b] = b;
  // Large buckets go first, while most slots are free, since all their keys must fit at once. The
  // stable sort keeps ties in index order, so the result is repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return buckets[a].size() > buckets[b].size(); });

  std::vector<Displacement> displacements(bucket_count, Displacement{0, 0});
  std::vector<uint32_t> slots(n);
  // A generation stamp per slot marks slots tried by the current candidate without clearing the array.
  std::vector<uint64_t> occupied(n, 0);
  std::vector<uint64_t> tried(n, 0);
  uint64_t generation = 0;
  std::vector<uint32_t> candidate;
  for (const size_t b : order) {
    const auto& bucket = buckets[b];
    if (bucket.empty()) continue;
    bool placed = false;
    for (uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        // Incremented before use, so the initial zero stamps never look like slots tried by the
        // current pair.
        ++generation;
        candidate.clear();
        bool fits = true;
        for (const uint32_t k : bucket) {
          const uint32_t slot = displace(hashes[k], {d1, d2}, n);
          // A pair fails if a slot is held by an earlier bucket or already taken by another key of
          // this one.
          if (occupied[slot] || tried[slot] == generation) {
            fits = false;
            break;
          }
          tried[slot] = generation;
          candidate.push_back(slot);
        }
        if (!fits) continue;
        // Slots are claimed only once the whole bucket fits, so a failed pair leaves nothing to
        // undo.
        for (size_t i = 0; i < bucket.size(); ++i) {
          occupied[candidate[i]] = 1;
          slots[bucket[i]] = candidate[i];
        }
        displacements[b] = {d1, d2};
        placed = true;
      }
    }
    // Two keys in one bucket with equal f1 and f2 collide under every pair; only a new hash key
    // can part them.
    if (!placed) return false;
  }
  out = PerfectHash{key, std::move(displacements), std::move(slots)};
  return true;
}

}  // namespace

uint32_t perfect_hash_slot(uint64_t key, std::span<const Displacement> displacements, uint32_t entry_count,
                           std::string_view bytes) {
  // The displacement list and the entry count must not be empty or zero, as both serve as
  // divisors.
  const Hashes h = split_hash(key, bytes);
  return displace(h, displacements[h.g % displacements.size()], entry_count);
}

PerfectHash build_perfect_hash(const std::vector<std::string>& keys, uint64_t seed) {
  if (keys.empty()) return PerfectHash{};
  std::vector<std::string_view> sorted(keys.begin(), keys.end());
  std::sort(sorted.begin(), sorted.end());
  // Equal keys hash alike under every hash key, so they are refused before the attempts begin.
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) throw std::invalid_argument("duplicate key");
  uint64_t state = seed;
  for (int attempt = 0; attempt < 64; ++attempt) {
    PerfectHash result;
    if (try_build(keys, splitmix64(state), result)) return result;
  }
  throw std::runtime_error("no perfect hash found");
}

}  // namespace tramvale
