#pragma once
// One running instance per user session: each platform implements this behind the same interface
// (posix: a lock and a Unix socket in the user's runtime folder; win32: a named mutex and a message window).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "second_start_payload.h"

namespace tramvale::platform {

// Names of the platform objects, built from the application identifier.
struct SingleInstanceNames {
  std::string mutex;         // identifier + "-sim"
  std::string window_class;  // identifier + "-sic"
  std::string window_title;  // identifier + "-siw"
};
SingleInstanceNames single_instance_names(std::string_view identifier);

enum class StartRole {
  first,        // this process holds the lock and receives later starts
  forwarded,    // the running instance has the payload; this process must exit with code 0
  failed,       // a running instance exists but did not take the payload; exit non-zero, see `error`
  independent,  // the mechanism is unavailable; run on without receiving later starts
};

struct StartOutcome {
  StartRole role;
  std::string error;  // one line for the standard error stream when role is failed or independent
};

// Called on the main thread, inside the event loop, once per accepted second start.
using SecondStartHandler = std::function<void(SecondStart)>;

class SingleInstance {
 public:
  virtual ~SingleInstance() = default;

  // Either takes the lock (first), or hands `payload` (code 1543 form) to the running instance and waits
  // at most kSecondStartTimeoutMs for it to be taken.
  virtual StartOutcome start(std::string_view payload) = 0;

  // First instance only: begin receiving second starts on the main thread's event loop. Never blocks it.
  virtual void listen(SecondStartHandler handler) = 0;

  // Releases the lock and the receiving end. Also run by the destructor.
  virtual void release() = 0;
};

std::unique_ptr<SingleInstance> make_single_instance(std::string_view identifier);

}  // namespace tramvale::platform
