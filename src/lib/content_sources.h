#pragma once
// What the page's content policy is made of, read from the built files at build time: the inline scripts of
// the pages, and the outside origins the built scripts name (the services of the build settings in
// "/_app/env.js", the map catalogue's servers). Nothing a user's file holds can add to either.
#include <string>
#include <string_view>
#include <vector>

namespace tramvale {

// The text of every <script> element without a src attribute, in document order.
std::vector<std::string> inline_scripts(std::string_view html);

// The http and https origins written in a text, as content policy sources ("https://a.example:8080"). An address
// template's leading "{s}" label becomes "*"; other templated or malformed hosts are skipped. Sorted, unique.
std::vector<std::string> named_origins(std::string_view text);

}  // namespace tramvale
