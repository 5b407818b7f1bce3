#pragma once

#include <Tessera/Config/XmlNode.h>

#include <string>

namespace tsr {

class InputStream;
class OutputStream;

// New, load and save of whole XML documents.
class XmlFactory {
public:
  // A document with the declaration (version "1.0", encoding "utf-8") and an
  // empty root element.
  static void CreateNewRoot(const std::wstring& name, RefCounterPtr<XmlNode>& root);
  // Parses the whole stream (UTF-8). Throws the parse error naming the
  // stream, line and column, or the no-root error.
  static void LoadFromStream(InputStream& stream, RefCounterPtr<XmlNode>& root);
  static void LoadFromFile(const std::wstring& path, RefCounterPtr<XmlNode>& root);
  // Only a root wrapper can be saved.
  static void SaveToStream(OutputStream& stream, const XmlNode& root);
  // Written to a temporary file beside the target and renamed over it, so a
  // failure never leaves a truncated document.
  static void SaveToFile(const std::wstring& path, const XmlNode& root);

  // Documents nested deeper than this are refused before parsing.
  static const unsigned c_MaxDepth = 1000;
};

} // namespace tsr
