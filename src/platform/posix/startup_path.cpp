/*
 * Keeps an argument that starts with a separator and joins others to the base; without a base they
 * yield nothing.
 */
#include "path_syntax.h"
#include "startup_files.h"

namespace tramvale {

std::optional<std::string> resolve_startup_path(const std::string& argument, const std::optional<std::string>& base) {
  if (!argument.empty() && platform::is_path_separator(argument[0])) return argument;
  if (!base || base->empty()) return std::nullopt;
  return platform::join_path(*base, argument);
}

}  // namespace tramvale
