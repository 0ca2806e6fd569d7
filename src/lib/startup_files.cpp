#include "startup_files.h"

#include <cstdio>
#include <utility>
#include <variant>

#include "base64.h"
#include "regular_file.h"
#include "utf8.h"

namespace tramvale {
namespace {

std::string join(const std::string& folder, std::string_view relative) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + std::string(relative);
#ifdef _WIN32
  return folder + "\\" + std::string(relative);
#else
  return folder + "/" + std::string(relative);
#endif
}

// A relative path without its "." segments and doubled separators, so that "./x.gpx" names the file as
// "<folder>/x.gpx" and not "<folder>/./x.gpx". ".." stays: only the file system knows where it leads.
std::string without_dot_segments(std::string_view relative) {
#ifdef _WIN32
  constexpr char kSeparator = '\\';
  constexpr std::string_view kSeparators = "/\\";
#else
  constexpr char kSeparator = '/';
  constexpr std::string_view kSeparators = "/";
#endif
  std::string out;
  while (!relative.empty()) {
    const size_t end = relative.find_first_of(kSeparators);
    const std::string_view segment = relative.substr(0, end);
    if (!segment.empty() && segment != ".") {
      if (!out.empty()) out += kSeparator;
      out += segment;
    }
    if (end == std::string_view::npos) break;
    relative.remove_prefix(end + 1);
  }
  return out;
}

std::string_view last_component(std::string_view path) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("/\\");
#else
  const size_t slash = path.find_last_of('/');
#endif
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[7];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

bool is_separator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

}  // namespace

std::optional<std::string> resolve_startup_path(const std::string& argument, const std::optional<std::string>& base) {
  const bool has_base = base && !base->empty();
#ifdef _WIN32
  const auto has_drive = [](std::string_view p) { return p.size() >= 2 && p[1] == ':'; };
  if (has_drive(argument) && argument.size() >= 3 && is_separator(argument[2])) return argument;
  if (argument.size() >= 2 && is_separator(argument[0]) && is_separator(argument[1])) return argument;
  if (!has_base) return std::nullopt;
  // "\x.gpx" is rooted on the sender's drive; "C:x.gpx" is relative to the working directory of drive C,
  // which only the sender knows unless it is the sender's own drive.
  if (!argument.empty() && is_separator(argument[0])) {
    if (!has_drive(*base)) return std::nullopt;
    return base->substr(0, 2) + argument;
  }
  if (has_drive(argument)) {
    if (!has_drive(*base) || ascii_lower((*base)[0]) != ascii_lower(argument[0])) return std::nullopt;
    return join(*base, without_dot_segments(std::string_view(argument).substr(2)));
  }
  return join(*base, without_dot_segments(argument));
#else
  if (!argument.empty() && is_separator(argument[0])) return argument;
  if (!has_base) return std::nullopt;
  return join(*base, without_dot_segments(argument));
#endif
}

bool is_address_of_scheme(std::string_view argument, const std::vector<std::string>& schemes) {
  const size_t colon = argument.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = argument.substr(0, colon);
  for (const std::string& candidate : schemes) {
    if (candidate.size() != scheme.size()) continue;
    bool equal = true;
    for (size_t i = 0; i < scheme.size() && equal; ++i) equal = ascii_lower(scheme[i]) == ascii_lower(candidate[i]);
    if (equal) return true;
  }
  return false;
}

namespace {

// The path an argument names, whatever its type: nothing for an address or a path that cannot be resolved.
std::optional<std::string> argument_path(const std::string& argument, const StartupFileRules& rules) {
  if (is_address_of_scheme(argument, rules.address_schemes)) return std::nullopt;
  auto path = resolve_startup_path(argument, rules.base_directory);
  if (!path || last_component(*path).empty()) return std::nullopt;
  return path;
}

const char* refusal_reason(FileRefusal refusal) {
  switch (refusal) {
    case FileRefusal::missing:
      return "missing";
    case FileRefusal::folder:
      return "folder";
    case FileRefusal::too_large:
      return "too_large";
    case FileRefusal::no_permission:
      return "no_permission";
    case FileRefusal::unreadable:
      break;
  }
  return "unreadable";
}

// The record of a GPX file, or why it is not opened.
std::variant<StartupFile, FileRefusal> open_startup_file(const std::string& path) {
  auto read = read_file_or_refusal(path, kMaxStartupFileBytes);
  if (const auto* refusal = std::get_if<FileRefusal>(&read)) return *refusal;
  auto& content = std::get<std::string>(read);
  const std::string name = to_utf8_lossy(last_component(path));
  if (is_valid_utf8(content)) return StartupFile{name, std::move(content)};
  return StartupFile{name, base64_encode(content), ContentEncoding::base64};
}

}  // namespace

std::optional<std::string> startup_file_path(const std::string& argument, const StartupFileRules& rules) {
  if (!ends_with_ignoring_ascii_case(argument, ".gpx")) return std::nullopt;
  return argument_path(argument, rules);
}

std::optional<StartupFile> read_startup_file(const std::string& argument, const StartupFileRules& rules) {
  const std::optional<std::string> path = startup_file_path(argument, rules);
  if (!path) return std::nullopt;
  auto opened = open_startup_file(*path);
  if (auto* file = std::get_if<StartupFile>(&opened)) return std::move(*file);
  return std::nullopt;
}

CollectedStartupFiles collect_startup_files(const std::vector<std::string>& arguments, const StartupFileRules& rules) {
  CollectedStartupFiles collected;
  for (const std::string& argument : arguments) {
    const std::optional<std::string> path = argument_path(argument, rules);
    if (!path) continue;
    const auto refuse = [&](const char* reason) { collected.refused.push_back({to_utf8_lossy(*path), reason}); };
    if (!ends_with_ignoring_ascii_case(argument, ".gpx")) {
      // Options and the like name nothing on disk; a file or folder that is there was meant to be opened.
      const PathKind kind = path_kind(*path);
      if (kind != PathKind::none) refuse(kind == PathKind::folder ? "folder" : "not_gpx");
      continue;
    }
    auto opened = open_startup_file(*path);
    if (auto* file = std::get_if<StartupFile>(&opened)) {
      collected.files.push_back(std::move(*file));
    } else {
      refuse(refusal_reason(std::get<FileRefusal>(opened)));
    }
  }
  return collected;
}

std::string write_startup_files_json(const std::vector<StartupFile>& files) {
  std::string out;
  out.reserve(128);
  out += '[';
  for (size_t i = 0; i < files.size(); ++i) {
    if (i) out += ',';
    out += "{\"name\":";
    append_json_string(out, files[i].name);
    out += ",\"content\":";
    append_json_string(out, files[i].content);
    if (files[i].encoding == ContentEncoding::base64) out += ",\"encoding\":\"base64\"";
    out += '}';
  }
  out += ']';
  return out;
}

std::vector<StartupFile> StartupFiles::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(collected_.files, {});
}

void StartupFiles::keep(std::vector<StartupFile> files) {
  std::lock_guard lock(mutex_);
  for (auto& file : files) collected_.files.push_back(std::move(file));
}

std::vector<RefusedFile> StartupFiles::take_refused() {
  std::lock_guard lock(mutex_);
  return std::exchange(collected_.refused, {});
}

void StartupFiles::keep_refused(std::vector<RefusedFile> refused) {
  std::lock_guard lock(mutex_);
  for (auto& file : refused) collected_.refused.push_back(std::move(file));
}

std::string startup_files(StartupFiles& state) { return write_startup_files_json(state.take()); }

std::string write_refused_files_json(const std::vector<RefusedFile>& refused) {
  std::string out = "[";
  for (const RefusedFile& file : refused) {
    if (out.size() > 1) out += ',';
    out += "{\"path\":";
    append_json_string(out, file.path);
    out += ",\"reason\":";
    append_json_string(out, file.reason);
    out += '}';
  }
  return out + "]";
}

std::string refused_files(StartupFiles& state) { return write_refused_files_json(state.take_refused()); }

}  // namespace tramvale
