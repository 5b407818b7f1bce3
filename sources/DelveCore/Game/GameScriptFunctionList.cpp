#include <DelveCore/Game/GameScriptFunctionList.h>

#include <DelveCore/Game/GameScriptPendingFunction.h>
#include <DelveCore/Game/GameScriptRemarkFunctions.h>
#include <DelveCore/Game/GameScriptStateFunctions.h>
#include <DelveCore/Game/GameScriptWaitFunctions.h>

namespace DelveCore {

// One line per function, in registration order; "true" marks a function
// that acts in search mode as live.
void CreateScriptFunctions(std::vector<tsr::RefCounterPtr<ScriptFunction>>& functions) {
  functions.clear();
  functions.reserve(96);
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
  functions.emplace_back(new ScriptFunctionPending("ShowTask"));
  functions.emplace_back(new ScriptFunctionPending("ShowInventory"));
  functions.emplace_back(new ScriptFunctionPending("CloseGameBoards"));
  functions.emplace_back(new ScriptFunctionPending("FreezeInventory"));
  functions.emplace_back(new ScriptFunctionPending("ReleaseInventory"));
  functions.emplace_back(new ScriptFunctionTrophy);
  functions.emplace_back(new ScriptFunctionGameOver);
  functions.emplace_back(new ScriptFunctionSetHintTankWaterLevel);
  functions.emplace_back(new ScriptFunctionPending("IsWithParallax"));
  functions.emplace_back(new ScriptFunctionPending("Zoom"));
  functions.emplace_back(new ScriptFunctionPending("EnsureVisible"));
  functions.emplace_back(new ScriptFunctionPending("FadeOut"));
  functions.emplace_back(new ScriptFunctionPending("FadeOutLoad"));
  functions.emplace_back(new ScriptFunctionPending("FadeIn"));
  functions.emplace_back(new ScriptFunctionPending("RemoveObject"));
  functions.emplace_back(new ScriptFunctionPending("RemoveObjectEx"));
  functions.emplace_back(new ScriptFunctionPending("DisplayObject"));
  functions.emplace_back(new ScriptFunctionPending("DisplayObjectEx"));
  functions.emplace_back(new ScriptFunctionPending("ActivateObject", true));
  functions.emplace_back(new ScriptFunctionPending("MoveObject"));
  functions.emplace_back(new ScriptFunctionPending("MoveObjectByObject"));
  functions.emplace_back(new ScriptFunctionPending("ZoomObject"));
  functions.emplace_back(new ScriptFunctionPending("FadeObject"));
  functions.emplace_back(new ScriptFunctionPending("RotateObject"));
  functions.emplace_back(new ScriptFunctionPending("SwayObject"));
  functions.emplace_back(new ScriptFunctionPending("SetObjectLinearInterpolation", true));
  functions.emplace_back(new ScriptFunctionPending("CollectObject"));
  functions.emplace_back(new ScriptFunctionPending("DropObject"));
  functions.emplace_back(new ScriptFunctionPending("UndropObject"));
  functions.emplace_back(new ScriptFunctionPending("ShowObjectAdvice"));
  functions.emplace_back(new ScriptFunctionPending("ShowObjectAdviceEx"));
  functions.emplace_back(new ScriptFunctionPending("OpenPassage"));
  functions.emplace_back(new ScriptFunctionPending("OpenPassageEx"));
  functions.emplace_back(new ScriptFunctionPending("ClosePassage"));
  functions.emplace_back(new ScriptFunctionPending("ClosePassageEx"));
  functions.emplace_back(new ScriptFunctionPending("GotoPassage"));
  functions.emplace_back(new ScriptFunctionPending("GotoLocation"));
  functions.emplace_back(new ScriptFunctionPending("SetLocationExitBlock"));
  functions.emplace_back(new ScriptFunctionPending("RemoveLocationExitBlock"));
  functions.emplace_back(new ScriptFunctionPending("OpenPortal"));
  functions.emplace_back(new ScriptFunctionPending("ClosePortal"));
  functions.emplace_back(new ScriptFunctionPending("StartAnimation"));
  functions.emplace_back(new ScriptFunctionPending("ContinueAnimation"));
  functions.emplace_back(new ScriptFunctionPending("StartParticleEffect"));
  functions.emplace_back(new ScriptFunctionPending("StopParticleEffect"));
  functions.emplace_back(new ScriptFunctionPending("SetNight"));
  functions.emplace_back(new ScriptFunctionPending("SetDark"));
  functions.emplace_back(new ScriptFunctionPending("CaptureFlashlight", true));
  functions.emplace_back(new ScriptFunctionPending("ReleaseFlashlight", true));
  functions.emplace_back(new ScriptFunctionPending("MoveFlashlight"));
  functions.emplace_back(new ScriptFunctionPending("SetLocationExtraEnvironment"));
  functions.emplace_back(new ScriptFunctionRemark);
  functions.emplace_back(new ScriptFunctionCloseRemark);
  functions.emplace_back(new ScriptFunctionPending("TutorArrow"));
  functions.emplace_back(new ScriptFunctionPending("SelectActionRemark"));
  functions.emplace_back(new ScriptFunctionPending("EnableActionRemark"));
  functions.emplace_back(new ScriptFunctionPending("DisableActionRemark"));
  functions.emplace_back(new ScriptFunctionPending("StoryStart"));
  functions.emplace_back(new ScriptFunctionPending("StoryFinish"));
  functions.emplace_back(new ScriptFunctionPending("StoryAutoPlay"));
  functions.emplace_back(new ScriptFunctionPending("StoryNextSection"));
  functions.emplace_back(new ScriptFunctionPending("StoryNextRemark"));
  functions.emplace_back(new ScriptFunctionPending("StoryShowObject"));
  functions.emplace_back(new ScriptFunctionPending("StoryHideObject"));
  functions.emplace_back(new ScriptFunctionPending("StoryMoveObject"));
  functions.emplace_back(new ScriptFunctionPending("StoryWaitOp"));
  functions.emplace_back(new ScriptFunctionPending("StoryWaitTime"));
  functions.emplace_back(new ScriptFunctionSolveMinigame);
  functions.emplace_back(new ScriptFunctionSonoEvent);
  functions.emplace_back(new ScriptFunctionGetSoundVolume);
  functions.emplace_back(new ScriptFunctionSetSoundVolume);
  functions.emplace_back(new ScriptFunctionGetPlatformName);
  functions.emplace_back(new ScriptFunctionGetExpertMode);
  functions.emplace_back(new ScriptFunctionLogGameStarted);
  functions.emplace_back(new ScriptFunctionLogEvent);
  functions.emplace_back(new ScriptFunctionPending("CustomAction"));
}

} // namespace DelveCore
