#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/TModalScreen.h>

#include <string>

namespace tsr {

class ScreenManager;
class TButton;
class TText;

extern const wchar_t* const c_Xml_MenuScreenTTextWelcome1;
extern const wchar_t* const c_Xml_MenuScreenTTextWelcome2;
extern const wchar_t* const c_Xml_MenuScreenTTextVersion;
extern const wchar_t* const c_Xml_MenuScreenTButtonChangePlayer;
extern const wchar_t* const c_Xml_MenuScreenTButtonExit;
extern const wchar_t* const c_Xml_MenuScreenTButtonMoreGames;

// The base of a game's main menu: a full modal screen that greets the active
// player, shows the game's version and opens the player popups. Escape and
// "Exit" end it with cancel, a change of the active player with the named
// result "ChangePlayer", any other button with the button's name.
class MenuScreen : public TModalScreen, public PlayerManagerEventSink {
public:
  MenuScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path);
  ~MenuScreen() override;

  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void OnScreenShow() override;

  // Asked before the new-player prompt; a menu that never wants it returns
  // false and clears keepAsking.
  virtual bool IsTimeToShowNewPlayer(bool pending, bool& keepAsking) const;

  void OnActivePlayerChanged(PlayerManager& manager, RefCounterPtr<Player> previous) override;

  // Shows the new-player popup while only the default player exists, else
  // the player selection; the popup's result, cancel when there is none.
  ModalResult OnSelectPlayer();
  static void ShowMoreGames();
  bool CanExit() const;
  // Every "{PlayerName}" of the text replaced by the name.
  std::wstring ReplacePlayerTemplate(const std::wstring& text, const std::wstring& name) const;

  // Cleared once the missing-sound message was shown: once per run.
  static bool c_ShowSoundMessage;

protected:
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnButtonClick(TButton& button) override;

  ScreenManager& GetScreenManager() const { return *m_manager; }

private:
  RefCounterPtr<ScreenManager> m_manager;
  RefCounterPtr<TText> m_welcome;
  RefCounterPtr<TText> m_welcomeTemplate;
  RefCounterPtr<TText> m_welcome2;
  RefCounterPtr<TText> m_version;
  RefCounterPtr<TText> m_versionTemplate;
  RefCounterPtr<TButton> m_playerButton;
  bool m_newPlayerPending = false;
  bool m_keepAsking = true;
};

} // namespace tsr
