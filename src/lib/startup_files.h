#pragma once
// GPX files named on a command line, handed to the document as `StartupFile` records.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramvale {

// How a record carries the file: as text when the file is valid UTF-8, else as its bytes in base64, which the
// document decodes by the rules of its file chooser (byte-order mark, XML declaration, windows-1252).
enum class ContentEncoding { text, base64 };

struct StartupFile {
  std::string name;     // last component of the path, UTF-8
  std::string content;  // the whole file, exactly as stored (valid UTF-8), or its bytes in base64
  ContentEncoding encoding = ContentEncoding::text;

  bool operator==(const StartupFile&) const = default;
};

// A file a command line names that is not opened, and why: "missing", "folder", "too_large", "no_permission",
// "unreadable" or "not_gpx".
struct RefusedFile {
  std::string path;  // as resolved, UTF-8
  std::string reason;

  bool operator==(const RefusedFile&) const = default;
};

// The files of a command line, and those it names that are not opened.
struct CollectedStartupFiles {
  std::vector<StartupFile> files;
  std::vector<RefusedFile> refused;
};

// Files above this size are not read: the document loads them whole into memory.
inline constexpr size_t kMaxStartupFileBytes = size_t{256} * 1024 * 1024;

struct StartupFileRules {
  // Relative paths are resolved against this folder; with none, they are skipped.
  std::optional<std::string> base_directory;
  // Addresses of these schemes are data for the deep-link extension, never paths.
  std::vector<std::string> address_schemes;
};

// True when `argument` is an address whose scheme (case-insensitive) is one of `schemes`.
bool is_address_of_scheme(std::string_view argument, const std::vector<std::string>& schemes);

// The path an argument names: absolute as it stands, else resolved against `base` (the sender's working
// directory); nothing when it cannot be resolved.
std::optional<std::string> resolve_startup_path(const std::string& argument, const std::optional<std::string>& base);

// The path of the GPX file an argument names, or nothing when it names none (another type, an address, a
// relative path without a folder to resolve it against).
std::optional<std::string> startup_file_path(const std::string& argument, const StartupFileRules& rules);

std::optional<StartupFile> read_startup_file(const std::string& argument, const StartupFileRules& rules);

// `arguments` is the command line without the program path; records keep argument order, duplicates included.
// An argument naming a GPX file that cannot be opened, or naming an existing file or folder that is not a GPX
// file, is refused; other arguments (options, addresses, paths to nothing) are left alone.
CollectedStartupFiles collect_startup_files(const std::vector<std::string>& arguments, const StartupFileRules& rules);

// Compact JSON: [{"name":"…","content":"…"},…] with no whitespace; a record in base64 adds
// "encoding":"base64".
std::string write_startup_files_json(const std::vector<StartupFile>& files);

// The host's managed list, shared by the `startup_files` command and second starts.
class StartupFiles {
 public:
  explicit StartupFiles(CollectedStartupFiles collected = {}) : collected_(std::move(collected)) {}

  // Takes every held record out, leaving the list empty.
  std::vector<StartupFile> take();
  // Keeps records that no page could receive yet; the next `take` returns them.
  void keep(std::vector<StartupFile> files);
  // The same for the files that were not opened.
  std::vector<RefusedFile> take_refused();
  void keep_refused(std::vector<RefusedFile> refused);

 private:
  std::mutex mutex_;
  CollectedStartupFiles collected_;
};

// The `startup_files` command: the JSON array of the records still held, then empty.
std::string startup_files(StartupFiles& state);

// Compact JSON: [{"path":"…","reason":"…"},…].
std::string write_refused_files_json(const std::vector<RefusedFile>& refused);

// The `refused_files` command: the JSON array of the files not opened, still held, then empty.
std::string refused_files(StartupFiles& state);

}  // namespace tramvale
