#pragma once

#include <Tessera/Game/ProgressIndicator.h>

namespace tsr {

class GameContext;

// For short waits: shows the window's wait indicator and keeps the window
// responsive.
class WaitProgressIndicator : public ProgressIndicator {
public:
  explicit WaitProgressIndicator(GameContext& context);
  ~WaitProgressIndicator() override;
  void SetProgress(float progress) override;

private:
  RefCounterPtr<GameContext> m_context;
};

} // namespace tsr
