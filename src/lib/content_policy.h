#pragma once
#include <optional>
#include <string>

#include "asset_table.h"

namespace tramvale {

// The window's content security policy: the configured directives, then those the configuration leaves out:
// nothing from elsewhere unless named below; scripts from the page's own origin and exactly the built inline
// scripts; styles from it and inline (the pages' style attributes); fonts from it and data: (a style sheet's
// built-in font); workers from it and from blob: (the map's
// worker); images and connections to it, data:, blob: and the outside origins the document is built to reach.
std::string content_security_policy(const std::optional<std::string>& configured, const AssetTable& assets);

}  // namespace tramvale
