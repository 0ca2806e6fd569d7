#pragma once
// The application's per-user folders, as the file-system scope names them ($APPCONFIG, $APPDATA, …).
#include <map>
#include <string>

namespace tramvale::shell {

struct AppFolders {
  std::string config, data, local_data, cache, log;
  std::string webview_data, webview_cache;  // the web view's own storage, never reachable through the bridge

  std::map<std::string, std::string> scope_variables() const;
};

AppFolders app_folders(const std::string& identifier);

// The path with its folder's symbolic links resolved (when that folder exists), for scope checks.
std::string canonical_target(const std::string& normalized_path);

}  // namespace tramvale::shell
