/*
 * Takes paths apart and puts them together as plain text, without asking the file system.
 */
#include "path_syntax.h"

namespace tramvale::platform {

std::string_view last_path_component(std::string_view path) {
  const size_t separator = path.find_last_of(kPathSeparators);
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string join_path(const std::string& folder, std::string_view relative) {
  std::string out = folder;
  // An empty folder gets no separator, so the result stays relative instead of starting at the
  // root.
  if (!folder.empty() && !is_path_separator(folder.back())) out += kPathSeparators.front();
  bool first = true;
  while (!relative.empty()) {
    // Without a further separator, end is npos: substr takes the whole rest and the loop ends
    // below.
    const size_t end = relative.find_first_of(kPathSeparators);
    const std::string_view segment = relative.substr(0, end);
    if (!segment.empty() && segment != ".") {
      if (!first) out += kPathSeparators.front();
      out += segment;
      first = false;
    }
    if (end == std::string_view::npos) break;
    relative.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace tramvale::platform
