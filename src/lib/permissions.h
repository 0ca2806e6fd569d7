#pragma once
// The permission set as data: which extensions and commands exist, which the window may call,
// and the extensions' global scopes.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tramvale {

struct Scope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct Permissions {
  std::map<std::string, std::set<std::string>, std::less<>> extension_commands;  // installed extension -> commands
  std::map<std::string, std::set<std::string>, std::less<>> allowed;  // window label -> "plugin:<ext>|<command>"
  std::map<std::string, Scope, std::less<>> scopes;                   // extension -> global scope
};

// Whether `window` may call `command` ("plugin:" + extension + "|" + name); the refusal text when not.
Status check_command(const Permissions& permissions, std::string_view window, std::string_view command);

// A path scope entry is a path, or a folder followed by "/**" for everything below it; "$NAME" at the start is
// replaced from `variables`. Deny entries win; `granted` holds single files added at run time.
bool path_in_scope(const Scope& scope, const std::map<std::string, std::string>& variables, std::string_view path,
                   const std::set<std::string>& granted = {});

// A lexically normal absolute path ("/a/b"), or nothing for a relative path or one with ".." components.
std::optional<std::string> normalize_absolute_path(std::string_view path);

// A link scope entry is a pattern in which "*" matches any text.
bool url_in_scope(const Scope& scope, std::string_view url);

}  // namespace tramvale
