#include "startup_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "test_folder.h"

namespace tramvale {
namespace {

using namespace std::string_literals;

class StartupFilesTest : public ::testing::Test {
 protected:
  TestFolder folder_;
  StartupFileRules rules_{folder_.path(), {"app.tramvale"}};

  std::string write(const std::string& name, const std::string& content) { return folder_.write(name, content); }
};

TEST_F(StartupFilesTest, KeepsOnlyArgumentsEndingInGpxWhateverTheCase) {
  const std::string gpx = "<gpx version=\"1.1\"/>";
  struct Case {
    std::string name;
    bool accepted;
  };
  const Case cases[] = {
      {"a.gpx", true},   {"b.GPX", true},  {"c.Gpx", true}, {"d.gpx.bak", false},
      {"e.gpx ", false}, {"f.kml", false}, {"gpx", false},  {"\xC3\xA9t\xC3\xA9.gpx", true},
  };
  for (const auto& c : cases) {
    const std::string path = write(c.name, gpx);
    const auto file = read_startup_file(path, rules_);
    EXPECT_EQ(file.has_value(), c.accepted) << c.name;
    if (file) {
      EXPECT_EQ(*file, (StartupFile{c.name, gpx}));
    }
  }
}

TEST_F(StartupFilesTest, SkipsWhatCannotBeReadAsUtf8TextOfARegularFile) {
  const std::string fifo = folder_.path() + "/pipe.gpx";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string too_large = folder_.path() + "/huge.gpx";
  {
    const int fd = ::open(too_large.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxStartupFileBytes) + 1), 0);  // sparse, costs no disk
    ::close(fd);
  }
  std::filesystem::create_directory(folder_.path() + "/folder.gpx");
  const std::string skipped[] = {
      write("latin1.gpx", "<name>caf\xE9</name>"),
      write("utf16.gpx", "\xFF\xFE<\0g\0"s),
      folder_.path() + "/missing.gpx",
      fifo,  // must not wait for a writer
      too_large,
      folder_.path() + "/folder.gpx",
      folder_.path() + "/",
  };
  for (const auto& path : skipped) EXPECT_FALSE(read_startup_file(path, rules_)) << path;
}

TEST_F(StartupFilesTest, KeepsTheByteOrderMarkAndEveryDuplicateInArgumentOrder) {
  const std::string bom = write("bom.gpx", "\xEF\xBB\xBF<gpx/>");
  const std::string other = write("other.gpx", "<gpx>2</gpx>");
  const auto files = collect_startup_files({bom, "notes.txt", other, bom}, rules_);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], (StartupFile{"bom.gpx", "\xEF\xBB\xBF<gpx/>"}));
  EXPECT_EQ(files[1].name, "other.gpx");
  EXPECT_EQ(files[2], files[0]);
}

TEST_F(StartupFilesTest, ResolvesRelativePathsAgainstTheGivenFolderOnly) {
  write("rel.gpx", "<gpx/>");
  EXPECT_TRUE(read_startup_file("rel.gpx", rules_));
  EXPECT_TRUE(read_startup_file("./rel.gpx", rules_));
  EXPECT_FALSE(read_startup_file("rel.gpx", StartupFileRules{std::nullopt, {}}));
  EXPECT_FALSE(read_startup_file("rel.gpx", StartupFileRules{"", {}}));
}

TEST_F(StartupFilesTest, NeverReadsAnAddressOfTheConfiguredSchemeAsAFile) {
  std::filesystem::create_directories(folder_.path() + "/app.tramvale:");
  write("app.tramvale:/auth?code=x.gpx", "<gpx/>");
  EXPECT_FALSE(read_startup_file("app.tramvale://auth?code=x.gpx", rules_));
  EXPECT_FALSE(read_startup_file("APP.Tramvale://auth?code=x.gpx", rules_));
  EXPECT_TRUE(is_address_of_scheme("app.tramvale://auth?code=1", {"app.tramvale"}));
  EXPECT_FALSE(is_address_of_scheme("/home/u/app.tramvale.gpx", {"app.tramvale"}));
}

TEST(StartupFilesJson, WritesCompactJsonThatParsesBackUnchanged) {
  EXPECT_EQ(write_startup_files_json({}), "[]");
  EXPECT_EQ(write_startup_files_json({{"a.gpx", "<gpx/>"}}), R"([{"name":"a.gpx","content":"<gpx/>"}])");
  EXPECT_EQ(write_startup_files_json({{"q\"b\\.gpx", "\b\t\n\f\r\x01\x1f/\xC3\xA9"}, {"b", ""}}),
            "[{\"name\":\"q\\\"b\\\\.gpx\",\"content\":\"\\b\\t\\n\\f\\r\\u0001\\u001f/\xC3\xA9\"},"
            "{\"name\":\"b\",\"content\":\"\"}]");
  const std::vector<StartupFile> tricky{
      {"\"quoted\" \\ name.gpx", std::string("line\r\nnul\0end\x7f \xF0\x9F\x98\x80", 23)}};
  const auto parsed = nlohmann::json::parse(write_startup_files_json(tricky));
  EXPECT_EQ(parsed[0]["name"], tricky[0].name);
  EXPECT_EQ(parsed[0]["content"], tricky[0].content);
}

TEST(StartupFilesState, FirstTakeAnswersTheRecordsThenEmptyUntilSomethingIsKept) {
  StartupFiles state(std::vector<StartupFile>{{"a.gpx", "1"}});
  EXPECT_EQ(startup_files(state), R"([{"name":"a.gpx","content":"1"}])");
  EXPECT_EQ(startup_files(state), "[]");
  state.keep({{"b.gpx", "2"}});
  state.keep({{"c.gpx", "3"}});
  EXPECT_EQ(startup_files(state), R"([{"name":"b.gpx","content":"2"},{"name":"c.gpx","content":"3"}])");
  EXPECT_EQ(startup_files(state), "[]");
}

}  // namespace
}  // namespace tramvale
