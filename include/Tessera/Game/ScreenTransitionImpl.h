#pragma once

#include <Tessera/Game/ScreenTransition.h>

namespace tsr {

// A timed transition: its progress runs linearly from 0 to 1 when opening
// and from 1 to 0 when closing. With a duration of 0 or less it is over at
// once and draws its screen as the effect ends.
class ScreenTransitionImpl : public ScreenTransition {
public:
  ScreenTransitionImpl(Screen& screen, bool open, float duration);

  bool IsTransitionOver() const override;
  void CalcScene() override;

  float GetProgress() const { return m_progress; }
  float GetDuration() const { return m_duration; }

protected:
  // The progress to draw with: the final one when there is no duration.
  float GetDrawProgress() const;

private:
  int m_direction;
  float m_duration;
  float m_progress;
};

} // namespace tsr
