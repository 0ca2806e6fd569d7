/*
 * Checks that the command line and the current directory of the process come back as UTF-8 text.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "process.h"
#include "test_support.h"
#include "wide_text.h"

namespace tramvale::win32 {
namespace {

TEST(CommandLine, StartsWithTheProgramPath) {
  const auto arguments = platform::command_line_arguments();
  ASSERT_FALSE(arguments.empty());
  EXPECT_TRUE(arguments[0].ends_with("win32_unit_tests.exe")) << arguments[0];
}

TEST(CurrentDirectory, IsReadAsUtf8) {
  std::wstring previous(MAX_PATH, L'\0');
  // The returned length leaves out the terminating zero, so the resize trims the buffer to the
  // path.
  previous.resize(GetCurrentDirectoryW(MAX_PATH, previous.data()));
  const std::wstring folder = test::temp_folder(L"tramvale-Zürich-東京-");
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  const auto directory = platform::current_directory();
  // Restored before the assertions, so a failing one cannot leave later tests in this folder.
  SetCurrentDirectoryW(previous.c_str());
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(*directory, to_utf8(folder));
  EXPECT_NE(directory->find("Zürich-東京"), std::string::npos);
}

}  // namespace
}  // namespace tramvale::win32
