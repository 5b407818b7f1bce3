#pragma once

#include "Flash/NPluginPackage.h"

#include <Tessera/Nucleus/FrameworkSingleton.h>

namespace tsr::impl {

// Loads the plug-in once, on first use, and keeps it until the singletons go.
class NPluginPackageFactory : public FrameworkSingleton {
public:
  static NPluginPackageFactory& Instance();
  NPluginPackageFactory() : m_package(new NPluginPackage()) {}
  RefCounterPtr<NPluginPackage> GetPackage() const { return m_package; }

private:
  RefCounterPtr<NPluginPackage> m_package;
};

} // namespace tsr::impl
