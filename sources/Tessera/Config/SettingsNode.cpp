/*
 * Presents an ordered list of XML nodes as one settings node. Lookups go through the list from the
 * front, so earlier nodes override later ones, and the first node, the main one, also supplies
 * name, path and children for enumeration. Strings missing from the whole list are asked of a
 * fallback and then replaced by the default. Child nodes keep a link to their parent, through
 * which fallback and preprocessor are inherited.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Nucleus/Exception.h>

#include "Config/PreprocessorSentry.h"

namespace tsr {

bool SettingsNodeAttributes::IsEmpty() const {
  for (const auto& data : m_node.GetDataNodes()) {
    if (!data->Attributes().IsEmpty())
      return false;
  }
  return true;
}

bool SettingsNodeSimpleFallback::GetFallbackString(const SettingsNode& node, const XmlPath& path,
                                                   std::wstring& text) const {
  // Child nodes find this fallback through their parents but pass themselves as the node. The
  // texts are keyed by paths relative to the owner, so only the owner gets an answer.
  if (&node != GetOwner())
    return false;
  auto found = m_texts.end();
  // A wildcard path is tried with the platform's id filled in first, then with the wildcard
  // removed, so a platform's own text wins over the general one.
  if (PlatformWildcard::IsWildcard(path.String())) {
    found = m_texts.find(PlatformWildcard::Replace(path.String(), PlatformId()));
    if (found == m_texts.end())
      found = m_texts.find(PlatformWildcard::Remove(path.String()));
  } else {
    found = m_texts.find(path.String());
  }
  if (found == m_texts.end())
    return false;
  text = found->second;
  return true;
}

SettingsNode::SettingsNode(const DataNodes& dataNodes, const SettingsNode* parent)
    : m_dataNodes(dataNodes), m_parent(parent) {}

SettingsNode::SettingsNode(const std::vector<RefCounterPtr<SettingsNode>>& nodes, const SettingsNode* parent)
    : m_parent(parent) {
  for (const auto& node : nodes)
    m_dataNodes.insert(m_dataNodes.end(), node->m_dataNodes.begin(), node->m_dataNodes.end());
}

SettingsNode::~SettingsNode() {
  // The fallback may have been given to another node since; then its owner is no longer this node
  // and must stay.
  if (m_fallback && m_fallback->GetOwner() == this)
    m_fallback->SetOwner(nullptr);
}

void SettingsNode::AddDataNodes(const DataNodes& dataNodes, bool atEnd) {
  const DataNodes copy(dataNodes); // the source may be this node's own list
  // Nodes put at the front override the present ones and supply the new main node; nodes put at
  // the end only fill gaps.
  m_dataNodes.insert(atEnd ? m_dataNodes.end() : m_dataNodes.begin(), copy.begin(), copy.end());
}

void SettingsNode::AddDataNodes(const SettingsNode& other, bool atEnd) {
  AddDataNodes(other.m_dataNodes, atEnd);
}

bool SettingsNode::GetMainDataNode(RefCounterPtr<XmlNode>& node) const {
  if (m_dataNodes.empty())
    return false;
  node = m_dataNodes.front();
  return true;
}

std::wstring SettingsNode::GetName() const {
  return m_dataNodes.empty() ? std::wstring() : m_dataNodes[0]->GetName();
}

std::wstring SettingsNode::GetPath() const {
  return m_dataNodes.empty() ? std::wstring() : m_dataNodes[0]->GetPath();
}

unsigned SettingsNode::GetChildrenCount(bool deep) const {
  return m_dataNodes.empty() ? 0 : m_dataNodes[0]->GetChildrenCount(deep);
}

bool SettingsNode::GetValueNode(const XmlPath& path, RefCounterPtr<XmlNode>& node) const {
  for (const auto& data : m_dataNodes) {
    if (data->GetChild(path, node))
      return true;
  }
  return false;
}

std::wstring SettingsNode::GetString(const XmlPath& path, const std::wstring& defaultValue,
                                     bool* missing) const {
  RefCounterPtr<XmlNode> valueNode;
  if (GetValueNode(path, valueNode)) {
    std::wstring text = valueNode->GetString();
    // The main node is passed along even when the value came from a later one. The index is valid
    // because a value was found, so the list is not empty.
    impl::PreprocessorSentry::PreprocessValue(*this, *m_dataNodes[0], *valueNode, text);
    if (missing)
      *missing = false;
    return text;
  }
  // The fallback is asked only after every data node has failed, and its text is returned without
  // preprocessing.
  if (SettingsNodeFallback* fallback = GetFallback()) {
    std::wstring text;
    if (fallback->GetFallbackString(*this, path, text)) {
      if (missing)
        *missing = false;
      return text;
    }
  }
  if (missing)
    *missing = true;
  return defaultValue;
}

std::wstring SettingsNode::GetExistingString(const XmlPath& path) const {
  bool missing = false;
  // The flag, not the text, tells a missing value from one that is present but empty.
  std::wstring text = GetString(path, std::wstring(), &missing);
  if (missing)
    ThrowInvalidChildException(path);
  return text;
}

void SettingsNode::ThrowInvalidChildException(const XmlPath& path) const {
  // A data node raises the error itself; the message below serves the node without data.
  if (!m_dataNodes.empty())
    m_dataNodes[0]->ThrowInvalidChildException(path);
  ExceptionStream() << L"XML node error: . Missing or invalid child: " << path.String() << ExceptionEnd;
}

bool SettingsNode::GetChild(const XmlPath& path, bool inAnyDataNode,
                            RefCounterPtr<SettingsNode>& child) const {
  if (m_dataNodes.empty())
    return false;
  DataNodes found;
  std::size_t first = 0;
  // Without inAnyDataNode the main node must have the child, or the call fails. If only the second
  // and third of three nodes have it, false gives no child and true gives a child made of those
  // two.
  if (!inAnyDataNode) {
    RefCounterPtr<XmlNode> node;
    if (!m_dataNodes[0]->GetChild(path, node))
      return false;
    found.push_back(node);
    first = 1;
  }
  for (std::size_t i = first; i < m_dataNodes.size(); ++i) {
    RefCounterPtr<XmlNode> node;
    if (m_dataNodes[i]->GetChild(path, node))
      found.push_back(node);
  }
  if (found.empty())
    return false;
  // The matches keep their order, so the overriding order holds in the child too. Passing this as
  // parent lets the child inherit fallback and preprocessor.
  child = new SettingsNode(found, this);
  return true;
}

void SettingsNode::GetExistingChild(const XmlPath& path, bool inAnyDataNode,
                                    RefCounterPtr<SettingsNode>& child) const {
  if (!GetChild(path, inAnyDataNode, child))
    ThrowInvalidChildException(path);
}

void SettingsNode::EnumChildren(RefCounterPtr<SettingsNodeEnumerator>& enumerator) const {
  enumerator = new SettingsNodeEnumerator(*this);
}

void SettingsNode::SetFallback(SettingsNodeFallback* fallback) {
  // The old fallback is released before the new one is taken, which also makes setting the same
  // fallback twice end with this node as owner.
  if (m_fallback && m_fallback->GetOwner() == this)
    m_fallback->SetOwner(nullptr);
  m_fallback = fallback;
  if (m_fallback)
    m_fallback->SetOwner(this);
}

SettingsNodeFallback* SettingsNode::GetFallback() const {
  // The nearest node with a fallback wins, starting with this one.
  for (const SettingsNode* node = this; node; node = node->m_parent) {
    if (node->m_fallback)
      return node->m_fallback;
  }
  return nullptr;
}

SettingsNodePreprocessor* SettingsNode::GetPreprocessor() const {
  for (const SettingsNode* node = this; node; node = node->m_parent) {
    if (node->m_preprocessor)
      return node->m_preprocessor;
  }
  return nullptr;
}

SettingsNodeEnumerator::SettingsNodeEnumerator(const SettingsNode& node) : m_node(&node) {
  node.GetMainDataNode(m_mainDataNode);
}

bool SettingsNodeEnumerator::Next(RefCounterPtr<SettingsNode>& child) {
  if (!m_mainDataNode)
    return false;
  // A null m_current can mean not yet started or already at the end. m_started tells them apart,
  // so a call after the end does not begin again at the first child.
  RefCounterPtr<XmlNode> next =
      m_started ? (m_current ? m_current->GetNextSibling() : nullptr) : m_mainDataNode->GetFirstChild();
  m_started = true;
  // Skips siblings that the preprocessor leaves out.
  while (next && !impl::PreprocessorSentry::IsEnumerated(*m_node, *next))
    next = next->GetNextSibling();
  m_current = next;
  if (!next)
    return false;
  child = new SettingsNode(SettingsNode::DataNodes{next}, m_node);
  return true;
}

unsigned SettingsNodeEnumerator::GetCount() const {
  // The preprocessor is not asked here, so the count can be higher than the number of children
  // Next returns.
  return m_mainDataNode ? m_mainDataNode->GetChildrenCount(false) : 0;
}

} // namespace tsr
