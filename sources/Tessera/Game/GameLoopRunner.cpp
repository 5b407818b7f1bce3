/*
 * Runs screens in a modal loop that comes from a factory or, without one, is a SystemModalLoop on
 * the root screen.
 */
#include <Tessera/Game/DefaultExitCondition.h>
#include <Tessera/Game/GameLoopRunner.h>
#include <Tessera/Game/SystemModalLoop.h>
#include <Tessera/Game/ValidatedExitCondition.h>

namespace tsr {

GameLoopRunner::GameLoopRunner(Screen& root, ModalLoopFactory* factory) : m_root(&root) {
  if (factory)
    factory->CreateModalLoop(root, m_loop);
  else
    m_loop = new SystemModalLoop(root);
}

void GameLoopRunner::Run(Screen* screen, double timeout) {
  RunImpl(screen, false, timeout);
}

void GameLoopRunner::ContinueRun(Screen* screen, double timeout) {
  RunImpl(screen, true, timeout);
}

void GameLoopRunner::RunImpl(Screen* screen, bool continued, double timeout) {
  // Null stands for the root screen. The counted pointer is held until the loop returns, because
  // the exit condition is built on this screen.
  const ScreenRefCounterPtr<Screen> held = screen ? screen : m_root.Get();
  held->InitScreenLoop(continued);
  DefaultExitCondition condition(*held, timeout);
  m_loop->RunModalLoop(condition, held->GetContext().GetLimitFrameRate(), true);
}

// Unlike the overloads that take a screen, this one does not call InitScreenLoop. The caller's
// condition must live until the loop returns.
void GameLoopRunner::Run(ModalLoopExitCondition& condition) {
  ValidatedExitCondition validated(m_root->GetContext(), condition);
  m_loop->RunModalLoop(validated, false, false);
}

void GameLoopRunner::ProcessMessagesNow() {
  m_loop->ProcessMessages(false);
}

void GameLoopRunner::RenderNow() {
  m_loop->OneCycle(false);
}

} // namespace tsr
