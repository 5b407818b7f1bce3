/*
 * Lets level scripts change the world of locations: passages, portals, animations, particles,
 * light, exit blocks and navigation between places. Most functions start from the current
 * location, found through the runner's game state, and a few accept a location name instead.
 * Objects are found by running a find operation over the location's objects and then asking it for
 * a result of the wanted type. A name that matches nothing is passed over in silence, so a script
 * goes on, whereas a missing required argument raises a Lua error.
 */
#include <DelveCore/Game/GameScriptLocationFunctions.h>

#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/LocEffectWaitedOp.h>
#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationCase.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/Location/LocationParticles.h>
#include <DelveCore/LocationScreen/FlashlightMoveEffect.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <lua.hpp>

#include <string>

namespace DelveCore {

namespace {

// Dereferences the result directly, so callers need a game state that has a current location.
Location& CurrentLocation(lua_State* L) {
  return *ScriptFunction::GetRunner(L).GetGameState().GetCurrentLocation();
}

// Empty: the current location; otherwise the location of exactly that name, or null.
tsr::RefCounterPtr<Location> NamedOrCurrentLocation(lua_State* L, const std::wstring& name) {
  if (name.empty())
    return &CurrentLocation(L);
  return ScriptFunction::GetRunner(L).GetGameState().GetLocationManager().FindLocation(name);
}

// Shared by the plain and the Ex forms. The display override is set before the passage changes
// state, and only the one for the new state: opening touches shown-as-closed, closing touches
// shown-as-open. An id that yields no passage leaves the location untouched.
void SetPassageOpenIn(const Location& location, const std::wstring& id, bool open, bool showAs) {
  LocFindObjectsForScriptOperation find(id);
  location.ForEachObject(find);
  LocPassage* passage = find.GetObject<LocPassage>();
  if (!passage)
    return;
  if (open)
    passage->SetShowOpenAsClosed(showAs);
  else
    passage->SetShowClosedAsOpen(showAs);
  passage->SetPassageOpen(open, false);
}

// Null when there is no location screen or the screen has no night drawer; callers test for it.
LocationNightDrawer* NightDrawer(lua_State* L) {
  LocationScreen* screen = ScriptFunction::GetRunner(L).GetCurrentLocationScreen();
  return screen ? screen->GetNightDrawer() : nullptr;
}

} // namespace

void ScriptFunctionPassage::SetPassageOpen(lua_State* L, bool open, bool showAs) {
  const std::wstring id = CheckUtf8(L, 1);
  SetPassageOpenIn(CurrentLocation(L), id, open, showAs);
}

void ScriptFunctionPassage::SetPassageOpenEx(lua_State* L, bool open, bool showAs) {
  const std::wstring id = CheckUtf8(L, 1);
  // Argument 2 is required here, unlike in SetLocationExtraEnvironment: a script passes "" for the
  // current location, and leaving it out raises an argument error. A name that is not found ends
  // without a change.
  const tsr::RefCounterPtr<Location> location = NamedOrCurrentLocation(L, CheckUtf8(L, 2));
  if (location)
    SetPassageOpenIn(*location, id, open, showAs);
}

int ScriptFunctionOpenPassage::OpenPassage(lua_State* L) {
  // The false also clears an earlier shown-as-closed override, so the passage then looks open.
  SetPassageOpen(L, true, false);
  return 0;
}

int ScriptFunctionOpenPassageEx::OpenPassageEx(lua_State* L) {
  SetPassageOpenEx(L, true, ToBool(L, 3));
  return 0;
}

int ScriptFunctionClosePassage::ClosePassage(lua_State* L) {
  // The flag is argument 2 here and argument 3 in ClosePassageEx, where the location name comes
  // between. Left out, it reads as false.
  SetPassageOpen(L, false, ToBool(L, 2));
  return 0;
}

int ScriptFunctionClosePassageEx::ClosePassageEx(lua_State* L) {
  SetPassageOpenEx(L, false, ToBool(L, 3));
  return 0;
}

int ScriptFunctionGotoPassage::GotoPassage(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObject(L, 1);
  // The cast gives null for a missing object as well as for one that is not a passage, so a single
  // test covers both. The counted pointer above keeps the object alive during the click.
  LocPassage* passage = dynamic_cast<LocPassage*>(object.Get());
  if (passage && passage->IsPassageOpen())
    passage->ClickPassage(passage->Settings().GetPivot());
  return 0;
}

int ScriptFunctionGotoLocation::GotoLocation(lua_State* L) {
  const std::wstring name = CheckUtf8(L, 1);
  const bool ghostWorld = ToBool(L, 2);
  if (name.empty())
    return 0;
  GameRunner& runner = GetRunner(L);
  const tsr::RefCounterPtr<Location> location = runner.GetGameState().GetLocationManager().FindLocation(name);
  if (!location)
    return 0;
  // Written to the target location before the loop is told to quit, so the flag is in place when
  // the navigation is carried out. Leaving out argument 2 sets it to false and does not keep the
  // old value.
  location->GameState().SetGhostWorld(ghostWorld);
  runner.GetGameScreen().QuitScreenLoop(e_GameNavigate_GotoLocation, name);
  return 0;
}

int ScriptFunctionSetLocationExitBlock::SetLocationExitBlock(lua_State* L) {
  const std::wstring remark = CheckUtf8(L, 1);
  const std::wstring allowed = OptUtf8(L, 2);
  // The remark is required, the allowed text optional; without the latter an empty text is passed.
  CurrentLocation(L).GameState().SetLocationExitBlock(true, remark, allowed);
  return 0;
}

int ScriptFunctionRemoveLocationExitBlock::RemoveLocationExitBlock(lua_State* L) {
  // Clears the flag and overwrites both texts, so nothing of the earlier block is kept.
  CurrentLocation(L).GameState().SetLocationExitBlock(false, std::wstring(), std::wstring());
  return 0;
}

// Opening or closing a portal means making it exist or not. No id is read: every portal object the
// search finds in the current location changes together.
void ScriptFunctionPortal::SetPortalOpen(lua_State* L, bool open) {
  LocFindObjectsByTypeOperation find(e_LocObjectType_Portal);
  CurrentLocation(L).ForEachObject(find);
  for (const tsr::RefCounterPtr<LocObject>& portal : find.GetObjects())
    portal->State().SetExisting(open);
}

int ScriptFunctionOpenPortal::OpenPortal(lua_State* L) {
  SetPortalOpen(L, true);
  return 0;
}

int ScriptFunctionClosePortal::ClosePortal(lua_State* L) {
  SetPortalOpen(L, false);
  return 0;
}

LocAnimationCase* ScriptFunctionAnimation::GetAnimation(lua_State* L) {
  const std::wstring name = CheckUtf8(L, 1);
  // "door/open" splits at 4 into animation "door" and case "open". "door" has no slash, so substr
  // takes the whole name and the case name stays empty. Only the first slash counts: "a/b/c" asks
  // for case "b/c" of "a".
  const std::size_t slash = name.find(L'/');
  const std::wstring animationName = name.substr(0, slash);
  const std::wstring caseName = slash == std::wstring::npos ? std::wstring() : name.substr(slash + 1);
  LocFindObjectsForScriptOperation find(animationName);
  CurrentLocation(L).ForEachObject(find);
  LocAnimation* animation = find.GetObject<LocAnimation>();
  return animation ? animation->GetCase(caseName) : nullptr;
}

int ScriptFunctionStartAnimation::StartAnimation(lua_State* L) {
  LocAnimationCase* animationCase = GetAnimation(L);
  if (!animationCase)
    return 0;
  // Set before the start, so the animation runs with the right stop frame from its beginning.
  // Without argument 2 the value is -1, which also replaces a frame left by an earlier call.
  animationCase->SetStopFrame(static_cast<float>(luaL_optnumber(L, 2, -1)));
  animationCase->StartAnimation();
  return 0;
}

int ScriptFunctionContinueAnimation::ContinueAnimation(lua_State* L) {
  // Only the stop frame changes; StartAnimation is not called, so the case is not started anew.
  if (LocAnimationCase* animationCase = GetAnimation(L))
    animationCase->SetStopFrame(-1);
  return 0;
}

void ScriptFunctionParticleEffect::StartParticleEffectImpl(lua_State* L, bool start) {
  const std::wstring name = CheckUtf8(L, 1);
  // A location may have no particles at all; the call then does nothing.
  LocationParticles* particles = CurrentLocation(L).GetParticles();
  if (!particles)
    return;
  if (start)
    particles->StartEffect(name);
  else
    particles->StopEffect(name);
}

int ScriptFunctionStartParticleEffect::StartParticleEffect(lua_State* L) {
  StartParticleEffectImpl(L, true);
  return 0;
}

int ScriptFunctionStopParticleEffect::StopParticleEffect(lua_State* L) {
  StartParticleEffectImpl(L, false);
  return 0;
}

int ScriptFunctionSetNight::SetNight(lua_State* L) {
  CurrentLocation(L).GameState().SetNight(ToBool(L, 1));
  return 0;
}

int ScriptFunctionSetDark::SetDark(lua_State* L) {
  CurrentLocation(L).GameState().SetDark(ToBool(L, 1));
  return 0;
}

int ScriptFunctionCaptureFlashlight::CaptureFlashlight(lua_State* L) {
  // Capture and release set the same flag on the drawer, true here and false in ReleaseFlashlight,
  // so calls do not need to be counted by the script.
  if (LocationNightDrawer* drawer = NightDrawer(L))
    drawer->CaptureFlashlight(true);
  return 0;
}

int ScriptFunctionReleaseFlashlight::ReleaseFlashlight(lua_State* L) {
  if (LocationNightDrawer* drawer = NightDrawer(L))
    drawer->CaptureFlashlight(false);
  return 0;
}

int ScriptFunctionMoveFlashlight::MoveFlashlight(lua_State* L) {
  const float x = static_cast<float>(luaL_checknumber(L, 1));
  const float y = static_cast<float>(luaL_checknumber(L, 2));
  const tsr::PointT<float> target(x, y);
  const float speed = static_cast<float>(luaL_optnumber(L, 3, 0));
  GameRunner& runner = GetRunner(L);
  LocationScreen* screen = runner.GetCurrentLocationScreen();
  if (!screen)
    return 0;
  const std::wstring id = L"flashlight";
  // Cancels the operation of an earlier move under the same id before the new one is added, so a
  // wait for "flashlight" refers to the latest move.
  runner.GetGameScreen().CancelWaitedOp(id);
  // The effect stands still without a speed: the flashlight goes there at once.
  LocationNightDrawer* drawer = screen->GetNightDrawer();
  // MoveFlashlight(300, 200) has speed 0 and places the light at (300, 200) directly, if there is
  // a drawer. The effect and its operation are still created below, so a script can wait for
  // "flashlight" with or without a speed.
  if (speed <= 0 && drawer)
    drawer->SetFlashlightPosition(target);
  const tsr::RefCounterPtr<LocEffect> effect = new FlashlightMoveEffect(*screen, target, speed);
  const tsr::RefCounterPtr<GameWaitedOp> op = new LocEffectWaitedOp(*effect, id);
  runner.GetGameScreen().AddWaitedOp(*op);
  return 0;
}

int ScriptFunctionSetLocationExtraEnvironment::SetLocationExtraEnvironment(lua_State* L) {
  // Both arguments are optional: with none, an empty sound name is set on the current location. A
  // location name that is not found changes nothing.
  const std::wstring sound = OptBytes(L, 1);
  const tsr::RefCounterPtr<Location> location = NamedOrCurrentLocation(L, OptBytes(L, 2));
  if (location)
    location->GameState().SetExtraEnvironmentSound(sound);
  return 0;
}

} // namespace DelveCore
