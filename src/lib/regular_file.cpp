/*
 * Reads a whole file into memory once its type and size have been checked, and otherwise gives a
 * FileRefusal that says why not. The Windows branch checks the path and then opens it, while the
 * other branch opens first and checks the descriptor. Both turn a failed open into a refusal
 * through open_failure. read_regular_file works on top of either branch and drops the reason, and
 * path_kind classifies a path without opening it.
 */
#include "regular_file.h"

#include <cerrno>

#ifdef _WIN32
#include <cstdio>
#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tramvale {
namespace {

FileRefusal open_failure(int error) {
  switch (error) {
    // With ENOTDIR a parent in the path is not a folder, so nothing can exist below it.
    case ENOENT:
    case ENOTDIR:
      return FileRefusal::missing;
    case EACCES:
    case EPERM:
      return FileRefusal::no_permission;
    default:
      return FileRefusal::unreadable;
  }
}

}  // namespace

#ifdef _WIN32
FileRead read_file_or_refusal(const std::string& path, size_t max_bytes) {
  std::error_code error;
  const auto fs_path = std::filesystem::u8path(path);
  const auto status = std::filesystem::status(fs_path, error);
  if (!std::filesystem::exists(status)) return FileRefusal::missing;
  if (std::filesystem::is_directory(status)) return FileRefusal::folder;
  if (!std::filesystem::is_regular_file(status)) return FileRefusal::unreadable;
  const auto size = std::filesystem::file_size(fs_path, error);
  if (error) return FileRefusal::unreadable;
  if (size > max_bytes) return FileRefusal::too_large;
  FILE* in = _wfopen(fs_path.c_str(), L"rb");
  if (!in) return open_failure(errno);
  // An empty file succeeds here: zero bytes are asked for and zero are read.
  std::string data(size, '\0');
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
#else
FileRead read_file_or_refusal(const std::string& path, size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked on the open descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // No descriptor exists yet, so there is nothing to close; the outcomes below all pass through
  // the one close at the end.
  if (fd < 0) return open_failure(errno);
  FileRead result = FileRefusal::unreadable;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result = FileRefusal::unreadable;
  } else if (S_ISDIR(info.st_mode)) {
    result = FileRefusal::folder;
  } else if (!S_ISREG(info.st_mode)) {
    result = FileRefusal::unreadable;
  } else if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    result = FileRefusal::too_large;
  } else {
    std::string data(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    bool ok = true;
    while (ok && done < data.size()) {
      // A read may give less than was asked: if 10 bytes are wanted and the first call gives 6,
      // the next asks for 4 at offset 6.
      const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        ok = false;  // error, or the file shrank while being read
      }
    }
    if (ok) result = std::move(data);
  }
  ::close(fd);
  return result;
}

PathKind path_kind(const std::string& path) {
  struct stat info {};
  // Just these two errors prove absence; another failure, such as a folder that may not be
  // searched, counts as something being there.
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::none : PathKind::other;
  return S_ISDIR(info.st_mode) ? PathKind::folder : PathKind::other;
}
#endif

std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes) {
  auto read = read_file_or_refusal(path, max_bytes);
  if (auto* data = std::get_if<std::string>(&read)) return std::move(*data);
  return std::nullopt;
}

}  // namespace tramvale
