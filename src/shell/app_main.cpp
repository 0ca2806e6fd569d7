/*
 * Hands the same command line to the builder and the host, then exits with the host's result.
 */
#include "app_main.h"

#include <cstdlib>

#include "host.h"
#include "process.h"

namespace tramvale {

void run() {
  const std::vector<std::string> command_line = platform::command_line_arguments();
  auto builder = make_app_builder(command_line);
  std::exit(run_with(*builder, command_line));
}

void app_main() { run(); }

}  // namespace tramvale
