#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <utility>
#include <vector>

namespace tsr {
class Screen;
class TObject;
class TObjectList;
class TSonoSound;
} // namespace tsr

namespace Mirewood {

class MWGameUIAnimatedObject;

// Slides the interface's marked objects ("LoadAnimation" child node) in from
// outside the screen when a game begins, and runs the parts that animate
// themselves.
class MWGameUIAnimation : public tsr::RefCounter {
public:
  struct AniParameters {
    tsr::PointT<float> start;
    tsr::PointT<float> end;
    tsr::PointT<float> velocity;
    float startTime = 0.0f;
    float endTime = 0.0f;
    tsr::RefCounterPtr<tsr::TSonoSound> sound;
  };

  MWGameUIAnimation(tsr::Screen& screen, const tsr::TObjectList& objects);
  ~MWGameUIAnimation() override;

  // Moves a marked object to its start at once; others are ignored.
  void AddAnimatedObject(tsr::TObject& object);
  // Null is ignored; the part must outlive the animation.
  void AddAnimatedObject(MWGameUIAnimatedObject* part);
  void CalcScene(float seconds);
  // Speeds the rest up and silences slides that have not begun.
  void SetLoadInstant(bool instant) { m_loadInstant = instant; }
  bool IsLoadInstant() const { return m_loadInstant; }
  bool IsAnimationOver() const { return m_objects.empty() && m_parts.empty(); }

  float GetElapsed() const { return m_elapsed; }
  const AniParameters* FindParameters(const tsr::TObject& object) const;

private:
  void Collect(const tsr::TObjectList& objects);

  tsr::Screen& m_screen;
  float m_elapsed = 0.0f;
  std::vector<std::pair<tsr::RefCounterPtr<tsr::TObject>, AniParameters>> m_objects;
  float m_startTime;
  float m_duration;
  float m_speed;
  float m_instantSpeed;
  bool m_loadInstant = false;
  std::vector<MWGameUIAnimatedObject*> m_parts;
};

} // namespace Mirewood
