#pragma once
// The configuration the program is built with, and the context the shell is built from.
#include <optional>
#include <string>
#include <vector>

#include "asset_table.h"
#include "permissions.h"

namespace tramvale {

struct WindowConfig {
  std::string label;
  std::string url;  // an application page path, e.g. "app"
  std::string title;
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
  bool center = false;
  bool maximized = false;
  bool decorations = true;
  bool drag_drop_enabled = true;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string frontend_dist;  // relative to config/
  std::vector<WindowConfig> windows;
  std::optional<std::string> content_security_policy;
  std::vector<std::string> bundle_icons;
  std::vector<std::string> deep_link_schemes;  // plugins."deep-link".desktop.schemes, one entry or a list of them
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string description;
  std::vector<std::string> authors;
  std::string package_name;
};

struct AppContext {
  AppConfig config;
  PackageInfo package;
  Permissions permissions;
  const AssetTable* assets = nullptr;
};

// Builds the context from the built-in configuration and the given file table (which outlives the program).
AppContext build_app_context(const AssetTable& assets);

// The built-in configuration alone (read before the context exists, e.g. for the deep-link schemes).
AppConfig built_in_app_config();

}  // namespace tramvale
