/*
 * Builds the complete set of native script functions as one heap object each and hands them over
 * in a vector of counted pointers. The objects carry no arguments here; what a script can call is
 * decided by which classes appear in the list, and each object later supplies its own name and its
 * live and checkpoint-search functions. A new function class has to be added here to be part of
 * the set.
 */
#include <DelveCore/Game/GameScriptFunctionList.h>

#include <DelveCore/Game/GameScriptCustomActionFunction.h>
#include <DelveCore/Game/GameScriptInterfaceFunctions.h>
#include <DelveCore/Game/GameScriptLocationFunctions.h>
#include <DelveCore/Game/GameScriptObjectFunctions.h>
#include <DelveCore/Game/GameScriptPendingFunction.h>
#include <DelveCore/Game/GameScriptRemarkFunctions.h>
#include <DelveCore/Game/GameScriptStateFunctions.h>
#include <DelveCore/Game/GameScriptStoryFunctions.h>
#include <DelveCore/Game/GameScriptWaitFunctions.h>

namespace DelveCore {

// One line per function, in registration order; "true" marks a function
// that acts in search mode as live.
void CreateScriptFunctions(std::vector<tsr::RefCounterPtr<ScriptFunction>>& functions) {
  // Starts from an empty vector, so a second call on the same one leaves 97 entries and not 194.
  functions.clear();
  // Equals the number of emplace_back lines below, 214 through the last, and should grow with
  // them. Room reserved up front means no reallocation happens between creating an object with new
  // and storing its pointer.
  functions.reserve(97);
  functions.emplace_back(new ScriptFunctionRunHOTask);
  functions.emplace_back(new ScriptFunctionCheatHOTask);
  functions.emplace_back(new ScriptFunctionWaitOp);
  functions.emplace_back(new ScriptFunctionWaitOneOp);
  functions.emplace_back(new ScriptFunctionCancelWaitedOp);
  functions.emplace_back(new ScriptFunctionWaitForever);
  functions.emplace_back(new ScriptFunctionWaitState);
  functions.emplace_back(new ScriptFunctionWaitEquipment);
  functions.emplace_back(new ScriptFunctionWaitTime);
  functions.emplace_back(new ScriptFunctionEnableLevel);
  functions.emplace_back(new ScriptFunctionSetLevelHint);
  functions.emplace_back(new ScriptFunctionSetStateFlag);
  functions.emplace_back(new ScriptFunctionGetStateFlag);
  functions.emplace_back(new ScriptFunctionAddInventoryItem);
  functions.emplace_back(new ScriptFunctionRemoveInventoryItem);
  functions.emplace_back(new ScriptFunctionCheckInventoryItem);
  functions.emplace_back(new ScriptFunctionActivateEquipment);
  functions.emplace_back(new ScriptFunctionCheckEquipmentActive);
  functions.emplace_back(new ScriptFunctionSetEquipmentActivateBlock);
  functions.emplace_back(new ScriptFunctionSetEquipmentDeactivateBlock);
  // The next three share ShowBoardImpl and differ in the board they ask for; closing is showing
  // the board "none". Each may leave a waited operation behind for its animation.
  functions.emplace_back(new ScriptFunctionShowTask);
  functions.emplace_back(new ScriptFunctionShowInventory);
  functions.emplace_back(new ScriptFunctionCloseGameBoards);
  // A pair: the id that FreezeInventory returns to the script is what ReleaseInventory expects.
  // During the checkpoint search the first still returns an id, -1, while the second does nothing.
  functions.emplace_back(new ScriptFunctionFreezeInventory);
  functions.emplace_back(new ScriptFunctionReleaseInventory);
  functions.emplace_back(new ScriptFunctionTrophy);
  functions.emplace_back(new ScriptFunctionGameOver);
  functions.emplace_back(new ScriptFunctionSetHintTankWaterLevel);
  functions.emplace_back(new ScriptFunctionIsWithParallax);
  functions.emplace_back(new ScriptFunctionZoom);
  functions.emplace_back(new ScriptFunctionEnsureVisible);
  // FadeOut and FadeOutLoad run the same code and differ only in whether the loading text is
  // shown.
  functions.emplace_back(new ScriptFunctionFadeOut);
  functions.emplace_back(new ScriptFunctionFadeOutLoad);
  functions.emplace_back(new ScriptFunctionFadeIn);
  functions.emplace_back(new ScriptFunctionRemoveObject);
  functions.emplace_back(new ScriptFunctionRemoveObjectEx);
  functions.emplace_back(new ScriptFunctionDisplayObject);
  functions.emplace_back(new ScriptFunctionDisplayObjectEx);
  functions.emplace_back(new ScriptFunctionActivateObject);
  functions.emplace_back(new ScriptFunctionMoveObject);
  functions.emplace_back(new ScriptFunctionMoveObjectByObject);
  functions.emplace_back(new ScriptFunctionZoomObject);
  functions.emplace_back(new ScriptFunctionFadeObject);
  functions.emplace_back(new ScriptFunctionRotateObject);
  functions.emplace_back(new ScriptFunctionSwayObject);
  functions.emplace_back(new ScriptFunctionSetObjectLinearInterpolation);
  functions.emplace_back(new ScriptFunctionCollectObject);
  functions.emplace_back(new ScriptFunctionDropObject);
  functions.emplace_back(new ScriptFunctionUndropObject);
  functions.emplace_back(new ScriptFunctionShowObjectAdvice);
  functions.emplace_back(new ScriptFunctionShowObjectAdviceEx);
  // The plain forms act on the current location; the Ex forms read a location name as argument 2,
  // which moves their optional flag to argument 3.
  functions.emplace_back(new ScriptFunctionOpenPassage);
  functions.emplace_back(new ScriptFunctionOpenPassageEx);
  functions.emplace_back(new ScriptFunctionClosePassage);
  functions.emplace_back(new ScriptFunctionClosePassageEx);
  // GotoPassage clicks a passage and needs it open; GotoLocation names its target directly and
  // quits the screen loop.
  functions.emplace_back(new ScriptFunctionGotoPassage);
  functions.emplace_back(new ScriptFunctionGotoLocation);
  // Both write the same exit block of the current location, so the second undoes the first.
  functions.emplace_back(new ScriptFunctionSetLocationExitBlock);
  functions.emplace_back(new ScriptFunctionRemoveLocationExitBlock);
  functions.emplace_back(new ScriptFunctionOpenPortal);
  functions.emplace_back(new ScriptFunctionClosePortal);
  // StartAnimation may set a frame to stop at; ContinueAnimation resets that frame to -1 without
  // starting the animation again.
  functions.emplace_back(new ScriptFunctionStartAnimation);
  functions.emplace_back(new ScriptFunctionContinueAnimation);
  functions.emplace_back(new ScriptFunctionStartParticleEffect);
  functions.emplace_back(new ScriptFunctionStopParticleEffect);
  functions.emplace_back(new ScriptFunctionSetNight);
  functions.emplace_back(new ScriptFunctionSetDark);
  // Capture and release act during the checkpoint search as they do live, so a resumed script
  // finds the flashlight in the state it left; MoveFlashlight is skipped there.
  functions.emplace_back(new ScriptFunctionCaptureFlashlight);
  functions.emplace_back(new ScriptFunctionReleaseFlashlight);
  functions.emplace_back(new ScriptFunctionMoveFlashlight);
  functions.emplace_back(new ScriptFunctionSetLocationExtraEnvironment);
  functions.emplace_back(new ScriptFunctionRemark);
  functions.emplace_back(new ScriptFunctionCloseRemark);
  functions.emplace_back(new ScriptFunctionTutorArrow);
  // These three look objects up by the same remark id, "<location suffix>/<rest>", and then
  // select, enable or disable the remark on each object found.
  functions.emplace_back(new ScriptFunctionSelectActionRemark);
  functions.emplace_back(new ScriptFunctionEnableActionRemark);
  functions.emplace_back(new ScriptFunctionDisableActionRemark);
  functions.emplace_back(new ScriptFunctionStoryStart);
  functions.emplace_back(new ScriptFunctionStoryFinish);
  functions.emplace_back(new ScriptFunctionStoryAutoPlay);
  functions.emplace_back(new ScriptFunctionStoryNextSection);
  functions.emplace_back(new ScriptFunctionStoryNextRemark);
  functions.emplace_back(new ScriptFunctionStoryShowObject);
  functions.emplace_back(new ScriptFunctionStoryHideObject);
  functions.emplace_back(new ScriptFunctionStoryMoveObject);
  functions.emplace_back(new ScriptFunctionStoryWaitOp);
  functions.emplace_back(new ScriptFunctionStoryWaitTime);
  functions.emplace_back(new ScriptFunctionSolveMinigame);
  functions.emplace_back(new ScriptFunctionSonoEvent);
  functions.emplace_back(new ScriptFunctionGetSoundVolume);
  functions.emplace_back(new ScriptFunctionSetSoundVolume);
  functions.emplace_back(new ScriptFunctionGetPlatformName);
  functions.emplace_back(new ScriptFunctionGetExpertMode);
  functions.emplace_back(new ScriptFunctionLogGameStarted);
  functions.emplace_back(new ScriptFunctionLogEvent);
  functions.emplace_back(new ScriptFunctionCustomAction);
  functions.emplace_back(new ScriptFunctionGotoMainMenu);
}

} // namespace DelveCore
