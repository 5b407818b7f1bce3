/*
 * Declares static counterparts of the RuntimeEnvironment calls, with no data of their own; both
 * run functions take an extra showError flag and return an exit result.
 */
#pragma once

#include <Tessera/Nucleus/RuntimeEnvironment.h>

namespace tsr::impl {

// The platform layer of the runtime environment.
class RuntimeEnvironmentImpl {
public:
  static bool CheckOtherInstance();
  static bool ClaimDataFolder(const std::wstring& folder);
  static void Init();
  static void Shutdown();
  static e_FunctionExitResult SafeRun(UnsafeFunction& function, bool showError);
  static e_FunctionExitResult SafeRunSilent(UnsafeFunction& function, bool showError);
};

} // namespace tsr::impl
