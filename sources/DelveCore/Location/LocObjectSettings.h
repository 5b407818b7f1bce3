#pragma once

#include <DelveCore/Location/LocAttributeList.h>

#include <Tessera/Graphics/Point.h>

#include <string>

namespace tsr {
class SettingsNode;
}

namespace DelveCore {

class LocObject;

// The designer settings of an object.
class LocObjectSettings {
public:
  LocObjectSettings();

  virtual bool IsAutoMaskNeeded() const { return m_clickSite; }
  // Missing keys keep their defaults; a missing "Attributes" leaves no attribute.
  virtual void LoadSettings(const tsr::SettingsNode& node);

  // The stored name, else the group word of the object's layer.
  std::wstring GetScriptName() const;
  // Stores the name only when it differs from what GetScriptName gives.
  void SetScriptName(const std::wstring& name);
  bool IsInitiallyExisting() const { return m_initiallyExisting; }
  void SetInitiallyExisting(bool existing) { m_initiallyExisting = existing; }
  bool IsClickSite() const { return m_clickSite; }
  void SetClickSite(bool clickSite) { m_clickSite = clickSite; }
  bool IsOptional() const { return m_optional; }
  LocAttributeList& Attributes() { return m_attributes; }
  const LocAttributeList& Attributes() const { return m_attributes; }
  // The selected position's pivot plus the picture's translation, level coordinates.
  tsr::PointT<float> GetPivot() const;

  virtual LocObject& Owner() = 0;
  virtual const LocObject& Owner() const = 0;

protected:
  ~LocObjectSettings() = default;

private:
  std::wstring m_scriptName;
  bool m_initiallyExisting = true;
  bool m_clickSite = false;
  bool m_optional = false;
  LocAttributeList m_attributes;
};

} // namespace DelveCore
