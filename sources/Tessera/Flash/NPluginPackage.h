#pragma once

#include "Flash/NPApi.h"

#include <Tessera/Nucleus/RefCounter.h>

namespace tsr::impl {

// The loaded plug-in library with its two function tables. Local security
// of the plug-in is never switched off.
class NPluginPackage : public RefCounter {
public:
  NPluginPackage();
  ~NPluginPackage() override;

  const NPPluginFuncs& GetPluginFunctions() const { return m_pluginFunctions; }
  const NPNetscapeFuncs& GetBrowserFunctions() const { return m_browserFunctions; }
  // The entry point's result, or 3 when the plug-in has none.
  int EnforceLocalSecurity();

private:
  void LoadModule();

  void* m_module = nullptr;
  NP_ShutdownFunc m_shutdown = nullptr;
  Flash_SecurityFunc m_enforceLocalSecurity = nullptr;
  NPPluginFuncs m_pluginFunctions{};
  NPNetscapeFuncs m_browserFunctions{};
};

} // namespace tsr::impl
