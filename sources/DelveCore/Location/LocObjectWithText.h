#pragma once

#include <string>

namespace tsr {
class SettingsNode;
}

namespace DelveCore {

// The text id under which an object's name is found in the object texts.
class LocObjectWithText {
public:
  const std::wstring& GetTextId() const { return m_textId; }
  void SetTextId(const std::wstring& id) { m_textId = id; }
  // "TextId", empty when absent.
  void LoadSettings(const tsr::SettingsNode& node);

private:
  std::wstring m_textId;
};

} // namespace DelveCore
