/*
 * Fills a hidden temporary file next to the target, flushes it and renames it over the target.
 * Until the rename the old file is untouched, and each failure after creation removes the
 * temporary.
 */
#include "atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tramvale::platform {

Status write_file_atomically(const std::string& path, std::string_view bytes) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return Error{"not a file path: " + path};
  // "/a/b.gpx" gives "/a/.b.gpx.XXXXXX". It shares the target's folder because rename cannot cross
  // file systems.
  std::string temporary = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Error{std::string("cannot create a file beside the target: ") + std::strerror(errno)};
  const auto fail = [&](const char* what) {
    // The message is built first, since close and unlink may change errno.
    const std::string text = std::string(what) + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return Error{text};
  };
  struct stat existing {};
  // mkstemp creates the file as 0600, so the mode has to be set explicitly.
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  if (::fchmod(fd, mode) != 0) return fail("cannot set permissions");
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    // Not through fail, which would close the descriptor a second time.
    const std::string text = std::string("cannot close: ") + std::strerror(errno);
    ::unlink(temporary.c_str());
    return Error{text};
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string text = std::string("cannot replace the file: ") + std::strerror(errno);
    ::unlink(temporary.c_str());
    return Error{text};
  }
  return {};
}

}  // namespace tramvale::platform
