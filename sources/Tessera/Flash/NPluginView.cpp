/*
 * Runs a windowless plug-in instance inside the game's picture. A new rectangle waits in
 * m_pendingRect until Display() adopts it; Render() has the plug-in paint into m_pixels and hands
 * the result to the sprite. UpdateSetWindow() keeps the plug-in informed of size and bitmap, and
 * must come before the paint event, which refers to the bitmap it has just recorded.
 */
#include "Flash/NPluginView.h"

#include "Flash/NPluginInstance.h"

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Window/Window.h>

#include <chrono>
#include <cstring>

namespace tsr::impl {

namespace {

bool operator==(const NPRect& a, const NPRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool SameWindow(const NPWindow& a, const NPWindow& b) {
  return a.window == b.window && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.clipRect == b.clipRect && a.type == b.type;
}

bool SameBitmap(const NPBitmap& a, const NPBitmap& b) {
  return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.stride == b.stride;
}

// Comes from the steady clock, so it does not jump with the system time; cut to 32 bits, it wraps
// after about 49.7 days.
uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// The rectangle starts as pending, so nothing is painted until the first Display() has made it
// current.
NPluginView::NPluginView(Renderer& renderer, const RectT<int>& rect, NPluginInstance& instance)
    : m_window(&renderer.GetWindow()), m_instance(instance), m_pendingRect(rect), m_sprite(renderer) {
  m_instance.SetEventHandler(this);
}

// The instance must not go on reporting to a view that is gone, and must itself still be alive
// here.
NPluginView::~NPluginView() {
  m_instance.SetEventHandler(nullptr);
}

// With force, even an unchanged rectangle becomes pending, which makes Display() announce the
// window again.
void NPluginView::SetViewPos(const RectT<int>& rect, bool force) {
  if (!force && rect == m_currentRect)
    return;
  m_pendingRect = rect;
}

void NPluginView::Render(bool draw, const RectT<float>& worldRect) {
  if (!draw)
    return;
  // Asks for a repaint on every drawn frame, whether or not the plug-in reported a change.
  m_invalidated = true;
  OnDrawEvent();
  m_sprite.Draw(worldRect);
}

void NPluginView::Display(bool visible) {
  // A default rectangle means that no change is waiting.
  if (m_pendingRect != RectT<int>()) {
    m_currentRect = m_pendingRect;
    m_pendingRect = RectT<int>();
    m_pendingBitmap = NPBitmap{}; // the next draw brings one of the new size
    m_invalidated = true;
    UpdateSetWindow();
  }
  OnNullEvent();
  m_shown = visible;
}

void NPluginView::OnInvalidateRect(const NPRect&) {
  // The whole picture is uploaded again; the part does not matter.
  m_invalidated = true;
}

void NPluginView::SendEvent(uint16_t what, uintptr_t message) {
  NPEvent event{};
  event.what = what;
  event.message = message;
  event.when = TickCount();
  if (m_instance.GetPluginFunctions().event)
    m_instance.GetPluginFunctions().event(m_instance.GetNPP(), &event);
}

void NPluginView::OnNullEvent() {
  SendEvent(NPEventNull, 0);
}

void NPluginView::OnDrawEvent() {
  const int width = m_currentRect.GetWidth();
  const int height = m_currentRect.GetHeight();
  if (!m_invalidated || m_instance.GetDrawingModel() != NPDrawingModelBitmap || width <= 0 || height <= 0)
    return;
  // Four bytes a pixel: 200 by 100 needs 80000 bytes in rows of 800. The cast comes first so that
  // the product is not computed as int.
  const std::size_t size = static_cast<std::size_t>(width) * height * 4;
  if (m_pixels.size() != size)
    m_pixels.assign(size, 0);
  m_pendingBitmap = NPBitmap{m_pixels.data(), width, height, width * 4};
  UpdateSetWindow();
  // The event carries the address of m_lastBitmap, which by now equals the pending bitmap and so
  // describes m_pixels.
  SendEvent(NPEventUpdate, reinterpret_cast<uintptr_t>(&m_lastBitmap));
  m_sprite.Update(m_pixels.data(), width, height, width * 4);
  m_invalidated = false;
}

void NPluginView::UpdateSetWindow() {
  NPWindow window{};
  window.window = &m_lastBitmap;
  window.width = static_cast<uint32_t>(m_currentRect.GetWidth());
  window.height = static_cast<uint32_t>(m_currentRect.GetHeight());
  // The order is top, left, bottom, right: a view 200 wide and 100 high gives 0, 0, 100, 200.
  window.clipRect = NPRect{0, 0, static_cast<uint16_t>(window.height), static_cast<uint16_t>(window.width)};
  window.type = NPWindowTypeWindow;
  // Both compares are needed: the window always points to the same member, so a new pixel buffer
  // shows up only in the bitmap.
  if (SameWindow(window, m_lastWindow) && SameBitmap(m_pendingBitmap, m_lastBitmap))
    return;
  m_lastWindow = window;
  // Recorded before the call, because the plug-in reaches the bitmap through the window's pointer.
  m_lastBitmap = m_pendingBitmap;
  if (m_instance.GetPluginFunctions().setwindow)
    m_instance.GetPluginFunctions().setwindow(m_instance.GetNPP(), &m_lastWindow);
}

} // namespace tsr::impl
