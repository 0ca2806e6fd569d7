#include <string_view>

#include "path_syntax.h"
#include "startup_files.h"
#include "utf8.h"

namespace tramvale {
namespace {

bool has_drive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

std::optional<std::string> resolve_startup_path(const std::string& argument, const std::optional<std::string>& base) {
  using platform::is_path_separator;
  if (has_drive(argument) && argument.size() >= 3 && is_path_separator(argument[2])) return argument;
  if (argument.size() >= 2 && is_path_separator(argument[0]) && is_path_separator(argument[1])) return argument;
  if (!base || base->empty()) return std::nullopt;
  // "\x.gpx" is rooted on the sender's drive; "C:x.gpx" is relative to the working directory of drive C,
  // which only the sender knows unless it is the sender's own drive.
  if (!argument.empty() && is_path_separator(argument[0])) {
    if (!has_drive(*base)) return std::nullopt;
    return base->substr(0, 2) + argument;
  }
  if (has_drive(argument)) {
    if (!has_drive(*base) || ascii_lower((*base)[0]) != ascii_lower(argument[0])) return std::nullopt;
    return platform::join_path(*base, std::string_view(argument).substr(2));
  }
  return platform::join_path(*base, argument);
}

}  // namespace tramvale
