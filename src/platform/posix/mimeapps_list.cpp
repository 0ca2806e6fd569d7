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

// The first handler of a "key=id;id;" value.
std::string_view first_handler(std::string_view value) {
  value = trim(value);
  return trim(value.substr(0, value.find(';')));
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
    if (first_handler(line.substr(equals + 1)) == desktop_id) return std::nullopt;
    std::string edited(list.substr(0, line.data() - list.data()));
    edited += own_line;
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
