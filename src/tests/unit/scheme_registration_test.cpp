#include "scheme_registration.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_folder.h"

namespace tramvale {
namespace {

// GLib reads the XDG folders once per process; ctest runs each test in a process of its own.
class SchemeRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (home_.path() + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_.path() + "/config").c_str(), 1);
  }
  TestFolder home_;
};

TEST_F(SchemeRegistration, WritesADesktopEntryAndMakesItTheSchemesDefaultHandler) {
  home_.write("config/mimeapps.list", "[Default Applications]\ntext/html=browser.desktop\n");
  const platform::SchemeOwner owner{"app.tramvale.desktop", "Tramvale", "/opt/My Apps/$HOME/100%/a\"b\\c`d/tramvale"};
  ASSERT_EQ(platform::register_url_scheme("app.tramvale", owner), std::nullopt);

  GKeyFile* entry = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_file(
      entry, (home_.path() + "/data/applications/app.tramvale.desktop.desktop").c_str(), G_KEY_FILE_NONE, nullptr));
  gchar* exec = g_key_file_get_string(entry, "Desktop Entry", "Exec", nullptr);
  // After the string-value unescaping, the Exec line quotes the path with ", `, $ and \ escaped and % doubled.
  EXPECT_STREQ(exec, R"("/opt/My Apps/\$HOME/100%%/a\"b\\c\`d/tramvale" %u)");
  gchar* mime = g_key_file_get_string(entry, "Desktop Entry", "MimeType", nullptr);
  EXPECT_STREQ(mime, "x-scheme-handler/app.tramvale;");
  g_free(exec);
  g_free(mime);
  g_key_file_free(entry);

  // GIO parses the line back into exactly the path and the address, with no shell in between.
  gint argc = 0;
  gchar** argv = nullptr;
  ASSERT_TRUE(g_shell_parse_argv(R"("/opt/My Apps/\$HOME/100%/a\"b\\c\`d/tramvale")", &argc, &argv, nullptr));
  EXPECT_STREQ(argv[0], owner.executable_path.c_str());
  g_strfreev(argv);

  const std::string list = read_file(home_.path() + "/config/mimeapps.list");
  EXPECT_NE(list.find("text/html=browser.desktop"), std::string::npos);
  EXPECT_NE(list.find("x-scheme-handler/app.tramvale=app.tramvale.desktop.desktop"), std::string::npos);
}

TEST_F(SchemeRegistration, RefusesWhatAnEntryCannotCarry) {
  EXPECT_TRUE(platform::register_url_scheme("app.tramvale", {"app.tramvale.desktop", "Tramvale", "/opt/a\nExec=evil"}));
  EXPECT_TRUE(platform::register_url_scheme("bad scheme;x", {"app.tramvale.desktop", "Tramvale", "/opt/tramvale"}));
}

TEST(ExecutablePath, IsTheRunningProgram) {
  const auto path = platform::current_executable_path();
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->ends_with("/host_tests")) << *path;
}

}  // namespace
}  // namespace tramvale
