/*
 * While enabled, blocks each control whose name is not in m_controls, except panels, and blocks
 * nothing while the prevent-quit flag is set.
 */
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/TutorialMode.h>

#include <algorithm>

namespace tsr {

void TutorialMode::SetEnabled(bool enabled) {
  m_enabled = enabled;
  // Enabling again therefore starts from an empty list of permitted controls.
  if (!enabled)
    m_controls.clear();
}

bool TutorialMode::IsDisabledByTutor(const std::wstring& objectName, bool isPanel) const {
  if (!m_enabled || m_context.GetPreventQuitFlag() || isPanel)
    return false;
  return std::find(m_controls.begin(), m_controls.end(), objectName) == m_controls.end();
}

} // namespace tsr
