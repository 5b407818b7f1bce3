/*
 * Connects script calls to the interface's remark object: the script shows or closes a remark or
 * points an arrow, and the call returns without waiting.
 */
#include <DelveCore/Game/GameScriptRemarkFunctions.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/Remark.h>

namespace DelveCore {

// Listing the operation on the screen is what lets a later wait in the script last until the
// remark is over.
int ScriptFunctionRemark::Remark(lua_State* L) {
  const std::wstring id = CheckBytes(L, 1);
  const bool persistent = ToBool(L, 2);
  GameScreen& screen = GetRunner(L).GetGameScreen();
  // A refused remark gives no operation.
  if (const tsr::RefCounterPtr<GameWaitedOp> op =
          screen.GetGameUI().GetRemark().ShowRemark(id, persistent, e_RemarkPriority_Medium))
    screen.AddWaitedOp(*op);
  return 0;
}

int ScriptFunctionCloseRemark::CloseRemark(lua_State* L) {
  GetRunner(L).GetGameScreen().GetGameUI().GetRemark().CloseRemark();
  return 0;
}

int ScriptFunctionTutorArrow::TutorArrow(lua_State* L) {
  const e_HintArrowDir dir = StringToHintArrowDir(CheckBytes(L, 1));
  const std::wstring target = CheckBytes(L, 2);
  GetRunner(L).GetGameScreen().GetGameUI().GetRemark().ShowTutorArrow(dir, target);
  return 0;
}

} // namespace DelveCore
