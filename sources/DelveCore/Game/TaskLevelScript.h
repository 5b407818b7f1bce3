#pragma once

#include <DelveCore/Game/GameScriptRuntime.h>
#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class HOCollector;

// Plays every level as the script "RunHOTask()\nWaitOp()" would: starts the
// level's hidden-object task, waits until it is solved, then lets play go on
// until the loop of play ends with a navigation code. It runs no script text
// and no cheat script.
class TaskLevelScript : public GameScriptRuntime {
public:
  TaskLevelScript();
  ~TaskLevelScript() override;

  e_GameNavigate Run(GameRunner& runner) override;
  e_GameNavigate RunCheat(GameRunner& runner, const std::wstring& level) override;
  // The task of the level played last, null without one.
  HOCollector* GetCollector() const { return m_collector.Get(); }

private:
  void StartTask(GameRunner& runner);

  tsr::RefCounterPtr<HOCollector> m_collector;
  tsr::RefCounterPtr<GameWaitedOp> m_task;
};

} // namespace DelveCore
