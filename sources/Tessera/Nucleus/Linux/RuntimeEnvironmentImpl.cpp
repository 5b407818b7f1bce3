#include <Tessera/Nucleus/RuntimeEnvironmentImpl.h>

#include <malloc.h>

namespace tsr::impl {

bool RuntimeEnvironmentImpl::CheckOtherInstance() {
  return false;
}
void RuntimeEnvironmentImpl::Init() {
  // Large blocks (decoded pictures, sound buffers) come from the heap and stay
  // mapped when freed, so the next load reuses them instead of mapping fresh
  // pages: a first touch of a page costs tens of microseconds on a virtual
  // machine, and loading frees and allocates picture-sized blocks throughout.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}
void RuntimeEnvironmentImpl::Shutdown() {}

e_FunctionExitResult RuntimeEnvironmentImpl::SafeRun(UnsafeFunction& function, bool /*showError*/) {
  return function.UnsafeRun();
}

e_FunctionExitResult RuntimeEnvironmentImpl::SafeRunSilent(UnsafeFunction& function, bool /*showError*/) {
  return function.UnsafeRun();
}

} // namespace tsr::impl
