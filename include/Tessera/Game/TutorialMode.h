#pragma once

#include <string>
#include <vector>

namespace tsr {

class GameContext;

// While a tutorial runs, every control but the listed few is non-interactive.
class TutorialMode {
public:
  explicit TutorialMode(GameContext& context) : m_context(context) {}
  TutorialMode(const TutorialMode&) = delete;
  TutorialMode& operator=(const TutorialMode&) = delete;

  bool IsEnabled() const { return m_enabled; }
  // Disabling also clears the list.
  void SetEnabled(bool enabled);
  void SetTutorialControls(const std::vector<std::wstring>& names) { m_controls = names; }
  const std::vector<std::wstring>& GetTutorialControls() const { return m_controls; }
  // For an object of that name; panels are never disabled.
  bool IsDisabledByTutor(const std::wstring& objectName, bool isPanel) const;

private:
  GameContext& m_context;
  bool m_enabled = false;
  std::vector<std::wstring> m_controls;
};

} // namespace tsr
