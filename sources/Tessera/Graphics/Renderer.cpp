/*
 * Keeps the renderer's shared state: the current projection, the clocks, the texture memory count
 * and the z position. The renderer listens to its window and to whichever projection is current,
 * and passes projection changes on to its own sinks. After a displayed frame, AfterDisplay ticks
 * the clocks with one common frame time and then opens a new z frame.
 */
#include <Tessera/Graphics/RenderTarget.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <sstream>

namespace tsr {

namespace {
// MiB in the shortest form: 1, 2.5.
std::wstring Megabytes(int bytes) {
  std::wostringstream text;
  text << bytes / 1024.0 / 1024.0;
  return text.str();
}

RectT<float> WindowWorldRect(const Window& window) {
  const VideoMode mode = window.GetVideoMode();
  return RectT<float>(0, 0, static_cast<float>(mode.GetWidth()), static_cast<float>(mode.GetHeight()));
}
} // namespace

Renderer::Renderer(Window& window)
    : m_window(&window), m_zPosition(-1, 0, 0), m_balancer(new FrameTimeBalancer(0)) {
  // Must exist before the first SetWorldProjection, which falls back to it when given null.
  m_defaultProjection = new WorldProjection(WindowWorldRect(window));
  SetWorldProjection(m_defaultProjection);
  CreateClock(m_mainClock);
  m_window->AddSink(*this);
}

Renderer::~Renderer() {
  Signal(&RendererEventSink::OnBeforeDestroy, *this);
  if (m_currentProjection)
    m_currentProjection->RemoveSink(*this);
  m_window->RemoveSink(*this);
  LogStream(e_LogRecord_Info) << L"Peak texture memory usage: " << Megabytes(m_peakTextureMemory) << L" MB";
  if (m_takenTextureMemory != 0)
    LogStream(e_LogRecord_Error) << L"Not all textures were destroyed! Texture memory leaks: "
                                 << Megabytes(m_takenTextureMemory) << L" MB";
}

void Renderer::ClearScene(const Color& color) {
  // Null selects the default projection, built from the whole window, for the clear; the returned
  // reference keeps the previous one alive until it is put back.
  RefCounterPtr<WorldProjection> previous = SetWorldProjection(nullptr);
  ClearViewport(color);
  SetWorldProjection(previous);
}

bool Renderer::SetFragmentShader(FragmentShader* /*shader*/) {
  return false;
}

RefCounterPtr<WorldProjection> Renderer::SetWorldProjection(const WorldProjection* projection) {
  // Setting the current projection again signals nothing. Null does not take this exit, so it
  // attaches the default and signals even when that is already current.
  if (projection && projection == m_currentProjection.Get())
    return m_currentProjection;
  RefCounterPtr<WorldProjection> old = m_currentProjection;
  if (old)
    old->RemoveSink(*this);
  m_currentProjection = projection ? const_cast<WorldProjection*>(projection) : m_defaultProjection.Get();
  m_currentProjection->AddSink(*this);
  // The swap is announced as a change of both view and viewport, since the new projection may
  // differ in either.
  OnWorldProjectionChanged(*m_currentProjection, ::tsr::WorldProjectionEventSink::c_ViewChanged |
                                                     ::tsr::WorldProjectionEventSink::c_ViewportChanged);
  return old;
}

bool Renderer::GetMapRects(RectT<float>* worldRect, RectT<float>* windowRect) const {
  // The window's size counts only while no render target is set.
  PointT<int> size = m_window->GetVideoMode();
  if (RenderTarget* target = GetRenderTarget())
    size = target->GetDimensions();
  return m_currentProjection->GetMapRects(size, worldRect, windowRect);
}

void Renderer::CreateClock(RefCounterPtr<RendererClock>& clock) {
  clock = new RendererClock;
  // The list holds its own reference, so the clock goes on ticking after the caller drops it,
  // until ReleaseClock.
  m_clocks.push_back(clock);
}

void Renderer::ReleaseClock(RendererClock* clock) {
  if (!clock)
    return;
  for (auto it = m_clocks.begin(); it != m_clocks.end(); ++it) {
    if (it->Get() == clock) {
      m_clocks.erase(it);
      return;
    }
  }
}

const ObjectZPosition& Renderer::NextScreenZPosition() {
  // Object numbers restart with each screen: screen 2, object 7 is followed by screen 3, object 0.
  ++m_zPosition.screen;
  m_zPosition.object = 0;
  return m_zPosition;
}

RectT<float> Renderer::ShiftRectangle(const RectT<float>& r, const PointT<float>& s) const {
  // The shift is a share of the rectangle's own size, taken left and up: (0.5, 0.5) moves a 100 by
  // 40 rectangle by (-50, -20), centring it on its former top-left corner.
  const float dx = -s.x * r.GetWidth();
  const float dy = -s.y * r.GetHeight();
  return RectT<float>(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

void* Renderer::GetData(const std::wstring& key) const {
  auto it = m_data.find(key);
  return it == m_data.end() ? nullptr : it->second;
}

void Renderer::SetData(const std::wstring& key, void* data) {
  m_data[key] = data;
}

void Renderer::OnTextureCreate(Texture& texture) {
  TextureSizeInfo info;
  texture.GetTextureSizeInMemory(info);
  m_takenTextureMemory += static_cast<int>(info.totalBytes);
  if (m_takenTextureMemory > m_peakTextureMemory)
    m_peakTextureMemory = m_takenTextureMemory;
  DebugLogStream& log = LogStream(e_LogRecord_Info);
  log << L"Texture created " << texture.GetTextureName() << L": " << info.totalBytes << L" bytes, "
      << L"pixel size: " << info.texelSize << L"(" << info.pixelSize << L") [";
  for (std::size_t i = 0; i < info.pieceSizes.size(); ++i) {
    if (i > 0)
      log << L",";
    log << L"(" << info.pieceSizes[i].x << L"x" << info.pieceSizes[i].y << L")";
  }
  log << L"]";
}

void Renderer::OnTextureDestroy(Texture& texture) {
  TextureSizeInfo info;
  // The size is asked for again, not remembered, so it must equal what OnTextureCreate added or
  // the running total drifts.
  texture.GetTextureSizeInMemory(info);
  m_takenTextureMemory -= static_cast<int>(info.totalBytes);
}

void Renderer::AfterDisplay(bool displayed) {
  if (!displayed)
    return;
  const float dt = m_balancer->FixFrameTime();
  // A clock released by a tick handler must not vanish mid-loop: the loop
  // holds them in a list kept from frame to frame (taken out while in use,
  // so a nested call makes its own).
  std::vector<RefCounterPtr<RendererClock>> clocks;
  clocks.swap(m_tickingClocks);
  clocks.assign(m_clocks.begin(), m_clocks.end());
  for (const auto& clock : clocks)
    clock->SetFrameTime(dt);
  // Emptied before it is handed back, so that the kept list holds no references to released clocks
  // between frames.
  clocks.clear();
  m_tickingClocks.swap(clocks);
  ++m_zPosition.frame;
  m_zPosition.screen = 0;
  m_zPosition.object = 0;
}

void Renderer::OnWorldProjectionChanged(const WorldProjection& /*projection*/, unsigned int flags) {
  Signal(&RendererEventSink::OnBeforeProjectionChange, *this, flags);
}

void Renderer::OnWindowChangeModeRequest(Window& /*window*/, const VideoModeEvent& /*event*/) {}

void Renderer::OnWindowModeChanged(Window& window, int /*code*/) {
  // Only the default projection follows the window's size; one set by a caller is left as it is.
  m_defaultProjection->GetWorldView().SetWorldRect(WindowWorldRect(window));
}

} // namespace tsr
