/*
 * Gives the numbers by which a finished screen loop tells GameRunner::Run how to go on.
 */
#pragma once

namespace DelveCore {

// Why the game screen's loop ended.
enum e_GameNavigate {
  e_GameNavigate_WaitedOpOver = 0,
  e_GameNavigate_AllWaitedOpsOver = 1,
  // Run compares by order: codes from here on, except DebugLevel, count as leaving and may trigger
  // an autosave.
  e_GameNavigate_GotoLocation = 2,
  e_GameNavigate_ParallaxChanged = 3,
  e_GameNavigate_Portal = 4,
  e_GameNavigate_GotoLevel = 5,
  e_GameNavigate_Recreated = 6,
  e_GameNavigate_DebugKey = 7,
  e_GameNavigate_Language = 8,
  e_GameNavigate_Feedback = 9,
  e_GameNavigate_Review = 10,
  e_GameNavigate_Support = 11,
  e_GameNavigate_Instructions = 12,
  e_GameNavigate_MainMenu = 13,
  e_GameNavigate_DebugLevel = 15,
  e_GameNavigate_CloseProgram = 16,
};

} // namespace DelveCore
