#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Game/TModalScreen.h>

#include <string>

namespace tsr {

class ScreenManager;
class TButton;
class TEdit;

// The popup that asks for a new player's name, refuses an empty name or one
// in use, creates the player and makes it active. It ends with OK when the
// new player is active, with cancel when it was cancelled or when the player
// was made but could not be made active.
class NewPlayerScreen : public TModalScreen {
public:
  NewPlayerScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path);
  ~NewPlayerScreen() override;

  void Recreate(ProgressInfo progress) override;

  void SetInitialPlayerName(const std::wstring& name);
  void SetAllowCancel(bool allow);
  bool IsCancelAllowed() const { return m_allowCancel; }
  // The typed name without surrounding blanks.
  std::wstring GetPlayerName() const;
  void UpdateButtonsState();
  enum e_Added { e_Added_None, e_Added_NotActive, e_Added_Active };
  // How far the player was made; each failure's reason is shown.
  e_Added AddPlayer(const std::wstring& name);
  void OnOK();
  void OnCancel();

protected:
  void OnInitScreenLoop(bool continued) override;
  void OnQuitScreenLoop() override;
  void OnScreenShow() override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnButtonClick(TButton& button) override;
  void OnEditChange(TEdit& edit) override;
  void HandleOutsideMouseClick(const MouseInputButtonEvent& event) override;

private:
  void ShowInitialName();

  RefCounterPtr<ScreenManager> m_manager;
  std::wstring m_initialName;
  RefCounterPtr<TEdit> m_edit;
  RefCounterPtr<TButton> m_ok;
  RefCounterPtr<TButton> m_cancel;
  bool m_allowCancel = true;
};

} // namespace tsr
