#pragma once

#include <string>

namespace tsr::impl {

// Loads the plug-in library named by the framework setting "FlashPlugin/Path"
// (default "plugins/FlashPlugin.so" beside the executable); relative names
// count from the executable's folder, and no search path is used.
class NPluginFlashModuleLoader {
public:
  static void* LoadModule();
  static void* GetFunction(void* module, const char* name);
  static void UnloadModule(void* module);
  static std::wstring GetModulePath();
};

} // namespace tsr::impl
