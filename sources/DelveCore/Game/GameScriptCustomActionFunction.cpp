/*
 * Starts a custom action by name for a level script and holds the script until it ends. The
 * factory builds the action, a waited operation wraps it for the game screen, and RunWaitOp waits
 * on that operation's id.
 */
#include <DelveCore/Game/GameScriptCustomActionFunction.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScriptCustomActionRegistry.h>

namespace DelveCore {

int ScriptFunctionCustomAction::CustomAction(lua_State* L) {
  const std::wstring name = CheckUtf8(L, 1);
  const tsr::RefCounterPtr<CustomActionFactory> factory =
      CustomActionFactoryRegistry::Instance().GetActionFactory(name);
  if (!factory)
    return 0;
  GameRunner& runner = GetRunner(L);
  // The operation and the wait below must share this id, for instance "custom_JoinAmulet".
  const std::wstring id = L"custom_" + factory->GetName();
  {
    // The wait list keeps the operation, and the operation the action.
    const tsr::RefCounterPtr<DelveCore::CustomAction> action = factory->CreateAction(runner);
    const tsr::RefCounterPtr<GameWaitedOp> op = new CustomActionWaitedOp(*action, id);
    runner.GetGameScreen().AddWaitedOp(*op);
  }
  RunWaitOp(L, false, id);
  return 0;
}

} // namespace DelveCore
