#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class Screen;
class ScreenTransition;
class SettingsNode;

// Makes the transitions of a game's own effect, selected by its name.
class CustomTransitionFactory : public RefCounter {
public:
  ~CustomTransitionFactory() override = default;
  virtual std::wstring GetEffectName() const = 0;
  // May leave out empty; the transition is then instant.
  virtual void CreateTransition(Screen& screen, bool open, ScreenTransition* previous, float duration,
                                const SettingsNode* customNode,
                                RefCounterPtr<ScreenTransition>& out) const = 0;
};

} // namespace tsr
