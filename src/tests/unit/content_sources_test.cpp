/*
 * Checks how inline script bodies are taken out of a page and how a JSON list of origins is read.
 * Bodies come back in page order and unaltered, line breaks included. Origins come back sorted and
 * without repeats, and one bad entry makes the whole read throw.
 */
#include "content_sources.h"

#include <gtest/gtest.h>

namespace tramvale {
namespace {

using Texts = std::vector<std::string>;

TEST(ContentSources, InlineScriptsAreThoseWithoutASource) {
  // Tag names match in either case but only whole, so scripty is passed over. A src after a line
  // break still counts, and an empty script yields an empty text.
  EXPECT_EQ(inline_scripts(R"(<script>a()</script><script src="/x.js"></script><SCRIPT type="module">
b()
</SCRIPT><scripty>no</scripty><script defer
src="/y.js"></script><script></script>)"),
            (Texts{"a()", "\nb()\n", ""}));
  EXPECT_EQ(inline_scripts("<p>no scripts</p>"), Texts{});
  EXPECT_EQ(inline_scripts("<script>never closed"), Texts{});
}

TEST(ContentSources, PolicyOriginsAreTheListsOriginsSortedOnce) {
  // The order is by bytes, so http: comes before https: because ':' is lower than 's'.
  EXPECT_EQ(policy_origins(R"(["https://b.example", "http://127.0.0.1:3000", "https://a.tile.example.org",
                                "https://b.example"])"),
            (Texts{"http://127.0.0.1:3000", "https://a.tile.example.org", "https://b.example"}));
  EXPECT_EQ(policy_origins("[]"), Texts{});
}

TEST(ContentSources, AListEntryThatIsNotAnOriginStopsTheBuild) {
  // Each would widen the policy or add a directive to it.
  const char* const lists[] = {
      R"(["https://a.example/path"])",
      R"(["https://*.example"])",
      R"(["https://a.example; script-src *"])",
      R"(["https://a.example https://b.example"])",
      R"(["HTTPS://A.EXAMPLE"])",
      R"(["ftp://a.example"])",
      R"(["*"])",
      R"(["https:"])",
      R"(["'unsafe-inline'"])",
      R"(["https://a.example:"])",
      R"([1])",
      R"({"origins": []})",
      R"(not json)",
  };
  for (const char* list : lists) EXPECT_ANY_THROW(policy_origins(list)) << list;
}

}  // namespace
}  // namespace tramvale
