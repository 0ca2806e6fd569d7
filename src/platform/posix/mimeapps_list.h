#pragma once
// The user's default handler list (XDG mimeapps.list), edited one line at a time: every other line, readable
// or not, stays as the user left it.
#include <optional>
#include <string>
#include <string_view>

namespace tramvale::platform {

// The list with `desktop_id` as the default handler of `mime_type` in [Default Applications] (the group is
// added when missing): first on the type's line, the other handlers of the line kept after it; nothing when
// it already is the default.
std::optional<std::string> with_default_handler(std::string_view list, std::string_view mime_type,
                                                std::string_view desktop_id);

}  // namespace tramvale::platform
