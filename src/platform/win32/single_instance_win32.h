#pragma once
// One running instance per user session on Windows: a named mutex marks the first instance, and a
// hidden top-level window of that instance receives every later start's payload in one WM_COPYDATA
// message.
#include <windows.h>

#include <string>
#include <string_view>

#include "single_instance.h"

namespace tramvale::win32 {

// How handing a payload to the running instance ended.
enum class HandOff {
  delivered,
  too_large,  // above the payload cap: nothing was sent
  refused,    // the running instance did not take it
  timed_out,  // no answer in time, or the window went away
};

// Sends `payload` as a code-1543 WM_COPYDATA message and waits at most `timeout_ms` for the answer.
HandOff send_second_start(HWND window, std::string_view payload, UINT timeout_ms);

// The text for the standard error stream when a hand-off did not deliver.
std::string hand_off_error(HandOff outcome, UINT timeout_ms);

class Win32SingleInstance final : public platform::SingleInstance {
 public:
  explicit Win32SingleInstance(std::string_view identifier);
  ~Win32SingleInstance() override;
  Win32SingleInstance(const Win32SingleInstance&) = delete;
  Win32SingleInstance& operator=(const Win32SingleInstance&) = delete;

  platform::StartOutcome start(std::string_view payload) override;
  void listen(platform::SecondStartHandler handler) override;
  void release() override;

  // The message window of a first instance, else null.
  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT receive(const COPYDATASTRUCT* message);
  platform::StartOutcome become_first(HANDLE mutex);

  std::wstring mutex_name_;
  std::wstring window_class_;
  std::wstring window_title_;
  HANDLE mutex_ = nullptr;
  HWND window_ = nullptr;
  bool class_registered_ = false;
  platform::SecondStartHandler handler_;
};

}  // namespace tramvale::win32
