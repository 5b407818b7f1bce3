#include <DelveCore/Game/TrophyPresenter.h>

#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/TrophyInfo.h>
#include <DelveCore/Game/TrophyList.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Nucleus/SystemInfo.h>

#include <algorithm>

namespace DelveCore {

TrophyPresenter::TrophyPresenter(GameScreen& screen, const CalendarClock& clock)
    : m_screen(screen), m_state(&screen.GetGameState()), m_clock(&clock), m_startTime(clock.Now()) {
  m_state->GetLocationEvents().AddSink(*this);
}

TrophyPresenter::~TrophyPresenter() {
  SetHOTask(nullptr);
  m_state->GetLocationEvents().RemoveSink(*this);
}

void TrophyPresenter::SetClock(const CalendarClock& clock) {
  m_clock = &clock;
  m_startTime = clock.Now();
}

void TrophyPresenter::SetHOTask(HOCollector* collector) {
  if (m_collector)
    m_collector->RemoveSink(*this);
  m_collector = collector;
  if (m_collector)
    m_collector->AddSink(*this);
}

void TrophyPresenter::OnSubTaskDone(HOCollector& /*collector*/, int /*subTask*/) {
  TrophyList* trophies = m_state->GetTrophyList();
  if (m_findTimes.size() == c_MaxFinds)
    m_findTimes.erase(m_findTimes.begin());
  const double now = tsr::SystemInfo::Instance().GetSystemTime();
  m_findTimes.push_back(now);
  if (!trophies)
    return;
  TrophyList::Trophies streaks;
  trophies->GetTrophiesByType<TrophyInfoHOPerSecond>(streaks);
  for (const tsr::RefCounterPtr<TrophyInfo>& info : streaks) {
    const auto& streak = static_cast<const TrophyInfoHOPerSecond&>(*info);
    // A count of 0 or below would look past the newest find: it never matches.
    const int count = streak.GetObjectCount();
    if (count <= 0 || static_cast<size_t>(count) > m_findTimes.size())
      continue;
    const double first = m_findTimes[m_findTimes.size() - static_cast<size_t>(count)];
    if (static_cast<double>(streak.GetPeriod()) >= now - first)
      m_screen.AddTrophy(streak.GetId());
  }
}

void TrophyPresenter::OnHOTaskSolved(HOCollector& collector) {
  TrophyList* trophies = m_state->GetTrophyList();
  if (!trophies)
    return;
  const LevelGameState& level = collector.GetLocation().GameState().LevelState();
  if (!level.IsHintWasUsed())
    m_screen.AddTrophy(TrophyList::GetHONoHintTrophyId());
  TrophyList::Trophies speeds;
  trophies->GetTrophiesByType<TrophyInfoHOSpeed>(speeds);
  for (const tsr::RefCounterPtr<TrophyInfo>& info : speeds) {
    const auto& speed = static_cast<const TrophyInfoHOSpeed&>(*info);
    if (speed.GetTime() >= level.GetSearchTaskTime())
      m_screen.AddTrophy(speed.GetId());
  }
  // The ones won during the search, when none was won now.
  m_screen.ShowPendingTrophies();
}

void TrophyPresenter::OnLocationClicked(Location& /*location*/, bool /*nothingHit*/) {
  TrophyList* trophies = m_state->GetTrophyList();
  if (!trophies)
    return;
  const std::time_t now = m_clock->Now();
  TrophyList::Trophies playTimes;
  trophies->GetTrophiesByType<TrophyInfoPlayTime>(playTimes);
  for (const tsr::RefCounterPtr<TrophyInfo>& info : playTimes) {
    const auto& playTime = static_cast<const TrophyInfoPlayTime&>(*info);
    if (TimePlayedInPeriod(playTime.GetStartHour(), playTime.GetEndHour(), m_startTime, now) >=
        playTime.GetPlayDurationMinutes())
      m_screen.AddTrophy(playTime.GetId());
  }
}

int TrophyPresenter::TimePlayedInPeriod(int startHour, int endHour, std::time_t startTime,
                                        std::time_t now) const {
  std::tm local{};
  if (!m_clock->ToLocal(startTime, local))
    return 0;
  const float end = static_cast<float>(endHour < startHour ? endHour + 24 : endHour);
  const float clock = static_cast<float>(local.tm_hour) + static_cast<float>(local.tm_min) / 60.0f +
                      static_cast<float>(local.tm_sec) / 3600.0f;
  const float from = std::max(static_cast<float>(startHour), clock);
  const float to = std::min(end, clock + static_cast<float>(now - startTime) / 3600.0f);
  if (from > to)
    return 0;
  return static_cast<int>((to - from) * 60.0f);
}

} // namespace DelveCore
