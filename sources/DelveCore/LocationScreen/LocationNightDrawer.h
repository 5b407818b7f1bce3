#pragma once

#include <DelveCore/Location/RenderZOrder.h>

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
class FragmentShader;
class TImage;
class TScreen;
class WorldProjection;
} // namespace tsr

namespace DelveCore {

class LocLevelProjections;

// Night: the location is black but for the box lit by the flashlight, which
// follows the pointer, the last touch or a position the program sets.
class LocationNightDrawer {
public:
  // Takes the images "FlashlightCircle" and "FlashlightWhite" from the
  // screen's objects; throws when one is missing.
  LocationNightDrawer(tsr::TScreen& screen, LocLevelProjections& levels);
  ~LocationNightDrawer();
  LocationNightDrawer(const LocationNightDrawer&) = delete;
  LocationNightDrawer& operator=(const LocationNightDrawer&) = delete;

  void SetNight(bool night) { m_night = night; }
  bool IsNight() const { return m_night; }
  void SetFlashlightOn(bool on) { m_flashlightOn = on; }
  bool IsFlashlightOn() const { return m_flashlightOn; }

  // Window pixels.
  void SetFlashlightPosition(const tsr::PointT<float>& position) { m_capturedPosition = position; }
  void SetTouchFlashlightPosition(const tsr::PointT<int>& position) { m_touchPosition = position; }
  tsr::PointT<float> GetFlashlightPosition() const { return GetFlashlightPositionImpl(false); }
  // The captured position, else the last touch, else the pointer.
  tsr::PointT<float> GetFlashlightPositionImpl(bool rounded) const;
  // Capturing takes the pointer's position; releasing moves the pointer to
  // the captured position.
  void CaptureFlashlight(bool capture);
  bool IsFlashlightCaptured() const { return m_captured; }

  // The projection a level draws a pass with: the lit box at night with the flashlight.
  tsr::WorldProjection& GetProjection(int level, e_RenderZOrder pass) const;

  // Before the location is drawn; false when its passes 0 to 3 stay undrawn.
  bool PreRender();
  void CalcScene();
  // At the end of the location-top pass: the flashlight's images.
  void PostRender();

private:
  bool IsLit() const { return m_night && m_flashlightOn; }

  tsr::TScreen& m_screen;
  LocLevelProjections& m_levels;
  bool m_night = false;
  bool m_flashlightOn = false;
  bool m_captured = false;
  tsr::PointT<float> m_capturedPosition{0, 0};
  tsr::PointT<int> m_touchPosition{-1, -1};
  std::vector<tsr::RefCounterPtr<tsr::WorldProjection>> m_nightProjections;
  tsr::RefCounterPtr<tsr::FragmentShader> m_shader;
  tsr::RefCounterPtr<tsr::TImage> m_circle;
  tsr::RefCounterPtr<tsr::TImage> m_white;
  tsr::Color m_multColor = tsr::Color::White();
  tsr::Color m_addColor = tsr::Color::Black();
};

} // namespace DelveCore
