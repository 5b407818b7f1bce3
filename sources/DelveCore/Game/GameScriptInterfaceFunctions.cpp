/*
 * Lets level scripts drive the interface: game boards, the inventory hold, screen fades and the
 * action remarks of objects. Each function reads its Lua arguments, reaches the game screen
 * through the runner and starts the change without blocking. Board switches and fades hand their
 * operation to the screen's list of waited operations, which is how a later wait in the script can
 * find them. The remark functions first gather matching objects and indices, then change the
 * remark state of each pair.
 */
#include <DelveCore/Game/GameScriptInterfaceFunctions.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/FadeShieldScreen.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>

#include <lua.hpp>

namespace DelveCore {

namespace {

GameUIScreen& UI(lua_State* L) {
  return ScriptFunction::GetRunner(L).GetGameScreen().GetGameUI();
}

// The four forms: (colour, duration), (duration), (colour), ().
int FadeOutImpl(lua_State* L, bool showLoadingText) {
  std::string colour;
  double duration = 0.0;
  // The count picks the form: FadeOut("white", 2) reads both, FadeOut(2) a duration,
  // FadeOut("white") a colour. Since lua_isnumber also accepts numeric strings, FadeOut("2") is a
  // duration of 2. Other counts keep the defaults, duration 0 and black.
  const int count = lua_gettop(L);
  if (count == 2) {
    colour = luaL_checkstring(L, 1);
    duration = luaL_checknumber(L, 2);
  } else if (count == 1) {
    if (lua_isnumber(L, 1))
      duration = lua_tonumber(L, 1);
    else
      colour = luaL_checkstring(L, 1);
  }
  // Only the exact text "white" gives white; any other colour name gives black.
  const tsr::Color color = colour == "white" ? tsr::Color(255, 255, 255, 255) : tsr::Color(0, 0, 0, 255);
  GameScreen& screen = ScriptFunction::GetRunner(L).GetGameScreen();
  const tsr::RefCounterPtr<GameWaitedOp> fade =
      screen.GetFadeShield().FadeOut(color, showLoadingText, static_cast<float>(duration));
  screen.AddWaitedOp(*fade);
  return 0;
}

} // namespace

void ScriptFunctionShowBoard::ShowBoardImpl(lua_State* L, e_GameBoard board) {
  GameScreen& screen = GetRunner(L).GetGameScreen();
  tsr::RefCounterPtr<GameWaitedOp> op;
  // The operation comes back through the pointer and may stay null, in which case nothing is added
  // to the waited list.
  screen.GetGameUI().ShowGameBoard(board, &op);
  // An object still flying into the task list must not take the board back.
  screen.GetGameUI().m_boardManager.KeepShownAfterSwitches(board);
  if (op)
    screen.AddWaitedOp(*op);
}

int ScriptFunctionShowTask::ShowTask(lua_State* L) {
  ShowBoardImpl(L, e_GameBoard_Tasks);
  return 0;
}

int ScriptFunctionShowInventory::ShowInventory(lua_State* L) {
  const std::wstring group = OptBytes(L, 1);
  ShowBoardImpl(L, e_GameBoard_Inventory);
  // The group is scrolled to after the board has been asked for; without an argument only the
  // board is shown.
  if (!group.empty())
    UI(L).EnsureVisibleInventoryGroup(group);
  return 0;
}

int ScriptFunctionCloseGameBoards::CloseGameBoards(lua_State* L) {
  ShowBoardImpl(L, e_GameBoard_None);
  return 0;
}

int ScriptFunctionFreezeInventory::FreezeInventory(lua_State* L) {
  // The result of the switch goes back to the script as the id to pass to ReleaseInventory later.
  lua_pushinteger(L, UI(L).m_boardManager.SwitchGameBoard(e_GameBoard_Inventory));
  return 1;
}

int ScriptFunctionFreezeInventory::FreezeInventoryBeforeCheckpoint(lua_State* L) {
  // The token of no switch.
  lua_pushinteger(L, -1);
  return 1;
}

// ReleaseInventory(5) and ReleaseInventory(x, 5) both release id 5. With no arguments index 1 is
// read, so Lua reports argument 1 as missing.
int ScriptFunctionReleaseInventory::ReleaseInventory(lua_State* L) {
  // The id is the last argument.
  const int id = static_cast<int>(luaL_checkinteger(L, lua_gettop(L) > 0 ? lua_gettop(L) : 1));
  UI(L).m_boardManager.RestoreGameBoard(id);
  return 0;
}

int ScriptFunctionFadeOut::FadeOut(lua_State* L) {
  return FadeOutImpl(L, false);
}

int ScriptFunctionFadeOutLoad::FadeOutLoad(lua_State* L) {
  return FadeOutImpl(L, true);
}

int ScriptFunctionFadeIn::FadeIn(lua_State* L) {
  const float duration = static_cast<float>(luaL_optnumber(L, 1, 0.0));
  GameScreen& screen = GetRunner(L).GetGameScreen();
  const tsr::RefCounterPtr<GameWaitedOp> fade = screen.GetFadeShield().FadeIn(duration);
  screen.AddWaitedOp(*fade);
  return 0;
}

void ScriptFunctionActionRemark::Operation::DoLocObjectOperation(LocObject& object) {
  const int index = object.Remarks().settings.FindRemark(m_remark);
  if (index < 0)
    return;
  // Object and index are pushed together, so entry i of one vector belongs to entry i of the
  // other; callers loop over both on that basis.
  m_objects.emplace_back(&object);
  m_indices.push_back(index);
}

bool ScriptFunctionActionRemark::FindRemarkObjects(lua_State* L,
                                                   std::vector<tsr::RefCounterPtr<LocObject>>& objects,
                                                   std::vector<int>& indices) {
  const std::wstring remark = CheckBytes(L, 1);
  // For "cave/stone" the location is looked up by the suffix "cave", while the whole id, slash
  // included, is searched for in the objects. An id without a slash finds nothing.
  const std::size_t slash = remark.find(L'/');
  if (slash == std::wstring::npos)
    return false;
  const tsr::RefCounterPtr<Location> location =
      GetRunner(L).GetGameState().GetLocationManager().FindLocationBySuffix(remark.substr(0, slash));
  if (!location)
    return false;
  Operation operation(remark, objects, indices);
  location->ForEachObject(operation);
  if (Location* twin = location->GetParallaxBuddy())
    twin->ForEachObject(operation);
  return !objects.empty();
}

void ScriptFunctionActionRemark::EnableActionRemarkImpl(lua_State* L, bool enable) {
  std::vector<tsr::RefCounterPtr<LocObject>> objects;
  std::vector<int> indices;
  // The result can be ignored: when nothing is found the vectors stay empty and the loop does not
  // run.
  FindRemarkObjects(L, objects, indices);
  for (std::size_t i = 0; i < objects.size(); ++i)
    objects[i]->Remarks().gameState.EnableRemark(indices[i], enable);
}

int ScriptFunctionSelectActionRemark::SelectActionRemark(lua_State* L) {
  std::vector<tsr::RefCounterPtr<LocObject>> objects;
  std::vector<int> indices;
  FindRemarkObjects(L, objects, indices);
  for (std::size_t i = 0; i < objects.size(); ++i)
    objects[i]->Remarks().gameState.SelectRemark(indices[i]);
  return 0;
}

int ScriptFunctionEnableActionRemark::EnableActionRemark(lua_State* L) {
  EnableActionRemarkImpl(L, true);
  return 0;
}

int ScriptFunctionDisableActionRemark::DisableActionRemark(lua_State* L) {
  EnableActionRemarkImpl(L, false);
  return 0;
}

} // namespace DelveCore
