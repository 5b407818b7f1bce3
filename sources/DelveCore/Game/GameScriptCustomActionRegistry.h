#pragma once

#include <DelveCore/Game/GameScriptCustomAction.h>

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

// The factories of the custom actions, by name; the first registered under
// a name stays.
class CustomActionFactoryRegistry : public tsr::FrameworkSingleton {
public:
  static CustomActionFactoryRegistry& Instance();

  // A null factory, or one whose name is taken, is ignored.
  void RegisterActionFactory(const tsr::RefCounterPtr<CustomActionFactory>& factory);
  // Exact name; null without one.
  tsr::RefCounterPtr<CustomActionFactory> GetActionFactory(const std::wstring& name) const;

private:
  std::vector<tsr::RefCounterPtr<CustomActionFactory>> m_factories;
};

// Registers the game's own actions: "JoinAmulet", "SelectDifficulty", "SetExpertMode".
void RegisterCustomActions();

} // namespace DelveCore
