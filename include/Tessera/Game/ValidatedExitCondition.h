#pragma once

#include <Tessera/Game/ModalLoopExitCondition.h>

namespace tsr {

class GameContext;

// A condition that also holds once the game loop has stopped.
class ValidatedExitCondition : public ModalLoopExitCondition {
public:
  ValidatedExitCondition(GameContext& context, ModalLoopExitCondition& condition)
      : m_context(context), m_condition(condition) {}
  virtual ~ValidatedExitCondition() = default;
  bool IsModalLoopExitConditionMet() override;

private:
  GameContext& m_context;
  ModalLoopExitCondition& m_condition;
};

} // namespace tsr
