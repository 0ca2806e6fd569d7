#pragma once
// The host's own functions: start-up, the second-start handler, the set-up step and the host command.
#include <string>
#include <string_view>
#include <vector>

#include "app_context.h"
#include "shell_api.h"

namespace tramvale {

inline constexpr std::string_view kOpenFilesEvent = "open-files";
inline constexpr std::string_view kStartupFilesCommand = "startup_files";
inline constexpr size_t kContextThreadStackBytes = 8 * 1024 * 1024;

// The process entry after the run-time start-up.
[[noreturn]] void app_main();

// Reads the command line, builds and runs the application; ends the process.
[[noreturn]] void run();

// `run` over a given builder and command line; returns the exit code instead of ending the process.
int run_with(AppBuilder& builder, const std::vector<std::string>& command_line);

// Body of the context thread.
AppContext create_app_context();

// The host's command handler: answers `startup_files`, leaves every other command unhandled.
std::optional<std::string> handle_host_command(App& app, std::string_view command);

void on_second_instance(App& app, std::vector<std::string> arguments, std::string working_directory);

// The set-up step: registers the deep-link schemes, best effort.
void setup_app(App& app);

}  // namespace tramvale
