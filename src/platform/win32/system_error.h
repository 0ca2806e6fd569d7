#pragma once
// The system's own text of a Windows error code.
#include <windows.h>

#include <string>

namespace tramvale::win32 {

// The message the system has for `code`, followed by " (os error <code>)".
std::string system_error_text(DWORD code);

}  // namespace tramvale::win32
