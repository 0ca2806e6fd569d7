// shellapi.h needs what windows.h declares.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "process.h"
#include "wide_text.h"

namespace tramvale::platform {

// Windows hands the command line over as UTF-16 text; the C run-time's argv would be in the ANSI code
// page and lose every character outside it.
std::vector<std::string> command_line_arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) arguments.push_back(win32::to_utf8(argv[i]));
    LocalFree(argv);
  }
  return arguments;
}

std::optional<std::string> current_directory() {
  for (DWORD size = MAX_PATH;;) {
    std::wstring buffer(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, buffer.data());
    if (length == 0) return std::nullopt;
    if (length < size) return win32::to_utf8(std::wstring_view(buffer.data(), length));
    size = length;  // the size needed, its terminating zero included
  }
}

}  // namespace tramvale::platform
