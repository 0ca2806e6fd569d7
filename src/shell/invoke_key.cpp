/*
 * Makes random keys in Z85 text and compares keys; new_invoke_key runs fill_random's bytes through
 * z85_encode.
 */
#include "invoke_key.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace tramvale::shell {

std::string z85_encode(const uint8_t* bytes, size_t length) {
  static constexpr char kAlphabet[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::string out;
  for (size_t i = 0; i + 4 <= length; i += 4) {
    // Four bytes form one big-endian number, written as five base-85 digits from the last to the
    // first: 0, 0, 0, 1 gives "00001". One to three bytes left at the end are dropped.
    uint32_t value =
        (uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16) | (uint32_t(bytes[i + 2]) << 8) | bytes[i + 3];
    char chunk[5];
    for (int k = 4; k >= 0; --k) {
      chunk[k] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(chunk, 5);
  }
  return out;
}

void fill_random(uint8_t* bytes, size_t length) {
  size_t filled = 0;
  while (filled < length) {
    const ssize_t n = ::getrandom(bytes + filled, length - filled, 0);
    // A signal may interrupt the call, and a short read only advances `filled`, so the loop goes
    // on.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("no random bytes for a key");
    filled += static_cast<size_t>(n);
  }
}

std::string new_invoke_key() {
  const auto bytes = random_bytes<16>();
  return z85_encode(bytes.data(), bytes.size());
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Unequal lengths already count as a difference; the loop then reads only the length both share.
  volatile unsigned char difference = a.size() == b.size() ? 0 : 1;
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace tramvale::shell
