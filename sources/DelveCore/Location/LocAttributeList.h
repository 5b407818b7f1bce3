#pragma once

#include <DelveCore/Location/LocAttribute.h>

#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
}

namespace DelveCore {

// The attributes of an object or position, owned, in order.
class LocAttributeList {
public:
  LocAttributeList() = default;
  ~LocAttributeList() { Clear(); }
  LocAttributeList(const LocAttributeList&) = delete;
  LocAttributeList& operator=(const LocAttributeList&) = delete;

  const std::vector<LocAttribute*>& GetAttributes() const { return m_attributes; }
  bool IsEmpty() const { return m_attributes.empty(); }
  int FindAttribute(const std::wstring& name) const;
  LocAttribute* GetAttribute(const std::wstring& name) const;
  template <class T> T* GetAttribute() const { return dynamic_cast<T*>(GetAttribute(T::c_Name)); }
  // With set a copy replaces the one of that name in place or is appended;
  // without it the one of that name is removed.
  void SetAttribute(const LocAttribute& attribute, bool set);
  void Clear();
  // The child elements of node, by name; unknown names are skipped.
  void Load(const tsr::SettingsNode* node);

private:
  std::vector<LocAttribute*> m_attributes;
};

// An object shows only in the worlds its attributes name and hides at the
// time of day they name.
bool IsHiddenByAttributes(const LocAttributeList& attributes, bool ghostWorld, bool night);

} // namespace DelveCore
