/*
 * Extracts the raw material of the content policy: inline script texts from HTML and checked
 * origins from a JSON list. The HTML side is a forward scan for script tags, not a full parser.
 * The list side accepts all entries or throws at the first bad one.
 */
#include "content_sources.h"

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <stdexcept>

namespace tramvale {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is lowered, so the prefix must be given in lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// A web origin as the page's URL parser writes it: lower-case scheme and host, a port only when not the default.
// Nothing else can reach the policy text, so no list entry can add a directive or a wildcard.
bool is_origin(const std::string& text) {
  static const std::regex origin(R"(https?://[a-z0-9-]+(\.[a-z0-9-]+)*(:[0-9]{1,5})?)");
  return std::regex_match(text, origin);
}

}  // namespace

std::vector<std::string> inline_scripts(std::string_view html) {
  std::vector<std::string> scripts;
  size_t at = 0;
  for (;;) {
    size_t open = std::string_view::npos;
    for (size_t i = at; i + 7 <= html.size(); ++i) {
      // The character after the name decides whether this is a script tag; "<scripts>" is passed
      // over.
      if (html[i] == '<' && starts_with_ignoring_case(html.substr(i + 1), "script") &&
          (i + 7 == html.size() || html[i + 7] == '>' || html[i + 7] == ' ' || html[i + 7] == '\t' ||
           html[i + 7] == '\n' || html[i + 7] == '\r' || html[i + 7] == '/')) {
        open = i;
        break;
      }
    }
    if (open == std::string_view::npos) return scripts;
    const size_t tag_end = html.find('>', open);
    if (tag_end == std::string_view::npos) return scripts;
    std::string tag;
    // The lower-case copy serves only the attribute search; the script text is cut from the
    // original.
    for (const char c : html.substr(open, tag_end - open)) tag += lower(c);
    size_t close = std::string_view::npos;
    for (size_t i = tag_end + 1; i + 9 <= html.size(); ++i) {
      if (html[i] == '<' && starts_with_ignoring_case(html.substr(i), "</script")) {
        close = i;
        break;
      }
    }
    // A script that is never closed is left out, and the scan ends with those found so far.
    if (close == std::string_view::npos) return scripts;
    // The white space before "src=" keeps an attribute such as "data-src=" from marking the script
    // as external.
    const bool external = tag.find(" src=") != std::string::npos || tag.find("\tsrc=") != std::string::npos ||
                          tag.find("\nsrc=") != std::string::npos;
    // The text is taken byte for byte, line breaks included, because a policy hash matches only
    // the exact content.
    if (!external) scripts.emplace_back(html.substr(tag_end + 1, close - tag_end - 1));
    // The scan resumes inside the closing tag, so an opening tag written within a script's text is
    // not taken for another element.
    at = close + 1;
  }
}

// Text that is not JSON at all throws the parser's own exception. The set sorts the origins and
// drops repeats, so the order of the list does not affect the result.
std::vector<std::string> policy_origins(std::string_view list) {
  const nlohmann::json origins = nlohmann::json::parse(list);
  if (!origins.is_array()) throw std::invalid_argument("the origin list is not a JSON array");
  std::set<std::string> sources;
  for (const nlohmann::json& origin : origins) {
    if (!origin.is_string() || !is_origin(origin.get<std::string>())) {
      throw std::invalid_argument("not an origin: " + origin.dump());
    }
    sources.insert(origin.get<std::string>());
  }
  return {sources.begin(), sources.end()};
}

}  // namespace tramvale
