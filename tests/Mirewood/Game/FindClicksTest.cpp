// Clicks on the things a search wants, in the game's own window and loop, a
// moment after the find before: each one that lands on what is drawn of a
// wanted thing, with nothing of the interface over it, finds it, also while
// the last find flies to the list, wins a trophy or ends the list.
#include "Mirewood/Game/TitleGameFixture.h"

#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Window/MouseInput.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using titletest::DrivenGame;
using titletest::Script;
using titletest::TrophyCloser;
using FindClicksTest = titletest::TitleGameFixture;

struct Click {
  tsr::RefCounterPtr<DelveCore::LocObject> object;
  tsr::PointT<int> at;
  int frame = 0;
};

// A window point drawn by a wanted thing with nothing over it; false when
// the search wants none that shows.
bool PickWanted(DrivenGame& game, Click& click) {
  DelveCore::GameScreen* screen = game.GetGameScreen();
  DelveCore::LocationScreen* shown = game.GetGameRunner()->GetCurrentLocationScreen();
  DelveCore::HOCollector* task = screen ? screen->GetGameUI().GetHOTask() : nullptr;
  if (!shown || !task || task->IsHOTaskSolved())
    return false;
  DelveCore::Location& location = shown->GetLocation();
  const tsr::MouseInput& mouse = game.screens->GetContext().GetWindow().GetMouseInput();
  const tsr::VideoMode mode = game.screens->GetContext().GetWindow().GetVideoMode();
  DelveCore::HOCollector::Objects wanted;
  task->GetAllObjectsForSearchHelp(wanted);
  for (const tsr::RefCounterPtr<DelveCore::LocObject>& object : wanted) {
    tsr::RectT<float> r;
    if (!DelveCore::RectBindingLocObject(location, *object).GetRectBinding(r))
      continue;
    for (int y = std::max(0, static_cast<int>(r.top)); y < std::min<int>(mode.GetHeight(), r.bottom);
         y += 2) {
      for (int x = std::max(0, static_cast<int>(r.left)); x < std::min<int>(mode.GetWidth(), r.right);
           x += 2) {
        const tsr::PointT<int> p(x, y);
        const tsr::ObjectZPosition z = mouse.HitTest(p);
        if (z.frame != 0 || z.screen != 0 || z.object != 0)
          continue;
        DelveCore::Location::HitList hits;
        location.HitTest(p, p, hits, DelveCore::e_HitTestReason_Pointer);
        if (!hits.empty() && hits.front() == object) {
          click.object = object;
          click.at = p;
          return true;
        }
      }
    }
  }
  return false;
}

TEST_F(FindClicksTest, AClickOnAWantedThingSoonAfterAFindFindsIt) {
  Script script(12000);
  DrivenGame game(script);
  TrophyCloser trophies(script);
  game.onStart = [&](tsr::ScreenManager& manager) { trophies.Attach(manager); };
  AddNewPlayerPlays(game, script);
  script.Add([&] {
    DelveCore::LocationScreen* shown = game.GetGameRunner()->GetCurrentLocationScreen();
    DelveCore::HOCollector* task = game.GetGameScreen()->GetGameUI().GetHOTask();
    return Playing(game)() && game.GetGameScreen()->GetGameUI().IsStartAnimationOverImpl() && shown &&
           !shown->IsScrollInProgress() && task && !task->IsHOTaskSolved();
  });
  script.Wait(120);
  // Frames from one click to the next: three finds a second apart win the
  // quick-finds trophy as the third reaches the list; then 0.2 s, 0.5 s
  // and 1.5 s, the last find ending the list.
  const std::vector<int> gaps = {60, 60, 60, 12, 30, 90};
  std::vector<Click> clicks;
  for (std::size_t i = 0; i < gaps.size(); ++i) {
    auto waited = std::make_shared<int>(0);
    script.Add([&, waited, i] {
      Click click;
      // Bounded: the next thing may show only once the last one has flown.
      if (!PickWanted(game, click) && ++*waited < 300)
        return false;
      if (!click.object) {
        ADD_FAILURE() << "no wanted thing shows for click " << i;
        return true;
      }
      click.frame = script.Frames();
      clicks.push_back(click);
      wintest::Push(wintest::MotionEvent(game.windowId, click.at.x, click.at.y, 0));
      wintest::Push(wintest::ButtonEvent(game.windowId, true, SDL_BUTTON_LEFT, click.at.x, click.at.y));
      return true;
    });
    script.Do([&] {
      const tsr::PointT<int> at = clicks.back().at;
      wintest::Push(wintest::ButtonEvent(game.windowId, false, SDL_BUTTON_LEFT, at.x, at.y));
    });
    script.Wait(gaps[i] - 2);
  }
  script.Wait(120);
  std::vector<std::string> lost;
  script.Do([&] {
    for (std::size_t i = 0; i < clicks.size(); ++i) {
      if (!clicks[i].object->State().IsObjectFound())
        lost.push_back(tsr::CharConv::WToU8(clicks[i].object->Design().GetReferenceName(false)) + " at " +
                       std::to_string(clicks[i].at.x) + "," + std::to_string(clicks[i].at.y) + ", " +
                       std::to_string(i > 0 ? clicks[i].frame - clicks[i - 1].frame : 0) +
                       " frames after the click before");
    }
    trophies.closing = true;
  });
  script.Add([&] { return trophies.open.empty(); });
  script.Do(titletest::PushQuit);
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  ASSERT_EQ(gaps.size(), clicks.size());
  EXPECT_EQ(std::vector<std::string>(), lost);
  // The trophies won on the way are announced once the list has ended.
  EXPECT_EQ(3u, trophies.frames.size());
  EXPECT_EQ(1, trophies.mostAtOnce) << "a trophy popup opened over another";
  for (const int frame : trophies.frames)
    EXPECT_GT(frame, clicks.back().frame);
}

} // namespace
