#pragma once
// Helpers shared by the Windows tests.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tramvale::win32::test {

// A file beside the running test executable.
inline std::wstring sibling_path(const std::wstring& name) {
  std::wstring path(MAX_PATH * 4, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// A whole file's bytes; empty when it cannot be read.
inline std::string read_file(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// A folder in the temporary folder, named `prefix` followed by this process's id.
inline std::wstring temp_folder(const std::wstring& prefix) {
  std::wstring base(MAX_PATH, L'\0');
  base.resize(GetTempPathW(static_cast<DWORD>(base.size()), base.data()));
  std::wstring folder = base + prefix + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// The instance probe's record separator in its log (between second starts).
constexpr char probe_record_end = '\x1e';

}  // namespace tramvale::win32::test
