#pragma once
// The running executable's full path, as the registry and the shell should see it.
#include <optional>
#include <string>
#include <string_view>

namespace tramvale::win32 {

// Drops the verbatim prefix \\?\ from a drive path that means the same without it (shorter than
// 260 characters, no reserved device name, no character ordinary paths forbid, no component
// ending in a space or a dot); any other path is returned unchanged.
std::wstring ordinary_path_form(std::wstring_view path);

// The running executable's path in ordinary form; nothing when the system cannot report it.
std::optional<std::wstring> executable_path();

}  // namespace tramvale::win32
