/*
 * Registers the app as handler of its URL scheme in a temporary home and reads back the files this
 * leaves. Registration writes a desktop entry under the data folder and a default handler line in
 * mimeapps.list under the config folder. The list belongs to the user, so most cases check that
 * the rest of it survives byte for byte. with_default_handler holds the text editing and is also
 * tested alone, without files.
 */
#include "scheme_registration.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mimeapps_list.h"
#include "test_folder.h"

namespace tramvale {
namespace {

// GLib reads the XDG folders once per process; ctest runs each test in a process of its own.
class SchemeRegistration : public ::testing::Test {
 protected:
  // Has to come before the first GLib call of the process, or the real folders would be used. The
  // last argument, 1, replaces values inherited from the environment.
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (home_.path() + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_.path() + "/config").c_str(), 1);
  }
  TestFolder home_;
};

TEST_F(SchemeRegistration, WritesADesktopEntryAndMakesItTheSchemesDefaultHandler) {
  home_.write("config/mimeapps.list", "[Default Applications]\ntext/html=browser.desktop\n");
  // The path gathers the characters that have a meaning in an Exec line: space, $, %, double
  // quote, backslash and backtick.
  const platform::SchemeOwner owner{"app.tramvale.desktop", "Tramvale", "/opt/My Apps/$HOME/100%/a\"b\\c`d/tramvale"};
  ASSERT_TRUE(platform::register_url_scheme("app.tramvale", owner).ok());

  GKeyFile* entry = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_file(
      entry, (home_.path() + "/data/applications/app.tramvale.desktop.desktop").c_str(), G_KEY_FILE_NONE, nullptr));
  // This call removes the key file's own layer of escapes, so what is compared is the Exec quoting
  // alone. The returned string belongs to the caller and is freed below.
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
  // Written with a single % because g_shell_parse_argv knows nothing of field codes; turning %%
  // into % is a separate step of reading an Exec line.
  ASSERT_TRUE(g_shell_parse_argv(R"("/opt/My Apps/\$HOME/100%/a\"b\\c\`d/tramvale")", &argc, &argv, nullptr));
  EXPECT_STREQ(argv[0], owner.executable_path.c_str());
  g_strfreev(argv);

  const std::string list = read_file(home_.path() + "/config/mimeapps.list");
  EXPECT_NE(list.find("text/html=browser.desktop"), std::string::npos);
  // The file name is the identifier plus .desktop, and the identifier already ends that way, hence
  // the doubled ending.
  EXPECT_NE(list.find("x-scheme-handler/app.tramvale=app.tramvale.desktop.desktop"), std::string::npos);
}

TEST_F(SchemeRegistration, RefusesWhatAnEntryCannotCarry) {
  // A line break in the path would end the Exec line and begin a second Exec key in the entry.
  EXPECT_FALSE(
      platform::register_url_scheme("app.tramvale", {"app.tramvale.desktop", "Tramvale", "/opt/a\nExec=evil"}).ok());
  // A semicolon separates the types in MimeType, so a scheme containing one would register
  // something else.
  EXPECT_FALSE(
      platform::register_url_scheme("bad scheme;x", {"app.tramvale.desktop", "Tramvale", "/opt/tramvale"}).ok());
}

const platform::SchemeOwner kOwner{"app.tramvale.desktop", "Tramvale", "/opt/tramvale/tramvale"};

TEST_F(SchemeRegistration, KeepsEveryOtherLineOfTheListAndWritesOnlyWhenNotRegistered) {
  const std::string before =
      "# mine\n[Default Applications]\ntext/html=browser.desktop\nthis line is not an entry\n"
      "x-scheme-handler/app.tramvale=old.desktop;\n[Added Associations]\nimage/png=viewer.desktop;\n";
  const std::string path = home_.write("config/mimeapps.list", before);
  ASSERT_TRUE(platform::register_url_scheme("app.tramvale", kOwner).ok());
  std::string expected = before;
  // The 12 characters replaced are old.desktop; with its semicolon. The app's entry goes in front
  // and the earlier handler stays behind it.
  expected.replace(expected.find("old.desktop;"), 12, "app.tramvale.desktop.desktop;old.desktop;");
  EXPECT_EQ(read_file(path), expected);
  // Registered already: the file is not written again (its time stays).
  const auto written = std::filesystem::last_write_time(path);
  // Moving the time back an hour makes a second write visible even if it came within the same
  // clock tick as the first.
  std::filesystem::last_write_time(path, written - std::chrono::hours(1));
  ASSERT_TRUE(platform::register_url_scheme("app.tramvale", kOwner).ok());
  EXPECT_EQ(std::filesystem::last_write_time(path), written - std::chrono::hours(1));
  EXPECT_EQ(read_file(path), expected);
}

TEST_F(SchemeRegistration, WritesThroughALinkedListToItsTarget) {
  const std::string target = home_.write("dotfiles/mimeapps.list", "[Default Applications]\ntext/html=b.desktop\n");
  std::filesystem::create_directories(home_.path() + "/config");
  std::filesystem::create_symlink(target, home_.path() + "/config/mimeapps.list");
  ASSERT_TRUE(platform::register_url_scheme("app.tramvale", kOwner).ok());
  // Replacing the file at the link's own path would leave a plain file there and cut it off from
  // the target.
  EXPECT_TRUE(std::filesystem::is_symlink(home_.path() + "/config/mimeapps.list"));
  EXPECT_EQ(
      read_file(target),
      "[Default Applications]\ntext/html=b.desktop\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n");
}

TEST_F(SchemeRegistration, LeavesAListItCannotReadWholeUntouched) {
  // Over the size a handler list has: read whole, it would not be kept in memory.
  const std::string big = "[Default Applications]\n" + std::string(size_t{2} * 1024 * 1024, '#') + "\n";
  // The filler is one comment line of 2,097,152 characters, so apart from its size the list is
  // well formed.
  const std::string path = home_.write("config/mimeapps.list", big);
  EXPECT_FALSE(platform::register_url_scheme("app.tramvale", kOwner).ok());
  // Failing is the right outcome: writing back a list that was only partly read would lose the
  // rest.
  EXPECT_EQ(read_file(path), big);
}

TEST(DefaultHandler, ChangesOnlyItsOwnLine) {
  constexpr std::string_view kMime = "x-scheme-handler/app.tramvale";
  constexpr std::string_view kId = "app.tramvale.desktop.desktop";
  struct Case {
    std::string list;
    // Empty means that the app already comes first on its line and nothing has to be written.
    std::optional<std::string> edited;
  };
  // A new line goes after the last entry of [Default Applications], before the blank line that
  // follows it; without that group, the group is added at the end. An existing line gets the app's
  // id in front, any later copy of the id is removed, and its line ending is kept. The same key in
  // another group does not count, and lines that cannot be parsed stay as they are.
  const Case cases[] = {
      {"", "[Default Applications]\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n"},
      {"[Added Associations]\na=b;",
       "[Added Associations]\na=b;\n\n[Default Applications]\n"
       "x-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n"},
      {"[Default Applications]\r\n=\r\n[[broken\r\nc=d\r\n",
       "[Default Applications]\r\n=\r\n[[broken\r\nc=d\r\n"
       "x-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n"},
      {"[Default Applications]\na=b\n\n[Other]\nc=d\n",
       "[Default Applications]\na=b\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n\n[Other]\nc=d\n"},
      {"[Default Applications]\n x-scheme-handler/app.tramvale = app.tramvale.desktop.desktop;other.desktop;\n",
       std::nullopt},
      // The user's own handlers of the scheme stay on the line, after ours.
      {"[Default Applications]\nx-scheme-handler/app.tramvale=old.desktop;other.desktop;\n",
       "[Default "
       "Applications]\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop;old.desktop;other.desktop;\n"},
      {"[Default Applications]\r\nx-scheme-handler/app.tramvale = old.desktop\r\nc=d\r\n",
       "[Default Applications]\r\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop;old.desktop;\r\nc=d\r\n"},
      {"[Default Applications]\nx-scheme-handler/app.tramvale=old.desktop;app.tramvale.desktop.desktop;x.desktop",
       "[Default Applications]\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop;old.desktop;x.desktop;"},
      {"[Default Applications]\nx-scheme-handler/app.tramvale=\n",
       "[Default Applications]\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n"},
      {"[Other]\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n[Default Applications]\n\xff\xfe=1\n",
       "[Other]\nx-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n[Default Applications]\n\xff\xfe=1\n"
       "x-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n"},
  };
  for (const auto& [list, edited] : cases) {
    EXPECT_EQ(platform::with_default_handler(list, kMime, kId), edited) << list;
  }
}

TEST(ExecutablePath, IsTheRunningProgram) {
  const auto path = platform::current_executable_path();
  ASSERT_TRUE(path);
  // Depends on the test program being called host_tests, so renaming that target means changing
  // this text.
  EXPECT_TRUE(path->ends_with("/host_tests")) << *path;
}

}  // namespace
}  // namespace tramvale
