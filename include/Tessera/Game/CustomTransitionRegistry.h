#pragma once

#include <Tessera/Game/CustomTransitionFactory.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>
#include <vector>

namespace tsr {

// The custom transition factories in registration order; names are matched
// exactly, the first registered of a name wins.
class CustomTransitionRegistry : public FrameworkSingleton {
public:
  static CustomTransitionRegistry& Instance();

  void Register(CustomTransitionFactory* factory);
  void Unregister(const std::wstring& name);
  RefCounterPtr<CustomTransitionFactory> FindFactory(const std::wstring& name) const;

private:
  std::vector<RefCounterPtr<CustomTransitionFactory>> m_factories;
};

} // namespace tsr
