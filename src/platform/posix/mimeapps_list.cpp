#include "mimeapps_list.h"

#include <vector>

namespace tramvale::platform {
namespace {

constexpr std::string_view kDefaultsGroup = "[Default Applications]";

std::string_view trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The lines with their line ends, so that joining them gives the text back byte for byte.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t stop = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

bool is_group_header(std::string_view line) {
  line = trim(line);
  return line.starts_with('[') && line.ends_with(']');
}

// The handlers of a "key=id;id;" value, in order, blanks dropped.
std::vector<std::string_view> handlers_of(std::string_view value) {
  std::vector<std::string_view> handlers;
  while (!value.empty()) {
    const size_t semicolon = value.find(';');
    const std::string_view handler = trim(value.substr(0, semicolon));
    if (!handler.empty()) handlers.push_back(handler);
    if (semicolon == std::string_view::npos) break;
    value.remove_prefix(semicolon + 1);
  }
  return handlers;
}

// The line's end as it stands ("\r\n", "\n" or none at the end of the file).
std::string_view line_end(std::string_view line) {
  if (line.ends_with("\r\n")) return "\r\n";
  if (line.ends_with('\n')) return "\n";
  return {};
}

}  // namespace

std::optional<std::string> with_default_handler(std::string_view list, std::string_view mime_type,
                                                std::string_view desktop_id) {
  const std::vector<std::string_view> lines = split_lines(list);
  const std::string own_line = std::string(mime_type) + "=" + std::string(desktop_id) + "\n";
  std::optional<size_t> group_end;  // where a new line of the defaults group goes
  bool in_defaults = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (is_group_header(line)) {
      in_defaults = trim(line) == kDefaultsGroup;
      if (in_defaults) group_end = i + 1;
      continue;
    }
    if (!in_defaults) continue;
    if (!trim(line).empty()) group_end = i + 1;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || trim(line.substr(0, equals)) != mime_type) continue;
    // Ours goes first, as the default; the handlers the user had stay after it.
    const std::vector<std::string_view> handlers = handlers_of(line.substr(equals + 1));
    if (!handlers.empty() && handlers.front() == desktop_id) return std::nullopt;
    std::string value(desktop_id);
    for (const std::string_view handler : handlers) {
      if (handler != desktop_id) value += ";" + std::string(handler);
    }
    if (value.size() > desktop_id.size()) value += ";";
    std::string edited(list.substr(0, line.data() - list.data()));
    edited += std::string(mime_type) + "=" + value + std::string(line_end(line));
    edited += list.substr(line.data() + line.size() - list.data());
    return edited;
  }
  std::string edited(list);
  if (!edited.empty() && edited.back() != '\n') edited += '\n';
  if (!group_end) return edited + (edited.empty() ? "" : "\n") + std::string(kDefaultsGroup) + "\n" + own_line;
  const size_t at =
      *group_end < lines.size() ? static_cast<size_t>(lines[*group_end].data() - list.data()) : edited.size();
  edited.insert(at, own_line);
  return edited;
}

}  // namespace tramvale::platform
