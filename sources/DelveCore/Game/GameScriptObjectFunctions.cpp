/*
 * Implements the script functions that show, animate, collect and drop objects of a location and
 * move the view over it. A typical function reads its arguments from the Lua stack, looks the
 * object up by script id and quietly does nothing when there is none. Work that takes time becomes
 * a waited operation in the game screen's list, which is how a script can wait for it. Object
 * effects are filed there under an id made of the effect kind and the object's script name, so a
 * new effect replaces the wait for the former one of its kind.
 */
#include <DelveCore/Game/GameScriptObjectFunctions.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScriptShowObjectWaitOp.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/LocationScrollWaitedOp.h>
#include <DelveCore/Game/LocationZoomWaitedOp.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/LocEffectWaitedOp.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectAlphaEffect.h>
#include <DelveCore/Location/LocObjectFadeEffect.h>
#include <DelveCore/Location/LocObjectMoveEffect.h>
#include <DelveCore/Location/LocObjectRotateEffect.h>
#include <DelveCore/Location/LocObjectSwayEffect.h>
#include <DelveCore/Location/LocObjectZoomEffect.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace DelveCore {

namespace {

GameScreen& Screen(lua_State* L) {
  return ScriptFunction::GetRunner(L).GetGameScreen();
}

// Requires a current location in the game state; the pointer is dereferenced unchecked.
Location& CurrentLocation(lua_State* L) {
  return *ScriptFunction::GetRunner(L).GetGameState().GetCurrentLocation();
}

float ToFloat(lua_Number number) {
  return static_cast<float>(number);
}

// Removes the waits for the object's previous effect of the kind; the id of the new one.
std::wstring CancelObjectEffect(lua_State* L, const wchar_t* prefix, const LocObject& object) {
  // For an object with the script name "door", the prefix "move_" gives "move_door". A running
  // "fade_door" has another id and keeps its wait, so effects of different kinds can overlap on
  // one object.
  const std::wstring id = prefix + object.Settings().GetScriptName();
  Screen(L).CancelWaitedOp(id);
  return id;
}

// The id must be the one CancelObjectEffect returned, or the next effect of the kind will not find
// this wait.
void WaitForEffect(lua_State* L, LocEffect& effect, const std::wstring& id) {
  const tsr::RefCounterPtr<GameWaitedOp> op = new LocEffectWaitedOp(effect, id);
  Screen(L).AddWaitedOp(*op);
}

// "slow", "fast" and the word for immediate; every other word is normal.
e_ViewChangeSpeed ReadSpeed(lua_State* L, int index, const char* immediate) {
  const char* word = luaL_optstring(L, index, "normal");
  if (std::strcmp(word, "slow") == 0)
    return e_ViewChangeSpeed_Slow;
  if (std::strcmp(word, "fast") == 0)
    return e_ViewChangeSpeed_Fast;
  if (std::strcmp(word, immediate) == 0)
    return e_ViewChangeSpeed_Immediate;
  return e_ViewChangeSpeed_Normal;
}

// Where a collected object flies: the inventory or the task board.
tsr::RefCounterPtr<UIBinding> GetCollectTarget(GameUIScreen& ui, bool inventory) {
  return inventory ? ui.GetInventoryBinding() : ui.GetTaskBinding();
}

int ShowObjectImpl(lua_State* L, bool show) {
  const tsr::RefCounterPtr<LocObject> object = ScriptFunctionObject::GetLocObject(L, 1);
  // The fade flag is argument 2 here and argument 3 in ShowObjectExImpl, where the location name
  // takes position 2.
  if (object)
    ScriptFunctionObject::ShowObject(L, *object, show, ScriptFunction::ToBool(L, 2));
  return 0;
}

int ShowObjectExImpl(lua_State* L, bool show) {
  const tsr::RefCounterPtr<LocObject> object = ScriptFunctionObject::GetLocObjectEx(L, 1);
  if (object)
    ScriptFunctionObject::ShowObject(L, *object, show, ScriptFunction::ToBool(L, 3));
  return 0;
}

// Object, value, optional time: an effect toward the value, replacing the
// wait for the object's previous effect of the kind.
template <class Effect> int StartValueEffect(lua_State* L, const wchar_t* prefix) {
  const tsr::RefCounterPtr<LocObject> object = ScriptFunctionObject::GetLocObject(L, 1);
  // Leaves before the value is checked, so a missing object hides a wrong value argument instead
  // of raising a Lua error.
  if (!object)
    return 0;
  const float value = ToFloat(luaL_checknumber(L, 2));
  const float time = ToFloat(luaL_optnumber(L, 3, 0));
  // Must come before WaitForEffect: both waits have the same id, so cancelling afterwards would
  // remove the new one as well.
  const std::wstring id = CancelObjectEffect(L, prefix, *object);
  const tsr::RefCounterPtr<LocEffect> effect = new Effect(*object, value, time);
  WaitForEffect(L, *effect, id);
  return 0;
}

int DropImpl(lua_State* L, bool drop) {
  const tsr::RefCounterPtr<LocObject> object = ScriptFunctionObject::GetLocObject(L, 1);
  LocDrop* target = dynamic_cast<LocDrop*>(object.Get());
  // The cast gives null both for a missing object and for one that is not a LocDrop, so this one
  // test covers the two cases.
  if (!target)
    return 0;
  const std::wstring member = ScriptFunction::CheckUtf8(L, 2);
  if (drop)
    target->Drop(member);
  else
    target->Undrop(member);
  return 0;
}

} // namespace

tsr::RefCounterPtr<LocObject> ScriptFunctionObject::GetLocObject(lua_State* L, int index) {
  const std::wstring id = CheckUtf8(L, index);
  tsr::RefCounterPtr<LocObject> object;
  FindObjectForScript(CurrentLocation(L), id, object);
  return object;
}

tsr::RefCounterPtr<LocObject> ScriptFunctionObject::GetLocObjectEx(lua_State* L, int index) {
  const std::wstring id = CheckUtf8(L, index);
  const std::wstring name = CheckUtf8(L, index + 1);
  tsr::RefCounterPtr<LocObject> object;
  // An empty location name gives null without a search; it does not stand for the current
  // location.
  if (name.empty())
    return object;
  const tsr::RefCounterPtr<Location> location =
      GetRunner(L).GetGameState().GetLocationManager().FindLocation(name);
  if (location)
    FindObjectForScript(*location, id, object);
  return object;
}

tsr::RefCounterPtr<GameWaitedOp> ScriptFunctionObject::CreateShowObjectWaitOp(LocObject& object, bool show) {
  return new ShowObjectWaitOp(object, show);
}

void ScriptFunctionObject::ShowObject(lua_State* L, LocObject& object, bool show, bool fade) {
  // A fade runs only on a picture that is shown; elsewhere it would never end
  // and a wait for it would last until the player leaves.
  const LocationInfoScreen* shown = GetRunner(L).GetCurrentLocationScreen();
  // Any one of these conditions makes the change immediate. For example, a fade asked for an
  // object with a picture in a location other than the shown one fails the last comparison, and
  // its existence is set right away with no wait added.
  if (!fade || !object.GetImage() || !shown || object.GetScreen() != shown) {
    object.State().SetExisting(show);
    return;
  }
  // The object's existence is not touched here; the operation sets it at its end, so code running
  // right after this call can still find the old value.
  const tsr::RefCounterPtr<GameWaitedOp> op = CreateShowObjectWaitOp(object, show);
  Screen(L).AddWaitedOp(*op);
}

int ScriptFunctionRemoveObject::RemoveObject(lua_State* L) {
  return ShowObjectImpl(L, false);
}

int ScriptFunctionRemoveObjectEx::RemoveObjectEx(lua_State* L) {
  return ShowObjectExImpl(L, false);
}

int ScriptFunctionDisplayObject::DisplayObject(lua_State* L) {
  return ShowObjectImpl(L, true);
}

int ScriptFunctionDisplayObjectEx::DisplayObjectEx(lua_State* L) {
  return ShowObjectExImpl(L, true);
}

int ScriptFunctionActivateObject::ActivateObject(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObject(L, 1);
  // Objects that are not a LocDrag, and missing ones, are ignored.
  if (LocDrag* drag = dynamic_cast<LocDrag*>(object.Get()))
    drag->ActivateForSearch();
  return 0;
}

int ScriptFunctionMoveObject::MoveObject(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObject(L, 1);
  if (!object)
    return 0;
  // In argument order, so that the first missing one is reported.
  const float x = ToFloat(luaL_checknumber(L, 2));
  const float y = ToFloat(luaL_checknumber(L, 3));
  const tsr::PointT<float> target(x, y);
  const float time = ToFloat(luaL_optnumber(L, 4, 0));
  // MoveObjectByObject uses the same prefix, so either kind of move replaces the wait for the
  // other.
  const std::wstring id = CancelObjectEffect(L, L"move_", *object);
  const tsr::RefCounterPtr<LocEffect> effect = new LocObjectMoveEffect(*object, target, time);
  WaitForEffect(L, *effect, id);
  return 0;
}

int ScriptFunctionMoveObjectByObject::MoveObjectByObject(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObject(L, 1);
  if (!object)
    return 0;
  // Looked up before anything is cancelled, so an unknown destination leaves the wait for a move
  // already under way in place.
  const tsr::RefCounterPtr<LocObject> destination = GetLocObject(L, 2);
  if (!destination)
    return 0;
  const float time = ToFloat(luaL_optnumber(L, 3, 0));
  const std::wstring id = CancelObjectEffect(L, L"move_", *object);
  const tsr::RefCounterPtr<LocEffect> effect = new LocObjectMoveEffect(*object, *destination, time);
  WaitForEffect(L, *effect, id);
  return 0;
}

int ScriptFunctionZoomObject::ZoomObject(lua_State* L) {
  return StartValueEffect<LocObjectZoomEffect>(L, L"zoom_");
}

int ScriptFunctionFadeObject::FadeObject(lua_State* L) {
  return StartValueEffect<LocObjectAlphaEffect>(L, L"fade_");
}

int ScriptFunctionRotateObject::RotateObject(lua_State* L) {
  return StartValueEffect<LocObjectRotateEffect>(L, L"rotate_");
}

int ScriptFunctionSwayObject::SwayObject(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObject(L, 1);
  if (!object)
    return 0;
  const float angle = ToFloat(luaL_checknumber(L, 2));
  // Raises the period to at least 1: 0.25 and -3 both become 1, while 2.5 stays as it is. The
  // effect therefore gets no zero or negative period.
  const float period = std::max(1.0f, ToFloat(luaL_checknumber(L, 3)));
  const float time = ToFloat(luaL_optnumber(L, 4, 0));
  const std::wstring id = CancelObjectEffect(L, L"sway_", *object);
  const tsr::RefCounterPtr<LocEffect> effect = new LocObjectSwayEffect(*object, angle, period, time);
  WaitForEffect(L, *effect, id);
  return 0;
}

int ScriptFunctionSetObjectLinearInterpolation::SetObjectLinearInterpolation(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObject(L, 1);
  if (!object)
    return 0;
  // Leaving the argument out selects linear; false selects nearest. An object without a picture is
  // skipped below.
  const bool linear = OptBoolTrue(L, 2);
  if (LocGraphic* image = object->GetImage())
    image->SetInterpolation(linear ? tsr::e_Interpolation_Linear : tsr::e_Interpolation_Nearest);
  return 0;
}

int ScriptFunctionCollectObject::CollectObject(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObject(L, 1);
  if (!object)
    return 0;
  const bool toInventory = OptBoolTrue(L, 2);
  object->State().SetExisting(true);
  // Cleared first so that setting it at the end is a change from not found to found, even for an
  // object that had been found already.
  object->State().SetObjectFound(false);
  // The mark is set but not cleared here: passing false leaves an earlier mark on the object.
  if (toInventory)
    object->SetCollectIntoInventory(true);
  // An object of the inventory type goes to the inventory even when the script passes false. With
  // false, any other type goes to the task board.
  const bool inventory = toInventory || object->GetType() == e_LocObjectType_Inventory;
  const tsr::RefCounterPtr<UIBinding> target = GetCollectTarget(Screen(L).GetGameUI(), inventory);
  // The target has to be in place before the object becomes found on the next line, so that
  // whatever reacts to that change sees the right destination.
  object->SetUIBinding(target.Get());
  object->State().SetObjectFound(true);
  return 0;
}

int ScriptFunctionDropObject::DropObject(lua_State* L) {
  return DropImpl(L, true);
}

int ScriptFunctionUndropObject::UndropObject(lua_State* L) {
  return DropImpl(L, false);
}

int ScriptFunctionShowObjectAdvice::ShowObjectAdvice(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObject(L, 1);
  if (!object)
    return 0;
  object->State().ShowAdvice(OptBoolTrue(L, 2));
  // Refreshes the cursor after the advice has changed; without a location screen there is nothing
  // to refresh.
  if (LocationScreen* screen = GetRunner(L).GetCurrentLocationScreen())
    screen->UpdateCursor();
  return 0;
}

int ScriptFunctionShowObjectAdviceEx::ShowObjectAdviceEx(lua_State* L) {
  const tsr::RefCounterPtr<LocObject> object = GetLocObjectEx(L, 1);
  if (object)
    object->State().ShowAdvice(OptBoolTrue(L, 3));
  return 0;
}

int ScriptFunctionIsWithParallax::IsWithParallax(lua_State* L) {
  lua_pushboolean(L, CurrentLocation(L).IsWithParallax() ? 1 : 0);
  // The number of results left on the Lua stack, here the one boolean.
  return 1;
}

int ScriptFunctionZoom::Zoom(lua_State* L) {
  const float factor = ToFloat(luaL_checknumber(L, 1));
  const std::wstring id = CheckBytes(L, 2);
  // All arguments are read before the object is looked up, so one of a wrong type raises a Lua
  // error even if the object does not exist.
  const e_ViewChangeSpeed speed = ReadSpeed(L, 3, "instance");
  tsr::RefCounterPtr<LocObject> object;
  if (!FindObjectForScript(CurrentLocation(L), id, object))
    return 0;
  LocationScreen* screen = GetRunner(L).GetCurrentLocationScreen();
  if (!screen)
    return 0;
  // An immediate change gets no wait. For other speeds the wait is listed before the change is
  // started, and both failing lookups have returned by now, so no wait is left without a zoom.
  if (speed != e_ViewChangeSpeed_Immediate) {
    const tsr::RefCounterPtr<GameWaitedOp> op = new LocationZoomWaitedOp(*screen);
    Screen(L).AddWaitedOp(*op);
  }
  screen->SetZoomByObject(factor, *object, speed, 0.0f);
  return 0;
}

int ScriptFunctionEnsureVisible::EnsureVisible(lua_State* L) {
  const std::wstring id = CheckBytes(L, 1);
  const e_ViewChangeSpeed speed = ReadSpeed(L, 2, "instant");
  tsr::RefCounterPtr<LocObject> object;
  if (!FindObjectForScript(CurrentLocation(L), id, object))
    return 0;
  LocationScreen* screen = GetRunner(L).GetCurrentLocationScreen();
  // A view without parallax is left as it is, and no wait is added, so the script goes straight
  // on.
  if (!screen || !screen->IsWithParallax())
    return 0;
  if (speed != e_ViewChangeSpeed_Immediate) {
    const tsr::RefCounterPtr<GameWaitedOp> op = new LocationScrollWaitedOp(*screen);
    Screen(L).AddWaitedOp(*op);
  }
  screen->EnsureVisible(*object, speed, 0.0f);
  return 0;
}

} // namespace DelveCore
