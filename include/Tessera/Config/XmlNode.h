#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Config/XmlTypedReads.h>
#include <Tessera/Config/XmlValue.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

class TiXmlElement;

namespace tsr {

// The attributes of one element.
class XmlNodeAttributes {
public:
  explicit XmlNodeAttributes(const TiXmlElement* element) : m_element(element) {}
  bool IsEmpty() const;
  std::wstring GetString(const std::wstring& name, const std::wstring& defaultValue,
                         bool* missing = nullptr) const;

private:
  const TiXmlElement* m_element;
};

// A counted wrapper of one element of an XML document. The root wrapper owns
// the document; every other wrapper keeps the root wrapper alive. Texts are
// wide outside and UTF-8 inside the document. Path lookups that read try a
// path holding "{os}" in its platform form first.
class XmlNode : public RefCounter, public XmlTypedReadsT<XmlNode> {
public:
  // The root wrapper: takes ownership of the element's document.
  explicit XmlNode(TiXmlElement* element);
  XmlNode(TiXmlElement* element, XmlNode* root);
  ~XmlNode() override;
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  std::wstring GetName() const;
  // Element names from the document's root element down to this one.
  const std::wstring& GetPath() const;

  // The text content; child elements appear as "<name>text</name>".
  std::wstring GetString() const;
  void SetString(const std::wstring& text, bool cdata);
  std::wstring GetString(const XmlPath& path, const std::wstring& defaultValue,
                         bool* missing = nullptr) const;
  std::wstring GetExistingString(const XmlPath& path) const;
  // Writes the element at the path, creating missing levels (reusing the
  // first existing element of each name).
  void SetString(const XmlPath& path, const std::wstring& text, bool cdata);

  bool GetChild(const XmlPath& path, RefCounterPtr<XmlNode>& child) const;
  // Appends new elements for every name of the path, one inside the other.
  void AddChild(const XmlPath& path, RefCounterPtr<XmlNode>& child);
  void RemoveChild(const XmlPath& path);
  void RemoveAllChildren();
  RefCounterPtr<XmlNode> GetFirstChild() const;
  RefCounterPtr<XmlNode> GetNextSibling() const;
  bool GetParent(RefCounterPtr<XmlNode>& parent) const;
  const XmlNode& GetRoot() const { return m_root ? *m_root : *this; }
  bool IsRootNode() const { return !m_root; }
  unsigned GetChildrenCount(bool deep) const;
  // Copies child elements (recursively) or, without any, the text.
  void DuplicateTo(XmlNode& target) const;
  XmlNodeAttributes Attributes() const { return XmlNodeAttributes(m_element); }
  bool IsPureFolderNode() const;

  [[noreturn]] void ThrowInvalidChildException(const XmlPath& path) const;

  using XmlTypedReadsT<XmlNode>::Get;
  using XmlTypedReadsT<XmlNode>::GetExisting;

  template <class T> void Set(const XmlPath& path, const T& value) { SetString(path, ToXml(value), false); }

  TiXmlElement* GetTiXmlElement() const { return m_element; }

private:
  RefCounterPtr<XmlNode> Wrap(TiXmlElement* element) const;
  TiXmlElement* Find(const XmlPath& path) const;
  TiXmlElement* FindForReading(const XmlPath& path) const;

  RefCounterPtr<XmlNode> m_root;
  TiXmlElement* m_element;
  mutable std::wstring m_pathCache;
};

} // namespace tsr
