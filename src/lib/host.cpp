/*
 * Starts the application and connects its parts: extensions, the files named on the command line,
 * the host commands and the set-up step are given to the builder before it builds the app. Files
 * named at the first start wait in a shared store until a page asks for them. Files from a later
 * start are sent as events when a page listens, and otherwise go to the same store.
 */
#include "host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "builtin_assets.h"
#include "process.h"
#include "thread.h"

namespace tramvale {
namespace {

// Builds the context on a thread with an 8 MiB stack; ends the process with 101 when that fails.
AppContext build_context_on_thread() {
  std::optional<AppContext> context;
  const int error = platform::run_on_thread("app-context", kContextThreadStackBytes, [&context] {
    // An exception leaving a thread's function would normally end the program without the message
    // below, so failure is signalled by leaving the optional empty.
    try {
      context = create_app_context();
    } catch (...) {
      context.reset();
    }
  });
  // A thread that could not be created is reported apart from a context that could not be built,
  // though both exit with 101.
  if (error != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << std::strerror(error) << std::endl;
    std::exit(101);
  }
  if (!context) {
    std::cerr << "the generated application context failed during its creation" << std::endl;
    std::exit(101);
  }
  return std::move(*context);
}

}  // namespace

AppContext create_app_context() { return build_app_context(builtin_asset_table()); }

std::optional<std::string> handle_host_command(App& app, std::string_view command) {
  static const std::map<std::string_view, std::string (*)(StartupFiles&)> commands{
      {kStartupFilesCommand, startup_files},
      {kRefusedFilesCommand, refused_files},
  };
  const auto found = commands.find(command);
  // An unknown name gives nullopt, which differs from a command that answered with an empty
  // string.
  if (found == commands.end()) return std::nullopt;
  return found->second(app.startup_files());
}

void on_second_instance(App& app, std::vector<std::string> arguments, std::string working_directory) {
  app.deep_link_arguments(arguments);
  // The first argument is the program's own name and is skipped below; without this check, begin()
  // + 1 would be invalid for an empty list.
  if (!arguments.empty()) {
    // Rules use the second process's working directory, since relative paths were typed there. An
    // empty directory is passed on as none.
    const StartupFileRules rules{working_directory.empty() ? std::nullopt : std::optional(working_directory),
                                 app.context().config.deep_link_schemes};
    auto [files, refused] = collect_startup_files({arguments.begin() + 1, arguments.end()}, rules);
    if (!files.empty()) {
      // With no page listening (first load, reload), the records wait for the next `startup_files` call.
      const bool delivered =
          app.has_listeners(kOpenFilesEvent) && app.emit(std::string(kOpenFilesEvent), write_startup_files_json(files));
      // Records are kept both when no page listens and when sending fails, so a file named by the
      // user is not lost. The move is fine here because the JSON has already been written.
      if (!delivered) app.startup_files().keep(std::move(files));
    }
    if (!refused.empty()) {
      // Refused files take the same route but are handled separately, so one start can both open
      // some files and report others.
      const bool delivered = app.has_listeners(kRefusedFilesEvent) &&
                             app.emit(std::string(kRefusedFilesEvent), write_refused_files_json(refused));
      if (!delivered) app.startup_files().keep_refused(std::move(refused));
    }
  }
  // Runs even when no file was named, so a second start always asks for the main window.
  app.show_window("main");
}

void setup_app(App& app) {
  // Links into the program then do not work, but the program does.
  if (const auto registered = app.register_deep_link_schemes(); !registered) {
    std::cerr << "Tramvale: the address scheme is not registered: " << registered.error().message << std::endl;
  }
}

int run_with(AppBuilder& builder, const std::vector<std::string>& command_line) {
  builder.register_extension({"single-instance", ExtensionKind::single_instance, on_second_instance});
  builder.register_extension({"deep-link", ExtensionKind::deep_link, {}});
  builder.register_extension({"opener", ExtensionKind::opener, {}});
  builder.register_extension({"dialog", ExtensionKind::dialog, {}});
  builder.register_extension({"fs", ExtensionKind::fs, {}});

  // The schemes are needed before the context exists, so the configuration is read on its own
  // here.
  const StartupFileRules rules{platform::current_directory(), built_in_app_config().deep_link_schemes};
  // Drops the program name; an empty command line yields an empty range instead of stepping past
  // the end.
  const std::vector<std::string> arguments(command_line.empty() ? command_line.end() : command_line.begin() + 1,
                                           command_line.end());
  // These files are stored, not sent, because no page exists yet to receive an event.
  builder.manage(std::make_shared<StartupFiles>(collect_startup_files(arguments, rules)));
  builder.set_command_handler(handle_host_command);
  builder.set_setup(setup_app);

  AppContext context = build_context_on_thread();
  std::unique_ptr<RunningApp> app;
  try {
    // Only building is covered by this try block; its failure becomes exit code 101, while
    // afterwards the event loop supplies the exit code.
    app = builder.build(std::move(context));
  } catch (const std::exception& error) {
    std::cerr << "error while running Tramvale: " << error.what() << std::endl;
    return 101;
  }
  return app->run_event_loop();
}

}  // namespace tramvale
