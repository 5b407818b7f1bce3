#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/FrameTimeBalancer.h>
#include <Tessera/Graphics/ObjectZPosition.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Graphics/RenderTarget.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/Window.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tsr {

class FragmentShader;
class GraphicFactory;
class Renderer;
class Texture;

class RendererEventSink {
public:
  virtual void OnBegin2DScene(Renderer& /*renderer*/) {}
  virtual void OnEnd2DScene(Renderer& /*renderer*/) {}
  // flags: 1 the visible world changed, 2 the viewport changed.
  virtual void OnBeforeProjectionChange(Renderer& /*renderer*/, unsigned int /*flags*/) {}
  // The global alpha or the viewport shift is about to change.
  virtual void OnBeforeRenderModifiersChange(Renderer& /*renderer*/) {}
  virtual void OnBeforeDisplay(Renderer& /*renderer*/) {}
  virtual void OnAfterDisplay(Renderer& /*renderer*/) {}
  virtual void OnBeforeDestroy(Renderer& /*renderer*/) {}

protected:
  ~RendererEventSink() = default;
};

enum e_RendererTrait {
  e_RendererTrait_UseOpenGL = 0,
  e_RendererTrait_UseDirectX = 1,
};

// The 2D renderer: scene brackets, the current projection and target, the
// drawing order, frame clocks and the accounting of texture memory.
class Renderer : public RefCounter,
                 public EventSourceT<RendererEventSink>,
                 private WorldProjectionEventSink,
                 private WindowEventSink {
public:
  explicit Renderer(Window& window);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  virtual std::wstring GetRendererName() const = 0;
  virtual void UseVerticalSync(bool on) = 0;
  virtual GraphicFactory& GetGraphicFactory() = 0;
  virtual RenderTarget* GetRenderTarget() const = 0;
  // Returns the previous target; null selects the window.
  virtual RefCounterPtr<RenderTarget> SetRenderTarget(RenderTarget* target) = 0;
  virtual void Begin2DScene() = 0;
  virtual void End2DScene() = 0;
  virtual void ClearViewport(const Color& color) = 0;
  // Clears the whole window whatever projection is current.
  virtual void ClearScene(const Color& color);
  virtual void Display() = 0;
  // Return the previous value.
  virtual float SetAlpha(float alpha) = 0;
  virtual PointT<float> SetViewPortShift(const PointT<float>& shift) = 0;
  // This renderer compiles no shaders: always false.
  virtual bool SetFragmentShader(FragmentShader* shader);
  virtual std::wstring GetDiagInfoString() const = 0;

  Window& GetWindow() const { return *m_window; }
  WorldProjection& GetWorldProjection() const { return *m_currentProjection; }
  RendererClock& GetMainClock() const { return *m_mainClock; }
  std::vector<RefCounterPtr<RendererClock>>& GetClocks() { return m_clocks; }

  // Null selects the default projection; returns the previous one.
  RefCounterPtr<WorldProjection> SetWorldProjection(const WorldProjection* projection);
  // The current projection's rectangles for the current target's size.
  bool GetMapRects(RectT<float>* worldRect, RectT<float>* windowRect) const;

  void CreateClock(RefCounterPtr<RendererClock>& clock);
  void ReleaseClock(RendererClock* clock);

  const ObjectZPosition& NextScreenZPosition();
  const ObjectZPosition& NextObjectZPosition() {
    ++m_zPosition.object;
    return m_zPosition;
  }
  const ObjectZPosition& GetZPosition() const { return m_zPosition; }

  int GetTakenTextureMemory() const { return m_takenTextureMemory; }
  int GetPeakTextureMemory() const { return m_peakTextureMemory; }

  // r moved by (-s.x * width, -s.y * height).
  RectT<float> ShiftRectangle(const RectT<float>& r, const PointT<float>& s) const;

  // A registry of shared objects; owns nothing.
  void* GetData(const std::wstring& key) const;
  void SetData(const std::wstring& key, void* data);

  void OnTextureCreate(Texture& texture);
  void OnTextureDestroy(Texture& texture);
  // The last step of Display: advances frame and clocks for window frames.
  void AfterDisplay(bool displayed);

protected:
  // Base behaviour: announces the change to the listeners.
  void OnWorldProjectionChanged(const WorldProjection& projection, unsigned int flags) override;
  void OnWindowChangeModeRequest(Window& window, const VideoModeEvent& event) override;
  // Base behaviour: the default projection takes the window's new size.
  void OnWindowModeChanged(Window& window, int code) override;

private:
  RefCounterPtr<Window> m_window;
  RefCounterPtr<WorldProjection> m_defaultProjection;
  RefCounterPtr<WorldProjection> m_currentProjection;
  ObjectZPosition m_zPosition;
  std::unique_ptr<FrameTimeBalancer> m_balancer;
  RefCounterPtr<RendererClock> m_mainClock;
  std::vector<RefCounterPtr<RendererClock>> m_clocks;
  std::vector<RefCounterPtr<RendererClock>> m_tickingClocks;
  int m_takenTextureMemory = 0;
  int m_peakTextureMemory = 0;
  std::map<std::wstring, void*> m_data;
};

// Creates the renderer of a window.
class RendererFactory : public FrameworkSingleton {
public:
  static RendererFactory& Instance();
  ~RendererFactory() override = default;

  void CreateRenderer(Window& window, const std::set<e_RendererTrait>& traits,
                      RefCounterPtr<Renderer>& renderer);
  void CreateRenderer(Window& window, RefCounterPtr<Renderer>& renderer);
};

} // namespace tsr
