// Build step: resolves the configuration and the window's permission set into the application context data.
// Usage: gen_app_context <config-folder> <output.cpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json read_json(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return json::parse(in);
}

struct Resolution {
  const json& catalogue;
  std::set<std::string> commands;  // "plugin:<extension>|<command>"
  json scopes = json::object();    // extension -> {"allow": [...], "deny": [...]}
  std::set<std::string> visiting;

  // "core:window:allow-close" names extension "window"; "fs:default" names extension "fs".
  static std::pair<std::string, std::string> split(const std::string& identifier) {
    std::string rest = identifier;
    if (rest.rfind("core:", 0) == 0) rest = rest.substr(5);
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) throw std::runtime_error("bad permission identifier " + identifier);
    return {rest.substr(0, colon), rest.substr(colon + 1)};
  }

  void grant(const std::string& identifier) {
    if (!visiting.insert(identifier).second) throw std::runtime_error("permission cycle at " + identifier);
    if (catalogue["sets"].contains(identifier)) {
      for (const auto& member : catalogue["sets"][identifier]) grant(member.get<std::string>());
    } else {
      const auto [extension, name] = split(identifier);
      const json& ext = catalogue["extensions"].at(extension);
      if (!ext["permissions"].contains(name)) throw std::runtime_error("unknown permission " + identifier);
      const json& permission = ext["permissions"][name];
      const std::set<std::string> known = ext["commands"].get<std::set<std::string>>();
      for (const auto& command : permission.value("commands", json::array())) {
        if (!known.count(command.get<std::string>()))
          throw std::runtime_error(identifier + " names an unknown command");
        commands.insert("plugin:" + extension + "|" + command.get<std::string>());
      }
      if (permission.contains("scope")) {
        for (const char* kind : {"allow", "deny"}) {
          for (const auto& entry : permission["scope"].value(kind, json::array()))
            scopes[extension][kind].push_back(entry);
        }
      }
      for (const auto& member : permission.value("permissions", json::array())) {
        grant(extension + ":" + member.get<std::string>());
      }
    }
    visiting.erase(identifier);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_app_context <config-folder> <output.cpp>\n";
    return 2;
  }
  try {
    const fs::path folder = argv[1];
    const json config = read_json(folder / "tramvale.conf.json");
    const json capability = read_json(folder / "capabilities" / "main.json");
    const json catalogue = read_json(folder / "permissions.json");

    Resolution resolution{catalogue};
    for (const auto& identifier : capability["permissions"]) resolution.grant(identifier.get<std::string>());

    json extensions = json::object();
    for (const auto& [name, ext] : catalogue["extensions"].items()) extensions[name] = ext["commands"];
    json windows = json::object();
    for (const auto& window : capability["windows"]) windows[window.get<std::string>()] = resolution.commands;

    const json context = {
        {"config", config},
        {"permissions", {{"extensions", extensions}, {"windows", windows}, {"scopes", resolution.scopes}}},
    };
    std::ofstream out(argv[2]);
    out << "// Generated from config/; do not edit.\n"
        << "const char* generated_app_context_json() {\n"
        << "  return R\"tramvale(" << context.dump() << ")tramvale\";\n}\n";
    if (!out) throw std::runtime_error("cannot write output");
  } catch (const std::exception& error) {
    std::cerr << "gen_app_context: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
