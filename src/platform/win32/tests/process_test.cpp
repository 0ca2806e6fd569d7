// Two processes of the program meeting through the single-instance mechanism under its real names.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "single_instance.h"
#include "test_support.h"
#include "wide_text.h"

namespace tramvale::win32 {
namespace {

// The path is built from the folder of the running test executable, so the probe has to be built
// into that same folder.
const std::wstring probe = test::sibling_path(L"instance_probe.exe");
struct WideNames {
  std::wstring mutex, window_class, window_title;
};
// The names are converted to UTF-16 once, because the window and mutex calls below take wide
// strings. Any other process that shows a window of this class and title would be found in place
// of the probe.
const WideNames names = [] {
  const auto names = platform::single_instance_names("app.tramvale.desktop");
  return WideNames{to_wide(names.mutex), to_wide(names.window_class), to_wide(names.window_title)};
}();

// Quotes one argument so that the C run-time's command-line parser gives it back unchanged.
std::wstring quote_argument(const std::wstring& argument) {
  // Backslashes are counted and held back until the next character is known, since the parser
  // takes them literally unless a quote follows them.
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n+1: the doubled ones read back as n and the odd one
    // makes the quote literal, so one backslash and a quote turn into three and a quote. Before
    // any other character they are written as they were.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

struct Finished {
  DWORD exit_code;
  std::string error_output;
  double seconds;
};

// Owns the handles of one started process and ends that process when it goes out of scope. A test
// that returns early on a fatal assertion thus leaves no first instance holding the names for the
// next test.
class Probe {
 public:
  // Starts the probe with the given arguments after its own path, in `directory`.
  Probe(const std::vector<std::wstring>& arguments, const std::wstring& directory, HANDLE error_output = nullptr) {
    // The path goes first because the probe's argument list is parsed from this string alone; the
    // first test expects it back as argument 0.
    std::wstring command_line = quote_argument(probe);
    for (const auto& argument : arguments) command_line += L" " + quote_argument(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Handle inheritance is turned on in the call below only when a handle is given. That handle
    // must itself be inheritable, as the one made in run_start is.
    if (error_output) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdError = error_output;
    }
    started_ = std::chrono::steady_clock::now();
    // The command line is passed through data() because CreateProcessW may write into that buffer.
    // A failed start is only recorded, as a fatal assertion cannot be used in a constructor;
    // process_ then stays zero and the destructor has nothing to close.
    if (!CreateProcessW(probe.c_str(), command_line.data(), nullptr, nullptr, error_output != nullptr, 0, nullptr,
                        directory.c_str(), &startup, &process_))
      ADD_FAILURE() << "cannot start the probe: " << GetLastError();
  }
  ~Probe() {
    if (!process_.hProcess) return;
    // A wait of 0 ms only asks whether the process is still running. Exit code 99 marks one that
    // was killed here.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    // TerminateProcess returns before the process has ended, so this waits until it is gone.
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }

  DWORD wait() {
    WaitForSingleObject(process_.hProcess, 60'000);
    // STILL_ACTIVE (259) is also what comes back when the process outlives the 60 s wait, so a
    // check for exit code 0 fails on a time-out too.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  double seconds_since_start() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

 private:
  PROCESS_INFORMATION process_{};
  std::chrono::steady_clock::time_point started_;
};

// Runs a start to its end, collecting what it writes to the standard error stream.
Finished run_start(const std::vector<std::wstring>& arguments, const std::wstring& directory) {
  const std::wstring error_path = directory + L"\\stderr.txt";
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  // CREATE_ALWAYS empties the file, so a second run in the same directory does not read the output
  // of the first.
  HANDLE error_file = CreateFileW(error_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  Finished finished{};
  {
    // The inner scope destroys the probe before the file is closed and read, so by then nothing is
    // being written to it.
    Probe start(arguments, directory, error_file);
    finished.exit_code = start.wait();
    finished.seconds = start.seconds_since_start();
  }
  CloseHandle(error_file);
  finished.error_output = test::read_file(error_path);
  return finished;
}

// Tries 600 times, 50 ms apart, so it gives up with null after about 30 s. The polling is needed
// because CreateProcessW returns before the new process has made its window.
HWND wait_for_message_window() {
  for (int i = 0; i < 600; ++i) {
    if (HWND window = FindWindowW(names.window_class.c_str(), names.window_title.c_str())) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

// The second starts a first-instance probe recorded in its log.
std::vector<SecondStart> logged_starts(const std::wstring& log) {
  std::vector<SecondStart> starts;
  const std::string text = test::read_file(log);
  std::size_t begin = 0;
  // Only text closed by a separator counts as a record: with A, separator, B in the log, B is left
  // out. A record that does not decode is skipped, so callers check the number of starts as well
  // as their content.
  for (std::size_t end; (end = text.find(test::probe_record_end, begin)) != std::string::npos; begin = end + 1) {
    const auto start = decode_second_start(kSecondStartCode, text.substr(begin, end - begin));
    if (start) starts.push_back(*start);
  }
  return starts;
}

class TwoProcesses : public ::testing::Test {
 protected:
  // A probe copies the environment when it is created, so the variables have to be set before a
  // test constructs one. The folder is named by process id and shared by the tests of a run, which
  // is why the log of the test before is deleted.
  void SetUp() override {
    folder_ = test::temp_folder(L"tramvale-ø-");
    log_ = folder_ + L"\\received.log";
    DeleteFileW(log_.c_str());
    SetEnvironmentVariableW(L"TRAMVALE_PROBE_LOG", log_.c_str());
    SetEnvironmentVariableW(L"TRAMVALE_PROBE_FROZEN", nullptr);
  }
  // Clears the variable again in case a fatal assertion left the test before it could do so
  // itself.
  void TearDown() override { SetEnvironmentVariableW(L"TRAMVALE_PROBE_FROZEN", nullptr); }

  std::wstring folder_;
  std::wstring log_;
};

TEST_F(TwoProcesses, SecondStartHandsItsArgumentsToTheFirstAndExitsZero) {
  Probe first({}, folder_);
  // The second start finds the first through this window, so it must not run before the window
  // exists.
  ASSERT_NE(wait_for_message_window(), nullptr);

  const std::wstring second_folder = test::temp_folder(L"tramvale-секунда-");
  // The list covers an empty argument, inner quotes with a trailing backslash, a character outside
  // the 16-bit range and an unpaired surrogate, next to plain non-ASCII names.
  const std::vector<std::wstring> arguments = {L"Zürich–Genève.gpx",
                                               L"東京 route.gpx",
                                               L"",
                                               L"say \"hi\" \\ back\\",
                                               L"\U0001F6B2.GPX",
                                               L"app.tramvale://auth?code=äbc",
                                               std::wstring(L"lone ") + wchar_t(0xD800) + L".gpx"};
  const Finished second = run_start(arguments, second_folder);
  EXPECT_EQ(second.exit_code, 0u) << second.error_output;
  EXPECT_EQ(second.error_output, "");

  const auto starts = logged_starts(log_);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].working_directory, to_utf8(second_folder));
  ASSERT_EQ(starts[0].arguments.size(), arguments.size() + 1);
  EXPECT_EQ(starts[0].arguments[0], to_utf8(probe));
  for (std::size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(starts[0].arguments[i + 1], to_utf8(arguments[i])) << i;
  // The loop above converts both sides by the same rule; this line pins the replacement character
  // itself.
  EXPECT_EQ(starts[0].arguments.back(), "lone \uFFFD.gpx");

  // A last start tells the first to end: it lets its mutex and window go.
  EXPECT_EQ(run_start({L"--probe-quit"}, folder_).exit_code, 0u);
  // The names are looked up only after the first process has ended, as the quitting start may
  // return earlier.
  EXPECT_EQ(first.wait(), 0u);
  EXPECT_EQ(FindWindowW(names.window_class.c_str(), names.window_title.c_str()), nullptr);
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, names.mutex.c_str());
  EXPECT_EQ(mutex, nullptr);
  if (mutex) CloseHandle(mutex);
}

TEST_F(TwoProcesses, AFrozenFirstInstanceMakesTheSecondStartFailAfterItsTimeOut) {
  SetEnvironmentVariableW(L"TRAMVALE_PROBE_FROZEN", L"1");
  Probe first({}, folder_);
  ASSERT_NE(wait_for_message_window(), nullptr);
  // Cleared before the second start, so that only the first probe inherits the setting.
  SetEnvironmentVariableW(L"TRAMVALE_PROBE_FROZEN", nullptr);

  const Finished second = run_start({L"lost.gpx"}, folder_);
  EXPECT_NE(second.exit_code, 0u);
  EXPECT_NE(second.error_output.find("did not answer within 10000 ms"), std::string::npos) << second.error_output;
  std::cout << "second start ended after " << second.seconds << " s\n";
  EXPECT_TRUE(logged_starts(log_).empty());
}

TEST_F(TwoProcesses, TheFirstInstanceAcceptsTheOlderMessageAndIgnoresOtherCodes) {
  Probe first({}, folder_);
  const HWND window = wait_for_message_window();
  ASSERT_NE(window, nullptr);

  // SendMessageTimeoutW returns zero when no answer came in time, while the window's own reply
  // arrives in answer; the two are checked apart. The call returns only after the message was
  // handled or timed out, so bytes needs to live no longer than that.
  auto send = [&](ULONG_PTR code, const std::string& bytes) {
    COPYDATASTRUCT message{code, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
    DWORD_PTR answer = 0;
    EXPECT_NE(
        SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message), SMTO_NORMAL, 10'000, &answer),
        0);
    return answer;
  };
  using namespace std::string_literals;
  // Code 1541 is answered with 1 yet adds nothing to the log. The s suffix keeps the embedded zero
  // byte, where a plain literal would be cut short.
  EXPECT_EQ(send(1541, "C:\\elsewhere\0x.gpx"s), 1u);
  EXPECT_EQ(send(1542, "C:\\wörk|C:\\tramvale.exe|a b.gpx\0rest|ignored"s), 1u);
  EXPECT_EQ(send(1543, std::string(kMaxSecondStartPayload + 1, 'x')), 0u);

  const auto starts = logged_starts(log_);
  // Of the three messages only code 1542 leaves a record: its text is split on bars and ends at
  // the first zero byte, so "rest|ignored" is dropped.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].working_directory, "C:\\wörk");
  EXPECT_EQ(starts[0].arguments, (std::vector<std::string>{"C:\\tramvale.exe", "a b.gpx"}));
  EXPECT_EQ(run_start({L"--probe-quit"}, folder_).exit_code, 0u);
  EXPECT_EQ(first.wait(), 0u);
}

}  // namespace
}  // namespace tramvale::win32
