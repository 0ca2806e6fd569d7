#pragma once
// How the platform writes a path: which characters separate its components.
#include <string>
#include <string_view>

namespace tramvale::platform {

// The first is the one written between components.
#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

inline bool is_path_separator(char c) { return kPathSeparators.find(c) != std::string_view::npos; }

// What follows the path's last separator: the name of the file or folder it leads to.
std::string_view last_path_component(std::string_view path);

// `relative` under `folder`, without its "." segments and doubled separators, so that "./x.gpx" names the file
// as "<folder>/x.gpx" and not "<folder>/./x.gpx". ".." stays: only the file system knows where it leads.
std::string join_path(const std::string& folder, std::string_view relative);

}  // namespace tramvale::platform
