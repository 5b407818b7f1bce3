#pragma once

#include <DelveCore/Location/LocAttribute.h>

#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>
#include <vector>

namespace DelveCore {

// Makes attributes from their names; null for a name it does not know.
class LocAttributeFactory {
public:
  virtual ~LocAttributeFactory() = default;
  virtual LocAttribute* CreateAttribute(const std::wstring& name) = 0;
};

// The attributes of the location model, with their default data.
class LocKnownAttributeFactory : public LocAttributeFactory {
public:
  LocAttribute* CreateAttribute(const std::wstring& name) override;
};

// The registered attribute factories, asked in registration order.
class LocAttributeManager : public tsr::FrameworkSingleton {
public:
  LocAttributeManager();
  ~LocAttributeManager() override;
  LocAttributeManager(const LocAttributeManager&) = delete;
  LocAttributeManager& operator=(const LocAttributeManager&) = delete;

  static LocAttributeManager& Instance();
  // Takes ownership.
  void RegisterFactory(LocAttributeFactory* factory);
  LocAttribute* Create(const std::wstring& name) const;

private:
  std::vector<LocAttributeFactory*> m_factories;
};

} // namespace DelveCore
