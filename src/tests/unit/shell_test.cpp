/*
 * Checks random keys, the parsing of relay addresses and the replacing of a file on disk. A random
 * key has no expected value, so those tests look at length, alphabet and whether two calls differ,
 * while the relay test passes in a fixed key and compares whole results. The file tests work in a
 * TestFolder and count its entries afterwards, which shows a leftover temporary file. One of them
 * lowers a limit of the whole process and has to restore it before other tests write.
 */
#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): SIGXFSZ is POSIX, declared here
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "atomic_write.h"
#include "invoke_key.h"
#include "relay.h"
#include "test_folder.h"

namespace tramvale::shell {
namespace {

TEST(InvokeKey, IsTwentyZ85CharactersFreshEveryTime) {
  const uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  // Z85 reads 4 bytes as one big-endian number and writes 5 base-85 digits: 0x864FD26F is
  // 2253378159, with digits 43, 14, 21, 21, 24, which spell "Hello".
  EXPECT_EQ(z85_encode(hello, sizeof hello), "HelloWorld");
  const std::string a = new_invoke_key(), b = new_invoke_key();
  EXPECT_EQ(a.size(), 20u);
  EXPECT_NE(a, b);
  // None of these characters is in the Z85 alphabet, so a key fits inside a quoted string without
  // escaping.
  EXPECT_EQ(a.find_first_of("\"'\\ "), std::string::npos);
}

TEST(InvokeKey, ComparesWholeTexts) {
  EXPECT_TRUE(constant_time_equal("abcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(constant_time_equal("abcdefghij0123456789", "abcdefghij012345678X"));
  // A text that matches as far as it goes but is one character shorter must still count as
  // different.
  EXPECT_FALSE(constant_time_equal("abcdefghij0123456789", "abcdefghij012345678"));
  EXPECT_FALSE(constant_time_equal("", "x"));
}

TEST(Relay, KeyIsThirtyTwoHexDigitsFreshEveryTime) {
  const std::string a = new_relay_key(), b = new_relay_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

TEST(Relay, TakesOnlyWebAddressesAskedWithItsKey) {
  const std::string key = "00112233445566778899aabbccddeeff";
  const std::string page = "tramvale://localhost/_relay/" + key + "?";
  // Pairs an address with the target expected from it, where nullopt means refused. Percent
  // escapes are decoded once the key matches: "%3Fkey%3Da%26b" becomes "?key=a&b", so the target
  // keeps its own query.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {page + "https%3A%2F%2Ftiles.example.org%2F3%2F4%2F2.png%3Fkey%3Da%26b",
       "https://tiles.example.org/3/4/2.png?key=a&b"},
      {page + "http%3A%2F%2Flocalhost%3A8080%2Fstyle.json", "http://localhost:8080/style.json"},
      {"tramvale://localhost/_relay/" + key + "?https://tiles.example.org/1/0/0.png",
       "https://tiles.example.org/1/0/0.png"},
      // Another key, no key, a key with more after it, or a path elsewhere: not the relay.
      {"tramvale://localhost/_relay/00112233445566778899aabbccddeefe?https%3A%2F%2Fa.example%2F", std::nullopt},
      {"tramvale://localhost/_relay/?https%3A%2F%2Fa.example%2F", std::nullopt},
      {"tramvale://localhost/_relay/" + key + "/x?https%3A%2F%2Fa.example%2F", std::nullopt},
      {"tramvale://localhost/app?https%3A%2F%2Fa.example%2F", std::nullopt},
      // Nothing asked, or not a web address with a host.
      {"tramvale://localhost/_relay/" + key, std::nullopt},
      {page, std::nullopt},
      {page + "file%3A%2F%2F%2Fetc%2Fpasswd", std::nullopt},
      {page + "tramvale%3A%2F%2Flocalhost%2Fapp", std::nullopt},
      {page + "data%3Atext%2Fplain%2Cx", std::nullopt},
      {page + "https%3A%2F%2F%2Fpath", std::nullopt},
  };
  for (const auto& [address, target] : cases) EXPECT_EQ(relay_target(address, key), target) << address;
}

TEST(AtomicWrite, ReplacesTheFileAndKeepsItsPermissions) {
  TestFolder folder;
  const std::string path = folder.write("route.gpx", "old");
  std::filesystem::permissions(path, std::filesystem::perms(0600));
  EXPECT_TRUE(platform::write_file_atomically(path, "<gpx>new</gpx>").ok());
  EXPECT_EQ(read_file(path), "<gpx>new</gpx>");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, std::filesystem::perms(0600));
  EXPECT_TRUE(platform::write_file_atomically(folder.path() + "/fresh.gpx", "").ok());
  // The two entries are route.gpx and fresh.gpx; a third would be a leftover temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// SIGXFSZ ends the process by default, so it is ignored here to let the write return an error
// instead.
TEST(AtomicWrite, AFailedOverwriteLeavesTheOldFileIntact) {
  TestFolder folder;
  const std::string path = folder.write("route.gpx", "old contents");
  // Writes beyond 16 bytes fail (EFBIG) for this process: the disk-full case without a full disk.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  // Only the soft limit goes down. An unprivileged process could not raise the hard limit again.
  rlimit small{16, previous.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto written = platform::write_file_atomically(path, std::string(4096, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &previous);
  // Asserted after the limit is restored, since a failed ASSERT returns at once and would leave
  // later tests with 16-byte files.
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(read_file(path), "old contents");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary file left
  EXPECT_FALSE(platform::write_file_atomically(folder.path() + "/missing/route.gpx", "x").ok());
}

}  // namespace
}  // namespace tramvale::shell
