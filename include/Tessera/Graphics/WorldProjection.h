#pragma once

#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class Window;
class WorldView;
class Viewport;
class WorldProjection;

// How the view fits the viewport when their aspects differ.
enum e_ViewportRatio {
  // stretched over the window rectangle
  e_ViewportRatio_None = 0,
  // the window rectangle shrinks to the view's aspect
  e_ViewportRatio_Stripes = 1,
  // the visible world shrinks to the window rectangle's aspect
  e_ViewportRatio_Cut = 2,
  // one world unit per pixel, anchored; cut when the sizes differ too much
  e_ViewportRatio_Window = 3,
};

// "stripes", "cut", "window"; anything else gives no adjustment.
e_ViewportRatio StringToViewportRatio(const std::wstring& text);

class WorldViewEventSink {
public:
  virtual void OnWorldViewChanged(WorldView& /*view*/) {}

protected:
  ~WorldViewEventSink() = default;
};

class ViewportEventSink {
public:
  virtual void OnViewportChanged(Viewport& /*viewport*/) {}

protected:
  ~ViewportEventSink() = default;
};

class WorldProjectionEventSink {
public:
  enum { c_ViewChanged = 1, c_ViewportChanged = 2 };
  virtual void OnWorldProjectionChanged(const WorldProjection& /*projection*/, unsigned int /*change*/) {}

protected:
  ~WorldProjectionEventSink() = default;
};

// The world and the part of it that is visible, with zoom and scrolling.
// Copies take the values, not the listeners.
class WorldView : public EventSourceT<WorldViewEventSink> {
public:
  explicit WorldView(const RectT<float>& worldRect);
  // The world of the window's current video mode.
  explicit WorldView(const Window& window);

  void SetWorldRect(const RectT<float>& worldRect);
  void SetViewWholeWorld();
  // The setters below return false when the size or position had to be corrected.
  bool SetViewRect(const RectT<float>& rect);
  bool SetViewSize(const PointT<float>& size);
  bool SetViewZoom(float zoom);
  bool SetViewCenter(const PointT<float>& center);
  bool SetViewShift(const PointT<float>& shift);
  void SetViewZoomLimits(float limits) { m_zoomLimits = limits; }
  void SetIntegerPosition(bool integerPosition) { m_integerPosition = integerPosition; }

  const RectT<float>& GetWorldRect() const { return m_worldRect; }
  const PointT<float>& GetViewSize() const { return m_viewSize; }
  const PointT<float>& GetViewShift() const { return m_viewShift; }
  float GetViewZoom() const { return m_zoom; }
  float GetViewZoomLimits() const { return m_zoomLimits; }
  // Centre plus shift.
  PointT<float> GetViewCenter() const { return m_viewCenter + m_viewShift; }
  // The visible world rectangle.
  RectT<float> GetViewRect() const;
  PointT<float> MapWorldPointToRect(const PointT<float>& point, const RectT<float>& rect) const;

private:
  bool CheckViewPosition();
  bool CheckViewSize();
  void Notify() { Signal(&WorldViewEventSink::OnWorldViewChanged, *this); }

  RectT<float> m_worldRect;
  PointT<float> m_viewSize;
  PointT<float> m_viewCenter;
  PointT<float> m_viewShift;
  float m_zoom = 1.0f;
  float m_zoomLimits = 0.05f;
  bool m_integerPosition = true;
};

// The part of the window a view is drawn into, as fractions of the window or
// as a rectangle in a parent projection's world.
class Viewport : public EventSourceT<ViewportEventSink> {
public:
  explicit Viewport(e_ViewportRatio ratio = e_ViewportRatio_None);
  Viewport(const Viewport& other);
  Viewport& operator=(const Viewport& other);
  ~Viewport();

  void SetViewport(const RectT<float>& windowFractions);
  void SetViewportToFullWindow();
  // Nested in the parent, which it keeps alive but does not listen to.
  void SetViewport(WorldProjection& parent, const RectT<float>& rectInParentWorld);
  void SetRatioMode(e_ViewportRatio ratio) { m_ratio = ratio; }
  e_ViewportRatio GetRatioMode() const { return m_ratio; }
  void SetWindowModeParams(bool limit, const PointT<float>& anchor, float maxDifX, float maxDifY);
  void GetWindowModeParams(bool* limit, PointT<float>* anchor, float* maxDifX, float* maxDifY) const;

  // The visible world and the window rectangle it is shown in; false (and
  // nothing written) when nothing of it can be shown.
  bool GetMapRects(const WorldView& view, const PointT<int>& windowSize, RectT<float>* worldRect,
                   RectT<float>* windowRect) const;

  static PointT<float> MapPoint(const PointT<float>& point, const RectT<float>& from, const RectT<float>& to);
  static RectT<float> MapRect(const RectT<float>& rect, const RectT<float>& from, const RectT<float>& to);

private:
  void AdjustRatio(RectT<float>& world, RectT<float>& window) const;
  void Notify() { Signal(&ViewportEventSink::OnViewportChanged, *this); }

  e_ViewportRatio m_ratio;
  bool m_relativeToWindow = true;
  RectT<float> m_windowFractions{0, 0, 1, 1};
  RefCounterPtr<WorldProjection> m_parent;
  RectT<float> m_rectInParent;
  bool m_limitViewToWindowDifference = true;
  float m_maxDifX = 0.3f;
  float m_maxDifY = 0.2f;
  PointT<float> m_anchor{0.5f, 0.5f};
};

// A world view with its viewport, and the mapping of both onto a window.
class WorldProjection : public RefCounter,
                        public EventSourceT<WorldProjectionEventSink>,
                        private WorldViewEventSink,
                        private ViewportEventSink {
public:
  explicit WorldProjection(const Window& window);
  explicit WorldProjection(const RectT<float>& worldRect);
  explicit WorldProjection(const WorldView& view);
  WorldProjection(const WorldProjection& other);
  // Copies view and viewport and notifies nobody.
  WorldProjection& operator=(const WorldProjection& other);
  ~WorldProjection() override;

  WorldView& GetWorldView() { return m_view; }
  const WorldView& GetWorldView() const { return m_view; }
  Viewport& GetViewport() { return m_viewport; }
  const Viewport& GetViewport() const { return m_viewport; }
  const RectT<float>& GetWorldRect() const { return m_view.GetWorldRect(); }
  RectT<float> GetViewRect() const { return m_view.GetViewRect(); }

  // Cached for the last window size.
  bool GetMapRects(const PointT<int>& windowSize, RectT<float>* worldRect = nullptr,
                   RectT<float>* windowRect = nullptr) const;
  // For the window's current size; unit rectangles when nothing can be shown.
  CoordConv GetCoordConv(const Window& window) const;

private:
  void OnWorldViewChanged(WorldView& view) override;
  void OnViewportChanged(Viewport& viewport) override;
  void Subscribe();
  void ClearCache() const { m_cacheSize = PointT<int>(); }

  WorldView m_view;
  Viewport m_viewport;
  mutable PointT<int> m_cacheSize;
  mutable RectT<float> m_cacheWorld;
  mutable RectT<float> m_cacheWindow;
};

} // namespace tsr
