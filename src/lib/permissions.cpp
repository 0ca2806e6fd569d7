/*
 * Decides whether a window may run a command and whether a path or URL lies within a scope.
 * Commands are checked against the known extensions first and the window's own list second. In
 * scopes a deny entry outranks everything else, and whatever no entry admits is refused. Path
 * checks compare text, so paths should be normalised before they are tested.
 */
#include "permissions.h"

namespace tramvale {
namespace {

// "*" stands for any run of characters, "/" included. On a mismatch only the latest star is
// widened by one: for "a*c" and "abcbc" it first covers "b", then grows to "bcb" so that the last
// "c" matches.
bool glob_match(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p, ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<std::string> expand(std::string_view entry, const std::map<std::string, std::string>& variables) {
  if (!entry.starts_with('$')) return std::string(entry);
  const size_t end = entry.find('/');
  // For "$HOME/docs" the name looked up is "HOME", and "/docs" is appended to its value.
  const auto found = variables.find(std::string(entry.substr(1, end == std::string_view::npos ? end : end - 1)));
  if (found == variables.end() || found->second.empty()) return std::nullopt;
  return found->second + std::string(end == std::string_view::npos ? "" : entry.substr(end));
}

bool path_matches(std::string_view entry, const std::map<std::string, std::string>& variables, std::string_view path) {
  const auto expanded = expand(entry, variables);
  if (!expanded) return false;
  if (expanded->ends_with("/**")) {
    const std::string folder = expanded->substr(0, expanded->size() - 3);
    return path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
  }
  return path == *expanded;
}

}  // namespace

Status check_command(const Permissions& permissions, std::string_view window, std::string_view command) {
  constexpr std::string_view kPrefix = "plugin:";
  const size_t bar = command.find('|');
  if (!command.starts_with(kPrefix) || bar == std::string_view::npos)
    return Error{"Command " + std::string(command) + " not found"};
  // "plugin:fs|read" splits into extension "fs" and name "read". The prefix holds no bar, so the
  // length cannot go below zero.
  const std::string_view extension = command.substr(kPrefix.size(), bar - kPrefix.size());
  const std::string_view name = command.substr(bar + 1);
  const auto ext = permissions.extension_commands.find(extension);
  if (ext == permissions.extension_commands.end()) return Error{"plugin " + std::string(extension) + " not found"};
  if (!ext->second.count(std::string(name))) return Error{"Command " + std::string(name) + " not found"};
  const auto allowed = permissions.allowed.find(window);
  // The window's list holds full command texts such as "plugin:fs|read", whereas the extension's
  // set holds bare names.
  if (allowed == permissions.allowed.end() || !allowed->second.count(std::string(command))) {
    return Error{"Command " + std::string(name) + " not allowed by ACL"};
  }
  return {};
}

std::optional<std::string> normalize_absolute_path(std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    const size_t end = std::min(path.find('/', i), path.size());
    const std::string_view part = path.substr(i, end - i);
    i = end;
    if (part.empty() || part == ".") continue;
    // A ".." part is refused, not resolved, and so is an embedded null character, which would end
    // the path early in C calls.
    if (part == ".." || part.find('\0') != std::string_view::npos) return std::nullopt;
    out += '/';
    out += part;
  }
  // "//a/./b/" comes out as "/a/b"; a path of slashes and dots alone leaves nothing and becomes
  // "/".
  return out.empty() ? "/" : out;
}

bool path_in_scope(const Scope& scope, const std::map<std::string, std::string>& variables, std::string_view path,
                   const std::set<std::string>& granted) {
  // Deny entries are tested before the granted paths, so a grant cannot open a denied path.
  for (const auto& entry : scope.deny) {
    if (path_matches(entry, variables, path)) return false;
  }
  // A grant covers exactly that path, not what lies below it.
  if (granted.count(std::string(path))) return true;
  for (const auto& entry : scope.allow) {
    if (path_matches(entry, variables, path)) return true;
  }
  return false;
}

// An entry must match the whole URL, so a prefix rule needs a closing "*". An empty allow list
// admits nothing.
bool url_in_scope(const Scope& scope, std::string_view url) {
  for (const auto& entry : scope.deny) {
    if (glob_match(entry, url)) return false;
  }
  for (const auto& entry : scope.allow) {
    if (glob_match(entry, url)) return true;
  }
  return false;
}

}  // namespace tramvale
