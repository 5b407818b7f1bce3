/*
 * Moves one playhead along a timeline and drives a list of object animations, each pairing an
 * object with its key frames. Time comes in through Animate or EditorAnimate, while a
 * TimelineSpeed object holds the seconds per frame. Random waits before the start and after the
 * play have their own ranges and current values. The position is saved and loaded apart from the
 * animation itself.
 */
#pragma once

#include <Tessera/Timeline/TimelineObjectAnimation.h>
#include <Tessera/Timeline/TimelineSpeed.h>

namespace tsr {

class SettingsNode;
class TimelineEffect;
class TimelineSprite;
class XmlNode;

// Key-frame animation of timeline objects with speed, random waits and looping.
class TimelineAnimation : public RefCounter {
public:
  using ObjectAnimations = std::vector<RefCounterPtr<TimelineObjectAnimation>>;

  TimelineAnimation();
  ~TimelineAnimation() override = default;

  void SetSprite(TimelineSprite& sprite);
  void SetEffect(TimelineEffect& effect);
  // Returns the index of the first entry whose object is a T or derives from T, or -1 if there is
  // none. The index holds only until the list changes.
  template <class T> int FindObjectAnimation() const {
    for (std::size_t i = 0; i < m_objectAnimations.size(); ++i)
      if (dynamic_cast<T*>(&m_objectAnimations[i]->GetObject()))
        return static_cast<int>(i);
    return -1;
  }
  void GetObjects(std::vector<RefCounterPtr<TimelineObject>>& objects) const;
  // Replaces the caller's list with a copy of the pointers: adding to the copy leaves this
  // animation alone, but editing a key frame through it changes the shared object.
  void GetObjectAnimations(ObjectAnimations& animations) const { animations = m_objectAnimations; }

  float GetFrame() const { return m_frame; }
  void SetFrame(float frame);
  float GetFrameCount() const { return m_frameCount; }
  // Stores the count without moving the playhead: at frame 8, a new count of 5 leaves m_frame at
  // 8.
  void SetFrameCount(float count) { m_frameCount = count; }
  bool GetLoop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }
  void SetWaitBeforeStart(float min, float max);
  void GetWaitBeforeStart(float* min, float* max) const;
  void SetWaitAfterPlay(float min, float max);
  void GetWaitAfterPlay(float* min, float* max) const;
  float GetFrameDisplayScale() const { return m_frameDisplayScale; }
  void SetFrameDisplayScale(float scale);
  void SetEditorMode(bool editorMode) { m_editorMode = editorMode; }
  bool IsEditorMode() const { return m_editorMode; }
  // The timeline's end: a little below the frame count.
  float GetEndFrame() const;

  void Animate(float dt);
  void EditorAnimate(float dt);
  void RestartAnimation();
  void RestartCycle();
  bool IsWaiting() const;
  bool IsAnimationOver() const;
  // Takes both by reference, so a call can change the wait left as well as the time step the
  // caller goes on with.
  static void Wait(float& remaining, float& dt);

  void Save(XmlNode& node) const;
  void Load(const SettingsNode& node);
  // Being const, it can't add the result to m_objectAnimations; the caller has to place it.
  RefCounterPtr<TimelineObjectAnimation> LoadObjectAnimation(TimelineObject& object,
                                                             const SettingsNode& node) const;
  void SavePosition(XmlNode& node) const;
  void LoadPosition(const SettingsNode& node);

private:
  void Advance(float dt);
  void Replace(int index, TimelineObject& object);
  static float Draw(float min, float max);

  float m_frame = 0;
  float m_frameDisplayScale = 0;
  float m_frameCount = 10;
  bool m_loop = false;
  float m_waitBeforeStartMin = 0, m_waitBeforeStartMax = 0, m_waitBeforeStart = 0;
  float m_waitAfterPlayMin = 0, m_waitAfterPlayMax = 0, m_waitAfterPlay = 0;
  RefCounterPtr<TimelineSpeed> m_speed;
  ObjectAnimations m_objectAnimations;
  bool m_editorMode = false;
};

} // namespace tsr
