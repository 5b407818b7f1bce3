// Trophies for how the player plays: finds in a row, tasks without hints or
// fast, and play during a time of day.
#include "DelveCore/Game/GameScreenTestSupport.h"

#include <DelveCore/Game/TrophyList.h>
#include <DelveCore/Game/TrophyPresenter.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/HOTask.h>

#include <gtest/gtest.h>

namespace {

using runnertest::Narrow;
using tsr::RefCounterPtr;

// Calendar time read as UTC, so that the hours do not depend on the machine.
class UtcClock : public DelveCore::CalendarClock {
public:
  std::time_t Now() const override { return now; }
  bool ToLocal(std::time_t value, std::tm& local) const override {
    return gmtime_r(&value, &local) != nullptr;
  }
  std::time_t now = 0;
};

// A task of one sub-task that is never done. Find and Solve only send the events, so the test
// alone decides when the presenter hears of a find or a solved task.
class Collector : public DelveCore::HOCollector {
public:
  Collector(DelveCore::Location& location, DelveCore::HOTask& task) : HOCollector(location, nullptr, task) {}
  int GetSubTaskCount() const override { return 1; }
  bool IsSubTaskDone(int) const override { return false; }
  void Find() { Signal(&DelveCore::HOCollectorEventSink::OnSubTaskDone, *this, 0); }
  void Solve() { Signal(&DelveCore::HOCollectorEventSink::OnHOTaskSolved, *this); }
};

// Each streak asks for HOCount finds within HOPeriod seconds: Streak3 wants three within 5 s, and
// Streak1 is met by a single find. Streak0 asks for no finds and is expected in no case. The Night
// window runs over midnight, from 22 to 2 o'clock.
const char* const c_Trophies = "<Trophies>"
                               "<Streak3><HOCount>3</HOCount><HOPeriod>5</HOPeriod></Streak3>"
                               "<Streak1><HOCount>1</HOCount><HOPeriod>0</HOPeriod></Streak1>"
                               "<Streak0><HOCount>0</HOCount><HOPeriod>100</HOPeriod></Streak0>"
                               "<Fast><HOTime>60</HOTime></Fast>"
                               "<Night><PlayStartHour>22</PlayStartHour><PlayEndHour>2</PlayEndHour>"
                               "<PlayDurationMinutes>30</PlayDurationMinutes></Night>"
                               "</Trophies>";

class TrophyPresenterTest : public runnertest::GameScreenFixture {
protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    std::string project = runnertest::c_ProjectXml;
    // The trophies must go inside the root element, so they are put just before the closing tag.
    // This holds only while c_ProjectXml ends exactly with that tag, without a trailing newline.
    project.insert(project.size() - std::string("</project>").size(), c_Trophies);
    Put("GameData/xml/project.xml", project);
    // Cached resources are dropped so that the project file just written is the one read below.
    tsr::ResourceLoader::Instance().ClearCache();
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->SetCurrentLocation(L"garden");
    MakeScreen();
    task = new DelveCore::WordListHOTask;
    collector = new Collector(Find(L"garden"), *task);
  }
  void TearDown() override {
    // The presenter was built on a reference to the screen, so it goes before the base fixture
    // takes the screen down.
    presenter.reset();
    collector = nullptr;
    GameScreenFixture::TearDown();
  }
  void MakePresenter() { presenter = std::make_unique<DelveCore::TrophyPresenter>(*screen, calendar); }
  // Gives the ids in the order the trophy list holds them. The tests compare whole vectors, so
  // that order counts too.
  std::vector<std::string> Collected() const {
    std::vector<std::string> ids;
    for (const std::wstring& id : state->GetTrophyList()->GetCollectedTrophies())
      ids.push_back(Narrow(id));
    return ids;
  }
  DelveCore::LevelGameState& Level() { return Find(L"garden").GameState().LevelState(); }

  UtcClock calendar;
  RefCounterPtr<DelveCore::HOTask> task;
  RefCounterPtr<Collector> collector;
  std::unique_ptr<DelveCore::TrophyPresenter> presenter;
};

using Ids = std::vector<std::string>;

TEST_F(TrophyPresenterTest, FindsInARowWithinThePeriod) {
  // The finds are seconds from the start of the case. Three finds at 0, 3 and 4.5 span 4.5 s and
  // fit the period of 5; with the last at 5.5 they do not. In the long row several later finds
  // meet Streak3 again, yet it is listed once.
  const struct {
    std::vector<double> finds;
    Ids collected;
  } cases[] = {
      {{0.0}, {"Streak1"}},
      {{0.0, 3.0, 4.5}, {"Streak1", "Streak3"}},
      {{0.0, 3.0, 5.5}, {"Streak1"}},
      // Only the last ten finds are remembered.
      {{0.0, 50.0, 50.1, 50.2, 50.3, 50.4, 50.5, 50.6, 50.7, 50.8, 50.9, 51.0}, {"Streak1", "Streak3"}},
  };
  for (const auto& c : cases) {
    MakePresenter();
    presenter->SetHOTask(collector.Get());
    double last = 0.0;
    for (double at : c.finds) {
      // The clock moves by steps, so absolute times become differences: 0, 3, 4.5 advances by 0, 3
      // and 1.5.
      clock->Advance(at - last);
      last = at;
      collector->Find();
    }
    EXPECT_EQ(c.collected, Collected()) << c.finds.size() << " finds, last at " << c.finds.back();
    // Each case needs a game without trophies, so the fixture is rebuilt by hand. The SetUp after
    // the last case is matched by the TearDown that gtest runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(TrophyPresenterTest, SolvedTaskWithoutHintOrFast) {
  // Exactly 60 seconds still counts as fast, 61 does not. SharpEye has no entry in c_Trophies and
  // depends on the hint alone.
  const struct {
    bool hint;
    float seconds;
    Ids collected;
  } cases[] = {
      {false, 60.0f, {"SharpEye", "Fast"}},
      {false, 61.0f, {"SharpEye"}},
      {true, 59.0f, {"Fast"}},
      {true, 61.0f, {}},
  };
  for (const auto& c : cases) {
    MakePresenter();
    presenter->SetHOTask(collector.Get());
    // Hint and time are in the level state before the solved event goes out, since the presenter
    // judges the task on that event.
    Level().SetHintWasUsed(c.hint);
    Level().AddSearchTaskTime(c.seconds);
    collector->Solve();
    EXPECT_EQ(c.collected, Collected()) << c.hint << " " << c.seconds;
    TearDown();
    SetUp();
  }
}

TEST_F(TrophyPresenterTest, ATaskNoLongerSetIsNoLongerHeard) {
  MakePresenter();
  presenter->SetHOTask(collector.Get());
  // Setting no task ends the listening. Otherwise the single find below would already earn
  // Streak1.
  presenter->SetHOTask(nullptr);
  collector->Find();
  collector->Solve();
  EXPECT_TRUE(Collected().empty());
}

TEST_F(TrophyPresenterTest, PlayTimeCountsOnlyInsideTheHourWindow) {
  const std::time_t at2350 = 23 * 3600 + 50 * 60;
  // Set before the presenter is made, as the play time checked at the end runs from 23:50.
  calendar.now = at2350;
  MakePresenter();
  const struct {
    int start, end;
    std::time_t from, to;
    int minutes;
  } cases[] = {
      {22, 2, at2350, at2350 + 35 * 60, 34},   // 23.83 to 24.42, truncated
      {22, 2, at2350, at2350 + 3 * 3600, 130}, // ends at 2 o'clock
      {22, 2, 1 * 3600, 1 * 3600 + 600, 0},    // after midnight the clock lies below 22
      {9, 17, 8 * 3600, 10 * 3600, 60},        // counts from 9
      {9, 17, 18 * 3600, 19 * 3600, 0},
  };
  // The tolerance of one minute leaves room for rounding when hours are turned into whole minutes.
  for (const auto& c : cases)
    EXPECT_NEAR(c.minutes, presenter->TimePlayedInPeriod(c.start, c.end, c.from, c.to), 1)
        << c.start << "-" << c.end << " from " << c.from;

  calendar.now = at2350 + 20 * 60;
  // A click on the location makes the presenter look at the play time. At 00:10 only 20 of the 30
  // minutes are reached; at 00:25 it is 35.
  Find(L"garden").Signal(&DelveCore::LocationEventSink::OnLocationClicked, Find(L"garden"), true);
  EXPECT_TRUE(Collected().empty());
  calendar.now = at2350 + 35 * 60;
  Find(L"garden").Signal(&DelveCore::LocationEventSink::OnLocationClicked, Find(L"garden"), true);
  EXPECT_EQ(Ids{"Night"}, Collected());
}

} // namespace
