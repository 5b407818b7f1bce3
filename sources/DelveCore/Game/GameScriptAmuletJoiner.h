#pragma once

#include <DelveCore/Game/GameScriptCustomAction.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Graphics/Point.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <vector>

namespace DelveCore {

class LocObject;

// "JoinAmulet": the player drags the two amulet halves of the location
// ("halfofamuletleft" and "halfofamuletright") towards each other; both
// move, from both sides, along the line between them and never back. Done
// when they are closer than c_JoinDistance; done at once without a location
// screen or without exactly two halves.
class CustomActionAmuletJoiner : public CustomAction,
                                 public tsr::MouseInputEventSink,
                                 public tsr::TouchInputEventSink {
public:
  static constexpr float c_JoinDistance = 15.0f;

  explicit CustomActionAmuletJoiner(GameRunner& runner);
  ~CustomActionAmuletJoiner() override;

  void Cancel() override;
  bool IsFinished() const override { return m_screen.IsNull(); }

  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnMouseEnter(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnMouseLeave(tsr::MouseInput& input) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesMoved(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesCancelled(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  void OnClick(const tsr::PointT<int>& point);
  void OnMove(const tsr::PointT<int>& point);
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
