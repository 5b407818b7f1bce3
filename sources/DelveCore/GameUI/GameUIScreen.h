#pragma once

#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/GameUI/Story.h>

#include <Tessera/Game/Screen.h>

namespace DelveCore {

class HOCollector;
class LocationInfoScreen;
class ScoreCalculator;

// The in-game interface around a location; the title layer supplies it.
class GameUIScreen : public tsr::Screen {
public:
  explicit GameUIScreen(tsr::GameContext& context) : tsr::Screen(context) {}

  // Binds the panel of the task's kind to the collector; null clears it.
  virtual void SetHOTask(HOCollector* collector) = 0;
  virtual void SetLocationScreen(LocationInfoScreen* screen) = 0;
  virtual void SetScoreCalculator(ScoreCalculator* calculator) = 0;
  virtual Remark& GetRemark() = 0;
  virtual Story& GetStory() = 0;
  virtual void Dispose() = 0;
};

} // namespace DelveCore
