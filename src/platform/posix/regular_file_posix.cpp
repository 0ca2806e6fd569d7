/*
 * Reads whole regular files up to a size limit and tells folders from other paths. The checks and
 * the read use one descriptor, so the file cannot be swapped between them.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "regular_file.h"

namespace tramvale::platform {

FileRead read_file_or_refusal(const std::string& path, size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked on the open descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return open_failure(errno);
  FileRead result = FileRefusal::unreadable;
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    result = FileRefusal::folder;
  } else if (!known || !S_ISREG(info.st_mode)) {
    result = FileRefusal::unreadable;
  } else if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    result = FileRefusal::too_large;
  } else {
    // The size is fixed here: bytes appended during the read are left out, and a size of 0 gives
    // an empty string without reading.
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
    // A partial read is never returned; the result then stays unreadable.
    if (ok) result = std::move(data);
  }
  ::close(fd);
  return result;
}

PathKind path_kind(const std::string& path) {
  struct stat info {};
  // ENOTDIR means a parent in the path is not a folder, so nothing can exist there.
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::none : PathKind::other;
  return S_ISDIR(info.st_mode) ? PathKind::folder : PathKind::other;
}

}  // namespace tramvale::platform
