/*
 * Builds a tree of layers from settings, answers lookups over it, and carries calculation and
 * drawing signals down it. A recursive signal does not visit the tree itself: GetWalk flattens the
 * layers below into one list of listeners per pass and keeps it in m_walk. Adopting a child or
 * changing a sink marks the walks of that layer and its ancestors stale and drops them, so the
 * next signal builds new ones. RunWalk goes through a list and, if its walk turns stale on the
 * way, finishes by signalling the remaining layers directly.
 */
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/CharConv.h>

#include <algorithm>

namespace DelveCore {

namespace {

// Empty means no width and no height; a rectangle with only one of them zero still counts in a
// union.
bool IsEmptyRect(const tsr::RectT<float>& rect) {
  return rect.right == rect.left && rect.bottom == rect.top;
}

} // namespace

// The layers below one in pre-order, held while a signal walks them, and the
// sinks each signal calls.
struct LocLayer::Walk : tsr::RefCounter {
  // The plain sink pointer holds no reference, so after a change RunWalk looks the sink up in its
  // layer before calling it.
  struct Listener {
    LocLayer* layer;
    LocLayerEventSink* sink;
    unsigned index; // of the layer: 0 for the walk's own, i + 1 for layers[i]
    e_RenderZOrder order;
    // In a render list, the sink's plain graphics in the pass, drawn without
    // the sink; else null. The first of a row of such listeners draws the
    // row's graphics, graphics[first, end) of the walk, for the listeners up
    // to `last` of the list.
    const std::vector<tsr::RefCounterPtr<tsr::CapableGraphic>>* plain;
    // Set only in the first listener of a row; the others keep 0, since the loop jumps from the
    // first one past `last`.
    unsigned first;
    unsigned end;
    unsigned last;
  };
  static constexpr int c_Calc = c_RenderZOrderCount;

  // Holds references, so a layer taken out of the tree during a signal lives until the walk is
  // released.
  std::vector<tsr::RefCounterPtr<LocLayer>> layers;
  // By render pass, then the calculation.
  std::vector<Listener> lists[c_RenderZOrderCount + 1];
  std::size_t own[c_RenderZOrderCount] = {}; // the own layer's listeners, first in each list
  std::vector<tsr::RefCounterPtr<tsr::CapableGraphic>> graphics;
  // Set when a sink or the tree changed since the walk was made.
  bool stale = false;
};

// Throws when the type word is unknown or the name is empty; the other values fall back to
// defaults.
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

  // Each child reads its whole subtree before it is added. This layer's type is already set by
  // then, which SetParent needs to turn an Image child of a Folder into a SearchObject.
  ForEachChild(node, [this](const tsr::SettingsNode& child) {
    if (child.GetName() != L"Group")
      return;
    tsr::RefCounterPtr<LocLayer> layer = new LocLayer(child);
    AddChild(*layer);
  });
}

LocLayer::LocLayer(const std::wstring& name, e_LocLayerType type, bool multiPosition)
    : m_type(type), m_name(name), m_multiPosition(multiPosition) {}

// Children can outlive this layer through other references, so their raw parent pointer is
// cleared. A child that has since been adopted by another layer keeps its new parent.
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

// The type change is permanent: a picture moved out of the folder later stays a SearchObject. A
// null parent only detaches.
void LocLayer::SetParent(LocLayer* parent) {
  m_parent = parent;
  if (parent && parent->m_type == e_LocLayerType_Folder && m_type == e_LocLayerType_Image)
    m_type = e_LocLayerType_SearchObject;
}

// -1 marks a level that is not set, so an explicit 0 stops the climb just as other levels do.
int LocLayer::GetParallaxLevel() const {
  for (const LocLayer* layer = this; layer; layer = layer->m_parent) {
    if (layer->m_parallaxLevel != -1)
      return layer->m_parallaxLevel;
  }
  return 0;
}

// Recurses through GetParentFullName, which leaves out the root. For root, "A" and "B" nested in
// that order, B gives "A/B" and A gives "A"; the root itself gives its own name.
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

// Takes one path part per call: "A/B/C" looks for "a" among the lowered child names, then asks
// that child for "B/C". Null when a part has no match.
tsr::RefCounterPtr<LocLayer> LocLayer::GetChild(const std::wstring& path) const {
  const std::size_t slash = path.find(L'/');
  const std::wstring first = tsr::CharConv::ToLower(path.substr(0, slash));
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children) {
    if (tsr::CharConv::ToLower(child->m_name) != first)
      continue;
    // "Level0" and "Level0/" both name the child.
    if (slash == std::wstring::npos || slash + 1 == path.size())
      return child;
    return child->GetChild(path.substr(slash + 1));
  }
  return nullptr;
}

// Leaves m_children alone, so callers must store the child themselves. The child's own walk stays
// valid because nothing below it changed.
void LocLayer::Adopt(LocLayer& child) {
  child.SetParent(this);
  OnWalksChanged();
}

// Ancestors are included because their walks list this layer's sinks too. The flag is set before
// the pointer is dropped, since a running signal may still hold the walk and finds out about the
// change only through it.
void LocLayer::OnWalksChanged() {
  for (LocLayer* layer = this; layer; layer = layer->m_parent) {
    if (layer->m_walk) {
      layer->m_walk->stale = true;
      layer->m_walk = nullptr;
    }
  }
}

void LocLayer::AddSink(LocLayerEventSink& sink) {
  m_events.AddSink(sink);
  OnWalksChanged();
}

void LocLayer::RemoveSink(LocLayerEventSink& sink) {
  m_events.RemoveSink(sink);
  OnWalksChanged();
}

// The walk copies the sink's signals and plain graphics when it is made, so a changed answer takes
// effect only with a new walk.
void LocLayer::OnSinkSignalsChanged() {
  OnWalksChanged();
}

void LocLayer::AddChild(LocLayer& child) {
  Adopt(child);
  m_children.push_back(&child);
}

// With `before` false the child goes right after the reference. A null or unknown reference
// appends it.
void LocLayer::InsertChild(const LocLayer* reference, LocLayer& child, bool before) {
  const auto found =
      std::find_if(m_children.begin(), m_children.end(),
                   [reference](const tsr::RefCounterPtr<LocLayer>& c) { return c.Get() == reference; });
  if (!reference || found == m_children.end()) {
    AddChild(child);
    return;
  }
  // Adopt does not touch m_children, so `found` is still valid below.
  Adopt(child);
  m_children.insert(before ? found : found + 1, &child);
}

// Does nothing when `old` is not a direct child.
void LocLayer::ReplaceChild(const LocLayer& old, LocLayer& replacement) {
  for (tsr::RefCounterPtr<LocLayer>& child : m_children) {
    if (child.Get() != &old)
      continue;
    Adopt(replacement);
    // Replacing a layer by itself must not clear the parent Adopt has just set.
    if (child->m_parent == this && child.Get() != &replacement)
      child->m_parent = nullptr;
    // May release the last reference to `old`, so it comes after the last use of it.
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

// Union of the layer's rectangle and those of its subtree, with empty ones left out so that a
// folder at 0, 0 does not stretch it. With an empty own rectangle and children spanning 10 to 30
// and 5 to 15 horizontally, the result spans 5 to 30.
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

// Depth first: the layer's own source wins, then the first one found in child order.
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

// Follows the last child at each level down to a layer without children, which may be this one.
LocLayer& LocLayer::GetRecursiveTopLayer() {
  LocLayer* layer = this;
  while (!layer->m_children.empty())
    layer = layer->m_children.back();
  return *layer;
}

// Pairs the n-th "Group" element with the n-th child by position, not by name, so both trees must
// have the same order. A null node leaves the whole subtree as it was.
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
  // Once the enumerator runs out it is not asked again, and the children left over get null.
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

// A layer with delayed loading keeps its rectangles, and so does everything below it, because the
// recursion stops there.
void LocLayer::ClearPackedImageData() {
  if (m_loadingDelayed)
    return;
  m_packedRects.clear();
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children)
    child->ClearPackedImageData();
}

void LocLayer::AddListeners(Walk& walk, unsigned index) {
  const auto add = [&](int list, LocLayerEventSink& sink, e_RenderZOrder order) {
    const auto* plain = list != Walk::c_Calc ? sink.GetPlainGraphics(order) : nullptr;
    walk.lists[list].push_back({this, &sink, index, order, plain, 0, 0, 0});
  };
  m_events.ForEachSink([&](LocLayerEventSink& sink) {
    const unsigned signals = sink.GetSignals();
    for (int order = 0; order < c_RenderZOrderCount; ++order)
      if (signals & RenderPassBit(static_cast<e_RenderZOrder>(order)))
        add(order, sink, static_cast<e_RenderZOrder>(order));
    // The order is only a filler here; a calculation call does not use it.
    if (signals & c_CalcSignal)
      add(Walk::c_Calc, sink, e_RenderZOrder_Layer);
  });
  // Pass 0 also signals pass 1, layer by layer.
  m_events.ForEachSink([&](LocLayerEventSink& sink) {
    // A separate loop puts the over pass after all of the layer's sinks have drawn the first one,
    // the same order as in SignalRender.
    if (sink.GetSignals() & RenderPassBit(e_RenderZOrder_LayerOver))
      add(e_RenderZOrder_Layer, sink, e_RenderZOrder_LayerOver);
  });
}

void LocLayer::CollectWalk(Walk& walk) {
  for (const tsr::RefCounterPtr<LocLayer>& child : m_children) {
    // Pushed before its listeners are added, so that size() gives i + 1: the first child is
    // layers[0] with index 1, and its own first child is layers[1] with index 2.
    walk.layers.push_back(child);
    child->AddListeners(walk, static_cast<unsigned>(walk.layers.size()));
    child->CollectWalk(walk);
  }
}

LocLayer::Walk& LocLayer::GetWalk() {
  if (!m_walk) {
    const tsr::RefCounterPtr<Walk> walk = new Walk;
    AddListeners(*walk, 0);
    // Counted before CollectWalk appends the listeners of the layers below.
    for (int order = 0; order < c_RenderZOrderCount; ++order)
      walk->own[order] = walk->lists[order].size();
    CollectWalk(*walk);
    // Each row of listeners with plain graphics gets its graphics in a row.
    for (int order = 0; order < c_RenderZOrderCount; ++order) {
      std::vector<Walk::Listener>& list = walk->lists[order];
      // For two plain listeners with 2 and 1 graphics followed by one that is not plain, the first
      // gets first 0, end 3 and last 1. The inner loop stops at 2, and --k steps back so that the
      // outer ++k lands on 2 again.
      for (std::size_t k = 0; k < list.size(); ++k) {
        Walk::Listener& head = list[k];
        if (!head.plain)
          continue;
        head.first = static_cast<unsigned>(walk->graphics.size());
        for (; k < list.size() && list[k].plain; ++k)
          walk->graphics.insert(walk->graphics.end(), list[k].plain->begin(), list[k].plain->end());
        head.end = static_cast<unsigned>(walk->graphics.size());
        head.last = static_cast<unsigned>(--k);
      }
    }
    m_walkPasses = 0;
    m_ownPasses = 0;
    for (int order = 0; order < c_RenderZOrderCount; ++order) {
      const unsigned bit = RenderPassBit(static_cast<e_RenderZOrder>(order));
      m_walkPasses |= walk->lists[order].empty() ? 0 : bit;
      m_ownPasses |= walk->own[order] > 0 ? bit : 0;
    }
    m_walk = walk;
  }
  return *m_walk;
}

bool LocLayer::HasSink(const LocLayerEventSink& sink) const {
  bool found = false;
  m_events.ForEachSink([&](const LocLayerEventSink& s) { found = found || &s == &sink; });
  return found;
}

// After a change, the listeners of the current layer still registered are
// called through their sinks, then every later layer is signalled as it
// stands: a removed sink is skipped, one added to a later layer is called, as
// without the lists. Until then `call` may use what the walk kept: given the
// list and a position, it returns the last position it covered. A walk's
// lists stay as they are while it is held.
template <class Call, class SinkCall, class Signal>
void LocLayer::RunWalk(Walk& walk, int list, Call call, SinkCall sinkCall, Signal signal) {
  // The pointers stay good through the loop because a change replaces the layer's walk and does
  // not edit this one.
  const Walk::Listener* const listeners = walk.lists[list].data();
  const std::size_t count = walk.lists[list].size();
  for (std::size_t k = 0; k < count; ++k) {
    k = call(listeners, k);
    if (!walk.stale)
      continue;
    // Taken after the call, which may have moved k to the end of a row, so it names the layer of
    // the last listener covered.
    const unsigned index = listeners[k].index;
    for (++k; k < count && listeners[k].index == index; ++k)
      if (listeners[k].layer->HasSink(*listeners[k].sink))
        sinkCall(listeners[k]);
    // The index is one more than the layer's place in `layers`, so it already points at the next
    // one: after layers[2], index 3 goes on with layers[3]. Layers without listeners are included,
    // as they may have gained sinks.
    for (std::size_t i = index; i < walk.layers.size(); ++i)
      signal(*walk.layers[i]);
    return;
  }
}

void LocLayer::SignalCalcScene(float elapsed, bool recursive) {
  // Reaches the sinks of this layer without asking GetSignals or IsCalcDue.
  if (!recursive) {
    m_events.Signal(&LocLayerEventSink::OnCalcScene, *this, elapsed);
    return;
  }
  Walk& current = GetWalk();
  if (current.lists[Walk::c_Calc].empty())
    return;
  // A sink may change the tree and make the layer drop its walk, so the signal holds its own
  // reference.
  const tsr::RefCounterPtr<Walk> walk = &current;
  const auto sinkCall = [elapsed](const Walk::Listener& l) { l.sink->OnCalcScene(*l.layer, elapsed); };
  RunWalk(
      *walk, Walk::c_Calc,
      [sinkCall](const Walk::Listener* l, std::size_t k) {
        // Asked at the moment of the call, so a sink made due by an earlier one in the same signal
        // is still reached.
        if (l[k].sink->IsCalcDue())
          sinkCall(l[k]);
        return k;
      },
      sinkCall,
      [elapsed](LocLayer& layer) { layer.m_events.Signal(&LocLayerEventSink::OnCalcScene, layer, elapsed); });
}

void LocLayer::SignalRender(e_RenderZOrder order) {
  m_events.Signal(&LocLayerEventSink::OnRenderScene, *this, order);
  if (order == e_RenderZOrder_Layer)
    m_events.Signal(&LocLayerEventSink::OnRenderScene, *this, e_RenderZOrder_LayerOver);
}

void LocLayer::SignalRenderScene(e_RenderZOrder order, bool recursive) {
  if (!recursive) {
    SignalRender(order);
    return;
  }
  Walk& current = GetWalk();
  if (current.lists[order].empty())
    return;
  const tsr::RefCounterPtr<Walk> walk = &current;
  // Uses the listener's order and not the signal's, because the first pass's list also holds
  // over-pass listeners.
  const auto sinkCall = [](const Walk::Listener& l) { l.sink->OnRenderScene(*l.layer, l.order); };
  const tsr::RefCounterPtr<tsr::CapableGraphic>* const graphics = walk->graphics.data();
  RunWalk(
      *walk, order,
      [sinkCall, graphics](const Walk::Listener* l, std::size_t k) -> std::size_t {
        const Walk::Listener& row = l[k];
        if (!row.plain) {
          sinkCall(row);
          return k;
        }
        // Draws the graphics of the whole row, which can span several layers, then returns its
        // last position so the loop goes on behind it.
        for (unsigned i = row.first; i < row.end; ++i)
          graphics[i]->Render();
        return row.last;
      },
      sinkCall, [order](LocLayer& layer) { layer.SignalRender(order); });
}

} // namespace DelveCore
