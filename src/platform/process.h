#pragma once
// The process's own command line and working directory, as UTF-8 text where the platform allows.
#include <optional>
#include <string>
#include <vector>

namespace tramvale::platform {

// Every argument, the program path first.
std::vector<std::string> command_line_arguments();

// The current directory, or nothing when it cannot be read.
std::optional<std::string> current_directory();

}  // namespace tramvale::platform
