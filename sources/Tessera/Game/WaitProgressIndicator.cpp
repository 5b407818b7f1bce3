/*
 * Keeps the window's wait indicator up for the lifetime of the object, or until progress reaches
 * 1.
 */
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/WaitProgressIndicator.h>

namespace tsr {

WaitProgressIndicator::WaitProgressIndicator(GameContext& context) : m_context(&context) {
  context.GetWindow().ShowWaitIndicator(true);
  context.FireProcessMessages();
}

WaitProgressIndicator::~WaitProgressIndicator() {
  m_context->GetWindow().ShowWaitIndicator(false);
  m_context->FireProcessMessages();
}

void WaitProgressIndicator::SetProgress(float progress) {
  // Smaller values change nothing, and the destructor hides the indicator in either case.
  if (progress >= 1.0f)
    m_context->GetWindow().ShowWaitIndicator(false);
}

} // namespace tsr
