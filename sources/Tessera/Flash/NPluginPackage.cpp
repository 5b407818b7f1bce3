/*
 * Loads the Flash module, looks up its exported functions and ties the plug-in's start-up and
 * shutdown to the lifetime of one object. The constructor gets the module and LoadModule() does
 * the handshake: the plug-in fills its function table first, then receives the browser's table
 * through NP_Initialize. The destructor goes the other way, shutdown before unloading.
 */
#include "Flash/NPluginPackage.h"

#include "Flash/NPluginContext.h"
#include "Flash/NPluginFlashModuleLoader.h"

#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <cstring>

namespace tsr::impl {

NPluginPackage::NPluginPackage() {
  m_module = NPluginFlashModuleLoader::LoadModule();
  try {
    LoadModule();
  } catch (const Exception&) {
    // The destructor does not run when a constructor throws, so the module has to be released
    // here.
    NPluginFlashModuleLoader::UnloadModule(m_module);
    throw;
  }
}

void NPluginPackage::LoadModule() {
  auto getEntryPoints = reinterpret_cast<NP_GetEntryPointsFunc>(
      NPluginFlashModuleLoader::GetFunction(m_module, "NP_GetEntryPoints"));
  auto initialize =
      reinterpret_cast<NP_InitializeFunc>(NPluginFlashModuleLoader::GetFunction(m_module, "NP_Initialize"));
  m_shutdown =
      reinterpret_cast<NP_ShutdownFunc>(NPluginFlashModuleLoader::GetFunction(m_module, "NP_Shutdown"));
  m_enforceLocalSecurity = reinterpret_cast<Flash_SecurityFunc>(
      NPluginFlashModuleLoader::GetFunction(m_module, "Flash_EnforceLocalSecurity"));
  // Flash_EnforceLocalSecurity is left out of this check because it is optional;
  // EnforceLocalSecurity() handles its absence.
  if (!getEntryPoints || !initialize || !m_shutdown)
    ExceptionStream() << L"Error loading flash module. Entry points are not found." << ExceptionEnd;
  std::memset(&m_pluginFunctions, 0, sizeof(m_pluginFunctions));
  // The plug-in reads the size to learn how large a table it may fill, so it is set after the
  // clearing and before the call.
  m_pluginFunctions.size = sizeof(m_pluginFunctions);
  if (getEntryPoints(&m_pluginFunctions) != NPERR_NO_ERROR)
    ExceptionStream() << L"Error loading flash module. Error calling NP_GetEntryPoints()." << ExceptionEnd;
  NPluginContext::GetFuctions(m_browserFunctions);
  if (initialize(&m_browserFunctions) != NPERR_NO_ERROR)
    ExceptionStream() << L"Error loading flash module. Error calling NP_Initialize()." << ExceptionEnd;
}

int NPluginPackage::EnforceLocalSecurity() {
  return m_enforceLocalSecurity ? m_enforceLocalSecurity() : 3;
}

NPluginPackage::~NPluginPackage() {
  LogStream(e_LogRecord_Info) << L"Destroying NPluginPackage";
  // Has to precede the unloading, since the function's code lies in the module.
  m_shutdown();
  LogStream(e_LogRecord_Info) << L"NPluginPackage was shut down.";
  NPluginFlashModuleLoader::UnloadModule(m_module);
  LogStream(e_LogRecord_Info) << L"NPluginPackage module unloaded.";
}

} // namespace tsr::impl
