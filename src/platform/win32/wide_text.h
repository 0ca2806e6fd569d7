#pragma once
// The UTF-16 text of Windows (wchar_t is 16 bits there) to and from the UTF-8 text the host works in.
#include <string>
#include <string_view>

#include "utf8.h"

namespace tramvale::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// An unpaired surrogate becomes U+FFFD.
inline std::string to_utf8(std::wstring_view text) {
  return utf16_to_utf8_lossy(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// Ill-formed UTF-8 becomes U+FFFD.
inline std::wstring to_wide(std::string_view text) {
  const std::u16string wide = utf8_to_utf16(text);
  return {wide.begin(), wide.end()};
}

}  // namespace tramvale::win32
