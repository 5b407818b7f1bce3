/*
 * Prints a failed assertion to stderr, flushes it and aborts, so no caller continues.
 */
#include "Engine/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Engine {

void AssertFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s\nFile: %s\nLine: %d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

} // namespace Engine
