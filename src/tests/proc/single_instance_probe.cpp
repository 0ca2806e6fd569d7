// A minimal program around the single-instance mechanism, for the two-process tests.
// Usage: single_instance_probe <log-file> [arguments…]
// First instance: logs "first <pid>", then one "start <folder>|<argument>|…" line per second start, until SIGTERM.
// Second start: exits 0 when the first instance took the arguments, 1 (with a line on stderr) when not.
// Exits 3 when the mechanism is unavailable.
#include <glib-unix.h>
#include <glib.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

#include "process.h"
#include "single_instance.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string log = argv[1];
  const auto append = [&](const std::string& line) { std::ofstream(log, std::ios::app) << line << "\n" << std::flush; };
  const std::vector<std::string> arguments(argv, argv + argc);
  const std::string payload =
      tramvale::encode_second_start(tramvale::platform::current_directory().value_or(""), arguments);

  auto instance = tramvale::platform::make_single_instance("app.tramvale.desktop");
  const auto outcome = instance->start(payload);
  switch (outcome.role) {
    case tramvale::platform::StartRole::forwarded:
      return 0;
    case tramvale::platform::StartRole::failed:
      std::cerr << "single_instance_probe: " << outcome.error << std::endl;
      return 1;
    case tramvale::platform::StartRole::independent:
      std::cerr << "single_instance_probe: " << outcome.error << std::endl;
      return 3;
    case tramvale::platform::StartRole::first:
      break;
  }
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  instance->listen([&](const tramvale::SecondStart& start) {
    std::string line = "start " + start.working_directory;
    for (const auto& argument : start.arguments) line += "|" + argument;
    append(line);
  });
  g_unix_signal_add(
      SIGTERM,
      [](gpointer l) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      loop);
  append("first " + std::to_string(::getpid()));
  g_main_loop_run(loop);
  instance->release();
  g_main_loop_unref(loop);
  return 0;
}
