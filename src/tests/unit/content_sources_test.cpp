#include "content_sources.h"

#include <gtest/gtest.h>

namespace tramvale {
namespace {

using Texts = std::vector<std::string>;

TEST(ContentSources, InlineScriptsAreThoseWithoutASource) {
  EXPECT_EQ(inline_scripts(R"(<script>a()</script><script src="/x.js"></script><SCRIPT type="module">
b()
</SCRIPT><scripty>no</scripty><script defer
src="/y.js"></script><script></script>)"),
            (Texts{"a()", "\nb()\n", ""}));
  EXPECT_EQ(inline_scripts("<p>no scripts</p>"), Texts{});
  EXPECT_EQ(inline_scripts("<script>never closed"), Texts{});
}

TEST(ContentSources, NamedOriginsAreTheHttpAndHttpsHostsOfTheText) {
  struct Case {
    const char* text;
    Texts origins;
  };
  const Case cases[] = {
      {"fetch('https://A.Example.org/x?y')", {"https://a.example.org"}},
      {"'http://localhost:8080/tiles' and \"https://b.example\"", {"http://localhost:8080", "https://b.example"}},
      {"https://{s}.tile.example.org/{z}/{x}/{y}.png", {"https://*.tile.example.org"}},
      {"https://tiles{s}.example.org/ https://{s}/ https://${host}/ http://1.5 https://*.example", {}},
      {"http://127.0.0.1:3000/api https://10.0.0", {"http://127.0.0.1:3000"}},
      {"xhttps://a.example ftp://b.example file:///etc data:image/png", {}},
      {"https://a.example https://a.example/other", {"https://a.example"}},
      {"https://.example https://a..example https://example.", {}},
  };
  for (const auto& [text, origins] : cases) EXPECT_EQ(named_origins(text), origins) << text;
}

}  // namespace
}  // namespace tramvale
