/*
 * Keeps an owned list of attributes that are found by name, and decides from it whether an object
 * is hidden. Attributes enter as clones through SetAttribute or are created by LocAttributeManager
 * and filled from settings in Load.
 */
#include <DelveCore/Location/LocAttributeList.h>
#include <DelveCore/Location/LocAttributeManager.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>

#include <memory>

namespace DelveCore {

// Returns the first match, or -1. Load does not check for repeated names, so of two equal ones
// only the first is found.
int LocAttributeList::FindAttribute(const std::wstring& name) const {
  for (std::size_t i = 0; i < m_attributes.size(); ++i) {
    if (m_attributes[i]->GetAttributeName() == name)
      return static_cast<int>(i);
  }
  return -1;
}

LocAttribute* LocAttributeList::GetAttribute(const std::wstring& name) const {
  const int index = FindAttribute(name);
  return index < 0 ? nullptr : m_attributes[static_cast<std::size_t>(index)];
}

void LocAttributeList::SetAttribute(const LocAttribute& attribute, bool set) {
  const int index = FindAttribute(attribute.GetAttributeName());
  if (!set) {
    if (index >= 0) {
      delete m_attributes[static_cast<std::size_t>(index)];
      m_attributes.erase(m_attributes.begin() + index);
    }
    return;
  }
  // Cloned before the old entry is deleted, because the argument may be that very entry.
  std::unique_ptr<LocAttribute> copy(attribute.Clone());
  if (index >= 0) {
    delete m_attributes[static_cast<std::size_t>(index)];
    m_attributes[static_cast<std::size_t>(index)] = copy.release();
    return;
  }
  // The pointer is released only after push_back, so a failed allocation still frees the copy.
  m_attributes.push_back(copy.get());
  copy.release();
}

void LocAttributeList::Clear() {
  for (LocAttribute* attribute : m_attributes)
    delete attribute;
  m_attributes.clear();
}

void LocAttributeList::Load(const tsr::SettingsNode* node) {
  // The old content goes first, so a null node leaves the list empty.
  Clear();
  if (!node)
    return;
  ForEachChild(*node, [this](const tsr::SettingsNode& child) {
    std::unique_ptr<LocAttribute> attribute(LocAttributeManager::Instance().Create(child.GetName()));
    if (!attribute)
      return;
    attribute->Load(child);
    m_attributes.push_back(attribute.get());
    attribute.release();
  });
}

// An object lacking the current world's attribute is hidden, so an empty list hides it in both
// worlds. With normal-world and hide-at-night it shows in the normal world by day only.
bool IsHiddenByAttributes(const LocAttributeList& attributes, bool ghostWorld, bool night) {
  const wchar_t* const world = ghostWorld ? c_GhostWorldName : c_NormalWorldName;
  const wchar_t* const time = night ? c_HideAtNightName : c_HideAtDayName;
  return attributes.FindAttribute(world) < 0 || attributes.FindAttribute(time) >= 0;
}

} // namespace DelveCore
