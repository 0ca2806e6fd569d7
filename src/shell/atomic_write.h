#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tramvale::shell {

// Writes `bytes` to `path` through a temporary file in the same folder and a rename, so a failed write leaves
// the old file intact. An existing file keeps its permissions. Returns the error text, or nothing.
std::optional<std::string> write_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace tramvale::shell
