#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/CharConv.h>

#include <algorithm>

namespace DelveCore {

namespace {

bool IsEmptyRect(const tsr::RectT<float>& rect) {
  return rect.right == rect.left && rect.bottom == rect.top;
}

} // namespace

LocLayer::LocLayer(const tsr::SettingsNode& node) {
  if (!FromString(node.GetString(L"Type", std::wstring()), m_type))
    node.ThrowInvalidChildException(L"Type");
  m_name = node.GetString(L"Name", std::wstring());
  if (m_name.empty())
    node.ThrowInvalidChildException(L"Name");
  m_extractId = node.Get<int>(L"ExtractId", 0);
  m_imageSource = node.GetString(L"Source", std::wstring());
  // Four integers, left, right, top, bottom; anything else gives all 0.
  const tsr::RectT<int> position = node.Get<tsr::RectT<int>>(L"Position", tsr::RectT<int>());
  m_position = tsr::RectT<float>(static_cast<float>(position.left), static_cast<float>(position.top),
                                 static_cast<float>(position.right), static_cast<float>(position.bottom));
  m_multiPosition = node.Get<bool>(L"MultiPosition", false);

  ForEachChild(node, [this](const tsr::SettingsNode& child) {
    if (child.GetName() != L"Group")
      return;
    tsr::RefCounterPtr<LocLayer> layer = new LocLayer(child);
    AddChild(*layer);
  });
}

LocLayer::LocLayer(const std::wstring& name, e_LocLayerType type, bool multiPosition)
    : m_type(type), m_name(name), m_multiPosition(multiPosition) {}

LocLayer::~LocLayer() {
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children) {
    if (child->m_parent == this)
      child->m_parent = nullptr;
  }
}

void LocLayer::SetPackedImageSource(const std::wstring& source, const std::wstring& rects) {
  m_packedSource = source;
  m_packedRects = rects;
}

void LocLayer::SetParent(LocLayer* parent) {
  m_parent = parent;
  if (parent && parent->m_type == e_LocLayerType_Folder && m_type == e_LocLayerType_Image)
    m_type = e_LocLayerType_SearchObject;
}

int LocLayer::GetParallaxLevel() const {
  for (const LocLayer* layer = this; layer; layer = layer->m_parent) {
    if (layer->m_parallaxLevel != -1)
      return layer->m_parallaxLevel;
  }
  return 0;
}

std::wstring LocLayer::GetName(bool full) const {
  if (!full || !m_parent)
    return m_name;
  const std::wstring parent = GetParentFullName();
  return parent.empty() ? m_name : parent + L"/" + m_name;
}

std::wstring LocLayer::GetParentFullName() const {
  if (!m_parent || !m_parent->m_parent)
    return std::wstring();
  return m_parent->GetName(true);
}

std::wstring LocLayer::GetGroup() const {
  std::wstring group;
  ParseLayerName(m_name, &group, nullptr);
  return group;
}

tsr::RefCounterPtr<LocLayer> LocLayer::GetChild(const std::wstring& path) const {
  const std::size_t slash = path.find(L'/');
  const std::wstring first = tsr::CharConv::ToLower(path.substr(0, slash));
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children) {
    if (tsr::CharConv::ToLower(child->m_name) != first)
      continue;
    if (slash == std::wstring::npos)
      return child;
    return child->GetChild(path.substr(slash + 1));
  }
  return nullptr;
}

void LocLayer::Adopt(LocLayer& child) {
  child.SetParent(this);
}

void LocLayer::AddChild(LocLayer& child) {
  Adopt(child);
  m_children.push_back(&child);
}

void LocLayer::InsertChild(const LocLayer* reference, LocLayer& child, bool before) {
  const auto found =
      std::find_if(m_children.begin(), m_children.end(),
                   [reference](const tsr::RefCounterPtr<LocLayer>& c) { return c.Get() == reference; });
  if (!reference || found == m_children.end()) {
    AddChild(child);
    return;
  }
  Adopt(child);
  m_children.insert(before ? found : found + 1, &child);
}

void LocLayer::ReplaceChild(const LocLayer& old, LocLayer& replacement) {
  for (tsr::RefCounterPtr<LocLayer>& child : m_children) {
    if (child.Get() != &old)
      continue;
    Adopt(replacement);
    if (child->m_parent == this && child.Get() != &replacement)
      child->m_parent = nullptr;
    child = &replacement;
    return;
  }
}

tsr::RefCounterPtr<LocLayer> LocLayer::GetMask() const {
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children) {
    if (child->m_type == e_LocLayerType_Mask)
      return child;
  }
  return nullptr;
}

int LocLayer::GetRecursiveExtractId() const {
  int id = m_extractId;
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children)
    id = std::max(id, child->GetRecursiveExtractId());
  return id;
}

tsr::RectT<float> LocLayer::GetRecursivePosition() const {
  tsr::RectT<float> result = m_position;
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children) {
    const tsr::RectT<float> rect = child->GetRecursivePosition();
    if (IsEmptyRect(rect))
      continue;
    if (IsEmptyRect(result)) {
      result = rect;
      continue;
    }
    result.left = std::min(result.left, rect.left);
    result.top = std::min(result.top, rect.top);
    result.right = std::max(result.right, rect.right);
    result.bottom = std::max(result.bottom, rect.bottom);
  }
  return result;
}

std::wstring LocLayer::GetRecursiveImageSource() const {
  if (!m_imageSource.empty())
    return m_imageSource;
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children) {
    std::wstring source = child->GetRecursiveImageSource();
    if (!source.empty())
      return source;
  }
  return std::wstring();
}

LocLayer& LocLayer::GetRecursiveTopLayer() {
  LocLayer* layer = this;
  while (!layer->m_children.empty())
    layer = layer->m_children.back();
  return *layer;
}

void LocLayer::LoadPackedImageData(const tsr::SettingsNode* node) {
  if (!node)
    return;
  m_packedSource = node->GetString(L"PackedSource", std::wstring());
  m_packedRects = node->GetString(L"PackedRects", std::wstring());
  m_autoMask = node->GetString(L"AutoMaskSource", std::wstring());
  m_optional = node->Get<bool>(L"Optional", false);
  m_loadingDelayed = false;

  tsr::RefCounterPtr<tsr::SettingsNodeEnumerator> elements;
  node->EnumChildren(elements);
  tsr::RefCounterPtr<tsr::SettingsNode> element;
  bool remaining = true;
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children) {
    bool found = false;
    while (remaining && !found) {
      remaining = elements->Next(element);
      found = remaining && element->GetName() == L"Group";
    }
    child->LoadPackedImageData(found ? element.Get() : nullptr);
  }
}

void LocLayer::ClearPackedImageData() {
  if (m_loadingDelayed)
    return;
  m_packedRects.clear();
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children)
    child->ClearPackedImageData();
}

void LocLayer::SignalCalcScene(float elapsed, bool recursive) {
  m_events.Signal(&LocLayerEventSink::OnCalcScene, *this, elapsed);
  if (!recursive)
    return;
  // By index, each child held while it is called: no copy of the list every frame.
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    const tsr::RefCounterPtr<LocLayer> child = m_children[i];
    child->SignalCalcScene(elapsed, true);
  }
}

void LocLayer::SignalRenderScene(e_RenderZOrder order, bool recursive) {
  m_events.Signal(&LocLayerEventSink::OnRenderScene, *this, order);
  if (order == e_RenderZOrder_Layer)
    m_events.Signal(&LocLayerEventSink::OnRenderScene, *this, e_RenderZOrder_LayerOver);
  if (!recursive)
    return;
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    const tsr::RefCounterPtr<LocLayer> child = m_children[i];
    child->SignalRenderScene(order, true);
  }
}

} // namespace DelveCore
