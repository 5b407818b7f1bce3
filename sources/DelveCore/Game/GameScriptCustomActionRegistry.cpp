/*
 * Keeps the action factories in a list that is searched by name from the front.
 * RegisterCustomActions has to run before a script asks for one of the game's actions, as the
 * lookup finds nothing until then.
 */
#include <DelveCore/Game/GameScriptCustomActionRegistry.h>

#include <DelveCore/Game/GameScriptAmuletJoiner.h>
#include <DelveCore/Game/GameScriptQuestionActions.h>

namespace DelveCore {

TSR_DEFINE_SINGLETON_INSTANCE(CustomActionFactoryRegistry)

void CustomActionFactoryRegistry::RegisterActionFactory(
    const tsr::RefCounterPtr<CustomActionFactory>& factory) {
  // The null test must come first, since the name is read from the factory.
  if (!factory || GetActionFactory(factory->GetName()))
    return;
  m_factories.push_back(factory);
}

tsr::RefCounterPtr<CustomActionFactory>
CustomActionFactoryRegistry::GetActionFactory(const std::wstring& name) const {
  for (const tsr::RefCounterPtr<CustomActionFactory>& factory : m_factories)
    if (factory->GetName() == name)
      return factory;
  return nullptr;
}

void RegisterCustomActions() {
  CustomActionFactoryRegistry& registry = CustomActionFactoryRegistry::Instance();
  // The factory keeps only the pointer to its name, so the name must be a literal or live as long.
  registry.RegisterActionFactory(new CustomActionFactoryOf<CustomActionAmuletJoiner>(L"JoinAmulet"));
  registry.RegisterActionFactory(
      new CustomActionFactoryOf<CustomActionDifficultySelector>(L"SelectDifficulty"));
  registry.RegisterActionFactory(new CustomActionFactoryOf<CustomActionExpertModeSelector>(L"SetExpertMode"));
}

} // namespace DelveCore
