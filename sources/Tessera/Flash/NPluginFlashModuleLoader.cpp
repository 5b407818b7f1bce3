/*
 * Turns the configured path into an absolute one, loads the library there and looks up its
 * functions, whose pointers stay usable only until UnloadModule.
 */
#include "Flash/NPluginFlashModuleLoader.h"

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>

#include <dlfcn.h>

namespace tsr::impl {

std::wstring NPluginFlashModuleLoader::GetModulePath() {
  std::wstring path = FrameworkSettings()->GetString(L"FlashPlugin/Path", L"plugins/FlashPlugin.so");
  // "a/b.so" becomes the application folder plus "/a/b.so"; given a path with a slash, dlopen does
  // not search for the library.
  if (path.empty() || path[0] != L'/')
    path = FileSystem::Instance().GetDirectoryFinder().GetApplicationDirectory() + L"/" + path;
  return path;
}

void* NPluginFlashModuleLoader::LoadModule() {
  const std::wstring path = GetModulePath();
  FileSystem& files = FileSystem::Instance();
  if (!files.IsExist(path) || files.IsDirectory(path))
    ExceptionStream() << L"Flash Plug-In is not installed. Searched path \"" << path << L"\"."
                      << ExceptionEnd;
  // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
  // keeps the plug-in's symbols from libraries loaded afterwards.
  void* module = dlopen(CharConv::WToU8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module)
    ExceptionStream() << L"Error loading Flash Plug-In bundle." << ExceptionEnd;
  return module;
}

void* NPluginFlashModuleLoader::GetFunction(void* module, const char* name) {
  return dlsym(module, name);
}

void NPluginFlashModuleLoader::UnloadModule(void* module) {
  dlclose(module);
}

} // namespace tsr::impl
