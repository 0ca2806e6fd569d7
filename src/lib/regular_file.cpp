#include "regular_file.h"

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tramvale {

#ifdef _WIN32
std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes) {
  std::error_code error;
  const auto fs_path = std::filesystem::u8path(path);
  if (!std::filesystem::is_regular_file(fs_path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(fs_path, error);
  if (error || size > max_bytes) return std::nullopt;
  std::ifstream in(fs_path, std::ios::binary);
  std::string data(size, '\0');
  if (!in.read(data.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return data;
}

bool path_exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::u8path(path), error);
}
#else
std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked on the open descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> result;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) <= max_bytes) {
    std::string data(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    bool ok = true;
    while (ok && done < data.size()) {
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

bool path_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}
#endif

}  // namespace tramvale
