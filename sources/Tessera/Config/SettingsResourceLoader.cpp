/*
 * Turns settings paths into SettingsNode objects by finding the XML file from the first path
 * element and fetching the element from it. Templates for a screen or object type are appended
 * behind the element's own data, so they act as defaults that the element overrides. The free
 * functions at the end give access to whole settings trees and return an empty node when nothing
 * is found.
 */
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>

namespace tsr {

ResourceLocator SettingsResourceLoader::GetSettingsFileLocator(const XmlPath& path) {
  // The path "project/Popups/TextInputPopup" leads to "xml/project.xml".
  return ResourceLocator(L"xml/" + path.RootElement() + L".xml");
}

void SettingsResourceLoader::GetPredefindedForTScreen(const XmlPath& path, const std::wstring& type,
                                                      std::vector<std::wstring>& predefined) {
  const std::wstring root = path.RootElement();
  predefined.push_back(root + L"/" + type);
  // For the type "Popup", a path under "project" gives "project/Popup" and then "framework/Popup",
  // so the project's template wins. A path under "framework" gives just one entry, which avoids
  // listing the same template twice.
  if (root != L"framework")
    predefined.push_back(L"framework/" + type);
}

void SettingsResourceLoader::GetPredefindedForTObject(const XmlPath& path,
                                                      std::vector<std::wstring>& predefined) {
  GetPredefindedForTScreen(path, path.BackSubPath(2).RootElement(), predefined);
}

void SettingsResourceLoader::LoadPredefinedNodes(const std::vector<std::wstring>& predefined,
                                                 SettingsNode::DataNodes& nodes) {
  for (const std::wstring& path : predefined) {
    RefCounterPtr<XmlNode> node;
    // Templates are optional: one that is not found is skipped, and the others keep their order.
    if (m_xml.GetXmlNodeEx(GetSettingsFileLocator(path), path, node))
      nodes.push_back(node);
  }
}

void SettingsResourceLoader::GetSettingsNode(const XmlPath& path, RefCounterPtr<SettingsNode>& node) {
  RefCounterPtr<XmlNode> element;
  m_xml.GetXmlNode(GetSettingsFileLocator(path), path, element);
  node = new SettingsNode(SettingsNode::DataNodes{element});
}

bool SettingsResourceLoader::GetSettingsNodeEx(const XmlPath& path, RefCounterPtr<SettingsNode>& node) {
  return GetSettingsNodeEx(path, std::vector<std::wstring>(), node);
}

bool SettingsResourceLoader::GetSettingsNodeEx(const XmlPath& path,
                                               const std::vector<std::wstring>& predefined,
                                               RefCounterPtr<SettingsNode>& node) {
  RefCounterPtr<XmlNode> element;
  if (!m_xml.GetXmlNodeEx(GetSettingsFileLocator(path), path, element))
    return false;
  // The element itself has to come first, as the front node is the main one and overrides the
  // templates.
  SettingsNode::DataNodes nodes{element};
  LoadPredefinedNodes(predefined, nodes);
  node = new SettingsNode(nodes);
  return true;
}

void SettingsResourceLoader::CreateTScreenSettingsNode(const XmlPath& path, const std::wstring& type,
                                                       RefCounterPtr<SettingsNode>& node) {
  std::vector<std::wstring> predefined;
  GetPredefindedForTScreen(path, type, predefined);
  RefCounterPtr<XmlNode> element;
  m_xml.GetXmlNode(GetSettingsFileLocator(path), path, element);
  SettingsNode::DataNodes nodes{element};
  LoadPredefinedNodes(predefined, nodes);
  node = new SettingsNode(nodes);
}

void SettingsResourceLoader::MakeTObjectSettingsNode(SettingsNode& node) {
  RefCounterPtr<XmlNode> main;
  if (!node.GetMainDataNode(main))
    return; // the empty node has no type to take templates from
  const XmlPath path(node.GetPath());
  RefCounterPtr<XmlNode> group;
  if (main->GetParent(group)) {
    RefCounterPtr<XmlNode> defaults;
    // Defaults kept beside the element, in a sibling named after its type, are added before the
    // general templates and so take precedence over them.
    if (group->GetChild(path.BackSubPath(2).RootElement(), defaults))
      node.AddDataNodes(SettingsNode::DataNodes{defaults}, true);
  }
  std::vector<std::wstring> predefined;
  GetPredefindedForTObject(path, predefined);
  SettingsNode::DataNodes nodes;
  LoadPredefinedNodes(predefined, nodes);
  // Appending keeps the node's own data in front, so its name, path and values stay as they were.
  node.AddDataNodes(nodes, true);
}

RefCounterPtr<SettingsNode> EasySettings(const XmlPath& path) {
  RefCounterPtr<SettingsNode> node;
  // The result is never null: an empty node stands in for missing settings, and its string lookups
  // give the caller's default.
  if (!ResourceLoader::Instance().Settings().GetSettingsNodeEx(path, node))
    node = new SettingsNode(SettingsNode::DataNodes());
  return node;
}

RefCounterPtr<SettingsNode> FrameworkSettings() {
  return EasySettings(L"framework");
}

RefCounterPtr<SettingsNode> ProjectSettings() {
  return EasySettings(L"project");
}

} // namespace tsr
