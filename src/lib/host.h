#pragma once
// The host's own functions: start-up, the second-start handler, the set-up step and the host command.
#include <string>
#include <string_view>
#include <vector>

#include "app_context.h"
#include "shell_api.h"

namespace tramvale {

inline constexpr std::string_view kOpenFilesEvent = "open-files";
// A second start named files that are not opened; the payload lists their paths and why. Those no page could
// take yet (and those of the first start) wait for the `refused_files` command.
inline constexpr std::string_view kRefusedFilesEvent = "refused-files";
inline constexpr std::string_view kRefusedFilesCommand = "refused_files";
inline constexpr std::string_view kStartupFilesCommand = "startup_files";
inline constexpr size_t kContextThreadStackBytes = size_t{8} * 1024 * 1024;

// Runs the application over a given builder and command line; returns the exit code instead of ending the process.
int run_with(AppBuilder& builder, const std::vector<std::string>& command_line);

// Body of the context thread.
AppContext create_app_context();

// The host's command handler: answers `startup_files` and `refused_files`, leaves every other command unhandled.
std::optional<std::string> handle_host_command(App& app, std::string_view command);

void on_second_instance(App& app, std::vector<std::string> arguments, std::string working_directory);

// The set-up step: registers the deep-link schemes, best effort.
void setup_app(App& app);

}  // namespace tramvale
