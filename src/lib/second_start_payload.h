#pragma once
// The second-start message: what a later start of the program sends to the running instance.
// Payload: the working directory, then each argument (program path first) preceded by one zero byte;
// UTF-8 with U+FFFD for whatever cannot be represented; no trailing zero. Shared by every platform.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramvale {

inline constexpr uint32_t kSecondStartCode = 1543;
// Older form: text up to the first zero byte, split on "|".
inline constexpr uint32_t kSecondStartPipeCode = 1542;
inline constexpr int kSecondStartTimeoutMs = 10'000;
// Upper bound on an accepted payload; a command line is far smaller.
inline constexpr size_t kMaxSecondStartPayload = size_t{1024} * 1024;

struct SecondStart {
  std::string working_directory;       // empty when the sender could not read it
  std::vector<std::string> arguments;  // the sender's command line, program path first

  bool operator==(const SecondStart&) const = default;
};

// Builds the code-1543 payload. Inputs that are not valid UTF-8 are repaired with U+FFFD.
std::string encode_second_start(std::string_view working_directory, const std::vector<std::string>& arguments);

// Reads a payload of either code. Any other code, or a payload above the cap, gives nothing.
std::optional<SecondStart> decode_second_start(uint32_t code, std::string_view payload);

}  // namespace tramvale
