// A library with a thread-local variable. Loaded with dlopen, it has no place in
// the static TLS: each thread that touches the variable gets a block of its own
// from malloc.
#include <cstddef>
#include <cstdlib>

namespace {
thread_local void* t_held = nullptr;
}

// Keeps a new heap block reachable only through the calling thread's variable.
extern "C" __attribute__((visibility("default"))) void* HoldInThreadStorage(std::size_t size) {
  t_held = std::malloc(size);
  return &t_held;
}
