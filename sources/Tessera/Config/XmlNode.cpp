/*
 * Gives path-based access to a TinyXML tree through light wrapper nodes. A path such as "a/b" is
 * split at its slashes and followed down from the wrapped element; reading by path goes through
 * FindForReading, which also resolves platform wildcards, while writing and removing take the path
 * as it stands. The node built without a root owns the tree, and the nodes that Wrap hands out
 * point into that same tree and refer to its owner, so a change made through one is seen through
 * the others. Names and text are UTF-8 inside the tree and wide strings outside.
 */
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <tinyxml.h>

#include <memory>
#include <vector>

namespace tsr {

namespace {

// The result has at least one name: an empty path gives a single empty string, and "a//b" gives
// "a", "" and "b". Search and the writing methods rely on this and treat an empty name as the end
// of the path.
std::vector<std::string> SplitPath(const std::wstring& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find(L'/', start);
    names.push_back(CharConv::WToU8(
        path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start)));
    if (slash == std::wstring::npos)
      return names;
    start = slash + 1;
  }
}

// Depth-first over same-named children, so that "a/b" finds the b inside the
// first a that has one. An empty name ends the descent where it is.
TiXmlElement* Search(TiXmlElement* start, const std::vector<std::string>& names, std::size_t index) {
  if (!start)
    return nullptr;
  // For an empty path this returns the starting element itself, so a node can be addressed through
  // its own path methods.
  if (index >= names.size() || names[index].empty())
    return start;
  for (TiXmlElement* child = start->FirstChildElement(names[index]); child;
       child = child->NextSiblingElement(names[index])) {
    if (TiXmlElement* found = Search(child, names, index + 1))
      return found;
  }
  return nullptr;
}

// Rebuilds the content as text, with child elements written as tags: for <a>x<b>y</b></a> the
// content of a is "x<b>y</b>". Attributes and comments are left out, and an empty child still
// yields an opening and a closing tag.
void AppendContent(const TiXmlNode* node, std::wstring& out) {
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    if (const TiXmlText* text = child->ToText()) {
      out += CharConv::U8ToW(text->ValueStr());
    } else if (const TiXmlElement* element = child->ToElement()) {
      const std::wstring name = CharConv::U8ToW(element->ValueStr());
      out += L"<" + name + L">";
      AppendContent(element, out);
      out += L"</" + name + L">";
    }
  }
}

// Replaces the children but keeps the attributes, which Clear does not touch. Empty text leaves
// the element with no child at all, not with an empty text node. LinkEndChild takes ownership of
// the new node.
void WriteText(TiXmlElement* element, const std::wstring& text, bool cdata) {
  element->Clear();
  if (text.empty())
    return;
  TiXmlText* node = new TiXmlText(CharConv::WToU8(text));
  node->SetCDATA(cdata);
  element->LinkEndChild(node);
}

// Child elements recursively or, without any, the text content.
void Duplicate(const TiXmlElement* source, TiXmlElement* target) {
  // A leaf replaces what the target held, whereas child elements are appended after those the
  // target already has.
  if (!source->FirstChildElement()) {
    std::wstring text;
    AppendContent(source, text);
    WriteText(target, text, false);
    return;
  }
  for (const TiXmlElement* child = source->FirstChildElement(); child; child = child->NextSiblingElement())
    Duplicate(child, static_cast<TiXmlElement*>(target->LinkEndChild(new TiXmlElement(child->ValueStr()))));
}

// Counts elements only; text and comments do not add to the number. For <a><b><c/></b></a> the
// count at a is 1, or 2 when deep.
unsigned CountChildren(const TiXmlElement* element, bool deep) {
  unsigned count = 0;
  for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    count += 1 + (deep ? CountChildren(child, true) : 0);
  return count;
}

} // namespace

bool XmlNodeAttributes::IsEmpty() const {
  return !m_element || !m_element->FirstAttribute();
}

std::wstring XmlNodeAttributes::GetString(const std::wstring& name, const std::wstring& defaultValue,
                                          bool* missing) const {
  // TinyXML returns null only for an absent attribute, so one that is present but empty gives an
  // empty string and missing = false, not the default.
  const char* value = m_element ? m_element->Attribute(CharConv::WToU8(name).c_str()) : nullptr;
  if (missing)
    *missing = value == nullptr;
  return value ? CharConv::U8ToW(value) : defaultValue;
}

XmlNode::XmlNode(TiXmlElement* element) : m_element(element) {}

XmlNode::XmlNode(TiXmlElement* element, XmlNode* root) : m_root(root), m_element(element) {}

// Only the node without a root frees anything. It climbs from its element to the topmost TinyXML
// node, normally the document, because deleting that one frees everything below it. Nodes made by
// Wrap return early, or the tree would be deleted more than once.
XmlNode::~XmlNode() {
  if (m_root || !m_element)
    return;
  TiXmlNode* top = m_element;
  while (top->Parent())
    top = top->Parent();
  delete top;
}

// Passes on the owner of the tree, never an intermediate node, so the link from any wrapped node
// to the owner is one step long. The const_cast is needed because const methods hand out nodes
// that can change the tree.
RefCounterPtr<XmlNode> XmlNode::Wrap(TiXmlElement* element) const {
  XmlNode* root = m_root ? m_root.Get() : const_cast<XmlNode*>(this);
  return RefCounterPtr<XmlNode>(new XmlNode(element, root));
}

TiXmlElement* XmlNode::Find(const XmlPath& path) const {
  return Search(m_element, SplitPath(path.String()), 0);
}

TiXmlElement* XmlNode::FindForReading(const XmlPath& path) const {
  if (!PlatformWildcard::IsWildcard(path.String()))
    return Find(path);
  // The element for the current platform wins; the path with the wildcard taken out is the
  // fallback when there is none.
  if (TiXmlElement* found = Find(PlatformWildcard::Replace(path.String(), PlatformId())))
    return found;
  return Find(PlatformWildcard::Remove(path.String()));
}

std::wstring XmlNode::GetName() const {
  return CharConv::U8ToW(m_element->ValueStr());
}

const std::wstring& XmlNode::GetPath() const {
  // Built at the first call and kept, since it is returned by reference. The climb stops at the
  // document, which is not an element, so the path starts with the name of the top element.
  if (m_pathCache.empty()) {
    std::wstring path = GetName();
    for (const TiXmlNode* parent = m_element->Parent(); parent && parent->ToElement();
         parent = parent->Parent())
      path = CharConv::U8ToW(parent->ValueStr()) + L"/" + path;
    m_pathCache = path;
  }
  return m_pathCache;
}

std::wstring XmlNode::GetString() const {
  std::wstring text;
  AppendContent(m_element, text);
  return text;
}

void XmlNode::SetString(const std::wstring& text, bool cdata) {
  WriteText(m_element, text, cdata);
}

std::wstring XmlNode::GetString(const XmlPath& path, const std::wstring& defaultValue, bool* missing) const {
  // The default stands in for an absent element only. An element that exists without content
  // returns an empty string and sets missing to false, which is what GetExistingString depends on.
  const TiXmlElement* found = FindForReading(path);
  if (missing)
    *missing = found == nullptr;
  if (!found)
    return defaultValue;
  std::wstring text;
  AppendContent(found, text);
  return text;
}

std::wstring XmlNode::GetExistingString(const XmlPath& path) const {
  bool missing = false;
  std::wstring text = GetString(path, std::wstring(), &missing);
  if (missing)
    ThrowInvalidChildException(path);
  return text;
}

// Find comes first because it can back out of a branch: with two a elements where only the second
// holds b, "a/b" writes to that b. When nothing matches, the loop follows the first child of each
// name and creates what is lacking, so b would be added to the first a.
void XmlNode::SetString(const XmlPath& path, const std::wstring& text, bool cdata) {
  TiXmlElement* target = Find(path);
  if (!target) {
    target = m_element;
    for (const std::string& name : SplitPath(path.String())) {
      if (name.empty())
        break;
      TiXmlElement* next = target->FirstChildElement(name);
      if (!next)
        next = static_cast<TiXmlElement*>(target->LinkEndChild(new TiXmlElement(name)));
      target = next;
    }
  }
  WriteText(target, text, cdata);
}

bool XmlNode::GetChild(const XmlPath& path, RefCounterPtr<XmlNode>& child) const {
  TiXmlElement* found = FindForReading(path);
  if (!found)
    return false;
  child = Wrap(found);
  return true;
}

// Creates a new element for each name, even where one of that name exists: adding "a/b" twice
// gives two a elements with one b each. Use SetString to reuse existing ones.
void XmlNode::AddChild(const XmlPath& path, RefCounterPtr<XmlNode>& child) {
  TiXmlElement* target = m_element;
  for (const std::string& name : SplitPath(path.String())) {
    if (name.empty())
      break;
    target = static_cast<TiXmlElement*>(target->LinkEndChild(new TiXmlElement(name)));
  }
  child = Wrap(target);
}

// An empty path finds this node itself, which is left alone. TinyXML deletes the removed element
// with its subtree, so nodes that wrap any part of it must not be used afterwards.
void XmlNode::RemoveChild(const XmlPath& path) {
  TiXmlElement* found = Find(path);
  if (found && found != m_element && found->Parent())
    found->Parent()->RemoveChild(found);
}

void XmlNode::RemoveAllChildren() {
  m_element->Clear();
}

RefCounterPtr<XmlNode> XmlNode::GetFirstChild() const {
  TiXmlElement* child = m_element->FirstChildElement();
  return child ? Wrap(child) : RefCounterPtr<XmlNode>();
}

RefCounterPtr<XmlNode> XmlNode::GetNextSibling() const {
  TiXmlElement* sibling = m_element->NextSiblingElement();
  return sibling ? Wrap(sibling) : RefCounterPtr<XmlNode>();
}

// The top element has the document as its parent, not an element, so it reports no parent and
// leaves the argument unchanged.
bool XmlNode::GetParent(RefCounterPtr<XmlNode>& parent) const {
  TiXmlNode* node = m_element->Parent();
  if (!node || !node->ToElement())
    return false;
  parent = Wrap(node->ToElement());
  return true;
}

unsigned XmlNode::GetChildrenCount(bool deep) const {
  return CountChildren(m_element, deep);
}

void XmlNode::DuplicateTo(XmlNode& target) const {
  // Into its own subtree: copy from a detached clone, so that the new
  // elements are not copied again.
  std::unique_ptr<TiXmlNode> clone;
  const TiXmlElement* source = m_element;
  // Climbing from the target tells whether it is this element or lies below it; only then is the
  // cost of a deep clone paid. The clone belongs to the unique_ptr and must live until Duplicate
  // has returned.
  for (const TiXmlNode* node = target.m_element; node; node = node->Parent()) {
    if (node == m_element) {
      clone.reset(m_element->Clone());
      source = clone->ToElement();
      break;
    }
  }
  Duplicate(source, target.m_element);
}

// An element with no children is not a folder, and one text child is enough to rule it out;
// comments do not matter.
bool XmlNode::IsPureFolderNode() const {
  if (m_element->NoChildren())
    return false;
  for (const TiXmlNode* child = m_element->FirstChild(); child; child = child->NextSibling()) {
    if (child->ToText())
      return false;
  }
  return true;
}

void XmlNode::ThrowInvalidChildException(const XmlPath& path) const {
  ExceptionStream() << L"XML node error: " << GetPath() << L". Missing or invalid child: " << path.String()
                    << ExceptionEnd;
}

} // namespace tsr
