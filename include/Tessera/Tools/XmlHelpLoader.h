#pragma once

#include <map>
#include <string>

namespace tsr {

extern const wchar_t* const c_RootName;
extern const wchar_t* const c_HelpItem;
extern const wchar_t* const c_Id;
extern const wchar_t* const c_Topic;
extern const wchar_t* const c_Xml_TMessageMessage;

// Help items (topic and message by id) read from a "HelpFile" document.
class XmlHelpLoader {
public:
  struct HelpItem {
    std::wstring topic;
    std::wstring message;
  };

  // The application's "<application name>.Help.xml" in the application folder.
  XmlHelpLoader();
  explicit XmlHelpLoader(const std::wstring& path);

  // Throws the XML layer's error for a missing or unreadable file; the items
  // loaded before are then kept.
  void Load(const std::wstring& path);
  bool FindHelp(const std::wstring& id, std::wstring& topic, std::wstring& message) const;

private:
  std::map<std::wstring, HelpItem> m_items;
};

} // namespace tsr
