#pragma once

#include <DelveCore/Game/GameScriptCustomAction.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/PointerDragInput.h>

#include <Tessera/Graphics/Point.h>

#include <vector>

namespace DelveCore {

class LocObject;

// "JoinAmulet": the player drags the two amulet halves of the location
// ("halfofamuletleft" and "halfofamuletright") towards each other; both
// move, from both sides, along the line between them and never back. Done
// when they are closer than c_JoinDistance; done at once without a location
// screen or without exactly two halves.
class CustomActionAmuletJoiner : public CustomAction, public PointerDragInput {
public:
  static constexpr float c_JoinDistance = 15.0f;

  explicit CustomActionAmuletJoiner(GameRunner& runner);
  ~CustomActionAmuletJoiner() override;

  void Cancel() override;
  bool IsFinished() const override { return m_screen.IsNull(); }

  // Any button let go ends the drag.
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;

private:
  void OnPointerPress(const tsr::MouseHitTestInfo& info) override;
  void OnPointerMove(const tsr::MouseHitTestInfo& info) override;
  void OnPointerRelease(const tsr::MouseHitTestInfo& info) override;
  void OnPointerCancel(e_CancelCause cause) override;
  void StopDrag();
  // Finishes the action when the halves are close enough.
  bool JoinIfClose();
  tsr::PointT<float> ToWorld(const tsr::PointT<int>& point) const;
  void SendSound(const char* event, int kind) const;

  GameRunner& m_runner;
  // Held, so that the listener can always be taken off again; null once finished.
  tsr::RefCounterPtr<LocationScreen> m_screen;
  std::vector<tsr::RefCounterPtr<LocObject>> m_halves;
  LocObject* m_grabbed = nullptr;
  LocObject* m_other = nullptr;
  tsr::PointT<float> m_grabPoint;
  tsr::PointT<float> m_grabbedStart;
  tsr::PointT<float> m_otherStart;
  tsr::PointT<float> m_offset;
  bool m_moving = false;
};

} // namespace DelveCore
