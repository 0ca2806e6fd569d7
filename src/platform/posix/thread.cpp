/*
 * Runs a callable on a new pthread with the requested stack size and blocks until it has finished.
 */
#include "thread.h"

#include <pthread.h>

namespace tramvale::platform {
namespace {

void* thread_body(void* body) {
  (*static_cast<std::function<void()>*>(body))();
  return nullptr;
}

}  // namespace

int run_on_thread(const char* name, size_t stack_bytes, std::function<void()> body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t id;
  // The thread gets the address of this call's own parameter; the join below keeps it alive until
  // the body has returned.
  const int error = pthread_create(&id, &attributes, thread_body, &body);
  pthread_attr_destroy(&attributes);
  if (error != 0) return error;
#ifdef __linux__
  pthread_setname_np(id, name);
#else
  (void)name;
#endif
  pthread_join(id, nullptr);
  return 0;
}

}  // namespace tramvale::platform
