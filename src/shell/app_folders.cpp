/*
 * Builds the application's folders from GLib's per-user base folders and the identifier. These
 * folders and the targets checked against them go through the same link resolver, so a home folder
 * reached through a symbolic link still compares equal.
 */
#include "app_folders.h"

#include <glib.h>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): POSIX declares realpath here

namespace tramvale::shell {
namespace {

// Resolves symbolic links of the longest existing leading part, keeping the rest as given.
std::string resolve_existing_prefix(const std::string& path) {
  std::string head = path;
  std::string tail;
  // If only /home/u exists and links to /data/u, "/home/u/new/a.txt" moves "/a.txt" and then
  // "/new" into the tail, resolves /home/u and returns "/data/u/new/a.txt".
  while (!head.empty() && head != "/") {
    if (char* real = ::realpath(head.c_str(), nullptr)) {
      std::string resolved = real;
      ::free(real);
      // A head that resolves to the root is dropped, since "/" plus "/a" would give "//a".
      return resolved == "/" ? (tail.empty() ? "/" : tail) : resolved + tail;
    }
    const size_t slash = head.rfind('/');
    tail.insert(0, head, slash);
    head = head.substr(0, slash);
  }
  return path;
}

}  // namespace

std::map<std::string, std::string> AppFolders::scope_variables() const {
  return {{"APPCONFIG", config},
          {"APPDATA", data},
          {"APPLOCALDATA", local_data},
          {"APPCACHE", cache},
          {"APPLOG", log},
          {"WEBVIEWDATA", webview_data},
          {"WEBVIEWCACHE", webview_cache}};
}

AppFolders app_folders(const std::string& identifier) {
  const std::string config = resolve_existing_prefix(std::string(g_get_user_config_dir()) + "/" + identifier);
  const std::string data = resolve_existing_prefix(std::string(g_get_user_data_dir()) + "/" + identifier);
  const std::string cache = resolve_existing_prefix(std::string(g_get_user_cache_dir()) + "/" + identifier);
  return {config, data, data, cache, data + "/logs", data + "/webview", cache + "/webview"};
}

std::string canonical_target(const std::string& normalized_path) { return resolve_existing_prefix(normalized_path); }

}  // namespace tramvale::shell
