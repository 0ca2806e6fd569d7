/*
 * Packs a working directory and arguments into one separator-joined UTF-8 string and splits such a
 * string again, with the code choosing between the zero-byte and the "|" form.
 */
#include "second_start_payload.h"

#include "utf8.h"

namespace tramvale {

std::string encode_second_start(std::string_view working_directory, const std::vector<std::string>& arguments) {
  std::string payload = to_utf8_lossy(working_directory);
  for (const std::string& argument : arguments) {
    payload += '\0';
    payload += to_utf8_lossy(argument);
  }
  return payload;
}

std::optional<SecondStart> decode_second_start(uint32_t code, std::string_view payload) {
  if (payload.size() > kMaxSecondStartPayload) return std::nullopt;
  char separator;
  if (code == kSecondStartCode) {
    separator = '\0';
  } else if (code == kSecondStartPipeCode) {
    separator = '|';
    payload = payload.substr(0, payload.find('\0'));
  } else {
    return std::nullopt;
  }
  // Repair can come before the split because it leaves ASCII bytes, and so both separators, in
  // place.
  const std::string text = to_utf8_lossy(payload);
  SecondStart start;
  size_t begin = 0;
  size_t end = text.find(separator);
  start.working_directory = text.substr(0, end);
  // Each separator starts an argument, so "/d", zero, "a", zero gives the arguments "a" and "".
  while (end != std::string::npos) {
    begin = end + 1;
    end = text.find(separator, begin);
    start.arguments.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
  }
  return start;
}

}  // namespace tramvale
