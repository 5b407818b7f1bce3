/*
 * Keeps transition factories in order of registration and finds them by effect name; a null
 * factory is ignored.
 */
#include <Tessera/Game/CustomTransitionRegistry.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(CustomTransitionRegistry)

void CustomTransitionRegistry::Register(CustomTransitionFactory* factory) {
  if (factory)
    m_factories.push_back(factory);
}

void CustomTransitionRegistry::Unregister(const std::wstring& name) {
  // Removes only the first match, so a duplicate name then resolves to the next factory. The
  // return must follow erase, which invalidates the iterator.
  for (auto it = m_factories.begin(); it != m_factories.end(); ++it) {
    if ((*it)->GetEffectName() == name) {
      m_factories.erase(it);
      return;
    }
  }
}

RefCounterPtr<CustomTransitionFactory> CustomTransitionRegistry::FindFactory(const std::wstring& name) const {
  for (const RefCounterPtr<CustomTransitionFactory>& factory : m_factories) {
    if (factory->GetEffectName() == name)
      return factory;
  }
  return nullptr;
}

} // namespace tsr
