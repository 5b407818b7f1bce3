/*
 * Opens XML resources through the data loader, parses them and finds nodes in them, keeping parsed
 * documents by locator. Methods ending in Ex report a miss by returning false; their counterparts
 * throw with a message. Node lookups cache the document, so several reads from one file parse it
 * once. Cached documents are shared, so a change made through one pointer is seen by later
 * callers.
 */
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr {

bool XmlResourceLoader::LoadXmlFileEx(const ResourceLocator& locator, RefCounterPtr<XmlNode>& root,
                                      bool cache) {
  // Looked up even when cache is false; that flag governs storing alone.
  const auto cached = m_cache.find(locator);
  if (cached != m_cache.end()) {
    root = cached->second;
    return true;
  }
  RefCounterPtr<InputStream> stream;
  if (!m_data.OpenDataStream(locator, stream))
    return false;
  // Parsed into a local pointer, so root stays as it was if parsing throws.
  RefCounterPtr<XmlNode> document;
  XmlFactory::LoadFromStream(*stream, document);
  if (cache)
    m_cache[locator] = document;
  root = document;
  return true;
}

void XmlResourceLoader::LoadXmlFile(const ResourceLocator& locator, RefCounterPtr<XmlNode>& root,
                                    bool cache) {
  if (LoadXmlFileEx(locator, root, cache))
    return;
  // A file passed over as no regular file is named, with the reason.
  const FileFault& passed = m_data.GetPassedOver();
  if (passed.IsNone())
    Exception::ThrowResourceNotFoundException(locator.GetString());
  FileExceptionStream(passed) << L"Resource is not found or invalid \"" << locator.GetString() << L"\": \""
                              << passed.path << L"\" is taken for missing. " << passed.error << L"."
                              << ExceptionEnd;
}

// The first path element must name the root itself: Settings followed by Video asks the root
// Settings for its child Video. An empty path gives the root.
bool XmlResourceLoader::FindInDocument(const RefCounterPtr<XmlNode>& root, const XmlPath& path,
                                       RefCounterPtr<XmlNode>& node) {
  const std::wstring first = path.RootElement();
  if (first.empty()) {
    node = root;
    return true;
  }
  if (first != root->GetName())
    return false;
  return root->GetChild(path.SubPath(1), node);
}

// False covers both a resource that cannot be opened and a node that is absent.
bool XmlResourceLoader::GetXmlNodeEx(const ResourceLocator& locator, const XmlPath& path,
                                     RefCounterPtr<XmlNode>& node) {
  RefCounterPtr<XmlNode> root;
  if (!LoadXmlFileEx(locator, root, true))
    return false;
  return FindInDocument(root, path, node);
}

void XmlResourceLoader::GetXmlNode(const ResourceLocator& locator, const XmlPath& path,
                                   RefCounterPtr<XmlNode>& node) {
  RefCounterPtr<XmlNode> root;
  LoadXmlFile(locator, root, true);
  if (!FindInDocument(root, path, node))
    ExceptionStream() << L"Cannot find XML node \"" << path.String() << L"\" in XML resource \""
                      << locator.GetString() << L"\"." << ExceptionEnd;
}

} // namespace tsr
