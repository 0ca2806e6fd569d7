/*
 * Checks the text conversions: repairing broken UTF-8, going to and from UTF-16, turning
 * one-character-per-byte text back into bytes, and comparing suffixes. Inputs are spelled as
 * escapes so the exact bytes are visible. The lossy conversions put in U+FFFD where input is
 * broken, whereas byte_string_bytes gives no result at all.
 */
#include "utf8.h"

#include <gtest/gtest.h>

namespace tramvale {
namespace {

struct LossyCase {
  std::string input;
  std::string expected;
};

TEST(Utf8, RepairsIllFormedSequencesWithReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  // ED may not be followed by A0, nor F4 by 90, so there each byte is replaced alone. E2 82 is a
  // correct start that merely ends early and gets one replacement.
  const LossyCase cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"Latin-1 caf\xE9", "Latin-1 caf" + fffd},
      {"\xC0\xAF", fffd + fffd},                        // overlong form
      {"\xED\xA0\x80", fffd + fffd + fffd},             // encoded surrogate
      {"\xE2\x82", fffd},                               // truncated sequence is one maximal subpart
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // emoji stays
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_utf8_lossy(c.input), c.expected) << c.input;
    // Valid text is exactly what the repair leaves unchanged, so the same table serves both
    // functions.
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected) << c.input;
  }
}

TEST(Utf8, ConvertsUtf16AndReplacesUnpairedSurrogates) {
  EXPECT_EQ(utf16_to_utf8_lossy(u"D:\\Tracks\\\u00e9t\u00e9.gpx"), "D:\\Tracks\\\xC3\xA9t\xC3\xA9.gpx");
  EXPECT_EQ(utf16_to_utf8_lossy(u"\U0001F600"), "\xF0\x9F\x98\x80");
  // D800 needs a low surrogate after it and meets 'b' instead. The final 0 ends the string.
  const char16_t unpaired[] = {u'a', 0xD800, u'b', 0};
  // Split in two because a hex escape takes every hex digit that follows, and "b" is one.
  EXPECT_EQ(utf16_to_utf8_lossy(unpaired),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x98\x80 app.tramvale.desktop-sim"), u"\U0001F600 app.tramvale.desktop-sim");
}

TEST(Utf8, ReadsTheBytesOfATextOfOneCharacterPerByte) {
  // Each character up to U+00FF becomes one byte: C3 A9 is U+00E9 and gives E9. A single character
  // above that, or broken UTF-8, voids the whole result, which differs from the empty result of an
  // empty text.
  const struct {
    std::string text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"", std::string()},
      {"<gpx/>", "<gpx/>"},
      {std::string("\0\x7F", 2), std::string("\0\x7F", 2)},
      {"\xC2\x80\xC3\xA9\xC3\xBF", "\x80\xE9\xFF"},  // U+0080, U+00E9, U+00FF
      {"\xC4\x80", std::nullopt},                    // U+0100 is no byte
      {"\xE2\x82\xAC", std::nullopt},                // nor is U+20AC
      {"\xC3", std::nullopt},                        // cut short
      {"\xC3(", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(byte_string_bytes(c.text), c.bytes) << c.text;
}

TEST(Utf8, SuffixTestIgnoresCase) {
  EXPECT_TRUE(ends_with_ignoring_ascii_case("a.GPX", ".gpx"));
  EXPECT_TRUE(ends_with_ignoring_ascii_case("a.Gpx", ".gpx"));
  EXPECT_FALSE(ends_with_ignoring_ascii_case("a.gpx.bak", ".gpx"));
  // The text is shorter than the suffix, so the answer must be no without looking before its
  // start.
  EXPECT_FALSE(ends_with_ignoring_ascii_case("gpx", ".gpx"));
}

}  // namespace
}  // namespace tramvale
