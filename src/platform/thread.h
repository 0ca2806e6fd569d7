#pragma once
// A worker thread with a stack of a given size, for work that needs more than the system's default.
#include <cstddef>
#include <functional>

namespace tramvale::platform {

// Runs `body` on a new thread with a stack of `stack_bytes`, named `name` where the system names threads
// (at most 15 bytes), and waits for it to end. Returns 0, or the error number when no thread could be made.
int run_on_thread(const char* name, size_t stack_bytes, std::function<void()> body);

}  // namespace tramvale::platform
