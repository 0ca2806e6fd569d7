/*
 * Builds one-line error texts; on an English system code 5 gives "Access is denied (os error 5)".
 */
#include "system_error.h"

#include "wide_text.h"

namespace tramvale::win32 {

std::string system_error_text(DWORD code) {
  LPWSTR buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::wstring text = buffer ? std::wstring(buffer, length) : std::wstring();
  // FormatMessageW allocated the buffer itself, so it has to be freed with LocalFree.
  if (buffer) LocalFree(buffer);
  // System messages usually end in a full stop and a line break, which would split the line.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
    text.pop_back();
  const std::string number = "(os error " + std::to_string(code) + ")";
  return text.empty() ? number : to_utf8(text) + " " + number;
}

}  // namespace tramvale::win32
