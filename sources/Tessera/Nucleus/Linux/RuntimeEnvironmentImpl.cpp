#include <Tessera/Nucleus/RuntimeEnvironmentImpl.h>

namespace tsr::impl {

bool RuntimeEnvironmentImpl::CheckOtherInstance() {
  return false;
}
void RuntimeEnvironmentImpl::Init() {}
void RuntimeEnvironmentImpl::Shutdown() {}

e_FunctionExitResult RuntimeEnvironmentImpl::SafeRun(UnsafeFunction& function, bool /*showError*/) {
  return function.UnsafeRun();
}

e_FunctionExitResult RuntimeEnvironmentImpl::SafeRunSilent(UnsafeFunction& function, bool /*showError*/) {
  return function.UnsafeRun();
}

} // namespace tsr::impl
