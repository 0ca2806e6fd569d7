/*
 * Lets the first process of a session own a named mutex and a message window, and lets later ones
 * send it their payload. start decides the role: become_first keeps the mutex and creates the
 * window, while a later process finds that window and calls send_second_start. In the first
 * process the message passes through window_procedure to receive, which decodes it and calls the
 * handler set by listen. That handler has to be set after start has returned the first role; until
 * then second starts are refused. release undoes all of it.
 */
#include "single_instance_win32.h"

#include <memory>

#include "system_error.h"
#include "wide_text.h"

namespace tramvale::platform {

std::unique_ptr<SingleInstance> make_single_instance(std::string_view identifier) {
  return std::make_unique<win32::Win32SingleInstance>(identifier);
}

}  // namespace tramvale::platform

namespace tramvale::win32 {
namespace {

// The message window's answers. A message with a foreign code is answered as taken, so that a
// foreign sender learns nothing; a refused second start is answered 0, so that its sender fails.
constexpr LRESULT taken = 1;
constexpr LRESULT refused = 0;

}  // namespace

HandOff send_second_start(HWND window, std::string_view payload, UINT timeout_ms) {
  // receive applies the same cap, so an oversized payload fails here without a message being sent.
  // A payload of exactly the cap is allowed.
  if (payload.size() > kMaxSecondStartPayload) return HandOff::too_large;
  COPYDATASTRUCT message{};
  message.dwData = kSecondStartCode;
  message.cbData = static_cast<DWORD>(payload.size());
  // The structure's pointer is not const, but WM_COPYDATA only reads from it; the payload has to
  // stay valid until the send returns.
  message.lpData = const_cast<char*>(payload.data());
  DWORD_PTR answer = refused;
  if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message), SMTO_NORMAL, timeout_ms,
                           &answer))
    return HandOff::timed_out;
  return answer == taken ? HandOff::delivered : HandOff::refused;
}

std::string hand_off_error(HandOff outcome, UINT timeout_ms) {
  switch (outcome) {
    case HandOff::too_large:
      return "the arguments are too long to hand over to the running instance";
    case HandOff::refused:
      return "the running instance refused the arguments";
    case HandOff::timed_out:
      return "the running instance did not answer within " + std::to_string(timeout_ms) + " ms";
    case HandOff::delivered:
      break;
  }
  return {};
}

// Both processes must derive the same names from the same identifier, or the later one finds
// neither the mutex nor the window.
Win32SingleInstance::Win32SingleInstance(std::string_view identifier) {
  const platform::SingleInstanceNames names = platform::single_instance_names(identifier);
  mutex_name_ = to_wide(names.mutex);
  window_class_ = to_wide(names.window_class);
  window_title_ = to_wide(names.window_title);
}

Win32SingleInstance::~Win32SingleInstance() { release(); }

platform::StartOutcome Win32SingleInstance::start(std::string_view payload) {
  // A plain name: the mutex lives in the local namespace of the user's session.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, mutex_name_.c_str());
  // Read at once, before another call can overwrite it. CreateMutexW succeeds for an existing
  // mutex as well, and only this code tells the two cases apart.
  const DWORD error = GetLastError();
  if (mutex && error != ERROR_ALREADY_EXISTS) return become_first(mutex);
  if (!mutex && error != ERROR_ACCESS_DENIED)
    return {platform::StartRole::independent, "cannot create the single-instance mutex: " + system_error_text(error)};

  // Another instance holds the mutex (access denied: one of another integrity level does).
  if (mutex) CloseHandle(mutex);
  const HWND window = FindWindowW(window_class_.c_str(), window_title_.c_str());
  if (!window)
    return {platform::StartRole::independent,
            "another instance holds the single-instance mutex but has no message window; running on its own"};
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Passes on this process's right to take the foreground. It comes before the send because the
  // running instance calls its handler while the send is still waiting.
  if (owner != 0) AllowSetForegroundWindow(owner);
  const HandOff outcome = send_second_start(window, payload, kSecondStartTimeoutMs);
  if (outcome == HandOff::delivered) return {platform::StartRole::forwarded, {}};
  return {platform::StartRole::failed, hand_off_error(outcome, kSecondStartTimeoutMs)};
}

platform::StartOutcome Win32SingleInstance::become_first(HANDLE mutex) {
  // Stored first, so that release() in the failure branch below also gives up the mutex.
  mutex_ = mutex;
  const HINSTANCE module = GetModuleHandleW(nullptr);
  static_assert(sizeof(WNDCLASSEXW) == 80, "the 64-bit window class structure");
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Win32SingleInstance::window_procedure;
  window_class.hInstance = module;
  window_class.lpszClassName = window_class_.c_str();
  // Remembered so that release() unregisters only a class that this object registered.
  class_registered_ = RegisterClassExW(&window_class) != 0;
  window_ =
      CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, window_class_.c_str(),
                      window_title_.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, module, this);
  if (!window_) {
    // The error text is built before release(), whose system calls could replace the last error.
    const std::string error = "cannot create the single-instance message window: " + system_error_text(GetLastError());
    release();
    return {platform::StartRole::independent, error};
  }
  SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  return {platform::StartRole::first, {}};
}

void Win32SingleInstance::listen(platform::SecondStartHandler handler) {
  // Without a window no second start can arrive, so the handler is dropped.
  if (window_) handler_ = std::move(handler);
}

// Each resource is tested and then cleared, so a second call, such as the destructor's after an
// explicit release, does nothing. It must run on the thread that called start: Windows lets only
// the owning thread release a mutex or destroy a window. The window goes before its class, which
// cannot be unregistered while a window still uses it.
void Win32SingleInstance::release() {
  if (mutex_) {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }
  if (window_) {
    DestroyWindow(window_);
    window_ = nullptr;
  }
  if (class_registered_) {
    UnregisterClassW(window_class_.c_str(), GetModuleHandleW(nullptr));
    class_registered_ = false;
  }
  handler_ = nullptr;
}

LRESULT CALLBACK Win32SingleInstance::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      // lpCreateParams is the `this` given to CreateWindowExW; storing it in the window lets this
      // static function find its object for later messages.
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return 0;
    }
    case WM_DESTROY:
      // The instance outlives its window; detaching keeps late messages away from it.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return 0;
    case WM_COPYDATA:
      // The pointer is null before WM_CREATE and after WM_DESTROY; a payload arriving then is
      // refused.
      if (auto* self = reinterpret_cast<Win32SingleInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->receive(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
      return refused;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT Win32SingleInstance::receive(const COPYDATASTRUCT* message) {
  if (!message) return refused;
  if (message->dwData != kSecondStartCode && message->dwData != kSecondStartPipeCode) return taken;
  // With no handler set the answer is a refusal, so the sender reports a failure instead of
  // exiting as if its arguments had been taken.
  if (message->cbData > kMaxSecondStartPayload || !handler_) return refused;
  // A null pointer becomes an empty view whatever length the message claims.
  const std::string_view bytes = message->lpData
                                     ? std::string_view(static_cast<const char*>(message->lpData), message->cbData)
                                     : std::string_view();
  std::optional<SecondStart> start = decode_second_start(static_cast<uint32_t>(message->dwData), bytes);
  if (!start) return refused;
  // The handler's failures are the host's convenience steps; none may unwind through the system's
  // message dispatch.
  try {
    // The sender is blocked while this runs, so a handler slower than kSecondStartTimeoutMs makes
    // it report a timeout although the start was accepted.
    handler_(std::move(*start));
  } catch (...) {
  }
  return taken;
}

}  // namespace tramvale::win32
