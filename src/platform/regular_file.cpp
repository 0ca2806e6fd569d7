/*
 * Sorts C error numbers into refusal reasons and wraps read_file_or_refusal for callers that need
 * no reason.
 */
#include "regular_file.h"

#include <cerrno>

namespace tramvale::platform {

FileRefusal open_failure(int error) {
  switch (error) {
    case ENOENT:
    // ENOTDIR: a parent in the path is not a folder, so the file cannot exist.
    case ENOTDIR:
      return FileRefusal::missing;
    case EACCES:
    case EPERM:
      return FileRefusal::no_permission;
    default:
      return FileRefusal::unreadable;
  }
}

std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes) {
  auto read = read_file_or_refusal(path, max_bytes);
  if (auto* data = std::get_if<std::string>(&read)) return std::move(*data);
  return std::nullopt;
}

}  // namespace tramvale::platform
