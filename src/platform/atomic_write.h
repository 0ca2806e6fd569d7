#pragma once
#include <string>
#include <string_view>

#include "result.h"

namespace tramvale::platform {

// Writes `bytes` to `path` through a temporary file in the same folder and a rename, so a failed write leaves
// the old file intact. An existing file keeps its permissions.
Status write_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace tramvale::platform
