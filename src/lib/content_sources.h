#pragma once
// What the page's content policy is made of, read from the built files at build time: the inline scripts of
// the pages, and the outside origins the document is built to reach (its list "/content-origins.json": the
// servers of the map catalogue and the services of the build settings). Nothing a user's file holds can add
// to either.
#include <string>
#include <string_view>
#include <vector>

namespace tramvale {

// The text of every <script> element without a src attribute, in document order.
std::vector<std::string> inline_scripts(std::string_view html);

// Where the document keeps that list among its built files.
inline constexpr std::string_view kOriginListKey = "/content-origins.json";

// The origins of the list (a JSON array of texts such as "https://a.example:8080"), sorted and unique, as content
// policy sources. Throws std::invalid_argument when the list is not an array of origins.
std::vector<std::string> policy_origins(std::string_view list);

}  // namespace tramvale
