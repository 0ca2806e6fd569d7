#pragma once
// The document's files, built into the program: each file's bytes as one brotli stream, found by a perfect hash.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "perfect_hash.h"

namespace tramvale {

struct AssetEntry {
  const char* key;  // absolute path with "/" separators, e.g. "/app.html"
  uint64_t key_length;
  const unsigned char* data;  // brotli stream
  uint64_t data_length;

  std::string_view key_text() const { return {key, static_cast<size_t>(key_length)}; }
  std::span<const unsigned char> bytes() const { return {data, static_cast<size_t>(data_length)}; }
};

struct ScriptHash {
  const char* kind;  // "script"
  const char* text;  // "'sha256-<base64>'" of an inline script of a page
};

struct AssetTable {
  std::span<const AssetEntry> entries;
  uint64_t hash_key = 0;
  std::span<const Displacement> displacements;
  std::span<const ScriptHash> script_hashes;
  // Outside origins the built files name (see content_sources.h).
  std::span<const char* const> origins;

  // The entry stored under exactly `key`, byte for byte.
  const AssetEntry* find(std::string_view key) const;
};

// The page server's rule: the path P, else P + ".html", else P + "/index.html"; "" and "/" are "/index.html".
const AssetEntry* find_page_asset(const AssetTable& table, std::string_view request_path);

// Media type chosen from the key's extension.
std::string_view media_type_for(std::string_view key);

// Cache rule of a stored file: the build names the files under "/_app/immutable/" by their content, so the web
// view may keep them for the whole run (a module preloaded by a page is then not fetched again when it is
// imported); every other file is asked for again on each use.
std::string_view cache_control_for(std::string_view key);

// The unpacked bytes of a brotli stream, or nothing when the stream is damaged.
std::optional<std::string> brotli_unpack(std::span<const unsigned char> stream);

}  // namespace tramvale
