#pragma once
// The key the call bridge attaches to every call: 16 random bytes from the system's CSPRNG, in Z85 (20 characters).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tramvale::shell {

std::string z85_encode(const uint8_t* bytes, size_t length);  // length a multiple of 4

// Fills the bytes from the system's CSPRNG; throws when the system cannot provide them.
void fill_random(uint8_t* bytes, size_t length);

template <size_t N>
std::array<uint8_t, N> random_bytes() {
  std::array<uint8_t, N> bytes{};
  fill_random(bytes.data(), N);
  return bytes;
}

// A fresh key; aborts the start when the system cannot provide random bytes.
std::string new_invoke_key();

// Compares without an early exit, so the time taken says nothing about where the texts differ.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace tramvale::shell
