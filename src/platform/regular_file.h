#pragma once
// Reading a file named by the user without trusting what is there (posix: one open descriptor, never blocking;
// win32: the file system's status, then the file by its wide-character name).
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace tramvale::platform {

// Why a file was not read.
enum class FileRefusal { missing, folder, too_large, no_permission, unreadable };

// The file's bytes, or why they were not read.
using FileRead = std::variant<std::string, FileRefusal>;

// Reads a regular file whole: a FIFO or device is refused without blocking (unreadable), and so are a folder,
// a file larger than `max_bytes` and one that cannot be opened or read.
FileRead read_file_or_refusal(const std::string& path, size_t max_bytes);

// The same, without the reason.
std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes);

// Why opening a file failed, from the C library's error number.
FileRefusal open_failure(int error);

// Whether anything (a file, a folder, a link's target) exists at the path, and whether it is a folder.
enum class PathKind { none, folder, other };
PathKind path_kind(const std::string& path);

}  // namespace tramvale::platform
