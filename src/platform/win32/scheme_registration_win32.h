#pragma once
// URL protocols of the current user: the entries under Software\Classes that make Windows start this
// executable with an address of the scheme as its one argument.
#include <windows.h>

#include <string>
#include <string_view>

namespace tramvale::win32 {

// The protocol's open command: the executable and the address, each in quotation marks. Windows
// starts the executable itself with it; no command interpreter reads the line.
std::wstring url_protocol_command(std::wstring_view executable);

// Writes the entries of `scheme` under `root`\Software\Classes: the description
// "URL:<identifier> protocol", the empty "URL Protocol" marker, the icon and the open command. Stops
// at the first write that fails and returns its error code; what was written up to then stays.
LSTATUS write_url_protocol(HKEY root, std::wstring_view scheme, std::wstring_view identifier,
                           std::wstring_view executable);

}  // namespace tramvale::win32
