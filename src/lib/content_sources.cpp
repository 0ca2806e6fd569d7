#include "content_sources.h"

#include <algorithm>
#include <set>

namespace tramvale {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool is_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '{' || c == '}';
}

// The host as a policy source: lower case, a templated first label as "*"; nothing when it cannot be one.
std::string policy_host(std::string_view host) {
  if (host.empty() || host.front() == '.' || host.back() == '.') return {};
  std::string out;
  if (host.front() == '{') {
    const size_t close = host.find('}');
    if (close == std::string_view::npos || close + 1 >= host.size() || host[close + 1] != '.') return {};
    out = "*";
    host.remove_prefix(close + 1);
  }
  if (host.find_first_of("{}") != std::string_view::npos || host.find("..") != std::string_view::npos) return {};
  for (const char c : host) out += lower(c);
  // "*" alone would allow every host, and digits alone ("http://1.5") are no address unless a whole IPv4 one.
  const bool has_letter = out.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
  const bool ipv4 =
      out.find_first_not_of("0123456789.") == std::string::npos && std::count(out.begin(), out.end(), '.') == 3;
  if (out == "*" || (!has_letter && !ipv4)) return {};
  return out;
}

}  // namespace

std::vector<std::string> inline_scripts(std::string_view html) {
  std::vector<std::string> scripts;
  size_t at = 0;
  for (;;) {
    size_t open = std::string_view::npos;
    for (size_t i = at; i + 7 <= html.size(); ++i) {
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
    for (const char c : html.substr(open, tag_end - open)) tag += lower(c);
    size_t close = std::string_view::npos;
    for (size_t i = tag_end + 1; i + 9 <= html.size(); ++i) {
      if (html[i] == '<' && starts_with_ignoring_case(html.substr(i), "</script")) {
        close = i;
        break;
      }
    }
    if (close == std::string_view::npos) return scripts;
    const bool external = tag.find(" src=") != std::string::npos || tag.find("\tsrc=") != std::string::npos ||
                          tag.find("\nsrc=") != std::string::npos;
    if (!external) scripts.emplace_back(html.substr(tag_end + 1, close - tag_end - 1));
    at = close + 1;
  }
}

std::vector<std::string> named_origins(std::string_view text) {
  std::set<std::string> origins;
  for (size_t at = 0; (at = text.find("://", at)) != std::string_view::npos; at += 3) {
    std::string scheme;
    if (at >= 5 && starts_with_ignoring_case(text.substr(at - 5), "https")) {
      scheme = "https";
    } else if (at >= 4 && starts_with_ignoring_case(text.substr(at - 4), "http")) {
      scheme = "http";
    } else {
      continue;
    }
    // "xhttps://" is not an address.
    const size_t scheme_start = at - scheme.size();
    if (scheme_start > 0) {
      const char before = text[scheme_start - 1];
      if ((before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z') || (before >= '0' && before <= '9')) {
        continue;
      }
    }
    size_t end = at + 3;
    while (end < text.size() && is_host_char(text[end])) ++end;
    const std::string host = policy_host(text.substr(at + 3, end - at - 3));
    if (host.empty()) continue;
    std::string port;
    if (end < text.size() && text[end] == ':') {
      size_t digits = end + 1;
      while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
      if (digits > end + 1 && digits - end - 1 <= 5) port = std::string(text.substr(end, digits - end));
    }
    origins.insert(scheme + "://" + host + port);
  }
  return {origins.begin(), origins.end()};
}

}  // namespace tramvale
