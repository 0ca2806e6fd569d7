/*
 * Checks how content_security_policy joins a configured policy, the default directives and an
 * asset table's hashes and origins. The configured text comes first and unchanged. After it comes
 * each default directive that the text does not already name.
 */
#include "content_policy.h"

#include <gtest/gtest.h>

namespace tramvale {
namespace {

TEST(ContentPolicy, AddsScriptsWorkersImagesAndConnectionsFromTheBuiltFilesOverNothingElse) {
  const ScriptHash hashes[] = {{"script", "'sha256-a'"}, {"script", "'sha256-b'"}};
  const char* const origins[] = {"https://a.tile.example.org", "https://api.example"};
  const AssetTable table{{}, 0, {}, hashes, origins};
  // Hashes go to script-src only, while both origins are added to img-src and again to
  // connect-src.
  EXPECT_EQ(content_security_policy("object-src 'none'", table),
            "object-src 'none'; default-src 'self'; script-src 'self' 'sha256-a' 'sha256-b'; "
            "style-src 'self' 'unsafe-inline'; font-src 'self' data:; worker-src 'self' blob:; "
            "img-src 'self' data: blob: https://a.tile.example.org https://api.example; "
            "connect-src 'self' data: blob: https://a.tile.example.org https://api.example");
}

TEST(ContentPolicy, KeepsConfiguredDirectivesAndAnEmptyTableAllowsOnlyThePage) {
  const AssetTable empty{};
  EXPECT_EQ(content_security_policy(std::nullopt, empty),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
            "worker-src 'self' blob:; img-src 'self' data: blob:; connect-src 'self' data: blob:");
  // Directive names are compared whole: script-src-elem does not stand for script-src, so that
  // default is still added. connect-src is recognised even with no space after the semicolon.
  EXPECT_EQ(content_security_policy("img-src *; script-src-elem 'none';connect-src 'none'; default-src 'none'", empty),
            "img-src *; script-src-elem 'none';connect-src 'none'; default-src 'none'; script-src 'self'; "
            "style-src 'self' 'unsafe-inline'; font-src 'self' data:; worker-src 'self' blob:");
}

}  // namespace
}  // namespace tramvale
