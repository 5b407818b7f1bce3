#pragma once

namespace DelveCore {

// The story pages of the interface.
class Story {
public:
  // Ends a running story at once.
  virtual void FinishStory() = 0;

protected:
  ~Story() = default;
};

} // namespace DelveCore
