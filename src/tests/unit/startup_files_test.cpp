/*
 * Runs command-line arguments through the code that turns them into opened files, refusals with a
 * reason, and the JSON for both. Most tests build real files, folders and pipes in a temporary
 * folder, then call read_startup_file for one argument or collect_startup_files for a list. The
 * JSON writers are compared with exact text and also read back by a separate parser. The last test
 * covers the state that holds collected files until they are taken.
 */
#include "startup_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "base64.h"
#include "test_folder.h"

namespace tramvale {
namespace {

using namespace std::string_literals;

// Gives each test its own folder, which also serves as the base for relative arguments, and one
// address scheme that must not be taken for a path.
class StartupFilesTest : public ::testing::Test {
 protected:
  TestFolder folder_;
  // Initialised from folder_, so it has to stay declared after it.
  StartupFileRules rules_{folder_.path(), {"app.tramvale"}};

  std::string write(const std::string& name, const std::string& content) { return folder_.write(name, content); }
};

TEST_F(StartupFilesTest, KeepsOnlyArgumentsEndingInGpxWhateverTheCase) {
  const std::string gpx = "<gpx version=\"1.1\"/>";
  struct Case {
    std::string name;
    bool accepted;
  };
  // The ending must be the very last characters: a further suffix or a trailing space refuses the
  // file, and so does "gpx" without its dot.
  const Case cases[] = {
      {"a.gpx", true},   {"b.GPX", true},  {"c.Gpx", true}, {"d.gpx.bak", false},
      {"e.gpx ", false}, {"f.kml", false}, {"gpx", false},  {"\xC3\xA9t\xC3\xA9.gpx", true},
  };
  for (const auto& c : cases) {
    const std::string path = write(c.name, gpx);
    const auto file = read_startup_file(path, rules_);
    EXPECT_EQ(file.has_value(), c.accepted) << c.name;
    if (file) {
      // The argument was a full path, but the record carries just the file name.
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
    // One byte over the limit, the smallest size that has to be refused.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxStartupFileBytes) + 1), 0);  // sparse, costs no disk
    ::close(fd);
  }
  std::filesystem::create_directory(folder_.path() + "/folder.gpx");
  const std::string skipped[] = {
      folder_.path() + "/missing.gpx",
      fifo,  // must not wait for a writer
      too_large,
      folder_.path() + "/folder.gpx",
      folder_.path() + "/",
  };
  // The pipe has no writer, so a plain blocking open would hang the test here instead of failing
  // it.
  for (const auto& path : skipped) EXPECT_FALSE(read_startup_file(path, rules_)) << path;
}

TEST_F(StartupFilesTest, KeepsTheByteOrderMarkAndEveryDuplicateInArgumentOrder) {
  const std::string bom = write("bom.gpx", "\xEF\xBB\xBF<gpx/>");
  const std::string other = write("other.gpx", "<gpx>2</gpx>");
  const auto files = collect_startup_files({bom, "notes.txt", other, bom}, rules_).files;
  // An ASSERT, because the lines below index up to files[2].
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], (StartupFile{"bom.gpx", "\xEF\xBB\xBF<gpx/>"}));
  EXPECT_EQ(files[1].name, "other.gpx");
  EXPECT_EQ(files[2], files[0]);
}

// Other encodings travel as their bytes, so the document decodes them by the rules of its file chooser.
TEST_F(StartupFilesTest, CarriesFilesThatAreNotUtf8AsBase64) {
  struct Case {
    std::string file, bytes, base64;
  };
  // The s suffix keeps the NUL bytes that would otherwise end the literal. Each content breaks
  // UTF-8 in its own way: \xE9 lacks its continuation bytes, FF and FE never occur in UTF-8, and
  // the last text stops after a lead byte.
  const Case cases[] = {
      {"latin1.gpx", "<name>caf\xE9</name>", "PG5hbWU+Y2Fm6TwvbmFtZT4="},
      {"utf16.gpx", "\xFF\xFE<\0g\0"s, "//48AGcA"},
      {"utf16be.gpx", "\xFE\xFF\0<"s, "/v8APA=="},
      {"cut.gpx", "<a>\xC3", "PGE+ww=="},
  };
  for (const auto& c : cases) {
    const auto file = read_startup_file(write(c.file, c.bytes), rules_);
    ASSERT_TRUE(file) << c.file;
    EXPECT_EQ(*file, (StartupFile{c.file, c.base64, ContentEncoding::base64}));
  }
  // The encoding member appears for base64 only; a record without it holds plain text.
  EXPECT_EQ(write_startup_files_json({{"a.gpx", "PGE+ww==", ContentEncoding::base64}, {"b.gpx", "<b/>"}}),
            R"([{"name":"a.gpx","content":"PGE+ww==","encoding":"base64"},{"name":"b.gpx","content":"<b/>"}])");
  EXPECT_EQ(base64_encode(""), "");
  // One input byte gives two padding signs, two bytes give one, three give none.
  EXPECT_EQ(base64_encode("f"), "Zg==");
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  EXPECT_EQ(base64_encode("foo"), "Zm9v");
  // The bits split into 62, 63, 62, 63, the two values where the standard alphabet has + and / and
  // the URL-safe one differs.
  EXPECT_EQ(base64_encode("\xFB\xFF\xBF"), "+/+/");
}

TEST_F(StartupFilesTest, NamesEveryFileItDoesNotOpenWithTheReasonAndNothingElse) {
  const std::string present = write("here.gpx", "<gpx/>");
  // A regular file that a later argument uses as a folder, "plain/x.gpx"; that path counts as
  // missing too.
  write("plain", "x");
  std::filesystem::create_directory(folder_.path() + "/x.gpx");
  std::filesystem::create_directory(folder_.path() + "/maps");
  const std::string kml = write("route.kml", "<kml/>");
  const std::string huge = folder_.path() + "/huge.GPX";
  {
    const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxStartupFileBytes) + 1), 0);  // sparse, costs no disk
    ::close(fd);
  }
  const std::string fifo = folder_.path() + "/pipe.gpx";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Relative arguments are reported with the base folder in front. Five arguments leave no trace
  // in either list: "notes.txt", which does not exist and does not end in .gpx, the option, both
  // addresses of the scheme, and the base folder with its trailing slash. By contrast route.kml
  // and maps exist, so they are named.
  const auto collected = collect_startup_files(
      {present, "gone.gpx", folder_.path() + "/gone/too.GPX", folder_.path() + "/plain/x.gpx", "x.gpx", kml, "maps",
       huge, fifo, "notes.txt", "--some-option", "app.tramvale://x.gpx", "app.tramvale://x", folder_.path() + "/"},
      rules_);
  ASSERT_EQ(collected.files.size(), 1u);
  const std::string at = folder_.path() + "/";
  // Refusals follow the order of the arguments, and the comparison covers that order as well as
  // the reasons.
  EXPECT_EQ(collected.refused, (std::vector<RefusedFile>{
                                   {at + "gone.gpx", "missing"},
                                   {at + "gone/too.GPX", "missing"},
                                   {at + "plain/x.gpx", "missing"},
                                   {at + "x.gpx", "folder"},
                                   {kml, "not_gpx"},
                                   {at + "maps", "folder"},
                                   {huge, "too_large"},
                                   {fifo, "unreadable"},
                               }));
  EXPECT_EQ(write_refused_files_json({{"/a/\"q\".gpx", "folder"}, {"/b.kml", "not_gpx"}}),
            R"([{"path":"/a/\"q\".gpx","reason":"folder"},{"path":"/b.kml","reason":"not_gpx"}])");
  EXPECT_EQ(write_refused_files_json({}), "[]");
}

// Root reads every file, so the check runs in a child that gives root up first.
TEST_F(StartupFilesTest, NamesAFileItHasNoPermissionToRead) {
  const std::string locked = write("locked.gpx", "<gpx/>");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  // Lets another user pass through the folder, so that the mode of the file itself is what stops
  // the read.
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  const auto check_as_another_user = [&] {
    // The group goes first, because after setuid the process may no longer change it. Exit code 2
    // marks a failed switch, apart from 1 for a wrong result.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(2);
    const auto collected = collect_startup_files({locked}, rules_);
    const std::vector<RefusedFile> expected{{locked, "no_permission"}};
    std::exit(collected.files.empty() && collected.refused == expected ? 0 : 1);
  };
  // EXPECT_EXIT runs the call in a child process, so giving up root there does not affect the
  // tests that follow.
  EXPECT_EXIT(check_as_another_user(), ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupFilesTest, NamesAMissingRelativeFileWithoutItsDotSegments) {
  const std::string& folder = folder_.path();
  struct Case {
    std::string argument;
    std::string missing;
  };
  // In a relative argument "." segments and doubled slashes disappear, so "././sub//./gone.gpx"
  // becomes "sub/gone.gpx" under the folder, while ".." stays. An absolute argument is reported
  // exactly as typed.
  const Case cases[] = {
      {"./gone.gpx", folder + "/gone.gpx"},
      {"././sub//./gone.gpx", folder + "/sub/gone.gpx"},
      {"sub/./gone.gpx", folder + "/sub/gone.gpx"},
      {"../gone.gpx", folder + "/../gone.gpx"},
      {folder + "/./as/typed.gpx", folder + "/./as/typed.gpx"},
  };
  for (const auto& [argument, missing] : cases) {
    EXPECT_EQ(collect_startup_files({argument}, rules_).refused, (std::vector<RefusedFile>{{missing, "missing"}}))
        << argument;
  }
}

TEST_F(StartupFilesTest, ResolvesRelativePathsAgainstTheGivenFolderOnly) {
  write("rel.gpx", "<gpx/>");
  EXPECT_TRUE(read_startup_file("rel.gpx", rules_));
  EXPECT_TRUE(read_startup_file("./rel.gpx", rules_));
  // Without a base folder, whether absent or empty, a relative argument is not read.
  EXPECT_FALSE(read_startup_file("rel.gpx", StartupFileRules{std::nullopt, {}}));
  EXPECT_FALSE(read_startup_file("rel.gpx", StartupFileRules{"", {}}));
}

TEST_F(StartupFilesTest, NeverReadsAnAddressOfTheConfiguredSchemeAsAFile) {
  std::filesystem::create_directories(folder_.path() + "/app.tramvale:");
  write("app.tramvale:/auth?code=x.gpx", "<gpx/>");
  EXPECT_FALSE(read_startup_file("app.tramvale://auth?code=x.gpx", rules_));
  EXPECT_FALSE(read_startup_file("APP.Tramvale://auth?code=x.gpx", rules_));
  EXPECT_TRUE(is_address_of_scheme("app.tramvale://auth?code=1", {"app.tramvale"}));
  // The scheme has to start the argument; its name inside a path does not count.
  EXPECT_FALSE(is_address_of_scheme("/home/u/app.tramvale.gpx", {"app.tramvale"}));
}

TEST(StartupFilesJson, WritesCompactJsonThatParsesBackUnchanged) {
  EXPECT_EQ(write_startup_files_json({}), "[]");
  EXPECT_EQ(write_startup_files_json({{"a.gpx", "<gpx/>"}}), R"([{"name":"a.gpx","content":"<gpx/>"}])");
  EXPECT_EQ(write_startup_files_json({{R"(q"b\.gpx)", "\b\t\n\f\r\x01\x1f/\xC3\xA9"}, {"b", ""}}),
            "[{\"name\":\"q\\\"b\\\\.gpx\",\"content\":\"\\b\\t\\n\\f\\r\\u0001\\u001f/\xC3\xA9\"},"
            "{\"name\":\"b\",\"content\":\"\"}]");
  // The s suffix is needed for the NUL in the middle, which must survive the round trip.
  const std::vector<StartupFile> tricky{{R"("quoted" \ name.gpx)", "line\r\nnul\0end\x7f \xF0\x9F\x98\x80"s}};
  const auto parsed = nlohmann::json::parse(write_startup_files_json(tricky));
  EXPECT_EQ(parsed[0]["name"], tricky[0].name);
  EXPECT_EQ(parsed[0]["content"], tricky[0].content);
}

TEST(StartupFilesState, FirstTakeAnswersTheRecordsThenEmptyUntilSomethingIsKept) {
  StartupFiles state(CollectedStartupFiles{{{"a.gpx", "1"}}, {}});
  // Taking the records also empties the state, so the same call on the next line gives an empty
  // list.
  EXPECT_EQ(startup_files(state), R"([{"name":"a.gpx","content":"1"}])");
  EXPECT_EQ(startup_files(state), "[]");
  // Two keeps before one take add up, in the order they were made.
  state.keep({{"b.gpx", "2"}});
  state.keep({{"c.gpx", "3"}});
  EXPECT_EQ(startup_files(state), R"([{"name":"b.gpx","content":"2"},{"name":"c.gpx","content":"3"}])");
  EXPECT_EQ(startup_files(state), "[]");
}

}  // namespace
}  // namespace tramvale
