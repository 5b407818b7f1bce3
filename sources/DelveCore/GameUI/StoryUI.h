#pragma once

#include <DelveCore/GameUI/GameUIElement.h>

namespace DelveCore {

class StoryRemark;

// Draws the story and turns the player's clicks into forwarded and cancelled.
class StoryUI : public GameUIElement {
public:
  // Opens the story view, with or without the caption line.
  virtual void ShowStoryUI(bool showCaption) = 0;
  virtual void HideStoryUI() = 0;
  // Clears the forwarded state.
  virtual void NextSection() = 0;
  // Replaces the remark shown; a duration of 0 or less takes the remark's own.
  virtual void PlayRemark(StoryRemark& remark, float duration) = 0;
  virtual bool IsRemarkOver() const = 0;
  virtual bool IsStoryForwarded() const = 0;
  virtual bool IsStoryCancelled() const = 0;
};

} // namespace DelveCore
