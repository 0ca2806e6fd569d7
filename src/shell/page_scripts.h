#pragma once
// The scripts the shell injects into the top frame of the app origin, at document start, in this order.
#include <string>
#include <vector>

namespace tramvale::shell {

// The attribute that marks a drag region of the frameless window (empty value).
inline constexpr const char* kDragRegionAttribute = "data-tramvale-drag-region";

// The call bridge (carrying `invoke_key` and the relay's path), the dialog prompts, the opener's link handling and
// the drag regions.
std::vector<std::string> page_scripts(const std::string& invoke_key, const std::string& relay_path);

}  // namespace tramvale::shell
