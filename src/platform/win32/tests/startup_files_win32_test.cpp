// Start-up files named on a Windows command line: relative paths follow the working directory the
// start was made in, non-ASCII names included.
#include <gtest/gtest.h>
#include <windows.h>

#include "startup_files.h"
#include "test_support.h"
#include "wide_text.h"

namespace tramvale::win32 {
namespace {

// A fatal assertion in a helper leaves only the helper: the calling test goes on without the file
// and fails at its comparison. CREATE_ALWAYS replaces a file left by an earlier run.
void write_file(const std::wstring& path, const std::string& content) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

TEST(StartupFilesOnWindows, RelativePathsFollowTheSentWorkingDirectory) {
  const std::wstring sent = test::temp_folder(L"tramvale-sent-Zürich-");
  CreateDirectoryW((sent + L"\\東京").c_str(), nullptr);
  write_file(sent + L"\\track.gpx", "<gpx>here</gpx>");
  write_file(sent + L"\\東京\\Route Ü.GPX", "<gpx>sub</gpx>");
  // The process's own current directory holds a file of the same name that must not be taken.
  const std::wstring own = test::temp_folder(L"tramvale-own-");
  write_file(own + L"\\track.gpx", "<gpx>wrong</gpx>");
  ASSERT_TRUE(SetCurrentDirectoryW(own.c_str()));

  const StartupFileRules rules{to_utf8(sent), {"app.tramvale"}};
  // The six arguments give five files: the address at the end is no file, although it ends in
  // .gpx. The fourth argument goes up out of the sent folder and back in by the folder's last
  // name, so it reaches the same track.gpx.
  const auto files = collect_startup_files({"track.gpx", "東京\\Route Ü.GPX", "東京/Route Ü.GPX",
                                            "..\\" + to_utf8(sent.substr(sent.rfind(L'\\') + 1)) + "\\track.gpx",
                                            to_utf8(sent) + "\\track.gpx", "app.tramvale://auth?code=x.gpx"},
                                           rules)
                         .files;
  // A file is listed under the last part of its path only, in the order of the arguments, and one
  // that is named several times appears each time.
  const std::vector<StartupFile> expected = {
      {"track.gpx", "<gpx>here</gpx>"}, {"Route Ü.GPX", "<gpx>sub</gpx>"}, {"Route Ü.GPX", "<gpx>sub</gpx>"},
      {"track.gpx", "<gpx>here</gpx>"}, {"track.gpx", "<gpx>here</gpx>"},
  };
  EXPECT_EQ(files, expected);
}

TEST(StartupFilesOnWindows, RootedAndDriveRelativePathsResolveOnTheSendersDrive) {
  struct Case {
    const char* argument;
    const char* base;
    std::optional<std::string> resolved;
  };
  // A path without a drive takes the drive of the base, so \maps\a.gpx in C:\work becomes
  // C:\maps\a.gpx; a share as base has no drive and gives nothing. C:a.gpx joins the base c:\work
  // because drive letters match in either case, while D:a.gpx would need a directory on D: that
  // the base does not tell. A base that ends in a backslash gets no second one, and an empty base
  // resolves no relative path.
  const Case cases[] = {
      {R"(D:\maps\a.gpx)", R"(C:\work)", R"(D:\maps\a.gpx)"},
      {R"(\\server\share\a.gpx)", R"(C:\work)", R"(\\server\share\a.gpx)"},
      {R"(\maps\a.gpx)", R"(C:\work)", R"(C:\maps\a.gpx)"},
      {"/maps/a.gpx", R"(c:\work)", "c:/maps/a.gpx"},
      {"C:a.gpx", R"(c:\work)", R"(c:\work\a.gpx)"},
      {"D:a.gpx", R"(C:\work)", std::nullopt},
      {R"(\maps\a.gpx)", R"(\\server\share)", std::nullopt},
      {"a.gpx", R"(C:\work\)", R"(C:\work\a.gpx)"},
      {"a.gpx", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_startup_path(c.argument, std::string(c.base)), c.resolved) << c.argument << " in " << c.base;
  }
}

}  // namespace
}  // namespace tramvale::win32
