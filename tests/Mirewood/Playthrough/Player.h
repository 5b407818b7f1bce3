#pragma once
// Plays the step list in the title's real game: each frame, before the
// screens are calculated, it sends queued input or runs the current step's
// next part; a step that misses its condition within its bound fails with
// its line and a screenshot and ends the game loop. After every step in play
// the window is suspended and resumed, which saves the game, and the saved
// document is checked against the step's expectations.
#include "DelveCore/Game/PuzzleSolvers.h"
#include "Mirewood/Game/TitleGameFixture.h"
#include "Mirewood/Playthrough/StepList.h"

#include <DelveCore/Game/CalendarClock.h>
#include <DelveCore/GameUI/TrophyPopup.h>

#include <Mirewood/HintTank.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace playthrough {

// A fixed calendar time: noon on a day of the demo's making.
class NoonClock : public DelveCore::CalendarClock {
public:
  std::time_t Now() const override { return 1765800000; }
  bool ToLocal(std::time_t value, std::tm& local) const override {
    return gmtime_r(&value, &local) != nullptr;
  }
};

class Player : public tsr::ScreenManagerEventSink, public tsr::ScreenEventSink {
public:
  using Part = std::function<bool()>;
  struct Hooks {
    titletest::Step menuSettled;
    titletest::Step playing;
  };

  // Plays the steps in order; screenshots of failures go to the folder.
  Player(titletest::DrivenGame& game, Hooks hooks, std::vector<StepLine> steps, std::string failures);

  // True when the input goes through the X server (MW_PLAYTHROUGH_INPUT=x),
  // as a person's does; else it is put into SDL's queue.
  static bool ThroughX();

  void OnSuperCalcScene(tsr::ScreenManager& manager, float) override;
  void OnInitScreenLoop(tsr::Screen& screen, bool continued) override;

  bool IsDone() const { return m_next >= m_steps.size() && m_parts.empty() && ending.empty(); }
  // The line of the step in progress, or of the last one.
  const StepLine* Current() const { return m_current; }
  int Frames() const { return m_frames; }
  // Called with the location's name when its screen first settles, the frame just drawn.
  std::function<void(const std::wstring& location)> onLocationShown;
  // A left click at the window point, queued like every step's input.
  void Click(const puzzlesolvers::Point& at) { Press(puzzlesolvers::Action(at)); }
  // The titles of the trophy popups shown, in order.
  std::vector<std::wstring> trophies;
  // Runs after the last step, for the way out.
  std::deque<Part> ending;

private:
  void Expand(const StepLine& step);
  void Then(Part part) { m_parts.push_back(std::move(part)); }
  void ThenSave(const StepLine& step);
  void Fail(tsr::ScreenManager& manager, const std::string& why);
  // The input sent moves only the game's pointer; the display's pointer is
  // moved after it, as a player's hand moves both. The game reads the
  // display's back when its window regains the focus or opens after a restart.
  void FollowPointer() const;
  // True while a location waits for its first settled frame to be drawn.
  bool WatchLocations();
  // What a person sees of a puzzle: a remark (its goal) over it before the
  // first move, and once solved, the board on screen for its ending.
  void WatchPuzzle();
  // Before the first move on the shown puzzle: false while a person would
  // still wait for its goal; fails once when none showed in that time.
  bool Instructed(const std::wstring& kind);
  // Clicks "OK" on a trophy popup once it is settled; true while one is open.
  bool DismissPopup();

  // Parts of the steps.
  void Start(const std::string& name);
  // Opens the pause menu from play and clicks its button.
  void PauseMenu(const wchar_t* button);
  // Sets the options popup's check box on or off and confirms it.
  void SetOption(const std::string& box, bool on);
  void ClickObject(const std::string& name);
  void ReadStory();
  // Clicks the shown remark, which closes it; false when none shows.
  bool CloseRemark();
  // True once the inventory board shows; clicks its button until it does.
  bool OpenInventory();
  // True once the inventory board is hidden; clicks its button until it is.
  bool CloseInventory();
  // Drags from the point `from` gives onto where the object is drawn, once
  // the location is scrolled to show the objects named.
  void Drag(std::function<bool(puzzlesolvers::Point&)> from, std::vector<std::string> shown,
            const std::string& object);
  void SolveTask();
  void SolvePuzzle(const std::string& kind, const std::string& how);
  // Clicks the hint tank in a running search once a hint is ready and sees
  // the brush paint an object of the search, then waits for the brush's return.
  void UseHint();
  Mirewood::HintTank* Tank() const;
  bool InPlay() const;
  DelveCore::MinigameScreen* Puzzle() const;
  // Queues the action; a pointer it leaves in a scroll band of the location
  // is moved out of it, as a hand moves on.
  void Press(const puzzlesolvers::Action& action);
  // The object of the location with the script name (or text id, or "~N" for its id N).
  DelveCore::LocObject* FindObject(const std::string& name) const;
  // The width of the location's widest scroll band at the window's sides.
  int Band() const;
  // True where the interface over the location takes a press.
  bool Claimed(const puzzlesolvers::Point& at) const;
  // A window pixel where the object's picture shows, under nothing else of
  // the location and the interface and outside the scroll bands.
  bool DrawnPoint(const DelveCore::LocObject& object, puzzlesolvers::Point& at);
  // True once the objects lie well inside the window (or the view can go no
  // further); until then the location is scrolled by drags on an empty part
  // of it, as a person scrolls it.
  bool ScrollTo(const std::vector<const DelveCore::LocObject*>& objects);
  // A window pixel where the item's picture shows in the items row, once the
  // row is open and still; its arrows are clicked until it shows the item.
  bool ItemPoint(const std::wstring& item, puzzlesolvers::Point& at);

  titletest::DrivenGame& m_game;
  // The solvers aim at where the renderer drew.
  mwtest::DrawLogOn m_drawLog;
  Hooks m_hooks;
  std::vector<StepLine> m_steps;
  size_t m_next = 0;
  std::string m_failures;
  const StepLine* m_current = nullptr;
  StepLine m_wayOut;
  std::deque<Part> m_parts;
  puzzlesolvers::ActionQueue m_queue;
  std::map<std::wstring, std::shared_ptr<puzzlesolvers::Solver>> m_solvers;
  NoonClock m_clock;
  DelveCore::GameRunner* m_hooked = nullptr;
  std::wstring m_lastLocation;
  tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup> m_popup;
  // The ids of the trophy popups opened during the current step.
  std::vector<std::wstring> m_stepTrophies;
  int m_popupFrames = 0;
  int m_frames = 0;
  int m_stepFrames = 0;
  int m_idle = 0;
  // Frames in a row in play.
  int m_playFrames = 0;
  // The puzzle watched (compared, never used), whether a remark showed over
  // it, whether it was moved, and the frames it has shown solved (-1: not yet).
  const DelveCore::MinigameScreen* m_watched = nullptr;
  std::string m_watchedKind;
  bool m_instructed = false;
  bool m_moved = false;
  int m_waitedForGoal = 0;
  int m_solvedFrames = -1;
  bool m_failed = false;
  // What the step waits to see, for its failure.
  std::string m_waiting;
  // The items' pictures as last drawn in the row: a drag starts once they are still.
  std::map<std::wstring, tsr::RectT<float>> m_itemBoxes;
  // Frames the items row has waited for its arrows.
  int m_rowIdle = 0;
};

} // namespace playthrough
