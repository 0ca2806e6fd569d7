/*
 * Plays both sides of the single-instance hand-off inside one process. An instance that starts as
 * first holds a named mutex and a window; a later start, or a raw WM_COPYDATA message, delivers
 * its payload to that window, which decodes it and calls the handler given to listen. The fixture
 * calls start before listen and collects what the handler receives. Sending returns only after the
 * window has dealt with the message, so the results are checked straight away, without a message
 * loop. The last tests make their own instances to cover a start before listening, the release of
 * the names and a mutex without a window.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "process.h"
#include "single_instance_win32.h"
#include "wide_text.h"

namespace tramvale::win32 {
namespace {

using platform::StartRole;

// An identifier of this test process only, so that nothing else on the machine answers.
std::string test_identifier() { return "test.tramvale.unit-" + std::to_string(GetCurrentProcessId()); }
// The tests spell out the suffixes themselves: -sim for the mutex, -sic for the window class and
// -siw for the title. A change of the names in the program therefore fails here.
std::wstring test_name(const wchar_t* suffix) { return to_wide(test_identifier()) + suffix; }

// The data pointer is used only during this call, as SendMessageW waits for the window's answer.
LRESULT send_copy_data(HWND window, ULONG_PTR code, const void* data, DWORD size) {
  COPYDATASTRUCT message{code, size, const_cast<void*>(data)};
  return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message));
}

bool mutex_exists(const std::wstring& name) {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  // A named mutex lives as long as some handle to it is open, so this one is closed at once to
  // keep the probe from prolonging its life.
  if (mutex) CloseHandle(mutex);
  return mutex != nullptr;
}

class FirstInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(instance_.start("").role, StartRole::first);
    instance_.listen([this](SecondStart start) {
      // Stored before the throw, so a test can see that a failing handler did run.
      received_.push_back(std::move(start));
      if (throw_from_handler_) throw std::runtime_error("handler failed");
    });
    window_ = instance_.window();
    ASSERT_NE(window_, nullptr);
  }

  Win32SingleInstance instance_{test_identifier()};
  HWND window_ = nullptr;
  std::vector<SecondStart> received_;
  bool throw_from_handler_ = false;
};

TEST_F(FirstInstance, HoldsTheNamedMutexAndAHiddenWindowFoundByClassAndTitle) {
  EXPECT_TRUE(mutex_exists(test_name(L"-sim")));
  EXPECT_EQ(FindWindowW(test_name(L"-sic").c_str(), test_name(L"-siw").c_str()), window_);
  const LONG_PTR extended = GetWindowLongPtrW(window_, GWL_EXSTYLE);
  // Each bit is tested on its own, so a failure names the missing style.
  for (LONG_PTR style :
       std::initializer_list<LONG_PTR>{WS_EX_NOACTIVATE, WS_EX_LAYERED, WS_EX_TOOLWINDOW, WS_EX_TRANSPARENT})
    EXPECT_TRUE(extended & style) << std::hex << style;
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  // The window carries WS_VISIBLE although the test calls it hidden, so code must not look for it
  // by an absent visible bit.
  EXPECT_EQ(style & (WS_POPUP | WS_VISIBLE), LONG_PTR{WS_POPUP | WS_VISIBLE});
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
}

struct MessageCase {
  const char* name;
  ULONG_PTR code;
  std::string bytes;
  // Sends a null pointer in place of the address of bytes; the size still comes from bytes, which
  // is empty in that case.
  bool null_data;
  std::optional<SecondStart> expected;  // nothing: the handler is not called
};

TEST_F(FirstInstance, ReadsSecondStartMessagesByTheirCode) {
  using namespace std::string_literals;
  const std::vector<MessageCase> cases = {
      {"directory and arguments", 1543, "C:\\work\0C:\\tramvale.exe\0track.gpx"s, false,
       SecondStart{"C:\\work", {"C:\\tramvale.exe", "track.gpx"}}},
      {"trailing zero gives an empty argument", 1543, "D\0P\0"s, false, SecondStart{"D", {"P", ""}}},
      {"empty payload", 1543, "", false, SecondStart{"", {}}},
      {"missing data pointer", 1543, "", true, SecondStart{"", {}}},
      {"directory only", 1543, "C:\\work", false, SecondStart{"C:\\work", {}}},
      {"non-ASCII text", 1543, "C:\\Zürich\0P\0東京.gpx"s, false, SecondStart{"C:\\Zürich", {"P", "東京.gpx"}}},
      {"invalid UTF-8 becomes U+FFFD", 1543,
       "D\0a\xFF"s
       "b"s,
       false,
       SecondStart{"D",
                   {"a\uFFFD"
                    "b"}}},
      {"older code splits on bars up to the first zero", 1542, "D|P|x.gpx\0ignored|y"s, false,
       SecondStart{"D", {"P", "x.gpx"}}},
      {"older code without a zero byte", 1542, "D|P||z", false, SecondStart{"D", {"P", "", "z"}}},
      {"any other code is ignored", 1544, "D\0P"s, false, std::nullopt},
      {"code zero is ignored", 0, "D\0P"s, false, std::nullopt},
  };
  for (const auto& c : cases) {
    received_.clear();
    const LRESULT answer =
        send_copy_data(window_, c.code, c.null_data ? nullptr : c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    // Ignored codes are answered with 1 as well, so only the received list tells whether a message
    // was used.
    EXPECT_EQ(answer, 1) << c.name;
    if (!c.expected) {
      EXPECT_TRUE(received_.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(received_.size(), 1u) << c.name;
    EXPECT_EQ(received_[0], *c.expected) << c.name;
  }
}

TEST_F(FirstInstance, RefusesAPayloadOverTheCap) {
  const std::string huge(kMaxSecondStartPayload + 1, 'x');
  EXPECT_EQ(send_copy_data(window_, 1543, huge.data(), static_cast<DWORD>(huge.size())), 0);
  EXPECT_EQ(send_copy_data(window_, 1542, huge.data(), static_cast<DWORD>(huge.size())), 0);
  EXPECT_TRUE(received_.empty());
  // The cap itself is still allowed; refusal begins one byte above it.
  const std::string at_cap(kMaxSecondStartPayload, 'x');
  EXPECT_EQ(send_copy_data(window_, 1543, at_cap.data(), static_cast<DWORD>(at_cap.size())), 1);
  EXPECT_EQ(received_.size(), 1u);
}

TEST_F(FirstInstance, SenderSendsNothingOverTheCap) {
  // The result too_large comes from the sender; a refusal by the window would also leave the list
  // empty, so the list alone would not show who stopped it.
  EXPECT_EQ(send_second_start(window_, std::string(kMaxSecondStartPayload + 1, 'x'), 1000), HandOff::too_large);
  EXPECT_TRUE(received_.empty());
}

TEST_F(FirstInstance, AHandlerFailureDoesNotEscapeTheWindowProcedure) {
  throw_from_handler_ = true;
  // The sender still sees a delivery: the exception stays inside the window procedure, since it
  // must not unwind through the system code that called it.
  EXPECT_EQ(send_second_start(window_, "D", 1000), HandOff::delivered);
  EXPECT_EQ(received_.size(), 1u);
}

TEST_F(FirstInstance, ALaterStartHandsOverItsPayloadAndIsToldToExit) {
  const std::string payload =
      encode_second_start(platform::current_directory().value_or(""), platform::command_line_arguments());
  Win32SingleInstance later(test_identifier());
  const platform::StartOutcome outcome = later.start(payload);
  EXPECT_EQ(outcome.role, StartRole::forwarded);
  // A forwarded start makes no window of its own, so a search by class and title still leads to
  // the first instance.
  EXPECT_EQ(later.window(), nullptr);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0], decode_second_start(kSecondStartCode, payload));
  // The first instance keeps its hold.
  EXPECT_TRUE(mutex_exists(test_name(L"-sim")));
}

TEST(SingleInstance, AStartBeforeTheFirstListensFailsWithAMessage) {
  Win32SingleInstance first(test_identifier());
  ASSERT_EQ(first.start("").role, StartRole::first);
  Win32SingleInstance later(test_identifier());
  // The first instance holds the names but has no handler yet, so it turns the payload down and
  // the later start reports a failure instead of losing the arguments silently.
  const platform::StartOutcome outcome = later.start("D");
  EXPECT_EQ(outcome.role, StartRole::failed);
  EXPECT_EQ(outcome.error, "the running instance refused the arguments");
}

TEST(SingleInstance, ReleaseLetsTheNamesGoForTheNextStart) {
  {
    Win32SingleInstance first(test_identifier());
    ASSERT_EQ(first.start("").role, StartRole::first);
    // Released while the object still exists, which shows that the names do not have to wait for
    // the destructor.
    first.release();
    EXPECT_EQ(first.window(), nullptr);
    EXPECT_EQ(FindWindowW(test_name(L"-sic").c_str(), test_name(L"-siw").c_str()), nullptr);
    EXPECT_FALSE(mutex_exists(test_name(L"-sim")));
  }
  {
    Win32SingleInstance again(test_identifier());
    EXPECT_EQ(again.start("").role, StartRole::first);
  }  // the destructor releases too
  EXPECT_FALSE(mutex_exists(test_name(L"-sim")));
}

TEST(SingleInstance, AMutexWithoutAWindowLeavesTheStartIndependent) {
  // Stands in for another owner of the mutex that has no window to receive a payload.
  HANDLE foreign = CreateMutexW(nullptr, TRUE, test_name(L"-sim").c_str());
  ASSERT_NE(foreign, nullptr);
  Win32SingleInstance start(test_identifier());
  const platform::StartOutcome outcome = start.start("D");
  // With nobody to hand over to, the start goes on alone and reports the reason in error.
  EXPECT_EQ(outcome.role, StartRole::independent);
  EXPECT_FALSE(outcome.error.empty());
  EXPECT_EQ(start.window(), nullptr);
  ReleaseMutex(foreign);
  CloseHandle(foreign);
  // The start object is still alive here, so this also shows that an independent start keeps no
  // handle to the mutex.
  EXPECT_FALSE(mutex_exists(test_name(L"-sim")));
}

}  // namespace
}  // namespace tramvale::win32
