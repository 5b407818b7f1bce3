#pragma once

#include <Tessera/Config/SettingsNodeFallback.h>
#include <Tessera/Config/SettingsNodePreprocessor.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlTypedReads.h>

#include <string>
#include <vector>

namespace tsr {

class SettingsNode;
class SettingsNodeEnumerator;

// Whether any data node of a settings node carries attributes.
class SettingsNodeAttributes {
public:
  explicit SettingsNodeAttributes(const SettingsNode& node) : m_node(node) {}
  bool IsEmpty() const;

private:
  const SettingsNode& m_node;
};

// A read-only view over XML elements layered one behind the other: the
// first element that has a value wins. A node without data nodes is the
// empty node. Values missing everywhere may come from a fallback (own or an
// ancestor's).
class SettingsNode : public RefCounter, public XmlTypedReadsT<SettingsNode> {
public:
  using DataNodes = std::vector<RefCounterPtr<XmlNode>>;

  explicit SettingsNode(const DataNodes& dataNodes, const SettingsNode* parent = nullptr);
  explicit SettingsNode(const std::vector<RefCounterPtr<SettingsNode>>& nodes,
                        const SettingsNode* parent = nullptr);
  ~SettingsNode() override;
  SettingsNode(const SettingsNode&) = delete;
  SettingsNode& operator=(const SettingsNode&) = delete;

  // Behind the node's own data nodes (atEnd) or in front of them.
  void AddDataNodes(const DataNodes& dataNodes, bool atEnd);
  void AddDataNodes(const SettingsNode& other, bool atEnd);
  const DataNodes& GetDataNodes() const { return m_dataNodes; }

  bool GetMainDataNode(RefCounterPtr<XmlNode>& node) const;
  std::wstring GetName() const;
  std::wstring GetPath() const;
  unsigned GetChildrenCount(bool deep) const;

  bool GetValueNode(const XmlPath& path, RefCounterPtr<XmlNode>& node) const;
  std::wstring GetString(const XmlPath& path, const std::wstring& defaultValue,
                         bool* missing = nullptr) const;
  std::wstring GetExistingString(const XmlPath& path) const;
  [[noreturn]] void ThrowInvalidChildException(const XmlPath& path) const;

  // With inAnyDataNode false, the main data node must have the child.
  bool GetChild(const XmlPath& path, bool inAnyDataNode, RefCounterPtr<SettingsNode>& child) const;
  void GetExistingChild(const XmlPath& path, bool inAnyDataNode, RefCounterPtr<SettingsNode>& child) const;
  // Children of the main data node only.
  void EnumChildren(RefCounterPtr<SettingsNodeEnumerator>& enumerator) const;

  void SetFallback(SettingsNodeFallback* fallback);
  // This node's fallback, else the nearest ancestor's.
  SettingsNodeFallback* GetFallback() const;
  void SetPreprocessor(SettingsNodePreprocessor* preprocessor) { m_preprocessor = preprocessor; }
  // This node's preprocessor, else the nearest ancestor's.
  SettingsNodePreprocessor* GetPreprocessor() const;

  SettingsNodeAttributes Attributes() const { return SettingsNodeAttributes(*this); }

  using XmlTypedReadsT<SettingsNode>::Get;
  using XmlTypedReadsT<SettingsNode>::GetExisting;

private:
  DataNodes m_dataNodes;
  RefCounterPtr<const SettingsNode> m_parent;
  RefCounterPtr<SettingsNodeFallback> m_fallback;
  RefCounterPtr<SettingsNodePreprocessor> m_preprocessor;
};

// Walks the child elements of a settings node's main data node.
class SettingsNodeEnumerator : public RefCounter {
public:
  explicit SettingsNodeEnumerator(const SettingsNode& node);
  bool Next(RefCounterPtr<SettingsNode>& child);
  unsigned GetCount() const;

private:
  RefCounterPtr<const SettingsNode> m_node;
  RefCounterPtr<XmlNode> m_mainDataNode;
  RefCounterPtr<XmlNode> m_current;
  bool m_started = false;
};

} // namespace tsr
