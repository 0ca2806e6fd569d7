/*
 * Checks, repairs and converts text between UTF-8, UTF-16 and single-byte strings. sequence_length
 * decides what is well-formed, and both the validity check and the lossy repair walk the input
 * with it, so they agree on each byte. utf8_to_utf16 repairs its input first and can then decode
 * without checks. The UTF-16 direction pairs surrogates itself and encodes through
 * append_code_point.
 */
#include "utf8.h"

#include <cstdint>

namespace tramvale {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at bytes[i], or 0 when ill-formed; `consumed` receives the length
// of the maximal subpart to replace in that case (at least 1).
size_t sequence_length(std::string_view bytes, size_t i, size_t& consumed) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  const uint8_t lead = byte(i);
  consumed = 1;
  if (lead < 0x80) return 1;
  size_t need;
  // The range for the first trailing byte. Narrowing it below rejects overlong forms (after 0xE0
  // and 0xF0), surrogates (after 0xED) and values above U+10FFFF (after 0xF4).
  uint8_t lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    // Lone trailing bytes, 0xC0, 0xC1 and 0xF5 upwards can start no sequence.
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    if (i + k >= bytes.size()) return 0;
    const uint8_t b = byte(i + k);
    const uint8_t l = k == 1 ? lo : 0x80;
    const uint8_t h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) return 0;
    // Counts the bytes that fitted so far. For E2 82 41 it ends at 2, so one replacement covers E2
    // 82 and the "A" survives.
    consumed = k + 1;
  }
  return need + 1;
}

// Does not check for surrogates or values above U+10FFFF; the caller must keep them out.
void append_code_point(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    size_t consumed;
    const size_t n = sequence_length(bytes, i, consumed);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    size_t consumed;
    const size_t n = sequence_length(bytes, i, consumed);
    if (n == 0) {
      out += kReplacement;
      // `consumed` is at least 1, so the loop moves on even over bad input.
      i += consumed;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string utf16_to_utf8_lossy(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      append_code_point(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A surrogate without its partner; only this unit is replaced, and the next one is examined
      // afresh.
      out += kReplacement;
    } else {
      append_code_point(out, unit);
    }
  }
  return out;
}

// Maps each code point up to U+00FF to one byte of that value, and gives nothing if the text holds
// a higher one or a broken sequence.
std::optional<std::string> byte_string_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      continue;
    }
    // U+0080 to U+00FF are the two-byte forms led by 0xC2 and 0xC3.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 == text.size()) return std::nullopt;
    const auto trail = static_cast<unsigned char>(text[++i]);
    if ((trail & 0xC0) != 0x80) return std::nullopt;
    // C3 A9 becomes (3 << 6) | 0x29 = 0xE9.
    out += static_cast<char>(((lead & 0x03) << 6) | (trail & 0x3F));
  }
  return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
  // The decoder below trusts lead bytes and reads the trailing bytes without bounds checks, which
  // holds only for well-formed text.
  const std::string valid = to_utf8_lossy(text);
  std::u16string out;
  out.reserve(valid.size());
  for (size_t i = 0; i < valid.size();) {
    const auto b = static_cast<uint8_t>(valid[i]);
    char32_t cp;
    size_t n;
    if (b < 0x80) {
      cp = b, n = 1;
    } else if (b < 0xE0) {
      cp = b & 0x1F, n = 2;
    } else if (b < 0xF0) {
      cp = b & 0x0F, n = 3;
    } else {
      cp = b & 0x07, n = 4;
    }
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<uint8_t>(valid[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
      // DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view ascii_suffix) {
  // Without this test the subtraction below would wrap around for a text shorter than the suffix.
  if (text.size() < ascii_suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - ascii_suffix.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (ascii_lower(tail[i]) != ascii_lower(ascii_suffix[i])) return false;
  }
  return true;
}

}  // namespace tramvale
