#pragma once

#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

class GameScreen;
class GameState;

// Chooses the character's remarks on clicks and wrong inventory use, and
// remarks of a class ("Remarks/common/<class>" of the project texts).
class RemarkOracle : public tsr::RefCounter, public LocationEventSink {
public:
  explicit RemarkOracle(GameScreen& screen);
  ~RemarkOracle() override;
  RemarkOracle(const RemarkOracle&) = delete;
  RemarkOracle& operator=(const RemarkOracle&) = delete;

  // An empty id shows nothing.
  void ShowRemark(const std::wstring& id, bool flag, e_RemarkPriority priority);
  // One child of the class, chosen at random; nothing for a missing or empty class.
  void ShowRemarkClass(const std::wstring& className, bool flag, e_RemarkPriority priority);
  // Closes the remark on screen when it is one of the class.
  void CloseRemarkClass(const std::wstring& className);

  void OnObjectClicked(Location& location, LocObject* object) override;
  void OnPassageClicked(Location& location, const std::pair<LocPassage*, tsr::PointT<float>>& click) override;
  void OnInventoryApplyResult(Location& location, const ApplyInventoryEvent& event) override;

private:
  tsr::ScreenRefCounterPtr<GameScreen> m_screen;
  tsr::RefCounterPtr<GameState> m_state;
};

} // namespace DelveCore
