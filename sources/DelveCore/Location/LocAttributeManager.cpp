/*
 * Creates attribute objects from their names by asking a list of owned factories in turn. The
 * constructor registers the factory for the known names first, and RegisterFactory adds others
 * behind it.
 */
#include <DelveCore/Location/LocAttributeManager.h>
#include <DelveCore/Location/LocGhostEffectAttribute.h>

namespace DelveCore {

// The caller owns the result, which still has default data until its Load runs. A new attribute
// kind needs a branch here or a factory of its own, or LocAttributeList::Load skips it.
LocAttribute* LocKnownAttributeFactory::CreateAttribute(const std::wstring& name) {
  if (name == LocAttributePivot::c_Name)
    return new LocAttributePivot();
  if (name == LocAttributeNormalWorld::c_Name)
    return new LocAttributeNormalWorld();
  if (name == LocAttributeGhostWorld::c_Name)
    return new LocAttributeGhostWorld();
  if (name == LocAttributeHideAtDay::c_Name)
    return new LocAttributeHideAtDay();
  if (name == LocAttributeHideAtNight::c_Name)
    return new LocAttributeHideAtNight();
  if (name == LocAttributeHiddenBeneath::c_Name)
    return new LocAttributeHiddenBeneath();
  if (name == LocGhostEffectAttribute::c_Name)
    return new LocGhostEffectAttribute();
  return nullptr;
}

TSR_DEFINE_SINGLETON_INSTANCE(LocAttributeManager)

LocAttributeManager::LocAttributeManager() {
  RegisterFactory(new LocKnownAttributeFactory());
}

LocAttributeManager::~LocAttributeManager() {
  for (LocAttributeFactory* factory : m_factories)
    delete factory;
}

void LocAttributeManager::RegisterFactory(LocAttributeFactory* factory) {
  // Null is ignored, so Create can call each entry unchecked.
  if (factory)
    m_factories.push_back(factory);
}

LocAttribute* LocAttributeManager::Create(const std::wstring& name) const {
  for (LocAttributeFactory* factory : m_factories) {
    // The first factory to answer wins, so a later one cannot replace a name known to an earlier
    // one.
    if (LocAttribute* attribute = factory->CreateAttribute(name))
      return attribute;
  }
  return nullptr;
}

} // namespace DelveCore
