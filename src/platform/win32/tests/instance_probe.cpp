// Starts as the program does, without its window and web view: claims the single instance with the
// process's own command line and, as the first instance, registers the program's URL scheme and
// appends every second start it receives to a log file (each encoded as a second-start payload and
// ended by a record separator). It ends when a second start's last argument is "--probe-quit".
// Settings come from the environment:
//   TRAMVALE_PROBE_LOG     file to append second starts to
//   TRAMVALE_PROBE_FROZEN  "1": take the lock, then never handle a message
// Exit codes: 0 first instance ended or payload handed over, 1 hand-off failed, 3 independent.
#include <windows.h>

#include <string>

#include "process.h"
#include "scheme_registration.h"
#include "single_instance.h"
#include "test_support.h"

namespace {

constexpr const char* identifier = "app.tramvale.desktop";

std::wstring environment(const wchar_t* name) {
  std::wstring value(32767, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

void append_to_log(const std::wstring& path, std::string record) {
  record += tramvale::win32::test::probe_record_end;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
}

void write_error(const std::string& line) {
  const std::string text = "Tramvale: " + line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int main() {
  using namespace tramvale;
  auto instance = platform::make_single_instance(identifier);
  const platform::StartOutcome outcome = instance->start(
      encode_second_start(platform::current_directory().value_or(""), platform::command_line_arguments()));
  switch (outcome.role) {
    case platform::StartRole::forwarded:
      return 0;
    case platform::StartRole::failed:
      write_error(outcome.error);
      return 1;
    case platform::StartRole::independent:
      write_error(outcome.error);
      return 3;
    case platform::StartRole::first:
      break;
  }
  const std::wstring log = environment(L"TRAMVALE_PROBE_LOG");
  instance->listen([&](SecondStart start) {
    const bool quit = !start.arguments.empty() && start.arguments.back() == "--probe-quit";
    append_to_log(log, encode_second_start(start.working_directory, start.arguments));
    if (quit) PostQuitMessage(0);
  });
  (void)platform::register_url_scheme("app.tramvale",
                                      {identifier, "Tramvale", platform::current_executable_path().value_or("")});
  if (environment(L"TRAMVALE_PROBE_FROZEN") == L"1") Sleep(INFINITE);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
