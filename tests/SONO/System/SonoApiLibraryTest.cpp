/*
 * Loads the built shared library at run time and calls it through its C functions, the way a host
 * program would. SetUp looks up the functions and puts the demo archive into a temporary folder;
 * the test then calls them before a start, on a missing folder and in a normal run. The functions
 * return nothing, so the early calls pass by coming back, and the last part is judged by the sound
 * written to the wave file.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "SystemSupport.h"

namespace {

// The shared library as a game loads it: its own engine behind the C functions.
class SonoApiLibrary : public testing::Test {
protected:
  void SetUp() override {
    const char* binary = getenv("MW_BINARY_DIR");
    ASSERT_NE(binary, nullptr) << "MW_BINARY_DIR is not set";
    const std::string root = binary;
    // RTLD_LOCAL keeps the library's symbols apart from the engine linked into this test program.
    // RTLD_NOW resolves them at once, so an unresolved function fails here and not in mid-test.
    handle = dlopen((root + "/bin/libSonoApi.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // dlsym knows no types. These casts must match the library's declarations, because neither
    // compiler nor linker compares them.
    init = reinterpret_cast<void (*)(const char*, void*)>(dlsym(handle, "SonoInit"));
    event = reinterpret_cast<void (*)(const char*, ...)>(dlsym(handle, "SonoEvent"));
    eventF = reinterpret_cast<void (*)(const char*, float)>(dlsym(handle, "SonoEvent_F"));
    eventV = reinterpret_cast<void (*)(const char*, uint32_t, const double*)>(dlsym(handle, "SonoEventV"));
    paused = reinterpret_cast<void (*)(bool)>(dlsym(handle, "SonoSetPaused"));
    shutdown = reinterpret_cast<void (*)()>(dlsym(handle, "SonoShutdown"));
    ASSERT_TRUE(init && event && eventF && eventV && paused && shutdown);
    const std::string archive = root + "/data/Demo.SNO";
    ASSERT_TRUE(mwtest::FileExists(archive)) << "Demo.SNO is not built (target sono_demo)";
    mwtest::WriteFile(folder.File("Demo.SNO"), mwtest::ReadFile(archive));
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped early, and the pointer may then still be null.
    if (shutdown)
      shutdown();
  }
  void* handle = nullptr;
  void (*init)(const char*, void*) = nullptr;
  void (*event)(const char*, ...) = nullptr;
  void (*eventF)(const char*, float) = nullptr;
  void (*eventV)(const char*, uint32_t, const double*) = nullptr;
  void (*paused)(bool) = nullptr;
  void (*shutdown)() = nullptr;
  mwtest::TempDir folder;
};

TEST_F(SonoApiLibrary, CFunctionsRunCleanlyAndPlayTheDemoClick) {
  shutdown(); // before any start
  paused(true);
  event("Click");
  init((folder.Path() + "/missing").c_str(), nullptr);
  event("No Such Event", 1.0);
  eventF("No Such Event", 1.0f);
  eventV("No Such Event", 0, nullptr);
  shutdown();
  shutdown();

  unlink(systest::Output().wave.c_str()); // only this start's device writes it again
  init(folder.Path().c_str(), nullptr);
  paused(true);
  paused(false);
  event("Click");
  // Fetches the samples anew on each call, so polling sees what the device has written since.
  const auto peak = [] {
    int level = 0;
    // Widened to int first, since the magnitude of -32768 does not fit into 16 bits.
    for (int16_t s : systest::Output().Left())
      level = std::max(level, std::abs(static_cast<int>(s)));
    return level;
  };
  // The output plays in real time, later on a loaded machine: until the
  // click is heard (10 s at most).
  for (int i = 0; i < 100 && peak() <= 10000; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  shutdown();
  EXPECT_GT(peak(), 10000);
}

} // namespace
