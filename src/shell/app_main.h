#pragma once
// The program's entry: the host's start-up over the shell's builder.

namespace tramvale {

// The process entry after the run-time start-up.
[[noreturn]] void app_main();

// Reads the command line, builds and runs the application; ends the process.
[[noreturn]] void run();

}  // namespace tramvale
