/*
 * Checks the byte format in which a second start passes its folder and arguments to the first. The
 * folder comes first, and a zero byte stands before each argument, so the number of separators is
 * the number of arguments. Decoding takes one of two codes, for the zero byte form and for a form
 * split at bars, and gives nullopt for other codes and for payloads that are too long.
 */
#include "second_start_payload.h"

#include <gtest/gtest.h>

#include "single_instance.h"

namespace tramvale {
namespace {

using namespace std::string_literals;

TEST(SecondStartPayload, EncodesDirectoryThenEachArgumentAfterAZeroByte) {
  // The s suffix keeps the length of the literal; as a plain C string it would end at the first
  // zero byte.
  EXPECT_EQ(encode_second_start("D", {"P", "F"}), "D\0P\0F"s);
  EXPECT_EQ(encode_second_start("", {}), "");
  EXPECT_EQ(encode_second_start("", {"P"}), "\0P"s);
}

// The empty argument has to survive, or later ones would move up a place.
TEST(SecondStartPayload, RoundTripsNonAsciiArgumentsAndEmptyOnes) {
  const SecondStart start{"/home/\xC3\xA9l\xC3\xA8ve",
                          {"/usr/bin/tramvale", "", "Rando \xE2\x9B\xB0.gpx", "app.tramvale://auth?code=x"}};
  const auto decoded =
      decode_second_start(kSecondStartCode, encode_second_start(start.working_directory, start.arguments));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, start);
}

TEST(SecondStartPayload, ReplacesWhatCannotBeRepresented) {
  // A lone E9 byte is not valid UTF-8 and becomes EF BF BD, the replacement character. Decoding
  // does the same for bytes that arrive broken.
  EXPECT_EQ(encode_second_start("/tmp/\xE9", {"p", "caf\xE9.gpx"}), "/tmp/\xEF\xBF\xBD\0p\0caf\xEF\xBF\xBD.gpx"s);
  const auto decoded = decode_second_start(kSecondStartCode, "d\xFF\0a\xFE"s);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->working_directory, "d\xEF\xBF\xBD");
  EXPECT_EQ(decoded->arguments, std::vector<std::string>{"a\xEF\xBF\xBD"});
}

struct DecodeCase {
  const char* what;
  uint32_t code;
  std::string payload;
  std::optional<SecondStart> expected;
};

TEST(SecondStartPayload, DecodesBothCodesAndIgnoresOthers) {
  // The oversized case is one byte above the limit. In the bar form a zero byte ends the text,
  // while in the zero byte form a bar is an ordinary character.
  const DecodeCase cases[] = {
      {"empty payload", kSecondStartCode, "", SecondStart{"", {}}},
      {"directory only", kSecondStartCode, "/home/u", SecondStart{"/home/u", {}}},
      {"trailing zero gives an empty argument", kSecondStartCode, "d\0p\0"s, SecondStart{"d", {"p", ""}}},
      {"pipe form", kSecondStartPipeCode, "d|p|a.gpx", SecondStart{"d", {"p", "a.gpx"}}},
      {"pipe form stops at the first zero byte", kSecondStartPipeCode, "d|p\0|ignored"s, SecondStart{"d", {"p"}}},
      {"pipe form keeps zero bytes out of 1543", kSecondStartCode, "d|p", SecondStart{"d|p", {}}},
      {"other code", 1544, "d\0p"s, std::nullopt},
      {"oversized", kSecondStartCode, std::string(kMaxSecondStartPayload + 1, 'x'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_second_start(c.code, c.payload), c.expected) << c.what;
}

// Both starts have to derive the same names from the identifier to find each other.
TEST(SingleInstanceNames, AppendSuffixesToTheIdentifier) {
  const auto names = platform::single_instance_names("app.tramvale.desktop");
  EXPECT_EQ(names.mutex, "app.tramvale.desktop-sim");
  EXPECT_EQ(names.window_class, "app.tramvale.desktop-sic");
  EXPECT_EQ(names.window_title, "app.tramvale.desktop-siw");
}

}  // namespace
}  // namespace tramvale
