#include "executable_path.h"

#include <windows.h>

#include <array>
#include <cwctype>

namespace tramvale::win32 {
namespace {

constexpr std::wstring_view verbatim_prefix = L"\\\\?\\";
constexpr std::size_t max_ordinary_length = 260;  // MAX_PATH, the terminating zero included

// Control characters count as forbidden too. The backslash is not in the list because the caller
// has already split the path on it.
bool is_forbidden_character(wchar_t c) {
  return c < 0x20 || std::wstring_view(L"<>:\"/|?*").find(c) != std::wstring_view::npos;
}

bool is_device_name(std::wstring_view component) {
  // Device names stay reserved with any extension and with trailing spaces: "nul.txt", "COM1 ".
  std::wstring stem(component.substr(0, component.find_first_of(L". ")));
  for (auto& c : stem) c = static_cast<wchar_t>(std::towupper(c));
  const std::wstring_view name = stem;
  static constexpr std::array<std::wstring_view, 6> plain = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (auto reserved : plain)
    if (name == reserved) return true;
  // The length test makes "com1.exe" reserved, while "com10" and "console" stay ordinary names.
  if (name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT"))) {
    // COM0 and LPT0 are reserved too; so are the superscript digits.
    const wchar_t digit = name[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
  }
  return false;
}

bool is_valid_component(std::wstring_view component) {
  // An empty component comes from a doubled or a final backslash. The test for a final dot also
  // catches "." and "..", which an ordinary path would resolve.
  if (component.empty() || component.back() == L' ' || component.back() == L'.') return false;
  for (wchar_t c : component)
    if (is_forbidden_character(c)) return false;
  return !is_device_name(component);
}

// "X:\" followed by components that mean the same without the verbatim prefix.
bool is_plain_drive_path(std::wstring_view path) {
  // The limit counts the terminating zero, so 259 characters pass and 260 do not.
  if (path.size() >= max_ordinary_length) return false;
  // iswalpha may accept letters outside ASCII, hence the extra bound on the drive letter.
  if (path.size() < 3 || !std::iswalpha(path[0]) || path[0] > 0x7F || path[1] != L':' || path[2] != L'\\') return false;
  std::wstring_view rest = path.substr(3);
  if (rest.empty()) return true;
  while (true) {
    const std::size_t end = rest.find(L'\\');
    if (!is_valid_component(rest.substr(0, end))) return false;
    if (end == std::wstring_view::npos) return true;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::wstring ordinary_path_form(std::wstring_view path) {
  if (path.starts_with(verbatim_prefix)) {
    const std::wstring_view inner = path.substr(verbatim_prefix.size());
    if (is_plain_drive_path(inner)) return std::wstring(inner);
  }
  return std::wstring(path);
}

std::optional<std::wstring> executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    // A path that does not fit is cut and the buffer's full size returned, so only a smaller
    // length proves it complete. Otherwise the buffer doubles: 260, 520 and so on up to 33280, the
    // last size tried.
    if (length < buffer.size()) {
      buffer.resize(length);
      return ordinary_path_form(buffer);
    }
    if (buffer.size() >= 0x8000) return std::nullopt;  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tramvale::win32
