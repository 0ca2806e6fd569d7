/*
 * Turns command-line arguments into file records or refusals and writes both as JSON. An argument
 * is first checked against the address schemes and resolved to a path; a name ending in ".gpx" is
 * then read, and another name is only looked up on disk. StartupFiles holds the two resulting
 * lists behind one mutex. The commands at the end drain one list each, so a record is handed out
 * once unless it is put back with keep or keep_refused.
 */
#include "startup_files.h"

#include <cstdio>
#include <utility>
#include <variant>

#include "base64.h"
#include "path_syntax.h"
#include "regular_file.h"
#include "utf8.h"

namespace tramvale {

using platform::FileRefusal;
using platform::PathKind;

namespace {

// Appends `text` quoted and escaped. Bytes from 0x80 up are copied as they are, so the caller must
// pass valid UTF-8 to get valid JSON.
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
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
        // be taken for a control character.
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

}  // namespace

// Compares only the text before the first colon, so a colon later in the argument has no effect.
// An argument without a colon is no address.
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
  // This test must come before resolving, or an address could be joined to the base folder as if
  // it were a relative path.
  if (is_address_of_scheme(argument, rules.address_schemes)) return std::nullopt;
  auto path = resolve_startup_path(argument, rules.base_directory);
  if (!path || platform::last_path_component(*path).empty()) return std::nullopt;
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
  // The size limit is applied before the content is loaded, so an oversized file costs no memory.
  auto read = platform::read_file_or_refusal(path, kMaxStartupFileBytes);
  if (const auto* refusal = std::get_if<FileRefusal>(&read)) return *refusal;
  auto& content = std::get<std::string>(read);
  const std::string name = to_utf8_lossy(platform::last_path_component(path));
  // The content is moved out only on this path; the base64 line below still needs it intact.
  if (is_valid_utf8(content)) return StartupFile{name, std::move(content)};
  return StartupFile{name, base64_encode(content), ContentEncoding::base64};
}

}  // namespace

std::optional<std::string> startup_file_path(const std::string& argument, const StartupFileRules& rules) {
  // Looks at the argument's ending alone, so an address ending in ".gpx" passes here and is turned
  // away by argument_path.
  if (!ends_with_ignoring_ascii_case(argument, ".gpx")) return std::nullopt;
  return argument_path(argument, rules);
}

std::optional<StartupFile> read_startup_file(const std::string& argument, const StartupFileRules& rules) {
  const std::optional<std::string> path = startup_file_path(argument, rules);
  if (!path) return std::nullopt;
  // The refusal reason is lost here; collect_startup_files is the variant that reports it.
  auto opened = open_startup_file(*path);
  if (auto* file = std::get_if<StartupFile>(&opened)) return std::move(*file);
  return std::nullopt;
}

CollectedStartupFiles collect_startup_files(const std::vector<std::string>& arguments, const StartupFileRules& rules) {
  CollectedStartupFiles collected;
  for (const std::string& argument : arguments) {
    const std::optional<std::string> path = argument_path(argument, rules);
    // An address or an argument that cannot be resolved is skipped without a refusal, as there is
    // no path to report.
    if (!path) continue;
    // The path is repaired to UTF-8 because it later goes into JSON, while the file calls keep
    // using the original bytes.
    const auto refuse = [&](const char* reason) { collected.refused.push_back({to_utf8_lossy(*path), reason}); };
    if (!ends_with_ignoring_ascii_case(argument, ".gpx")) {
      // Options and the like name nothing on disk; a file or folder that is there was meant to be opened.
      const PathKind kind = platform::path_kind(*path);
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
    // Text records carry no encoding key, so a reader has to treat its absence as text.
    if (files[i].encoding == ContentEncoding::base64) out += R"(,"encoding":"base64")";
    out += '}';
  }
  out += ']';
  return out;
}

std::vector<StartupFile> StartupFiles::take() {
  std::lock_guard lock(mutex_);
  // Taking and emptying happen under one lock, so a record added by another thread is either in
  // this result or left for the next call. Refusals stay held.
  return std::exchange(collected_.files, {});
}

void StartupFiles::keep(std::vector<StartupFile> files) {
  std::lock_guard lock(mutex_);
  // Appends behind what is already held, so earlier records come out first.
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
    // The text starts as "[", so a size above 1 means that a record has already been written and a
    // comma is due.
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
