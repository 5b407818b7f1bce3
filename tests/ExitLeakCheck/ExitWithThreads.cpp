// Exits while threads that hold dynamic TLS blocks of a library loaded with
// dlopen are still alive, as a program that used the software GL renderer
// does. LeakSanitizer then scans every thread; the program must end cleanly,
// with no leak found (each block stays reachable through its thread).
#include <dlfcn.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  using tHold = void* (*)(std::size_t);
  const auto hold = reinterpret_cast<tHold>(dlsym(library, "HoldInThreadStorage"));
  if (!hold) {
    std::fprintf(stderr, "no HoldInThreadStorage in %s\n", argv[1]);
    return 2;
  }
  constexpr int c_Threads = 16;
  std::mutex mutex;
  std::condition_variable holding;
  int held = 0;
  for (int i = 0; i < c_Threads; ++i)
    std::thread([&] {
      hold(100);
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++held;
        holding.notify_one();
      }
      for (;;)
        pause();
    }).detach();
  std::unique_lock<std::mutex> lock(mutex);
  holding.wait(lock, [&] { return held == c_Threads; });
  std::printf("%d threads hold dynamic TLS blocks at exit\n", held);
  return 0;
}
