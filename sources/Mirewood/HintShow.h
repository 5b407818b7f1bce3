#pragma once

#include <Mirewood/HintShowListener.h>

#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/Window.h>

#include <string>
#include <vector>

namespace tsr {
class TPackedImage;
class TPanel;
class TParticleEmitter;
class TSonoSound;
class TSpriteAni;
} // namespace tsr

namespace DelveCore {
class HOCollector;
class LocGraphic;
class LocObject;
class LocationScreen;
class PositionBinding;
} // namespace DelveCore

namespace Mirewood {

class PositionBindingHintGlass;

// The answer to a hint in a hidden-object task: the brush lifts out of the
// tank, flies to each object of the hint (scrolling it into view), paints it
// in the highlight colour with its animation, emitters and sound, and flies
// home again, where the listener is told that the show is over.
class HintShow : public tsr::WindowEventSink, public DelveCore::LocationEventSink {
public:
  using Objects = std::vector<tsr::RefCounterPtr<DelveCore::LocObject>>;

  struct HilightedImage {
    tsr::RefCounterPtr<DelveCore::LocGraphic> image;
    tsr::Color color;
    tsr::e_EnvColorMode mode;
  };

  // Takes "HintBrush", "HintBrushAni", "Emitter1" to "Emitter3" and the
  // optional "HintActionSound" from the panel; throws for a missing one.
  explicit HintShow(tsr::TPanel& panel);
  ~HintShow();
  HintShow(const HintShow&) = delete;
  HintShow& operator=(const HintShow&) = delete;

  // Without objects for the search help the listener is told at once.
  void ShowHint(DelveCore::LocationScreen& screen, DelveCore::HOCollector& task);
  // Visits the objects in the given order, without a task.
  void CheatShowObjects(DelveCore::LocationScreen& screen, const Objects& objects);
  // Ends the current object at once and sends the brush home.
  void StopHintShow();
  void CalcScene();
  bool IsShowingHint() const { return m_showing; }
  // Every object was found or gone when its turn came (or there was none).
  bool HasMissingObjects() const { return m_skipped == static_cast<int>(m_objects.size()); }
  void CheatHideObjects() { CancelHilight(); }
  void SetListener(HintShowListener* listener) { m_listener = listener; }

  void OnEndLocationLoop(DelveCore::Location& location) override;
  void OnWindowModeChanged(tsr::Window& window, int change) override;

  // Single objects first, then each drag-and-drop family by name, its drag
  // objects by position before its drop target.
  static void SortHintObjects(Objects& objects);
  // Multi-position objects by the left, then the top edge of their position;
  // any other object before them.
  static bool Less(const DelveCore::LocObject& a, const DelveCore::LocObject& b);

  const Objects& GetHintObjects() const { return m_objects; }
  int GetCurrentIndex() const { return m_index; }
  int GetSkippedCount() const { return m_skipped; }
  bool IsTravelling() const { return m_travelling; }
  bool IsPainting() const { return m_painting; }
  const std::vector<HilightedImage>& GetHilightedImages() const { return m_hilighted; }
  const DelveCore::PositionBinding* GetDestination() const;
  const DelveCore::PositionBinding& GetHomeBinding() const;
  const DelveCore::PositionBinding& GetAboveHomeBinding() const;
  tsr::TPackedImage& GetBrush() const { return *m_brush; }
  tsr::TSpriteAni& GetBrushAnimation() const { return *m_brushAni; }
  tsr::TParticleEmitter& GetEmitter(int index) const { return *m_emitters[index]; }
  float GetSearchObjectHintTime() const { return m_searchHintTime; }
  float GetDragObjectHintTime() const { return m_dragHintTime; }
  const std::wstring& GetCurrentFamily() const { return m_family; }

private:
  void Start(DelveCore::LocationScreen& screen);
  void ShowNextHint();
  void SendBrush(DelveCore::PositionBinding* destination, bool userScrolling);
  void Travel(float dt);
  void AdjustBrushPos(bool clamp);
  // The destination in world coordinates, kept inside the screen unless it is at home.
  tsr::PointT<float> GetTarget(bool clamp) const;
  bool IsAtHome() const;
  tsr::PointT<float> GetBrushBottomCentre() const;
  bool FindNewDestination();
  void AnimateClean(float dt);
  // The painted object's image back in the scene, unless it is found or gone.
  void EndPaintingImage();
  void SetEmitting(bool emitting);
  bool IsFoundOrMissing() const;
  void HilightObject(DelveCore::LocObject& object);
  void CancelHilight();
  void EnableUserScrolling(bool enable) const;
  void Unsubscribe();
  tsr::RectT<float> GetScreenRect() const;

  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> m_screen;
  tsr::RefCounterPtr<DelveCore::HOCollector> m_task;
  tsr::RefCounterPtr<tsr::TPackedImage> m_brush;
  tsr::RefCounterPtr<tsr::TSpriteAni> m_brushAni;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_emitters[3];
  tsr::RefCounterPtr<tsr::TSonoSound> m_actionSound;
  Objects m_objects;
  int m_index = -1;
  int m_skipped = 0;
  std::wstring m_family;
  std::vector<HilightedImage> m_hilighted;
  HintShowListener* m_listener = nullptr;
  float m_parallaxScrollSpeed;
  float m_brushSpeed;
  float m_searchHintTime;
  float m_dragHintTime;
  tsr::Color m_hilightColor;
  float m_scrollPreventTime;
  tsr::RefCounterPtr<PositionBindingHintGlass> m_home;
  tsr::RefCounterPtr<PositionBindingHintGlass> m_aboveHome;
  float m_hintTimer = 0;
  float m_scrollPrevent = 0;
  bool m_showing = false;
  bool m_travelling = false;
  bool m_painting = false;
  tsr::RefCounterPtr<DelveCore::PositionBinding> m_destination;
  // What the show listens to while it runs.
  tsr::RefCounterPtr<tsr::Window> m_window;
  tsr::RefCounterPtr<DelveCore::Location> m_location;
};

} // namespace Mirewood
