#pragma once

#include <DelveCore/Game/GameScriptCustomAction.h>

namespace DelveCore {

// A yes/no question asked as a modal message while the action is made; the
// action is finished once it is answered. Only Yes counts as consent: No,
// Escape, a click outside and a message that cannot be shown all count as No.
class CustomActionQuestion : public CustomAction {
public:
  void Cancel() override {}
  bool IsFinished() const override { return !m_running; }

protected:
  // Header and text are ids of the project's text table; the picture comes from the
  // settings node's "ImageSource" when a node path is given.
  bool Ask(GameRunner& runner, const wchar_t* header, const wchar_t* text, const wchar_t* pictureNode);

private:
  bool m_running = false;
};

// "SelectDifficulty": whether to play with the tutorial (state flag "ShowTutor").
class CustomActionDifficultySelector : public CustomActionQuestion {
public:
  explicit CustomActionDifficultySelector(GameRunner& runner);
};

// "SetExpertMode": switches the player's expert mode on when the answer is Yes.
class CustomActionExpertModeSelector : public CustomActionQuestion {
public:
  explicit CustomActionExpertModeSelector(GameRunner& runner);
};

} // namespace DelveCore
