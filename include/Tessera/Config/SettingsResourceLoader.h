#pragma once

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/ResourceLocator.h>

#include <string>
#include <vector>

namespace tsr {

class XmlResourceLoader;

// Turns a settings path into a settings node. The path's first element names
// the document "xml/<first>.xml" and must equal its root element's name.
// Screens and objects are backed by template ("predefined") elements:
// "<first>/<type>" and "framework/<type>".
class SettingsResourceLoader {
public:
  explicit SettingsResourceLoader(XmlResourceLoader& xml) : m_xml(xml) {}
  SettingsResourceLoader(const SettingsResourceLoader&) = delete;
  SettingsResourceLoader& operator=(const SettingsResourceLoader&) = delete;

  // Throws when the document or the element is missing.
  void GetSettingsNode(const XmlPath& path, RefCounterPtr<SettingsNode>& node);
  bool GetSettingsNodeEx(const XmlPath& path, RefCounterPtr<SettingsNode>& node);
  // The element followed by the predefined elements that exist; false when
  // the element itself is missing.
  bool GetSettingsNodeEx(const XmlPath& path, const std::vector<std::wstring>& predefined,
                         RefCounterPtr<SettingsNode>& node);
  void CreateTScreenSettingsNode(const XmlPath& path, const std::wstring& type,
                                 RefCounterPtr<SettingsNode>& node);
  // Appends the group's defaults element and the predefined elements of the
  // object's type (the second-last element of its path).
  void MakeTObjectSettingsNode(SettingsNode& node);

  static ResourceLocator GetSettingsFileLocator(const XmlPath& path);
  static void GetPredefindedForTScreen(const XmlPath& path, const std::wstring& type,
                                       std::vector<std::wstring>& predefined);
  static void GetPredefindedForTObject(const XmlPath& path, std::vector<std::wstring>& predefined);
  void LoadPredefinedNodes(const std::vector<std::wstring>& predefined, SettingsNode::DataNodes& nodes);

private:
  XmlResourceLoader& m_xml;
};

// The settings at the path without templates; an empty node when the
// document or the element is missing (a document that does not parse throws).
RefCounterPtr<SettingsNode> EasySettings(const XmlPath& path);
RefCounterPtr<SettingsNode> FrameworkSettings();
RefCounterPtr<SettingsNode> ProjectSettings();

} // namespace tsr
