/*
 * Completes a configured content security policy with default directives and the sources recorded
 * in the file table. Each default is appended only if its name is not present yet, so the
 * configured text stays at the front unchanged.
 */
#include "content_policy.h"

#include <string_view>

namespace tramvale {
namespace {

// Whether the policy already has the directive; its names are matched whole at the start of a directive.
bool has_directive(std::string_view policy, std::string_view name) {
  size_t start = 0;
  while (start <= policy.size()) {
    const size_t end = std::min(policy.find(';', start), policy.size());
    std::string_view directive = policy.substr(start, end - start);
    directive.remove_prefix(std::min(directive.find_first_not_of(" \t"), directive.size()));
    // The character after the name must be a space or the end, so "script-src-elem" does not pass
    // for "script-src".
    if (directive.starts_with(name) && (directive.size() == name.size() || directive[name.size()] == ' ')) return true;
    // For the last directive the end is the policy's size, so the next start lies past it and the
    // loop stops.
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string content_security_policy(const std::optional<std::string>& configured, const AssetTable& assets) {
  std::string policy = configured.value_or("");
  const auto add = [&](std::string_view name, const std::string& sources) {
    // A configured directive replaces the default as a whole: with its own script-src, the built
    // script hashes are not added.
    if (has_directive(policy, name)) return;
    if (!policy.empty()) policy += "; ";
    policy += std::string(name) + " " + sources;
  };
  std::string scripts = "'self'";
  for (const ScriptHash& hash : assets.script_hashes) {
    // Empty texts are skipped, so they leave no stray spaces in the source list.
    if (*hash.text) scripts += std::string(" ") + hash.text;
  }
  std::string outside;
  for (const char* origin : assets.origins) {
    if (*origin) outside += std::string(" ") + origin;
  }
  add("default-src", "'self'");
  add("script-src", scripts);
  add("style-src", "'self' 'unsafe-inline'");
  add("font-src", "'self' data:");
  add("worker-src", "'self' blob:");
  add("img-src", "'self' data: blob:" + outside);
  add("connect-src", "'self' data: blob:" + outside);
  return policy;
}

}  // namespace tramvale
