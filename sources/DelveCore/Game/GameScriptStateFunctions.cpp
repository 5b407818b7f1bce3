/*
 * Carries out the script calls that read or change the game state, the sound, the options and the
 * statistics. Each callback takes its arguments from the Lua stack, reaches its target through the
 * runner or a global instance, and returns the number of values it pushed: 0 for a command, 1 for
 * a query. Inventory and equipment may be missing; commands on them then do nothing and queries
 * answer false.
 */
#include <DelveCore/Game/GameScriptStateFunctions.h>

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScript.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>

#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Sound/Sound.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <lua.hpp>

#include <algorithm>

namespace DelveCore {

namespace {

GameState& State(lua_State* L) {
  return ScriptFunction::GetRunner(L).GetGameState();
}

// Null when the game state has none; the calls then do nothing.
Equipment* GetEquipment(lua_State* L) {
  return State(L).GetEquipment();
}

// Takes the length from Lua, so zero bytes inside the string are kept. A missing argument raises a
// Lua error; a number is accepted as its text.
std::string CheckNarrow(lua_State* L, int index) {
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, index, &length);
  return std::string(text, length);
}

// "music", "background", anything else the sound effects; case-sensitive.
tsr::e_SoundVolume VolumeKind(const std::string& word) {
  if (word == "music")
    return tsr::e_SoundVolume_Music;
  if (word == "background")
    return tsr::e_SoundVolume_Environments;
  return tsr::e_SoundVolume_SoundEffects;
}

// Shared by the live and the before-checkpoint version, so both send an event in the same way.
void SendSonoEvent(lua_State* L) {
  const std::string event = CheckNarrow(L, 1);
  ScriptFunction::GetRunner(L).GetGameScreen().GetSound().SonoEngine().SonoEvent(event, 5);
}

} // namespace

int ScriptFunctionSetStateFlag::SetStateFlag(lua_State* L) {
  const std::wstring flag = CheckUtf8(L, 1);
  State(L).SetStateFlag(flag, OptBoolTrue(L, 2));
  return 0;
}

int ScriptFunctionGetStateFlag::GetStateFlag(lua_State* L) {
  lua_pushboolean(L, State(L).GetStateFlag(CheckUtf8(L, 1)));
  return 1;
}

// The name is read before the inventory is looked up, so the argument is checked even when there
// is no inventory.
int ScriptFunctionAddInventoryItem::AddInventoryItem(lua_State* L) {
  const std::wstring item = CheckUtf8(L, 1);
  if (Inventory* inventory = State(L).GetInventory())
    inventory->AddItem(item);
  return 0;
}

int ScriptFunctionRemoveInventoryItem::RemoveInventoryItem(lua_State* L) {
  const std::wstring item = CheckUtf8(L, 1);
  if (Inventory* inventory = State(L).GetInventory())
    inventory->RemoveItem(item);
  return 0;
}

// True when either holder has the item: one that was moved from the inventory to the equipment
// still counts as owned.
int ScriptFunctionCheckInventoryItem::CheckInventoryItem(lua_State* L) {
  const std::wstring item = CheckUtf8(L, 1);
  const Inventory* inventory = State(L).GetInventory();
  const Equipment* equipment = GetEquipment(L);
  lua_pushboolean(L, (inventory && inventory->IsItemInInventory(item)) ||
                         (equipment && equipment->IsItemInEqipment(item)));
  return 1;
}

// Hands back what SetItemActive reports, so the script can tell whether the request went through.
int ScriptFunctionActivateEquipment::ActivateEquipment(lua_State* L) {
  const std::wstring item = CheckUtf8(L, 1);
  const bool active = OptBoolTrue(L, 2);
  Equipment* equipment = GetEquipment(L);
  lua_pushboolean(L, equipment && equipment->SetItemActive(item, active));
  return 1;
}

int ScriptFunctionCheckEquipmentActive::CheckEquipmentActive(lua_State* L) {
  const std::wstring item = CheckUtf8(L, 1);
  const Equipment* equipment = GetEquipment(L);
  lua_pushboolean(L, equipment && equipment->IsItemActive(item));
  return 1;
}

// Differs from SetEquipmentDeactivateBlock just in the kind of block it names; a change to one
// usually belongs in the other.
int ScriptFunctionSetEquipmentActivateBlock::SetEquipmentActivateBlock(lua_State* L) {
  const std::wstring item = CheckUtf8(L, 1);
  if (Equipment* equipment = GetEquipment(L))
    equipment->SetEquipmentBlock(e_EquipmentBlock_Activate, item, ToBool(L, 2));
  return 0;
}

int ScriptFunctionSetEquipmentDeactivateBlock::SetEquipmentDeactivateBlock(lua_State* L) {
  const std::wstring item = CheckUtf8(L, 1);
  if (Equipment* equipment = GetEquipment(L))
    equipment->SetEquipmentBlock(e_EquipmentBlock_Deactivate, item, ToBool(L, 2));
  return 0;
}

int ScriptFunctionTrophy::Trophy(lua_State* L) {
  const std::wstring trophy = CheckBytes(L, 1);
  GetRunner(L).GetGameScreen().AddTrophy(trophy);
  return 0;
}

int ScriptFunctionGameOver::GameOver(lua_State* L) {
  GetRunner(L).SetGameOver();
  return 0;
}

// Asks the screen's loop to end with the main menu code; the navigation itself is left to whoever
// runs that loop.
int ScriptFunctionGotoMainMenu::GotoMainMenu(lua_State* L) {
  GetRunner(L).GetGameScreen().QuitScreenLoop(e_GameNavigate_MainMenu, std::wstring());
  return 0;
}

// Limits the level to 0 to 1 before it is stored: 1.7 becomes 1, -0.2 becomes 0 and 0.4 stays.
int ScriptFunctionSetHintTankWaterLevel::SetHintTankWaterLevel(lua_State* L) {
  const float level = static_cast<float>(luaL_checknumber(L, 1));
  State(L).SetHintTankWaterLevel(std::max(std::min(level, 1.0f), 0.0f), true);
  return 0;
}

int ScriptFunctionSonoEvent::SonoEvent(lua_State* L) {
  SendSonoEvent(L);
  return 0;
}

// The flag is tested first, so without a true second argument the event name is not even read.
int ScriptFunctionSonoEvent::SonoEventBeforeCheckpoint(lua_State* L) {
  if (ToBool(L, 2))
    SendSonoEvent(L);
  return 0;
}

int ScriptFunctionGetSoundVolume::GetSoundVolume(lua_State* L) {
  const tsr::e_SoundVolume kind = VolumeKind(CheckNarrow(L, 1));
  lua_pushnumber(L, tsr::GameSound::GlobalSound().GetVolume(kind));
  return 1;
}

// Both arguments are read before anything changes, so a bad volume raises its error with nothing
// remembered or set.
int ScriptFunctionSetSoundVolume::SetSoundVolume(lua_State* L) {
  const tsr::e_SoundVolume kind = VolumeKind(CheckNarrow(L, 1));
  const double volume = luaL_checknumber(L, 2);
  // Comes before SetVolume, while the volume from before this call can still be read.
  GetScript(L).RememberSoundVolume(kind, GetRunner(L));
  // NaN stays out: the comparisons below are false for it and give 0.
  const float clamped = volume > 0.0 ? static_cast<float>(std::min(volume, 1.0)) : 0.0f;
  // Gets a value from 0 to 1: 1.5 arrives as 1, -0.3 as 0 and 0.25 unchanged.
  tsr::GameSound::GlobalSound().SetVolume(kind, clamped);
  return 0;
}

// Lua makes its own copy of the string, so the temporary may go at the end of the statement.
int ScriptFunctionGetPlatformName::GetPlatformName(lua_State* L) {
  lua_pushstring(L, tsr::CharConv::WToA(tsr::PlatformIdString(tsr::PlatformId())).c_str());
  return 1;
}

int ScriptFunctionGetExpertMode::GetExpertMode(lua_State* L) {
  lua_pushboolean(L, GameExtraSettingsObserver::Instance().GetExpertMode());
  return 1;
}

int ScriptFunctionLogGameStarted::LogGameStarted(lua_State* /*L*/) {
  tsr::ApplicationStatistics::LogEvent(L"Game started", false);
  return 0;
}

int ScriptFunctionLogEvent::LogEvent(lua_State* L) {
  tsr::ApplicationStatistics::LogEvent(CheckBytes(L, 1), false);
  return 0;
}

} // namespace DelveCore
