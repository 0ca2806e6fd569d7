/*
 * Checks the path rewriting against a table of inputs and expected results, then checks the real
 * lookup on the test executable itself. The table needs no files on disk, since ordinary_path_form
 * looks only at the text. The lookup test depends on the name of the test binary.
 */
#include "executable_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace tramvale::win32 {
namespace {

// A row whose two fields are equal expects the path to come back unchanged.
struct PathCase {
  std::wstring reported;
  std::wstring ordinary;
};

std::wstring verbatim(const std::wstring& path) { return L"\\\\?\\" + path; }

TEST(OrdinaryPathForm, DropsTheVerbatimPrefixOnlyWhereThePathMeansTheSameWithoutIt) {
  // Used below for a path over the limit: 3 + 250 + 13 = 266 characters, so its prefix has to
  // stay.
  const std::wstring long_folder(250, L'a');
  // The longest path that may lose its prefix: 3 for the drive, 250 for the folder and 6 for
  // "\x.exe".
  const std::wstring at_limit = L"C:\\" + std::wstring(250, L'b') + L"\\x.exe";  // 259 characters
  ASSERT_EQ(at_limit.size(), 259u);
  const std::vector<PathCase> cases = {
      {verbatim(L"C:\\Apps\\x.exe"), L"C:\\Apps\\x.exe"},
      {verbatim(L"d:\\Program Files\\Tramvale\\tramvale.exe"), L"d:\\Program Files\\Tramvale\\tramvale.exe"},
      {verbatim(L"C:\\Zürich\\東京\\x.exe"), L"C:\\Zürich\\東京\\x.exe"},
      {verbatim(at_limit), at_limit},
      {verbatim(L"C:\\" + long_folder + L"\\tramvale.exe"), verbatim(L"C:\\" + long_folder + L"\\tramvale.exe")},
      {verbatim(L"C:\\Apps\\CON\\x.exe"), verbatim(L"C:\\Apps\\CON\\x.exe")},
      {verbatim(L"C:\\Apps\\nul.exe"), verbatim(L"C:\\Apps\\nul.exe")},
      {verbatim(L"C:\\Apps\\com1.exe"), verbatim(L"C:\\Apps\\com1.exe")},
      {verbatim(L"C:\\Apps\\LPT9\\x.exe"), verbatim(L"C:\\Apps\\LPT9\\x.exe")},
      {verbatim(L"C:\\Apps\\console\\x.exe"), L"C:\\Apps\\console\\x.exe"},
      {verbatim(L"C:\\Apps\\com10\\x.exe"), L"C:\\Apps\\com10\\x.exe"},
      {verbatim(L"C:\\Apps.\\x.exe"), verbatim(L"C:\\Apps.\\x.exe")},
      {verbatim(L"C:\\Apps \\x.exe"), verbatim(L"C:\\Apps \\x.exe")},
      {verbatim(L"C:\\a\\..\\x.exe"), verbatim(L"C:\\a\\..\\x.exe")},
      {verbatim(L"C:\\a\\\\x.exe"), verbatim(L"C:\\a\\\\x.exe")},
      {verbatim(L"C:\\a<b\\x.exe"), verbatim(L"C:\\a<b\\x.exe")},
      {verbatim(L"C:\\a/b\\x.exe"), verbatim(L"C:\\a/b\\x.exe")},
      {verbatim(L"C:\\a:b\\x.exe"), verbatim(L"C:\\a:b\\x.exe")},
      {verbatim(L"UNC\\server\\share\\x.exe"), verbatim(L"UNC\\server\\share\\x.exe")},
      {verbatim(L"Volume{0b1c2d3e-0000-0000-0000-000000000000}\\x.exe"),
       verbatim(L"Volume{0b1c2d3e-0000-0000-0000-000000000000}\\x.exe")},
      {L"C:\\Apps\\x.exe", L"C:\\Apps\\x.exe"},
      {L"\\\\server\\share\\x.exe", L"\\\\server\\share\\x.exe"},
  };
  // A failing row is identified by the length of its input, which is printed with the two values.
  for (const auto& c : cases) EXPECT_EQ(ordinary_path_form(c.reported), c.ordinary) << c.reported.size();
}

TEST(ExecutablePath, IsTheFullPathOfTheRunningExecutable) {
  const auto path = executable_path();
  // Stops the test here when there is no path, because the lines below dereference it.
  ASSERT_TRUE(path.has_value());
  // Renaming the test executable means changing this text too.
  EXPECT_TRUE(path->ends_with(L"\\win32_unit_tests.exe"));
  EXPECT_FALSE(path->starts_with(L"\\\\?\\"));
  // For a missing file GetFileAttributesW returns a value with all bits set, so this one check
  // fails both for a folder and for a path that does not exist.
  EXPECT_EQ(GetFileAttributesW(path->c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

}  // namespace
}  // namespace tramvale::win32
