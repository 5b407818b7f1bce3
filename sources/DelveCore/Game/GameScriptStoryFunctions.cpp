/*
 * Drives the story player from a script. Steps such as StoryShowObject start something and return
 * at once; the operation of an accepted step goes on the screen's wait list. StoryWaitOp and
 * StoryWaitTime then run the loop of play from inside the script call until the list is empty, the
 * time is up, or the story ends or is forwarded. During each such round a StoryEndWatch looks at
 * the story every frame and breaks the loop off early.
 */
#include <DelveCore/Game/GameScriptStoryFunctions.h>

#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/Story.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/RendererClock.h>

#include <lua.hpp>

namespace DelveCore {

namespace {

Story& GetStory(lua_State* L) {
  return ScriptFunction::GetRunner(L).GetGameScreen().GetGameUI().GetStory();
}

// Lists the operation of an accepted step.
void AddStep(lua_State* L, bool accepted, const tsr::RefCounterPtr<GameWaitedOp>& op) {
  // The operation is tested too, since it is dereferenced below and starts out null in the
  // callers.
  if (accepted && op)
    ScriptFunction::GetRunner(L).GetGameScreen().AddWaitedOp(*op);
}

int ShowObject(lua_State* L, bool show) {
  const std::wstring name = ScriptFunction::CheckBytes(L, 1);
  const float duration = static_cast<float>(luaL_optnumber(L, 2, -1.0));
  tsr::RefCounterPtr<GameWaitedOp> op;
  // AddStep takes op by reference and reads it only in its body, after the story call has filled
  // it. Passing it by value could copy the pointer while it is still null.
  AddStep(L, GetStory(L).ShowObject(name, show, duration, op), op);
  return 0;
}

// Ends the loop of play in the frame the story ends or the player goes on
// or skips it, so that a wait for time does not outlast the story.
class StoryEndWatch : public tsr::ScreenManagerEventSink {
public:
  StoryEndWatch(tsr::ScreenManager& manager, GameScreen& screen, Story& story)
      : m_manager(manager), m_screen(screen), m_story(story) {
    // Registered for exactly the watch's lifetime, so the watch must not outlive the manager,
    // screen or story it refers to.
    m_manager.GetManagerEvents().AddSink(*this);
  }
  ~StoryEndWatch() { m_manager.GetManagerEvents().RemoveSink(*this); }
  StoryEndWatch(const StoryEndWatch&) = delete;
  StoryEndWatch& operator=(const StoryEndWatch&) = delete;

  void OnSuperCalcScene(tsr::ScreenManager& /*manager*/, float /*seconds*/) override {
    // The loop is asked to quit only while it runs, so a quit already under way is not asked for
    // again.
    if ((!m_story.IsStoryRunning() || m_story.IsStoryForwarded()) && m_screen.IsScreenLoopRunning())
      m_screen.QuitScreenLoop(e_GameNavigate_WaitedOpOver, std::wstring());
  }

private:
  tsr::ScreenManager& m_manager;
  GameScreen& m_screen;
  Story& m_story;
};

} // namespace

int ScriptFunctionStoryStart::StoryStart(lua_State* L) {
  const std::wstring name = CheckBytes(L, 1);
  GetStory(L).StartStory(name);
  return 0;
}

int ScriptFunctionStoryFinish::StoryFinish(lua_State* L) {
  GetStory(L).FinishStory();
  return 0;
}

int ScriptFunctionStoryAutoPlay::StoryAutoPlay(lua_State* L) {
  const bool showAllObjects = ToBool(L, 1);
  tsr::RefCounterPtr<GameWaitedOp> op;
  AddStep(L, GetStory(L).AutoPlay(showAllObjects, op), op);
  return 0;
}

// Has no operation to list, so a following StoryWaitOp does not wait for this step itself.
int ScriptFunctionStoryNextSection::StoryNextSection(lua_State* L) {
  GetStory(L).NextSection();
  return 0;
}

int ScriptFunctionStoryNextRemark::StoryNextRemark(lua_State* L) {
  const float duration = static_cast<float>(luaL_optnumber(L, 1, 0.0));
  tsr::RefCounterPtr<GameWaitedOp> op;
  AddStep(L, GetStory(L).NextRemark(op, duration), op);
  return 0;
}

int ScriptFunctionStoryShowObject::StoryShowObject(lua_State* L) {
  return ShowObject(L, true);
}

int ScriptFunctionStoryHideObject::StoryHideObject(lua_State* L) {
  return ShowObject(L, false);
}

// Both coordinates are required and raise a Lua error when missing; the duration falls back to 0.
int ScriptFunctionStoryMoveObject::StoryMoveObject(lua_State* L) {
  const std::wstring name = CheckBytes(L, 1);
  const tsr::PointT<float> target(static_cast<float>(luaL_checknumber(L, 2)),
                                  static_cast<float>(luaL_checknumber(L, 3)));
  const float duration = static_cast<float>(luaL_optnumber(L, 4, 0.0));
  tsr::RefCounterPtr<GameWaitedOp> op;
  AddStep(L, GetStory(L).MoveObject(name, target, duration, op), op);
  return 0;
}

// Works in rounds, because the loop of play can end before the wait is over; the conditions are
// then tested again and the rest is waited for.
void ScriptFunctionStoryWait::StoryWait(lua_State* L, bool waitForOps) {
  double time = luaL_optnumber(L, 1, 0.0);
  GameRunner& runner = GetRunner(L);
  Story& story = GetStory(L);
  // Holds a reference, so the screen stays alive through the rounds even if the runner lets go of
  // it.
  const tsr::ScreenRefCounterPtr<GameScreen> screen = &runner.GetGameScreen();
  tsr::ScreenManager& manager = runner.GetScreenManager();
  const tsr::RendererClock& clock = manager.GetContext().GetRenderer().GetMainClock();
  EndScriptOnNavigation(L);
  for (;;) {
    if (!story.IsStoryRunning() || story.IsStoryForwarded())
      return;
    // Written as a negation so that a NaN time also returns at once, like 0 or a negative one.
    if (waitForOps ? !screen->IsOpWaited(std::wstring()) : !(time > 0.0))
      return;
    const float start = clock.GetTime();
    {
      // The inner scope removes the watch before EndScriptOnNavigation gets the chance to end the
      // script.
      StoryEndWatch watch(manager, *screen, story);
      manager.ShowMainScreen(*screen, true, time > 0.0 ? time : 0.0);
    }
    EndScriptOnNavigation(L);
    if (time > 0.0) {
      // Takes off the time the round really lasted: with 3 seconds asked and a round broken off
      // after 1.2, the next one gets 1.8.
      time -= clock.GetTime() - start;
      // Needed when waiting for operations: a used-up time would otherwise be passed on as 0,
      // which means no limit.
      if (time <= 0.0)
        return;
    }
  }
}

int ScriptFunctionStoryWaitOp::StoryWaitOp(lua_State* L) {
  StoryWait(L, true);
  return 0;
}

int ScriptFunctionStoryWaitTime::StoryWaitTime(lua_State* L) {
  StoryWait(L, false);
  return 0;
}

} // namespace DelveCore
