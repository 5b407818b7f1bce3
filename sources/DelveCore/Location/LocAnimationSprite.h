/*
 * Declares the sprite that a timeline drives by fractional frame number and that a mouse can drag.
 * The timeline side sets the frame and reaches the current image through GetGraphic, while the
 * owner calls InitializeRendering, CalcScene, Render and ResetRendering. Both sides meet in the
 * current image and in the placement shared by the frames.
 */
#pragma once

#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/RectPlacement.h>
#include <Tessera/Timeline/TimelineMovableObject.h>
#include <Tessera/Timeline/TimelineSprite.h>

#include <vector>

namespace DelveCore {

class LocAnimation;
class LocWarningList;

// The frames of an animation layer shown as a timeline sprite: frame 0 is the
// last child layer. All frames share one placement.
class LocAnimationSprite : public tsr::TimelineSprite, public tsr::TimelineMovableObject {
public:
  // Throws when the layer has no children or a child has no picture.
  LocAnimationSprite(LocAnimation& animation, LocWarningList* warnings);
  ~LocAnimationSprite() override;
  // A copy would share images whose external placement points into the other sprite.
  LocAnimationSprite(const LocAnimationSprite&) = delete;
  LocAnimationSprite& operator=(const LocAnimationSprite&) = delete;

  std::wstring GetPersistId() const override { return L"LocAnimationSprite"; }
  tsr::TimelineMovableObject* QueryMovable() override { return this; }
  // At least 1, since the constructor throws for a layer without children.
  unsigned GetSpriteFrameCount() const override { return static_cast<unsigned>(m_frames.size()); }
  void SetSpriteFrame(float frame, float direction) override;
  float GetSpriteFrame() const override { return m_spriteFrame; }
  tsr::CapableGraphic* GetGraphic() const override { return m_current.Get(); }
  LocImage& GetCurrentFrame() const { return *m_current; }
  const std::vector<tsr::RefCounterPtr<LocImage>>& GetFrames() const { return m_frames; }

  void EnableMouseMoving(bool enable) override { m_mouseMoving = enable; }
  bool MouseHitTest(tsr::PointT<int> mouse, int& distance, tsr::PointT<float>& position) const override;
  void MouseMove(const tsr::PointT<float>& startPosition, const tsr::PointT<int>& startMouse,
                 const tsr::PointT<int>& mouse) override;

  void InitializeRendering(LocationInfoScreen& screen);
  void ResetRendering();
  void CalcScene();
  void Render();
  void SetMelting(bool melting) { m_melting = melting; }
  bool IsMelting() const { return m_melting; }
  tsr::RectPlacement& FramePlacement() { return m_placement; }

  // Inside the first frame layer's rectangle, right and bottom edges excluded.
  bool HitTestForStart(const tsr::PointT<float>& point) const;
  LocLayer* GetReferenceLayer() const;
  tsr::RectT<float> GetPosition() const;

private:
  LocImage& Frame(long index) const;

  LocAnimation& m_animation;
  // Set by InitializeRendering and cleared by ResetRendering; without it the mouse methods do
  // nothing.
  tsr::ScreenRefCounterPtr<LocationInfoScreen> m_screen;
  std::vector<tsr::RefCounterPtr<LocImage>> m_frames;
  // Kept as given, neither rounded nor wrapped, because melting takes its blend weights from the
  // fraction.
  float m_spriteFrame = 0;
  bool m_mouseMoving = false;
  // One of m_frames, set from the constructor on, so GetCurrentFrame can dereference it without a
  // check.
  tsr::RefCounterPtr<LocImage> m_current;
  bool m_melting = false;
  // The images hold its address, so it must stay in place as long as they use it.
  tsr::RectPlacement m_placement;
};

} // namespace DelveCore
