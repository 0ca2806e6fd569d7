#pragma once
// UTF-8 helpers shared by every platform (no system dependency).
#include <optional>
#include <string>
#include <string_view>

namespace tramvale {

// True when the bytes are well-formed UTF-8 from first to last (no surrogates, no overlong forms).
bool is_valid_utf8(std::string_view bytes);

// Copies the bytes, replacing every ill-formed subsequence with U+FFFD (maximal-subpart rule).
std::string to_utf8_lossy(std::string_view bytes);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view text);

// UTF-8 to UTF-16; ill-formed input is first repaired with U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

// The bytes a text of one character per byte stands for (code points U+0000 to U+00FF, in UTF-8); nothing when
// the text holds another code point or is not UTF-8 of that form.
std::optional<std::string> byte_string_bytes(std::string_view text);

// 'A'..'Z' to 'a'..'z'; every other byte as it is.
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Suffix test after lower-casing. For an ASCII suffix without 'k' or 'i' this equals full Unicode lower-casing:
// the only non-ASCII characters that lower-case to ASCII letters are U+212A (k) and U+0130 (i + combining dot).
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view ascii_suffix);

}  // namespace tramvale
