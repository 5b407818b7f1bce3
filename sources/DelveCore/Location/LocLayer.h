#pragma once

#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocLayerType.h>

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
}

namespace DelveCore {

// One node of a location's layer tree: a typed, named rectangle with its
// picture sources, parent and children.
class LocLayer : public tsr::RefCounter {
public:
  using Children = std::vector<tsr::RefCounterPtr<LocLayer>>;

  // Registers sinks with a layer, which keeps its drawing lists in step.
  class Sinks {
  public:
    void AddSink(LocLayerEventSink& sink) const { m_layer.AddSink(sink); }
    void RemoveSink(LocLayerEventSink& sink) const { m_layer.RemoveSink(sink); }

  private:
    friend class LocLayer;
    explicit Sinks(LocLayer& layer) : m_layer(layer) {}
    LocLayer& m_layer;
  };

  // Reads a "Group" element and its child "Group" elements.
  explicit LocLayer(const tsr::SettingsNode& node);
  LocLayer(const std::wstring& name, e_LocLayerType type, bool multiPosition);
  ~LocLayer() override;
  LocLayer(const LocLayer&) = delete;
  LocLayer& operator=(const LocLayer&) = delete;

  e_LocLayerType GetType() const { return m_type; }
  int GetExtractId() const { return m_extractId; }
  void SetExtractId(int id) { m_extractId = id; }
  const tsr::RectT<float>& GetPosition() const { return m_position; }
  void SetPosition(const tsr::RectT<float>& position) { m_position = position; }
  bool IsMultiPosition() const { return m_multiPosition; }
  const std::wstring& GetImageSource() const { return m_imageSource; }
  void SetImageSource(const std::wstring& source) { m_imageSource = source; }
  const std::wstring& GetPackedImageSource() const { return m_packedSource; }
  const std::wstring& GetPackedRects() const { return m_packedRects; }
  void SetPackedImageSource(const std::wstring& source, const std::wstring& rects);
  bool IsOptional() const { return m_optional; }
  void SetOptional(bool optional) { m_optional = optional; }
  const std::wstring& GetAutoMask() const { return m_autoMask; }
  void SetAutoMask(const std::wstring& source) { m_autoMask = source; }
  LocLayer* GetParent() const { return m_parent; }
  // Applies the rule that a loose picture in a folder is a search object.
  void SetParent(LocLayer* parent);
  const Children& GetChildren() const { return m_children; }
  void SetParallaxLevel(int level) { m_parallaxLevel = level; }
  // The own level, else the nearest ancestor's; 0 when none has one.
  int GetParallaxLevel() const;
  void SetLoadingDelayed() { m_loadingDelayed = true; }
  bool IsLoadingDelayed() const { return m_loadingDelayed; }
  Sinks GetEvents() { return Sinks(*this); }
  // A sink removed during a signal is not called again by it; one added is
  // first called by the next signal.
  void AddSink(LocLayerEventSink& sink);
  void RemoveSink(LocLayerEventSink& sink);
  // Called by a sink of this layer whose GetSignals changed.
  void OnSinkSignalsChanged();

  // With full: the names below the root down to this one, joined by "/".
  std::wstring GetName(bool full) const;
  std::wstring GetParentFullName() const;
  std::wstring GetGroup() const;

  // Case-insensitive, "/"-separated; only the first child of a name is searched.
  tsr::RefCounterPtr<LocLayer> GetChild(const std::wstring& path) const;
  void AddChild(LocLayer& child);
  void InsertChild(const LocLayer* reference, LocLayer& child, bool before);
  void ReplaceChild(const LocLayer& old, LocLayer& replacement);

  tsr::RefCounterPtr<LocLayer> GetMask() const;
  int GetRecursiveExtractId() const;
  tsr::RectT<float> GetRecursivePosition() const;
  std::wstring GetRecursiveImageSource() const;
  LocLayer& GetRecursiveTopLayer();

  void LoadPackedImageData(const tsr::SettingsNode* node);
  void ClearPackedImageData();

  // Recursive signals call, layer by layer in pre-order, the sinks that act
  // on them (LocLayerEventSink::GetSignals), from lists kept until the tree
  // or a sink changes. Once something changes on the way, the rest of the
  // tree is signalled as it stands.
  void SignalCalcScene(float elapsed, bool recursive);
  void SignalRenderScene(e_RenderZOrder order, bool recursive);
  // Whether SignalRenderScene would reach a sink that draws in the pass.
  bool HasRenderSinks(e_RenderZOrder order, bool recursive) {
    if (!m_walk)
      GetWalk();
    return ((recursive ? m_walkPasses : m_ownPasses) & RenderPassBit(order)) != 0;
  }

private:
  struct Walk;

  void Adopt(LocLayer& child);
  // Drops the walks of this layer and its ancestors.
  void OnWalksChanged();
  bool HasSink(const LocLayerEventSink& sink) const;
  Walk& GetWalk();
  void AddListeners(Walk& walk, unsigned index);
  void CollectWalk(Walk& walk);
  template <class Call, class SinkCall, class Signal>
  static void RunWalk(Walk& walk, int list, Call call, SinkCall sinkCall, Signal signal);
  void SignalRender(e_RenderZOrder order);

  e_LocLayerType m_type = e_LocLayerType_Folder;
  std::wstring m_name;
  int m_extractId = 0;
  bool m_multiPosition = false;
  tsr::RectT<float> m_position;
  std::wstring m_imageSource;
  std::wstring m_packedSource;
  std::wstring m_packedRects;
  bool m_optional = false;
  std::wstring m_autoMask;
  LocLayer* m_parent = nullptr;
  Children m_children;
  int m_parallaxLevel = -1;
  bool m_loadingDelayed = false;
  tsr::EventSourceT<LocLayerEventSink> m_events;
  tsr::RefCounterPtr<Walk> m_walk; // null until the next recursive signal
  // With m_walk: the passes of its non-empty lists, and of the own layer's sinks.
  unsigned m_walkPasses = 0;
  unsigned m_ownPasses = 0;
};

} // namespace DelveCore
