// Build step: turns a folder into a built-in file table (brotli streams, a perfect hash, the hashes of the
// pages' inline scripts and the outside origins the document's own list names).
// Usage: gen_asset_table <folder> <output.cpp> <output.bin> <function-name>
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base64.h"
#include "content_sources.h"
#include "perfect_hash.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBrotliQuality = 9;
constexpr int kBrotliMaxWindowBits = 22;

// The smallest window that holds the whole file: a small window lets brotli pick a small match finder, where
// the largest one makes every file, however small, clear some 16 MB of tables.
int window_bits_for(size_t size) {
  int bits = BROTLI_MIN_WINDOW_BITS;
  while (bits < kBrotliMaxWindowBits && (size_t{1} << bits) - 16 < size) ++bits;
  return bits;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + path.string());
  return data.str();
}

std::string compress(const std::string& data) {
  size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) size = data.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(kBrotliQuality, window_bits_for(data.size()), BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli failed");
  }
  out.resize(size);
  return out;
}

std::string script_hash_text(const std::string& data) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(data.data()), static_cast<gssize>(data.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  return "'sha256-" + tramvale::base64_encode(std::string_view(reinterpret_cast<const char*>(digest), length)) + "'";
}

std::string cpp_string(const std::string& text) {
  std::ostringstream out;
  out << '"';
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out << buffer;
    } else {
      out << c;
    }
  }
  out << '"';
  return out.str();
}

struct File {
  std::string key;
  std::string data;  // the file's bytes, until compressed
  std::string compressed;
};

// Compresses every file on all cores (brotli uses one per stream), the largest first so no core is left with a
// large file at the end.
void compress_all(std::vector<File>& files) {
  std::vector<size_t> order(files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return files[a].data.size() > files[b].data.size(); });
  std::atomic<size_t> next{0};
  std::mutex error_mutex;
  std::exception_ptr error;
  {
    std::vector<std::jthread> workers;
    for (unsigned w = 0; w < std::max(1u, std::thread::hardware_concurrency()); ++w) {
      workers.emplace_back([&] {
        for (size_t n = next++; n < order.size(); n = next++) {
          File& file = files[order[n]];
          try {
            file.compressed = compress(file.data);
            std::string().swap(file.data);
          } catch (...) {
            const std::lock_guard lock(error_mutex);
            if (!error) error = std::current_exception();
          }
        }
      });
    }
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: gen_asset_table <folder> <output.cpp> <output.bin> <function-name>\n";
    return 2;
  }
  const fs::path folder = argv[1];
  const fs::path out_cpp = argv[2];
  const fs::path out_bin = argv[3];
  const std::string function = argv[4];
  try {
    std::vector<File> files;
    std::set<std::string> script_hashes;
    std::set<std::string> origins;
    std::vector<fs::path> paths;
    for (const auto& item : fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink)) {
      if (item.is_regular_file()) paths.push_back(item.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      std::string data = read_file(path);
      std::string key = "/" + fs::relative(path, folder).generic_string();
      if (key.ends_with(".html")) {
        for (const std::string& script : tramvale::inline_scripts(data)) script_hashes.insert(script_hash_text(script));
      }
      if (key == tramvale::kOriginListKey) {
        for (std::string& origin : tramvale::policy_origins(data)) origins.insert(std::move(origin));
      }
      files.push_back({std::move(key), std::move(data), {}});
    }
    compress_all(files);

    std::vector<std::string> keys;
    keys.reserve(files.size());
    for (const auto& f : files) keys.push_back(f.key);
    const tramvale::PerfectHash hash = tramvale::build_perfect_hash(keys);
    std::vector<size_t> at_slot(files.size());
    for (size_t i = 0; i < files.size(); ++i) at_slot[hash.slots[i]] = i;

    std::ofstream bin(out_bin, std::ios::binary);
    std::vector<size_t> offsets(files.size());
    size_t offset = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      offsets[i] = offset;
      bin.write(files[i].compressed.data(), static_cast<std::streamsize>(files[i].compressed.size()));
      offset += files[i].compressed.size();
    }
    if (!bin) throw std::runtime_error("cannot write " + out_bin.string());

    const std::string blob = "tramvale_blob_" + function;
    // The blob is linked in with the assembler's .incbin, so the table costs no compile time per byte.
    const std::string incbin_path = fs::absolute(out_bin).generic_string();
    std::string escaped_path;
    for (char c : incbin_path) {
      if (c == '"' || c == '\\') escaped_path += R"(\\\)";
      escaped_path += c;
    }
    std::ofstream cpp(out_cpp);
    cpp << "// Generated from " << folder.generic_string() << "; do not edit.\n"
        << "#include \"asset_table.h\"\n\n"
        << "extern \"C\" const unsigned char " << blob << "[];\n"
        << "__asm__(\".section .rodata\\n\"\n        \".balign 16\\n\"\n        \".globl " << blob
        << "\\n\"\n        \"" << blob << ":\\n\"\n        \".incbin \\\"" << escaped_path
        << "\\\"\\n\"\n        \".byte 0\\n\"\n        \".previous\\n\");\n\n"
        << "namespace {\n\n";
    cpp << "constexpr tramvale::Displacement kDisplacements[] = {";
    for (size_t i = 0; i < hash.displacements.size(); ++i) {
      cpp << (i % 8 == 0 ? "\n    " : " ") << "{" << hash.displacements[i].d1 << "u, " << hash.displacements[i].d2
          << "u},";
    }
    if (hash.displacements.empty()) cpp << "{0u, 0u}";
    cpp << "\n};\n\nconst tramvale::AssetEntry kEntries[] = {\n";
    for (size_t slot = 0; slot < files.size(); ++slot) {
      const size_t i = at_slot[slot];
      cpp << "    {" << cpp_string(files[i].key) << ", " << files[i].key.size() << "u, " << blob << " + " << offsets[i]
          << "u, " << files[i].compressed.size() << "u},\n";
    }
    if (files.empty()) cpp << "    {\"\", 0u, " << blob << ", 0u},\n";
    cpp << "};\n\nconst tramvale::ScriptHash kScriptHashes[] = {\n";
    for (const auto& text : script_hashes) cpp << "    {\"script\", " << cpp_string(text) << "},\n";
    if (script_hashes.empty()) cpp << "    {\"script\", \"\"},\n";
    cpp << "};\n\nconst char* const kOrigins[] = {\n";
    for (const auto& origin : origins) cpp << "    " << cpp_string(origin) << ",\n";
    if (origins.empty()) cpp << "    \"\",\n";
    cpp << "};\n\n}  // namespace\n\n"
        << "const tramvale::AssetTable& " << function << "() {\n"
        << "  static const tramvale::AssetTable table{\n"
        << "      std::span<const tramvale::AssetEntry>(kEntries, " << files.size() << "u), " << hash.key << "ull,\n"
        << "      std::span<const tramvale::Displacement>(kDisplacements, " << hash.displacements.size() << "u),\n"
        << "      std::span<const tramvale::ScriptHash>(kScriptHashes, " << script_hashes.size() << "u),\n"
        << "      std::span<const char* const>(kOrigins, " << origins.size() << "u)};\n"
        << "  return table;\n}\n";
    if (!cpp) throw std::runtime_error("cannot write " + out_cpp.string());
  } catch (const std::exception& error) {
    std::cerr << "gen_asset_table: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
