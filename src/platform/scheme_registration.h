#pragma once
// Registers the running executable as the current user's handler of an address scheme
// (posix: an XDG desktop entry and the default handler of x-scheme-handler/<scheme>; win32: HKCU\Software\Classes).
#include <optional>
#include <string>

#include "result.h"

namespace tramvale::platform {

struct SchemeOwner {
  std::string identifier;       // application identifier, e.g. "app.tramvale.desktop"
  std::string product_name;     // shown where the system lists handlers
  std::string executable_path;  // full path of the running executable
};

// The running executable's full path, or nothing when the system cannot say.
std::optional<std::string> current_executable_path();

// Writes the registration of one scheme.
Status register_url_scheme(const std::string& scheme, const SchemeOwner& owner);

}  // namespace tramvale::platform
