/*
 * Tests the built-in file table from the bottom up: the keyed hash, the perfect hash that gives
 * each key its own slot, the table made from the fixture tree, and the page server's choice of
 * file, media type and cache rule. The table tests compare the built-in entries with the fixture
 * files on disk, so the source folder must be present at run time and match what was built in.
 */
#include "asset_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "siphash.h"
#include "test_folder.h"

// The fixture tree src/tests/fixtures/asset-tree, built into this test by the same build step as the program.
const tramvale::AssetTable& fixture_tree_table();

namespace tramvale {
namespace {

namespace fs = std::filesystem;

const fs::path kTree = fs::path(TRAMVALE_SOURCE_DIR) / "src/tests/fixtures/asset-tree";

TEST(SipHash, MatchesTheReferenceVectors) {
  // Reference SipHash-2-4 vectors: key 00..0f, message 00..(n-1).
  const uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
  const Hash128 empty = siphash128(2, 4, k0, k1, "");
  EXPECT_EQ(empty.low, 0xe6a825ba047f81a3ULL);
  EXPECT_EQ(empty.high, 0x930255c71472f66dULL);
  std::string fifteen;
  // Bytes 00 to 0e, one short of two full 8-byte words, so the last word is a partial one. The
  // checks below ask only that dropping a byte or changing the key changes the result.
  for (char c = 0; c < 15; ++c) fifteen += c;
  const Hash128 h15 = siphash128(2, 4, k0, k1, fifteen);
  EXPECT_NE(h15.low, siphash128(2, 4, k0, k1, fifteen.substr(0, 14)).low);
  EXPECT_NE(siphash13_128(0, 1, "/app.html").low, siphash13_128(0, 2, "/app.html").low);
}

TEST(PerfectHash, PlacesTenThousandKeysOneToOne) {
  std::vector<std::string> keys;
  keys.reserve(10'000);
  // The factor spreads the numbers but keeps them distinct; the largest, 9999 * 7919 = 79182081,
  // still fits an int.
  for (int i = 0; i < 10'000; ++i) keys.push_back("/_app/immutable/chunks/" + std::to_string(i * 7919) + ".js");
  const PerfectHash hash = build_perfect_hash(keys);
  ASSERT_EQ(hash.slots.size(), keys.size());
  // As many distinct slots as keys means that no two keys share one.
  EXPECT_EQ(std::set<uint32_t>(hash.slots.begin(), hash.slots.end()).size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    // The lookup has only the hash key and the displacements to work from, and must reach the slot
    // that the builder recorded.
    ASSERT_EQ(perfect_hash_slot(hash.key, hash.displacements, 10'000, keys[i]), hash.slots[i]) << keys[i];
  }
  // Two equal keys hash alike under every hash key, so no placement could part them and the
  // builder must refuse the list.
  EXPECT_THROW(build_perfect_hash({"/a", "/b", "/a"}), std::invalid_argument);
}

TEST(AssetTable, EveryFileOfTheTreeUnpacksToItsBytes) {
  const AssetTable& table = fixture_tree_table();
  size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(kTree)) {
    if (!item.is_regular_file()) continue;
    ++files;
    // Keys are paths from the tree's root with a leading slash, such as "/nested/deeper/big.js".
    const std::string key = "/" + fs::relative(item.path(), kTree).generic_string();
    const AssetEntry* entry = table.find(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_EQ(entry, &table.entries[entry - table.entries.data()]);
    const auto unpacked = brotli_unpack(entry->bytes());
    ASSERT_TRUE(unpacked) << key;
    EXPECT_EQ(*unpacked, read_file(item.path())) << key;
  }
  // The loop shows that each file on disk is in the table; equal counts show that the table holds
  // nothing more.
  EXPECT_EQ(table.entries.size(), files);
}

TEST(AssetTable, RejectsKeysThatAreNotStoredExactly) {
  const AssetTable& table = fixture_tree_table();
  // A perfect hash yields a slot for absent keys too, so a lookup has to compare the stored key.
  // The cases differ in letter case, a missing last letter or a missing leading slash, or name a
  // folder, nothing at all or an absent file.
  for (const char* key : {"/APP.html", "/app.htm", "app.html", "/nested", "", "/missing.js"}) {
    EXPECT_EQ(table.find(key), nullptr) << key;
  }
  // A damaged stream is reported, not served.
  const AssetEntry* entry = table.find("/nested/deeper/big.js");
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(brotli_unpack(entry->bytes().first(entry->bytes().size() / 2)));
}

TEST(AssetTable, CarriesTheHashOfEachInlineScriptAndTheOriginsOfTheDocumentsList) {
  const AssetTable& table = fixture_tree_table();
  // app.html and docs/index.html hold the same inline script; docs/index.html a second one; app.html an external one.
  ASSERT_EQ(table.script_hashes.size(), 2u);
  // A set, because the order of the hashes does not matter here.
  std::set<std::string> texts;
  for (const auto& hash : table.script_hashes) {
    EXPECT_STREQ(hash.kind, "script");
    texts.insert(hash.text);
  }
  // The SHA-256 of the bytes between the tags, as `openssl dgst -sha256 -binary | base64` gives it.
  EXPECT_EQ(texts, (std::set<std::string>{"'sha256-Jg4q3MQYJu+j51yTEC+eb2FIstOggj1p6D2DDsLYXzE='",
                                          "'sha256-mq5ekgP+7f4qbgNv6ZMppmY6l8Rb1b8L0Hu0Pkjh9v4='"}));
  // Only the list counts: the addresses written in b.js and docs/index.html do not.
  const std::vector<std::string> origins(table.origins.begin(), table.origins.end());
  // Comparing vectors fixes the order as well as the content, and a port that is written out stays
  // in the origin.
  EXPECT_EQ(origins, (std::vector<std::string>{"http://127.0.0.1:5000", "https://x.example.com:8443"}));
}

TEST(PageServer, FindsThePathThenHtmlThenIndex) {
  const AssetTable& table = fixture_tree_table();
  const std::pair<const char*, const char*> cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/app", "/app.html"},
      {"/app.html", "/app.html"},
      {"/help/toolbar/routing", "/help/toolbar/routing.html"},
      {"/help/toolbar/routing/__data.json", "/help/toolbar/routing/__data.json"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
  };
  // "/app" has no file of that exact name and gets "/app.html"; "/docs" has no "/docs.html" either
  // and falls through to "/docs/index.html".
  for (const auto& [request, key] : cases) {
    const AssetEntry* entry = find_page_asset(table, request);
    ASSERT_NE(entry, nullptr) << request;
    EXPECT_EQ(entry->key_text(), key) << request;
  }
  // "/help/toolbar" is a folder with neither a page of its name nor an index, so it finds nothing.
  // "/App" shows that letter case counts.
  for (const char* missing : {"/App", "/help/toolbar", "/nope", "/nested/"}) {
    EXPECT_EQ(find_page_asset(table, missing), nullptr) << missing;
  }
}

TEST(PageServer, ChoosesTheMediaTypeFromTheExtension) {
  EXPECT_EQ(media_type_for("/app.html"), "text/html; charset=utf-8");
  EXPECT_EQ(media_type_for("/_app/immutable/entry/start.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(media_type_for("/en.manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(media_type_for("/_app/immutable/assets/manrope.woff2"), "font/woff2");
  // The extension is matched without regard to case, unlike the keys themselves.
  EXPECT_EQ(media_type_for("/layer-thumbs/x.JPG"), "image/jpeg");
  // Dots in a folder's name do not count as an extension.
  EXPECT_EQ(media_type_for("/file.with.dots/noextension"), "application/octet-stream");
}

TEST(PageServer, LetsTheWebViewKeepOnlyTheFilesNamedByTheirContent) {
  // The folder decides, not the look of the name: "manrope.woff2" carries no hash but lies under
  // "/_app/immutable/". That prefix must stand at the start and include its last slash, as the
  // final two cases show. The age, 31536000 seconds, is 365 days.
  const std::pair<const char*, const char*> cases[] = {
      {"/_app/immutable/chunks/BNCGJOt5.js", "public, max-age=31536000, immutable"},
      {"/_app/immutable/entry/start.DMvYJK5_.js", "public, max-age=31536000, immutable"},
      {"/_app/immutable/assets/manrope.woff2", "public, max-age=31536000, immutable"},
      {"/app.html", "no-cache"},
      {"/app/__data.json", "no-cache"},
      {"/_app/version.json", "no-cache"},
      {"/_app/env.js", "no-cache"},
      {"/offline-regions.json", "no-cache"},
      {"/_app/immutable", "no-cache"},
      {"/x/_app/immutable/chunks/a.js", "no-cache"},
  };
  for (const auto& [key, rule] : cases) EXPECT_EQ(cache_control_for(key), rule) << key;
}

}  // namespace
}  // namespace tramvale
