/*
 * Looks at a path's kind and size before opening it, so folders, devices and files above the limit
 * are refused without a read. path_kind relies on the same status lookup.
 */
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "regular_file.h"

namespace tramvale::platform {

FileRead read_file_or_refusal(const std::string& path, size_t max_bytes) {
  std::error_code error;
  const auto fs_path = std::filesystem::u8path(path);
  const auto status = std::filesystem::status(fs_path, error);
  if (!std::filesystem::exists(status)) return FileRefusal::missing;
  if (std::filesystem::is_directory(status)) return FileRefusal::folder;
  if (!std::filesystem::is_regular_file(status)) return FileRefusal::unreadable;
  const auto size = std::filesystem::file_size(fs_path, error);
  if (error) return FileRefusal::unreadable;
  // A file of exactly max_bytes is still accepted.
  if (size > max_bytes) return FileRefusal::too_large;
  FILE* in = _wfopen(fs_path.c_str(), L"rb");
  if (!in) return open_failure(errno);
  std::string data(size, '\0');
  // A file that shrank since its size was taken gives a short count and is refused. An empty file
  // passes, with zero bytes asked for and zero read.
  const bool whole = std::fread(data.data(), 1, data.size(), in) == data.size();
  std::fclose(in);
  if (!whole) return FileRefusal::unreadable;
  return data;
}

PathKind path_kind(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::u8path(path), error);
  if (!std::filesystem::exists(status)) return PathKind::none;
  return std::filesystem::is_directory(status) ? PathKind::folder : PathKind::other;
}

}  // namespace tramvale::platform
