/*
 * Registers a URL scheme in the registry of the current user and reads the entries back. Some
 * tests go through the platform call, which takes UTF-8 and returns an error with a message;
 * another uses the lower write function, which takes a root key and returns a Windows error code.
 * The fixture deletes the whole key of a scheme used for these tests before and after each of
 * them, so no test sees the entries of another. The last test needs no registry and compares two
 * ways of asking for the running executable's path.
 */
#include "scheme_registration.h"

#include <gtest/gtest.h>

#include <optional>

#include "executable_path.h"
#include "scheme_registration_win32.h"
#include "wide_text.h"

namespace tramvale::win32 {
namespace {

constexpr const wchar_t* test_scheme = L"test.tramvale-unit";
const std::wstring test_key = std::wstring(L"Software\\Classes\\") + test_scheme;

// The first call asks for the size, the second reads the text. A missing value, or one that is not
// a plain string, gives nothing, which differs from a present but empty text. A null name reads
// the key's default value.
std::optional<std::wstring> read_text(const std::wstring& key, const wchar_t* name) {
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  // The size is in bytes and counts the terminating zero: "ab" reports 6, and 6 / 2 - 1 leaves 2
  // characters.
  text.resize(bytes / sizeof(wchar_t) - 1);  // without its terminating zero
  return text;
}

class SchemeRegistration : public ::testing::Test {
 protected:
  // Also removes what an interrupted run left behind. The result is ignored, because the key is
  // normally absent.
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, test_key.c_str()); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, test_key.c_str()); }
};

TEST_F(SchemeRegistration, CommandQuotesTheExecutableAndTheAddress) {
  EXPECT_EQ(url_protocol_command(L"C:\\Program Files\\Tram vale\\tramvale.exe"),
            L"\"C:\\Program Files\\Tram vale\\tramvale.exe\" \"%1\"");
}

TEST_F(SchemeRegistration, WritesTheUrlProtocolEntriesOfTheCurrentUser) {
  const std::wstring exe = L"C:\\Program Files\\Trām vale & co\\tramvale.exe";
  ASSERT_EQ(
      platform::register_url_scheme(to_utf8(test_scheme), {"app.tramvale.desktop", "Tramvale", to_utf8(exe)}).ok(),
      true);
  EXPECT_EQ(read_text(test_key, nullptr), L"URL:app.tramvale.desktop protocol");
  // Windows recognises a protocol key by the presence of this value, so it must exist although it
  // is empty; an absent one would read as nothing and fail here.
  EXPECT_EQ(read_text(test_key, L"URL Protocol"), L"");
  // The icon entry is a path and an icon index without quotes, whereas the command below quotes
  // its path because of the spaces in it.
  EXPECT_EQ(read_text(test_key + L"\\DefaultIcon", nullptr), exe + L",0");
  EXPECT_EQ(read_text(test_key + L"\\shell\\open\\command", nullptr), L"\"" + exe + L"\" \"%1\"");
}

TEST_F(SchemeRegistration, OverwritesTheEntriesOfAnEarlierLocation) {
  ASSERT_EQ(write_url_protocol(HKEY_CURRENT_USER, test_scheme, L"app.tramvale.desktop", L"C:\\old\\tramvale.exe"),
            ERROR_SUCCESS);
  ASSERT_EQ(write_url_protocol(HKEY_CURRENT_USER, test_scheme, L"app.tramvale.desktop", L"D:\\new\\tramvale.exe"),
            ERROR_SUCCESS);
  EXPECT_EQ(read_text(test_key + L"\\DefaultIcon", nullptr), L"D:\\new\\tramvale.exe,0");
  EXPECT_EQ(read_text(test_key + L"\\shell\\open\\command", nullptr), L"\"D:\\new\\tramvale.exe\" \"%1\"");
}

TEST_F(SchemeRegistration, AFailedWriteEndsTheRegistrationAndKeepsWhatWasWritten) {
  // Below a volatile key no lasting key can be created: the icon's key is the first write to fail.
  HKEY volatile_key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, test_key.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                            &volatile_key, nullptr),
            ERROR_SUCCESS);
  // Closing the handle does not delete the key, so the registration below finds it and can still
  // set its default value.
  RegCloseKey(volatile_key);
  const auto error =
      platform::register_url_scheme(to_utf8(test_scheme), {"app.tramvale.desktop", "Tramvale", "C:\\x.exe"});
  ASSERT_FALSE(error.ok());
  EXPECT_TRUE(error.error().message.starts_with("cannot register the scheme test.tramvale-unit: "))
      << error.error().message;
  // The value written before the failure stays: nothing is rolled back.
  EXPECT_EQ(read_text(test_key, nullptr), L"URL:app.tramvale.desktop protocol");
  EXPECT_FALSE(read_text(test_key + L"\\DefaultIcon", nullptr).has_value());
  EXPECT_FALSE(read_text(test_key + L"\\shell\\open\\command", nullptr).has_value());
}

TEST(CurrentExecutablePath, IsTheRunningExecutableInOrdinaryForm) {
  const auto path = platform::current_executable_path();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(to_wide(*path), *executable_path());
  EXPECT_TRUE(path->ends_with("\\win32_unit_tests.exe")) << *path;
}

}  // namespace
}  // namespace tramvale::win32
