/*
 * Finds built-in files by request path and supplies what is needed to answer with them: the entry,
 * its media type, its cache rule and its unpacked bytes. Page lookup tries several spellings of a
 * path, each through the same exact-key search. The entries stay compressed in the table, and
 * unpacking gives the caller a fresh string each time.
 */
#include "asset_table.h"

#include <brotli/decode.h>

#include <array>
#include <utility>

namespace tramvale {

const AssetEntry* AssetTable::find(std::string_view key) const {
  // Both sizes are used as divisors when the slot is computed, so an empty table has to be
  // answered before that.
  if (entries.empty() || displacements.empty()) return nullptr;
  const uint32_t slot = perfect_hash_slot(hash_key, displacements, static_cast<uint32_t>(entries.size()), key);
  const AssetEntry& entry = entries[slot];
  // A key that was never in the table still hashes to some slot, so the stored key must be
  // compared before the entry is returned.
  return entry.key_text() == key ? &entry : nullptr;
}

const AssetEntry* find_page_asset(const AssetTable& table, std::string_view request_path) {
  if (request_path.empty() || request_path == "/") return table.find("/index.html");
  if (const AssetEntry* exact = table.find(request_path)) return exact;
  std::string base(request_path);
  // One trailing slash is dropped after the exact lookup: "/docs/" is tried as it stands, then as
  // "/docs.html", then as "/docs/index.html".
  if (base.back() == '/') base.pop_back();
  if (const AssetEntry* page = table.find(base + ".html")) return page;
  return table.find(base + "/index.html");
}

std::string_view media_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".gif", "image/gif"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
      {".gpx", "application/gpx+xml"},
      {".wasm", "application/wasm"},
      {".pbf", "application/x-protobuf"},
      {".pdf", "application/pdf"},
  }};
  const size_t slash = key.rfind('/');
  const size_t dot = key.rfind('.');
  // A dot before the last slash belongs to a folder name, so "/v1.2/readme" has no extension and
  // gets the general binary type.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  // Only the part from the last dot counts: "/a.min.JS" gives ".JS", which matches ".js" because
  // the loop lowers ASCII capitals. The suffixes in the table must therefore be lower case.
  const std::string_view extension = key.substr(dot);
  for (const auto& [suffix, type] : kTypes) {
    if (extension.size() != suffix.size()) continue;
    bool equal = true;
    for (size_t i = 0; i < suffix.size() && equal; ++i) {
      char c = extension[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      equal = c == suffix[i];
    }
    if (equal) return type;
  }
  return "application/octet-stream";
}

std::string_view cache_control_for(std::string_view key) {
  return key.starts_with("/_app/immutable/") ? "public, max-age=31536000, immutable" : "no-cache";
}

std::optional<std::string> brotli_unpack(std::span<const unsigned char> stream) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  std::string out;
  size_t available_in = stream.size();
  const uint8_t* next_in = stream.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // The whole stream is offered at once, so a request for more input means it was cut short and
  // ends the loop just as an error does.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    // With no output space offered, the decoder collects the output in its own buffer. A size of 0
    // then asks for all that is ready, and the chunk must be copied before the next decoder call
    // because the decoder owns it.
    size_t available_out = 0;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, nullptr, nullptr);
    size_t size = 0;
    const uint8_t* chunk = BrotliDecoderTakeOutput(state, &size);
    out.append(reinterpret_cast<const char*>(chunk), size);
  }
  // Bytes left over after the end of the stream also count as damage, and output gathered before a
  // failure is dropped.
  const bool complete = result == BROTLI_DECODER_RESULT_SUCCESS && available_in == 0;
  BrotliDecoderDestroyInstance(state);
  if (!complete) return std::nullopt;
  return out;
}

}  // namespace tramvale
