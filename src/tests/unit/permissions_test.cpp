/*
 * Checks the permissions and fixed settings that build_app_context derives from the fixture tree.
 * Commands are looked up by window label, while files and links are tested against the scope
 * stored for their extension. The tests share one context and only read it, so their order does
 * not matter. Several expected values are exact counts or texts and have to change together with
 * the configuration.
 */
#include "permissions.h"

#include <gtest/gtest.h>

#include "app_context.h"

const tramvale::AssetTable& fixture_tree_table();

namespace tramvale {
namespace {

// Built on first use and then reused, so the references that tests take into it stay valid.
const AppContext& context() {
  static const AppContext built = build_app_context(fixture_tree_table());
  return built;
}

TEST(Permissions, TheWindowMayCallExactlyTheResolvedCommands) {
  const auto& allowed = context().permissions.allowed.at("main");
  EXPECT_EQ(allowed.size(), 112u);
  std::map<std::string, int> per_extension;
  // The prefix plugin: is 7 characters long, so the extension name runs from there to the bar. In
  // plugin:fs|write_file the bar is at 9, which gives 2 characters, fs.
  for (const auto& command : allowed) per_extension[command.substr(7, command.find('|') - 7)]++;
  // These counts add up to the 112 above, so adding or removing a command means changing both.
  const std::map<std::string, int> expected{
      {"app", 8},    {"deep-link", 1}, {"dialog", 3},    {"event", 4}, {"fs", 10},     {"image", 5},  {"menu", 22},
      {"opener", 2}, {"path", 8},      {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 32}};
  EXPECT_EQ(per_extension, expected);
}

TEST(Permissions, RefusalsCarryTheExactTexts) {
  // The last four cases cover the three ways to be refused: a command that is known but not
  // allowed, an extension that is not known, and an unknown command of a known extension.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"plugin:window|minimize", std::nullopt},
      {"plugin:fs|write_file", std::nullopt},
      {"plugin:dialog|save", std::nullopt},
      {"plugin:event|listen", std::nullopt},
      {"plugin:deep-link|get_current", std::nullopt},
      {"plugin:fs|remove", "Command remove not allowed by ACL"},
      {"plugin:window|set_title", "Command set_title not allowed by ACL"},
      {"plugin:shell|execute", "plugin shell not found"},
      {"plugin:fs|format_disk", "Command format_disk not found"},
  };
  // Turns a status into its error text, or nullopt if the command is allowed, so that both
  // outcomes fit one table.
  const auto refusal_of = [](const Status& checked) {
    return checked ? std::nullopt : std::optional(checked.error().message);
  };
  for (const auto& [command, refusal] : cases)
    EXPECT_EQ(refusal_of(check_command(context().permissions, "main", command)), refusal) << command;
  // The same command is allowed for main, so the label alone decides here.
  EXPECT_EQ(refusal_of(check_command(context().permissions, "other", "plugin:window|minimize")),
            "Command minimize not allowed by ACL");
}

TEST(Permissions, FileScopeAllowsTheAppFoldersAndGrantedFilesButNeverTheWebViewData) {
  const Scope& fs = context().permissions.scopes.at("fs");
  EXPECT_EQ(fs.allow.size(), 15u);
  // WEBVIEWDATA lies inside APPDATA, and WEBVIEWCACHE inside APPCACHE. Paths below them therefore
  // match an allowed folder too, and the denial has to win.
  const std::map<std::string, std::string> vars{{"APPCONFIG", "/home/u/.config/app.tramvale.desktop"},
                                                {"APPDATA", "/home/u/.local/share/app.tramvale.desktop"},
                                                {"APPLOCALDATA", "/home/u/.local/share/app.tramvale.desktop"},
                                                {"APPCACHE", "/home/u/.cache/app.tramvale.desktop"},
                                                {"APPLOG", "/home/u/.local/share/app.tramvale.desktop/logs"},
                                                {"WEBVIEWDATA", "/home/u/.local/share/app.tramvale.desktop/webview"},
                                                {"WEBVIEWCACHE", "/home/u/.cache/app.tramvale.desktop/webview"}};
  // A grant covers just this one file: neither its neighbour other.gpx nor its folder becomes
  // readable through it.
  const std::set<std::string> granted{"/home/u/Tracks/chosen.gpx"};
  // The desktopX case guards the folder boundary: its path begins with the text of an allowed
  // folder but is a different folder, so comparing plain prefixes would wrongly let it in.
  const std::pair<const char*, bool> cases[] = {
      {"/home/u/.local/share/app.tramvale.desktop", true},
      {"/home/u/.local/share/app.tramvale.desktop/maps/a.bin", true},
      {"/home/u/.config/app.tramvale.desktop/settings.json", true},
      {"/home/u/.local/share/app.tramvale.desktop/webview", false},
      {"/home/u/.local/share/app.tramvale.desktop/webview/IndexedDB/x", false},
      {"/home/u/.cache/app.tramvale.desktop/webview/x", false},
      {"/home/u/.local/share/app.tramvale.desktop/EBWebView/x", false},
      {"/home/u/.local/share/app.tramvale.desktopX/a", false},
      {"/home/u/Tracks/chosen.gpx", true},
      {"/home/u/Tracks/other.gpx", false},
      {"/home/u/Tracks", false},
      {"/etc/passwd", false},
  };
  for (const auto& [path, allowed] : cases) EXPECT_EQ(path_in_scope(fs, vars, path, granted), allowed) << path;
  // With no variables the allowed folders cannot be resolved, and the answer must then be no.
  EXPECT_FALSE(path_in_scope(fs, {}, "/home/u/.config/app.tramvale.desktop/x"));
}

TEST(Permissions, NormalizesAbsolutePathsAndRefusesParentSteps) {
  EXPECT_EQ(normalize_absolute_path("/a//b/./c/"), "/a/b/c");
  EXPECT_EQ(normalize_absolute_path("/"), "/");
  // A parent step is refused, not resolved to /etc/passwd, so no caller gets a path that has left
  // its starting folder.
  EXPECT_EQ(normalize_absolute_path("/a/../etc/passwd"), std::nullopt);
  EXPECT_EQ(normalize_absolute_path("relative/x"), std::nullopt);
}

TEST(Permissions, LinkScopeAllowsWebMailAndTelephoneAddressesOnly) {
  const Scope& opener = context().permissions.scopes.at("opener");
  for (const char* url : {"https://example.org/a?b", "http://x", "mailto:a@b.c", "tel:+34123"}) {
    EXPECT_TRUE(url_in_scope(opener, url)) << url;
  }
  // The app's own scheme is refused along with the others, and so is an empty address.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "app.tramvale://auth", "smb://host/share", ""}) {
    EXPECT_FALSE(url_in_scope(opener, url)) << url;
  }
}

TEST(AppConfig, HoldsTheProgramsFixedValues) {
  const AppConfig& c = context().config;
  EXPECT_EQ(c.product_name, "Tramvale");
  EXPECT_EQ(c.version, "1.0.1");
  EXPECT_EQ(c.identifier, "app.tramvale.desktop");
  EXPECT_EQ(c.deep_link_schemes, std::vector<std::string>{"app.tramvale"});
  // Stops the test here if the list has another size, since the next line reads its first element.
  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "app");
  EXPECT_EQ(w.title, "Tramvale");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1400, 900));
  EXPECT_EQ(std::make_pair(w.min_width, w.min_height), std::make_pair(900, 600));
  // Both flags have to be true here, and both have to be false in the next check.
  EXPECT_TRUE(w.center && w.maximized);
  EXPECT_FALSE(w.decorations || w.drag_drop_enabled);
  ASSERT_TRUE(c.content_security_policy);
  EXPECT_NE(c.content_security_policy->find("object-src 'none'"), std::string::npos);
  EXPECT_NE(c.content_security_policy->find("frame-src 'self'"), std::string::npos);
  EXPECT_EQ(context().package.description, "Tramvale for Windows");
  EXPECT_EQ(context().package.package_name, "tramvale");
}

}  // namespace
}  // namespace tramvale
