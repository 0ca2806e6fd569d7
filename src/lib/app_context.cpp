/*
 * Turns the JSON text emitted by the build into the typed configuration and context the shell
 * starts from. Both public functions read the same parsed document: one returns the configuration
 * alone, the other adds package data, permissions and a pointer to the file table. Keys read with
 * operator[] must exist, because a missing key on a const json object is undefined behaviour;
 * parts that may be absent go through contains() or value() instead.
 */
#include "app_context.h"

#include <nlohmann/json.hpp>

// Emitted by the build from config/ (tools/gen_app_context.cpp), already validated there.
const char* generated_app_context_json();

namespace tramvale {
namespace {

using nlohmann::json;

// Parsed on the first call and kept until exit, so references into it stay valid. Initialisation
// of a local static is thread-safe, which matters because the context is built on its own thread.
const json& generated() {
  static const json context = json::parse(generated_app_context_json());
  return context;
}

// An absent plugin, an absent "desktop" part or an entry without "schemes" adds nothing. Order and
// duplicates are kept.
std::vector<std::string> deep_link_schemes(const json& plugins) {
  std::vector<std::string> schemes;
  if (!plugins.contains("deep-link") || !plugins["deep-link"].contains("desktop")) return schemes;
  const json& desktop = plugins["deep-link"]["desktop"];
  const auto add = [&](const json& entry) {
    for (const auto& scheme : entry.value("schemes", json::array())) schemes.push_back(scheme.get<std::string>());
  };
  if (desktop.is_array()) {
    for (const auto& entry : desktop) add(entry);
  } else {
    add(desktop);
  }
  return schemes;
}

AppConfig read_config(const json& c) {
  AppConfig config;
  config.product_name = c["productName"];
  config.version = c["version"];
  config.identifier = c["identifier"];
  config.frontend_dist = c["build"]["frontendDist"];
  for (const auto& w : c["app"]["windows"]) {
    // The values are positional, so their order must follow the field order of WindowConfig;
    // swapping two of the integers would still compile.
    config.windows.push_back(WindowConfig{w["label"], w["url"], w["title"], w["width"], w["height"], w["minWidth"],
                                          w["minHeight"], w["center"], w["maximized"], w["decorations"],
                                          w["dragDropEnabled"]});
  }
  const json& security = c["app"].value("security", json::object());
  // A null or absent policy leaves the optional empty, which later counts as a configuration with
  // no directives.
  if (security.contains("csp") && security["csp"].is_string()) config.content_security_policy = security["csp"];
  config.bundle_icons = c["bundle"]["icon"].get<std::vector<std::string>>();
  config.deep_link_schemes = deep_link_schemes(c.value("plugins", json::object()));
  return config;
}

}  // namespace

AppConfig built_in_app_config() { return read_config(generated()["config"]); }

AppContext build_app_context(const AssetTable& assets) {
  const json& g = generated();
  AppContext context;
  context.config = read_config(g["config"]);
  const json& p = g["config"]["package"];
  context.package = PackageInfo{p["name"], p["version"], p["description"], p["authors"], p["packageName"]};
  const json& permissions = g["permissions"];
  for (const auto& [name, commands] : permissions["extensions"].items()) {
    // Indexing creates the set even when the command list is empty, so such an extension is still
    // known and a call to it fails on the command name, not on the extension.
    auto& known = context.permissions.extension_commands[name];
    for (const auto& command : commands) known.insert(command.get<std::string>());
  }
  for (const auto& [window, commands] : permissions["windows"].items()) {
    auto& allowed = context.permissions.allowed[window];
    for (const auto& command : commands) allowed.insert(command.get<std::string>());
  }
  for (const auto& [extension, scope] : permissions["scopes"].items()) {
    // A missing list becomes an empty one; an empty allow list admits nothing by itself.
    context.permissions.scopes[extension] =
        Scope{scope.value("allow", std::vector<std::string>{}), scope.value("deny", std::vector<std::string>{})};
  }
  context.assets = &assets;
  return context;
}

}  // namespace tramvale
