#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace tramvale {

// Reads a regular file whole, or nothing: a FIFO, device or folder is refused without blocking,
// and so is a file larger than `max_bytes` or one that cannot be opened or read.
std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes);

// Whether anything (a file, a folder, a link's target) exists at the path.
bool path_exists(const std::string& path);

}  // namespace tramvale
