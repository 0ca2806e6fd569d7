// The program's resources as Windows reads them from a built executable that carries them.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace tramvale::win32 {
namespace {

const std::wstring executable = test::sibling_path(L"instance_probe.exe");

#pragma pack(push, 2)
// With packing to 2 bytes an entry takes 14 bytes, 4 + 4 + 4 + 2, as stored in the resource.
// Default alignment would pad it to 16 and shift each entry after the first.
struct IconDirectoryEntry {  // an entry of an RT_GROUP_ICON resource
  BYTE width, height, colours, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
// A header of 6 bytes, followed directly by count entries.
struct IconDirectory {
  WORD reserved, type, count;
};
#pragma pack(pop)

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flags map the file for its resources alone: none of its code runs and its imports are
    // not loaded.
    module_ = LoadLibraryExW(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }

  // The locked data points into the mapped module, so it is copied into a string that outlives
  // FreeLibrary. A resource that is not found gives an empty string, which the callers' size and
  // text checks reject.
  std::string resource(LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module_, name, type);
    if (!found) return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    return {data, SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};

TEST_F(Resources, IconGroup32512HoldsSixImagesOf32Bits) {
  const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(32512));
  ASSERT_GE(group.size(), sizeof(IconDirectory));
  const auto* directory = reinterpret_cast<const IconDirectory*>(group.data());
  ASSERT_EQ(directory->count, 6);
  // Six entries make 6 + 6 * 14 = 90 bytes. The check comes before the entries are read, so the
  // loop stays inside the copied data.
  ASSERT_EQ(group.size(), sizeof(IconDirectory) + 6 * sizeof(IconDirectoryEntry));
  const auto* entries = reinterpret_cast<const IconDirectoryEntry*>(directory + 1);
  std::set<int> sizes;
  for (int i = 0; i < directory->count; ++i) {
    // The width is one byte, so 256 does not fit and is stored as 0.
    sizes.insert(entries[i].width == 0 ? 256 : entries[i].width);
    EXPECT_EQ(entries[i].width, entries[i].height);
    EXPECT_EQ(entries[i].bit_count, 32);
    // An entry holds only the id and size of its image; the image is an RT_ICON resource of its
    // own.
    EXPECT_EQ(resource(RT_ICON, MAKEINTRESOURCEW(entries[i].id)).size(), entries[i].bytes);
  }
  // A set drops duplicates, so six entries can match these six sizes only if each size occurs
  // once.
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));
}

TEST_F(Resources, TheSystemLoadsTheIconAtEverySize) {
  for (int size : {16, 32, 48, 256}) {
    auto icon =
        static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(32512), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    EXPECT_NE(icon, nullptr) << size;
    // An icon loaded without LR_SHARED belongs to the caller.
    if (icon) DestroyIcon(icon);
  }
}

// The table name joins language 0409 and code page 04b0 in hexadecimal; the language is the 1033
// checked in the translation entry below. A missing name gives an empty string.
std::wstring version_text(const std::vector<char>& block, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = L"\\StringFileInfo\\040904b0\\" + name;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return {};
  // For strings the length counts characters with the terminating zero: "1.0.1" reports 6 and 5
  // are kept.
  return {static_cast<const wchar_t*>(value), length - 1};
}

TEST_F(Resources, VersionBlockNamesTheProductAndItsVersion) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(executable.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(executable.c_str(), 0, size, block.data()));

  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"ProductName"})
    EXPECT_EQ(version_text(block, name), L"Tramvale") << name;
  EXPECT_EQ(version_text(block, L"FileVersion"), L"1.0.1");
  EXPECT_EQ(version_text(block, L"ProductVersion"), L"1.0.1");

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // Here the length is in bytes: one language and code page pair is two 16-bit words.
  ASSERT_GE(length, 4u);
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 1033);

  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  // MAKELONG takes the low word first, so (0, 1) means 1.0. The two halves together read 1.0.1.0.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
}

TEST_F(Resources, ManifestDeclaresCommonControlsSix) {
  // Windows takes an executable's own manifest from id 1.
  const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("processorArchitecture=\"*\""), std::string::npos);
}

TEST(Executable, UsesTheGraphicalSubsystem) {
  const std::string bytes = test::read_file(executable);
  ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  // The offset comes from the file itself, so it is checked against the file's size before the
  // headers are read there.
  ASSERT_LT(static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64), bytes.size());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + dos->e_lfanew);
  ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  // For this subsystem Windows opens no console window when the program starts.
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

}  // namespace
}  // namespace tramvale::win32
