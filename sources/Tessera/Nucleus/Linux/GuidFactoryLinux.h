/*
 * Declares the singleton that GuidFactory::Instance() returns on Linux; parsing reports bad text
 * by returning false, not through the guid.
 */
#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/Guid.h>

namespace tsr::impl {

class GuidFactoryLinux : public FrameworkSingleton, public GuidFactory {
public:
  static GuidFactoryLinux& Instance();
  Guid GenerateNewGuid() override;
  std::wstring CreateGuidString(const Guid& guid) override;
  bool ParseGuidString(const std::wstring& text, Guid& guid) override;
};

} // namespace tsr::impl
