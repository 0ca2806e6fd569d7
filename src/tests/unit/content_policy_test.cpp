#include "content_policy.h"

#include <gtest/gtest.h>

namespace tramvale {
namespace {

TEST(ContentPolicy, AddsScriptsWorkersImagesAndConnectionsFromTheBuiltFiles) {
  const ScriptHash hashes[] = {{"script", "'sha256-a'"}, {"script", "'sha256-b'"}};
  const char* const origins[] = {"https://*.tile.example.org", "https://api.example"};
  const AssetTable table{{}, 0, {}, hashes, origins};
  EXPECT_EQ(content_security_policy("object-src 'none'", table),
            "object-src 'none'; script-src 'self' 'sha256-a' 'sha256-b'; worker-src 'self' blob:; "
            "img-src 'self' data: blob: https://*.tile.example.org https://api.example; "
            "connect-src 'self' data: blob: https://*.tile.example.org https://api.example");
}

TEST(ContentPolicy, KeepsConfiguredDirectivesAndAnEmptyTableAllowsOnlyThePage) {
  const AssetTable empty{};
  EXPECT_EQ(content_security_policy(std::nullopt, empty),
            "script-src 'self'; worker-src 'self' blob:; img-src 'self' data: blob:; connect-src 'self' data: blob:");
  EXPECT_EQ(content_security_policy("img-src *; script-src-elem 'none';connect-src 'none'", empty),
            "img-src *; script-src-elem 'none';connect-src 'none'; script-src 'self'; worker-src 'self' blob:");
}

}  // namespace
}  // namespace tramvale
