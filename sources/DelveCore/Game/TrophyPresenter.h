#pragma once

#include <DelveCore/Game/CalendarClock.h>
#include <DelveCore/Level/HOCollectorEventSink.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <ctime>
#include <vector>

namespace DelveCore {

class GameScreen;
class GameState;
class HOCollector;

// Awards the trophies earned by how the player plays: a task without a hint,
// a fast task, finds in quick succession, play during a time of day.
class TrophyPresenter final : public HOCollectorEventSink, public LocationEventSink {
public:
  explicit TrophyPresenter(GameScreen& screen, const CalendarClock& clock = CalendarClock::System());
  ~TrophyPresenter();
  TrophyPresenter(const TrophyPresenter&) = delete;
  TrophyPresenter& operator=(const TrophyPresenter&) = delete;

  // Play counts from now on the clock, which outlives the presenter.
  void SetClock(const CalendarClock& clock);
  // The running task's collector, or null.
  void SetHOTask(HOCollector* collector);
  // Whole minutes of [startTime, now] that lie in the hour window.
  int TimePlayedInPeriod(int startHour, int endHour, std::time_t startTime, std::time_t now) const;

  void OnSubTaskDone(HOCollector& collector, int subTask) override;
  void OnHOTaskSolved(HOCollector& collector) override;
  void OnLocationClicked(Location& location, bool nothingHit) override;

private:
  static const size_t c_MaxFinds = 10;

  GameScreen& m_screen;
  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<HOCollector> m_collector;
  std::vector<double> m_findTimes;
  const CalendarClock* m_clock;
  std::time_t m_startTime;
};

} // namespace DelveCore
