#pragma once
// What the location screen tests share.
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Window/MouseInput.h>

#include <functional>

namespace locscreentest {

// Ends the location's loop when it runs and disposes of its screen; releases both.
inline void CloseLocationScreen(tsr::RefCounterPtr<DelveCore::Location>& location,
                                tsr::ScreenRefCounterPtr<DelveCore::LocationScreen>& screen) {
  if (screen) {
    if (location && location->IsInLoop())
      location->EndLocationLoop();
    screen->Dispose(false);
  }
  screen = nullptr;
  location = nullptr;
}

// Frames of the screen as the frame loop runs them: drawn on black, then
// betweenDrawAndCalc (when given), calculated and displayed.
inline void DrawFrames(tsr::Renderer& renderer, DelveCore::LocationScreen& screen, int count,
                       const std::function<void()>& betweenDrawAndCalc = nullptr) {
  for (int i = 0; i < count; ++i) {
    renderer.Begin2DScene();
    renderer.ClearScene(tsr::Color::Black());
    screen.RenderScene();
    renderer.End2DScene();
    if (betweenDrawAndCalc)
      betweenDrawAndCalc();
    screen.CalcScene();
    renderer.Display();
  }
}

// Claims the point for an object of another screen while set (added as a
// sink of the window's mouse input).
class InterfaceClaim : public tsr::MouseInputEventSink {
public:
  void OnMouseHitTest(tsr::MouseInput&, tsr::MouseHitTestInfo* info) override {
    if (claim)
      info->SetHitTest(tsr::ObjectZPosition(3, 9, 1), L"button", L"TButton");
  }
  bool claim = false;
};

} // namespace locscreentest
