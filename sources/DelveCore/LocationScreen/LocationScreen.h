#pragma once

#include <DelveCore/Location/LocEffectList.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationEventSink.h>
#include <DelveCore/Location/LocationInfoScreen.h>
#include <DelveCore/Location/RenderZOrder.h>
#include <DelveCore/LocationScreen/LocationExtraScreen.h>
#include <DelveCore/LocationScreen/LocationScreenEventSink.h>
#include <DelveCore/LocationScreen/LocationScreenGameState.h>
#include <DelveCore/LocationScreen/LocationScreenPlugin.h>
#include <DelveCore/LocationScreen/LocationScrollParameters.h>
#include <DelveCore/LocationScreen/LocationShadeDrawer.h>
#include <DelveCore/LocationScreen/LocationTooltip.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/SnapShotObject.h>
#include <Tessera/Window/AccelerometerInput.h>

#include <DelveCore/LocationScreen/LocationScreenShade.h>

#include <memory>
#include <string>
#include <vector>

namespace DelveCore {

class ClickOvercastProcessor;
class LocationNightDrawer;
class LocationScreenDragSentry;

enum e_LocationScreenStyle {
  // The screen draws its interface-top pass itself.
  e_LocationScreenStyle_DrawUITop = 1,
};

// The screen that shows one location over its parallax levels and lets the
// player click, drag and scroll it.
class LocationScreen : public LocationInfoScreen,
                       public tsr::SnapShotObject,
                       public LocationEventSink,
                       public tsr::AccelerometerInputEventSink {
public:
  // Builds the screen from "project/Screens/Location" and binds the location's rendering to it.
  static void Create(tsr::GameContext& context, LocationScreenGameState* gameState, Location& location,
                     tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<LocationScreen>& out);

  // Throws for a location with neither 1 nor 3 parallax folders, and for a
  // template without "Effects".
  LocationScreen(tsr::GameContext& context, LocationScreenGameState* gameState, Location& location);
  ~LocationScreen() override;

  void InitAfterLocationBinded();
  Location& GetLocation() const { return *m_location; }
  bool IsWithParallax() const { return m_location->IsWithParallax(); }

  // Plug-ins are called in the order added.
  void AddPlugin(LocationScreenPlugin& plugin);
  void RemovePlugin(LocationScreenPlugin& plugin);

  // The location as objects and effects see it.
  void GetExtraObjects(e_ExtraObjectSet set, tsr::RefCounterPtr<tsr::TObjectList>& objects) const override;
  LocEffectList& Effects() override { return *m_effects; }
  void StartVanishEffect(LocObject& object, tsr::RefCounterPtr<LocEffect>& effect) override;
  void StartAdviceEffect(LocObject& object, e_AdviceType type,
                         tsr::RefCounterPtr<LocStoppableEffect>& effect) override;
  void StartRemoveCoverEffect(LocBackground& cover, tsr::RefCounterPtr<LocEffect>& effect) override;
  void EnableClickOvercast(bool enable) override;
  bool IsClickOvercastEnabled() const override;
  ClickOvercastProcessor& GetClickOvercast() { return *m_clickOvercast; }

  // View control.
  bool SetViewCenterByObject(LocObject& object, e_ViewChangeSpeed speed, float customSpeed = 0.0f);
  void SetZoomByObject(float zoom, LocObject& object, e_ViewChangeSpeed speed, float customSpeed = 0.0f);
  // True when nothing had to move (and the scroll end is signalled at once).
  bool EnsureVisible(LocObject& object, e_ViewChangeSpeed speed, float customSpeed = 0.0f);
  void ScrollToCenter();

  void SetShade(e_LocationScreenShade shade, const tsr::Color& color, float duration);
  void SetShadeAlphaDelta(e_LocationScreenShade shade, float delta, float duration);
  LocationShadeDrawer& GetShade(e_LocationScreenShade shade) { return m_shades[shade]; }

  // Extra screens drawn inside the location; a new one replaces one of the same name.
  void AddExtraScreen(const std::wstring& name, tsr::Screen& screen, const std::wstring& layerName);
  void RemoveExtraScreen(const std::wstring& name);
  tsr::Screen* GetExtraScreen(const std::wstring& name) const;

  void SetStyle(unsigned style, bool on);
  bool CheckStyle(unsigned style) const { return (m_style & style) == style; }
  void RenderUITop();
  // Drops what binds the screen to its location; deferred: when a closing transition is over.
  void Dispose(bool deferred);
  void UpdateCursor();

  // Input and scrolling.
  void EnableUserParallaxScrolling(bool enable);
  bool IsUserParallaxScrollingEnabled() const { return m_userScrolling; }
  void CancelParallaxDrag();
  bool KineticScroll(float dt);
  bool Scroll(float dt, float& direction, bool& changeCursor);
  bool IsParallaxDragActive() const { return m_parallaxDrag; }
  bool IsKineticRunning() const { return m_kineticRunning; }
  const LocationScrollParameters& GetScrollParameters() const { return m_parameters; }
  const std::wstring& GetCursorName() const { return m_cursorName; }
  LocationTooltip& GetTooltip() { return *m_tooltip; }
  bool IsDragSentryActive() const { return m_dragSentryActive; }
  LocationScreenDragSentry* GetDragSentry() const { return m_dragSentry.get(); }
  // The sentry's drag has ended; it is deleted later, outside its own handlers.
  void OnDragSentryOver(LocationScreenDragSentry& sentry);

  tsr::EventSourceT<LocationScreenEventSink>& ScreenEvents() { return m_screenEvents; }

  // Search help: a highlight pulse on each object's picture.
  void HilightObjects(const std::vector<LocObject*>& objects);
  // The night drawer of the screen's modes; null without them.
  LocationNightDrawer* GetNightDrawer() const;

  // The screen.
  void SetActive(bool active) override;
  const tsr::WorldProjection& GetWorldProjection() const override {
    return ParallaxScreen::GetWorldProjection();
  }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;
  void OnTransitionOver(tsr::ScreenTransition& transition) override;
  void OnSmoothScrollBegin() override;
  void OnSmoothScrollOver() override;
  void OnSmoothZoomOver() override;
  void RenderSnapShot() override;

  // The location.
  void OnBeginLocationLoop(Location& location) override;
  void OnEndLocationLoop(Location& location) override;
  void OnLocationMode(Location& location, const std::pair<std::wstring, bool>& mode) override;
  void OnDragObjectDropped(Location& location, const std::pair<LocDrag*, LocDrop*>& drop) override;
  void OnAccelerate(tsr::AccelerometerInput& input, const tsr::AccelerationData& data) override;

protected:
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnMouseLeave(tsr::MouseInput& input) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesMoved(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  static tsr::TScreenSettings ScreenSettings();
  void ApplyMode(const std::wstring& mode, bool on, bool recreate);
  void RenderLocation(e_RenderZOrder pass);
  void RenderRootLayer(e_RenderZOrder pass);
  // The level's projection in the pass; up to the location-top pass a plugin may give its own.
  const tsr::WorldProjection* PassProjection(e_RenderZOrder pass, int level);
  void SendAudioEvent(const std::wstring& name, int flags);
  void CalcEnvironmentSound(float dt);
  bool IsPlayBlocked() const { return m_gameState && m_gameState->IsGamePlayBlocked(); }
  float Now() const;

  // Input.
  // A touch no interface object claimed moves the flashlight there.
  void FollowTouchWithFlashlight(const tsr::MouseHitTestInfo& info);
  void OnClick(const tsr::PointT<int>& point, const tsr::ObjectZPosition& zPosition);
  void OnRelease(const tsr::PointT<int>& point, const tsr::ObjectZPosition& zPosition);
  void LocationMouseover(const tsr::PointT<int>& point, const tsr::ObjectZPosition& zPosition);
  void DragScroll(const tsr::PointT<int>& point);
  // True when a press at the point would take a drag object (no drag runs).
  bool IsTakenByPress(const tsr::PointT<int>& point);
  bool CheckScrollArea(const tsr::PointT<int>& point, float& direction, float& speed,
                       bool& changeCursor) const;
  float FrontCenterX() const;

  tsr::RefCounterPtr<Location> m_location;
  LocationScreenGameState* m_gameState;
  bool m_disposeDeferred = false;
  tsr::RefCounterPtr<LocEffectList> m_effects;
  tsr::RefCounterPtr<tsr::TObjectList> m_extraObjects;
  using Plugins = std::vector<tsr::RefCounterPtr<LocationScreenPlugin>>;
  // Replaced, never changed in place: a loop over the plugins holds the list
  // it started with, without copying it every frame.
  std::shared_ptr<const Plugins> m_plugins = std::make_shared<const Plugins>();
  std::vector<tsr::RefCounterPtr<LocationExtraScreen>> m_extraScreens;
  tsr::EventSourceT<LocationScreenEventSink> m_screenEvents;
  LocationShadeDrawer m_shades[2];
  int m_shadeBaseAlpha[2] = {0, 0};
  int m_shadeAlphaDelta[2] = {0, 0};
  std::wstring m_cursorName;
  std::unique_ptr<LocationTooltip> m_tooltip;
  float m_environmentDelay = 0.5f;
  float m_environmentCountdown = 0.5f;
  unsigned m_style = 0;
  std::unique_ptr<ClickOvercastProcessor> m_clickOvercast;
  bool m_listening = false;

  LocationScrollParameters m_parameters;
  tsr::PointT<int> m_dragStart{-1, -1};
  float m_dragStartCenter = 0.0f;
  bool m_parallaxDrag = false;
  bool m_userScrolling = true;
  bool m_kineticRunning = false;
  bool m_suppressClickUp = false;
  // Whether the last press reached the location: only then is a release a click.
  bool m_pressTaken = false;
  tsr::PointT<int> m_sampleA, m_sampleB;
  float m_timeA = 0.0f, m_timeB = 0.0f;
  float m_kineticVelocity = 0.0f;
  float m_accelerometerSpeed = 0.0f;
  bool m_dragSentryActive = false;
  std::unique_ptr<LocationScreenDragSentry> m_dragSentry;
  std::unique_ptr<LocationScreenDragSentry> m_endedDragSentry;
};

} // namespace DelveCore
