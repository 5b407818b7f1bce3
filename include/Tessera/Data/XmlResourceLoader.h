#pragma once

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLocator.h>

#include <map>

namespace tsr {

class DataResourceLoader;

// Parses XML resources and keeps each parsed document, keyed by the
// locator's lower-case text.
class XmlResourceLoader {
public:
  explicit XmlResourceLoader(DataResourceLoader& data) : m_data(data) {}
  XmlResourceLoader(const XmlResourceLoader&) = delete;
  XmlResourceLoader& operator=(const XmlResourceLoader&) = delete;

  // The document's root wrapper; false when the resource does not exist.
  // A cached document is returned whatever the cache flag.
  bool LoadXmlFileEx(const ResourceLocator& locator, RefCounterPtr<XmlNode>& root, bool cache);
  void LoadXmlFile(const ResourceLocator& locator, RefCounterPtr<XmlNode>& root, bool cache);
  // The element at the path, which begins with the root element's name.
  bool GetXmlNodeEx(const ResourceLocator& locator, const XmlPath& path, RefCounterPtr<XmlNode>& node);
  void GetXmlNode(const ResourceLocator& locator, const XmlPath& path, RefCounterPtr<XmlNode>& node);

private:
  static bool FindInDocument(const RefCounterPtr<XmlNode>& root, const XmlPath& path,
                             RefCounterPtr<XmlNode>& node);

  DataResourceLoader& m_data;
  std::map<ResourceLocator, RefCounterPtr<XmlNode>> m_cache;
};

} // namespace tsr
