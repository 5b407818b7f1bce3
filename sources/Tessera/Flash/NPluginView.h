#pragma once

#include "Flash/NPApi.h"
#include "Flash/NPluginInstanceEventHandler.h"
#include "Flash/NPluginViewSprite.h"

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace tsr {
class Renderer;
class Window;
namespace impl {

class NPluginInstance;

// Gives a plug-in instance its place in the game window: a bitmap it paints
// into (drawn as a texture at the player's rectangle) and a null event every
// frame so that its movie keeps running.
class NPluginView : public NPluginInstanceEventHandler {
public:
  NPluginView(Renderer& renderer, const RectT<int>& rect, NPluginInstance& instance);
  virtual ~NPluginView();
  NPluginView(const NPluginView&) = delete;
  NPluginView& operator=(const NPluginView&) = delete;

  // Window pixels; takes effect at the next display.
  void SetViewPos(const RectT<int>& rect, bool force);
  // When drawing, lets the plug-in repaint and draws its picture at the
  // world rectangle.
  void Render(bool draw, const RectT<float>& worldRect);
  // Once per frame, visible when rendered in this frame.
  void Display(bool visible);
  void OnInvalidateRect(const NPRect& rect) override;
  // Frees what the view drew with; used once it will not be rendered again.
  void ReleaseGraphics() { m_sprite.Release(); }

  bool IsShown() const { return m_shown; }
  const RectT<int>& GetCurrentRect() const { return m_currentRect; }

private:
  void OnNullEvent();
  void OnDrawEvent();
  void UpdateSetWindow();
  void SendEvent(uint16_t what, uintptr_t message);

  RefCounterPtr<Window> m_window;
  NPluginInstance& m_instance;
  RectT<int> m_currentRect;
  RectT<int> m_pendingRect;
  NPWindow m_lastWindow{};
  NPBitmap m_lastBitmap{};
  NPBitmap m_pendingBitmap{};
  bool m_shown = false;
  bool m_invalidated = false;
  std::vector<uint8_t> m_pixels;
  NPluginViewSprite m_sprite;
};

} // namespace impl
} // namespace tsr
