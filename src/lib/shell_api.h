#pragma once
// What the host asks of the application shell (window, web view, page server, call bridge, extensions).
// The shell in src/shell implements it over GTK 3 and WebKitGTK.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_context.h"
#include "result.h"
#include "startup_files.h"

namespace tramvale {

// The running application as host code sees it. Used on the main thread only.
class App {
 public:
  virtual ~App() = default;
  virtual const AppContext& context() const = 0;
  // The managed start-up file list.
  virtual StartupFiles& startup_files() = 0;
  // Delivers an event with a JSON payload to every web view; false when nothing could take it.
  virtual bool emit(const std::string& event, const std::string& payload_json) = 0;
  // Whether a page currently listens for `event`.
  virtual bool has_listeners(std::string_view event) const = 0;
  // Unminimizes and focuses the window with this label, when it exists.
  virtual void show_window(std::string_view label) = 0;
  // Hands a second start's arguments to the deep-link extension.
  virtual void deep_link_arguments(const std::vector<std::string>& arguments) = 0;
  // Registers every configured deep-link scheme for the current user; stops at the first error.
  virtual Status register_deep_link_schemes() = 0;
};

using SecondInstanceCallback =
    std::function<void(App& app, std::vector<std::string> arguments, std::string working_directory)>;

enum class ExtensionKind { single_instance, deep_link, opener, dialog, fs };

struct ExtensionRegistration {
  std::string name;
  ExtensionKind kind;
  SecondInstanceCallback on_second_instance;  // single instance only
};

// Answers a host command with its JSON result, or nothing when the command is not the host's.
using CommandHandler = std::function<std::optional<std::string>(App& app, std::string_view command)>;
using SetupStep = std::function<void(App& app)>;

class RunningApp {
 public:
  virtual ~RunningApp() = default;
  // Runs until the last window has closed; returns the exit code.
  virtual int run_event_loop() = 0;
};

class AppBuilder {
 public:
  virtual ~AppBuilder() = default;
  virtual void register_extension(ExtensionRegistration extension) = 0;
  virtual void manage(std::shared_ptr<StartupFiles> startup_files) = 0;
  virtual void set_command_handler(CommandHandler handler) = 0;
  virtual void set_setup(SetupStep setup) = 0;
  // Creates the runtime and initialises the extensions in registration order; a second start ends the
  // process inside. Throws std::runtime_error when the application cannot be built.
  virtual std::unique_ptr<RunningApp> build(AppContext context) = 0;
};

// The shell's builder with its defaults (among them a fresh invoke key for the call bridge).
std::unique_ptr<AppBuilder> make_app_builder(std::vector<std::string> command_line);

}  // namespace tramvale
