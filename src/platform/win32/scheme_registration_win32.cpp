/*
 * Registers a URL scheme by writing three registry keys: the protocol itself, its icon and its
 * open command. register_url_scheme converts its UTF-8 arguments to wide text, picks the current
 * user's hive as the root and turns a failing status into an Error with the system's text.
 * write_url_protocol takes the root as a parameter and does the writing, each key held by a
 * RegistryKey that closes it on every return.
 */
#include "scheme_registration_win32.h"

#include "executable_path.h"
#include "scheme_registration.h"
#include "system_error.h"
#include "wide_text.h"

namespace tramvale::win32 {
namespace {

// An open registry key, closed when it goes out of scope.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() {
    // The handle is still null when create was not called or failed.
    if (key_) RegCloseKey(key_);
  }

  // Creates the key, or opens it when it exists.
  LSTATUS create(HKEY root, const std::wstring& path) {
    return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                           &key_, nullptr);
  }

  // A REG_SZ value, its terminating zero included; a null name is the key's default value.
  LSTATUS set_text(const wchar_t* name, const std::wstring& text) {
    // The registry wants the size in bytes, terminating zero included: "abc" takes (3 + 1) * 2 =
    // 8.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::wstring url_protocol_command(std::wstring_view executable) {
  // The quotation marks keep a path with spaces in one piece: C:\My Apps\x.exe becomes "C:\My
  // Apps\x.exe" "%1", where Windows puts the address in place of %1.
  return L"\"" + std::wstring(executable) + L"\" \"%1\"";
}

LSTATUS write_url_protocol(HKEY root, std::wstring_view scheme, std::wstring_view identifier,
                           std::wstring_view executable) {
  const std::wstring path = L"Software\\Classes\\" + std::wstring(scheme);

  RegistryKey protocol;
  // ERROR_SUCCESS is zero, so the condition holds only for a failure, whose code goes straight
  // back to the caller.
  if (LSTATUS s = protocol.create(root, path)) return s;
  if (LSTATUS s = protocol.set_text(nullptr, L"URL:" + std::wstring(identifier) + L" protocol")) return s;
  if (LSTATUS s = protocol.set_text(L"URL Protocol", L"")) return s;

  RegistryKey icon;
  if (LSTATUS s = icon.create(root, path + L"\\DefaultIcon")) return s;
  // The suffix ",0" selects the first icon inside the executable.
  if (LSTATUS s = icon.set_text(nullptr, std::wstring(executable) + L",0")) return s;

  RegistryKey command;
  // Creating a key also creates the missing keys above it, so "shell" and "open" need no calls of
  // their own.
  if (LSTATUS s = command.create(root, path + L"\\shell\\open\\command")) return s;
  return command.set_text(nullptr, url_protocol_command(executable));
}

}  // namespace tramvale::win32

namespace tramvale::platform {

std::optional<std::string> current_executable_path() {
  const auto path = win32::executable_path();
  if (!path) return std::nullopt;
  return win32::to_utf8(*path);
}

Status register_url_scheme(const std::string& scheme, const SchemeOwner& owner) {
  const LSTATUS status =
      win32::write_url_protocol(HKEY_CURRENT_USER, win32::to_wide(scheme), win32::to_wide(owner.identifier),
                                win32::to_wide(owner.executable_path));
  if (status == ERROR_SUCCESS) return {};
  return Error{"cannot register the scheme " + scheme + ": " + win32::system_error_text(static_cast<DWORD>(status))};
}

}  // namespace tramvale::platform
