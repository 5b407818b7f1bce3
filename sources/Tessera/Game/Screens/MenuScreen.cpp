/*
 * Runs the main menu: it greets the active player, shows the version and answers the menu's
 * buttons. The constructor keeps untouched copies of the text templates, from which CalcScene
 * fills the visible texts each time. As a sink of the player manager, the screen leaves its loop
 * when the active player changes, so a switch made in a popup needs no extra handling. CalcScene
 * also opens the new player popup if the default player was active at construction.
 */
#include <Tessera/Game/Screens/MenuScreen.h>

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Data/TextUtility.h>
#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Game/Screens/SelectPlayerScreen.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/StringUtility.h>
#include <Tessera/Sound/Sound.h>
#include <Tessera/Tools/AdsCenter.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <vector>

namespace tsr {

const wchar_t* const c_Xml_MenuScreenTTextWelcome1 = L"Welcome1";
const wchar_t* const c_Xml_MenuScreenTTextWelcome2 = L"Welcome2";
const wchar_t* const c_Xml_MenuScreenTTextVersion = L"Version";
const wchar_t* const c_Xml_MenuScreenTButtonChangePlayer = L"ChangePlayer";
const wchar_t* const c_Xml_MenuScreenTButtonExit = L"Exit";
const wchar_t* const c_Xml_MenuScreenTButtonMoreGames = L"MoreGames";

// Static, so the warning appears at most once per run, however many menu screens are created.
bool MenuScreen::c_ShowSoundMessage = true;

namespace {

const wchar_t* const c_DefaultPlayerNameText = L"DefaultPlayerName";
const wchar_t* const c_NoSoundcardText = L"Errors/NoSoundcard";
const wchar_t* const c_PlayerNamePlaceholder = L"{PlayerName}";

std::wstring FrameworkText(const wchar_t* key) {
  return TextResourceLoader::Current().Framework().GetText(key);
}

} // namespace

MenuScreen::MenuScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path)
    : TModalScreen(manager.GetContext(), progress, TScreenSettings(path, e_TScreenType_Screen, nullptr)),
      m_manager(&manager) {
  m_newPlayerPending = PlayerManager::Instance().GetActivePlayer()->IsDefault();
  GetObjectDeep(GetObjects(), c_Xml_MenuScreenTTextWelcome1, m_welcome);
  GetObjectDeep(GetObjects(), c_Xml_MenuScreenTTextWelcome2, m_welcome2);
  GetObjectDeep(GetObjects(), c_Xml_MenuScreenTTextVersion, m_version);
  // The name Welcome2 serves two members: CalcScene enables the object through one and ungrays it
  // through the other.
  GetObjectDeep(GetObjects(), c_Xml_MenuScreenTTextWelcome2, m_playerButton);
  // The first frame fills the texts in and shows them: the raw templates
  // are never seen.
  if (m_welcome) {
    m_welcome->SetEnabled(false);
    m_welcome->SetDetachedFromXml(true);
    // The copy is made before CalcScene first overwrites the text. Filling in the visible text
    // alone would lose the placeholder after the first frame, and a later name could not appear.
    m_welcomeTemplate = static_cast<TText*>(m_welcome->Clone());
    m_welcomeTemplate->SetEnabled(false);
  }
  if (m_welcome2)
    m_welcome2->SetEnabled(false);
  if (m_version) {
    m_version->SetDetachedFromXml(true);
    m_versionTemplate = static_cast<TText*>(m_version->Clone());
  }
  PlayerManager::Instance().AddSink(*this);
}

MenuScreen::~MenuScreen() {
  PlayerManager::Instance().RemoveSink(*this);
}

void MenuScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<MenuScreen> replacement =
      new MenuScreen(*m_manager, progress, XmlPath(GetObjectNode().GetPath()));
  HandleRecreate(replacement.Get());
}

void MenuScreen::CalcScene() {
  TModalScreen::CalcScene();
  if (m_welcome)
    m_welcome->SetEnabled(true);
  if (m_welcome2)
    m_welcome2->SetEnabled(true);
  if (m_playerButton)
    m_playerButton->SetGrayed(false);
  if (m_welcome) {
    // The default player is greeted by a localized text in place of its stored name.
    const RefCounterPtr<Player> active = PlayerManager::Instance().GetActivePlayer();
    const std::wstring name =
        active->IsDefault() ? FrameworkText(c_DefaultPlayerNameText) : active->GetName();
    m_welcome->GetText().SetText(ReplacePlayerTemplate(m_welcomeTemplate->GetText().GetText(), name));
  }
  if (m_version) {
    int major = 0, minor = 0, build = 0;
    GameEngine::GetGameVersion(major, minor, build);
    m_version->GetText().SetText(
        FormatVersionTemplate(m_versionTemplate->GetText().GetText(), major, minor, build));
  }

  if (m_keepAsking && m_newPlayerPending && IsActive() &&
      IsTimeToShowNewPlayer(m_newPlayerPending, m_keepAsking)) {
    // Cleared before the popup opens, so a CalcScene call in the meantime can't open a second one.
    // It stays cleared if no such screen exists.
    m_newPlayerPending = false;
    ScreenRefCounterPtr<NewPlayerScreen> newPlayer;
    if (m_manager->GetStandardScreens().GetScreen(e_StandardScreenType_NewPlayer, newPlayer)) {
      // Cancel is off here, unlike in OnSelectPlayer, where the player asked for the popup.
      newPlayer->SetAllowCancel(false);
      m_manager->ShowPopupModal(*newPlayer, true, 0.0);
    }
  }
}

void MenuScreen::OnScreenShow() {
  TModalScreen::OnScreenShow();
  if (c_ShowSoundMessage && !GameSound::GlobalSound().IsSoundHardwareAvailable()) {
    // Cleared before the message opens, so that a repeated show can't bring it up twice. While
    // sound hardware is present the flag stays set, and a later show can still warn.
    c_ShowSoundMessage = false;
    m_manager->ShowErrorMessage(FrameworkText(c_NoSoundcardText));
  }
}

// This version agrees at any time. The second argument comes by reference, so an implementation
// can turn the question off for good.
bool MenuScreen::IsTimeToShowNewPlayer(bool /*pending*/, bool& /*keepAsking*/) const {
  return true;
}

void MenuScreen::OnActivePlayerChanged(PlayerManager& /*manager*/, RefCounterPtr<Player> /*previous*/) {
  // The loop ends with the ChangePlayer button's name as its result, whichever way the switch came
  // about.
  QuitScreenLoop(ModalResult(std::wstring(c_Xml_MenuScreenTButtonChangePlayer)));
}

ModalResult MenuScreen::OnSelectPlayer() {
  const AdsPauseSentry adsPaused;
  std::vector<RefCounterPtr<Player>> players;
  PlayerManager& playerManager = PlayerManager::Instance();
  playerManager.GetAllPlayers(false, players);
  StandardScreens& screens = m_manager->GetStandardScreens();
  // With nobody to choose from, the player goes straight to entering a name. A missing screen
  // counts as a cancel in both branches.
  if (players.empty() && playerManager.GetActivePlayer()->IsDefault()) {
    ScreenRefCounterPtr<NewPlayerScreen> newPlayer;
    if (!screens.GetScreen(e_StandardScreenType_NewPlayer, newPlayer))
      return ModalResult(mr_Cancel);
    newPlayer->SetAllowCancel(true);
    newPlayer->SetInitialPlayerName(FrameworkText(c_DefaultPlayerNameText));
    m_manager->ShowPopupModal(*newPlayer, true, 0.0);
    return newPlayer->GetModalResult();
  }
  ScreenRefCounterPtr<SelectPlayerScreen> selectPlayer;
  if (!screens.GetScreen(e_StandardScreenType_SelectPlayer, selectPlayer))
    return ModalResult(mr_Cancel);
  m_manager->ShowPopupModal(*selectPlayer, true, 0.0);
  return selectPlayer->GetModalResult();
}

// The statistics event is logged on each call, the log line once per run.
void MenuScreen::ShowMoreGames() {
  ApplicationStatistics::LogEvent(L"Menu navigate", std::vector<std::wstring>{L"More games"}, false);
  static bool logged = false;
  if (!logged) {
    logged = true;
    LogStream(e_LogRecord_Info) << L"More games cannot be shown on this platform.";
  }
}

bool MenuScreen::CanExit() const {
  return !GetContext().GetPreventQuitFlag();
}

std::wstring MenuScreen::ReplacePlayerTemplate(const std::wstring& text, const std::wstring& name) const {
  // "Hello {PlayerName}!" with the name Ann becomes "Hello Ann!"; a text without the placeholder
  // comes back unchanged.
  std::wstring result = text;
  StringUtilityT<wchar_t>::ReplaceSubString(result, c_PlayerNamePlaceholder, name);
  return result;
}

void MenuScreen::OnKeyDown(KeyboardInput& input, e_Key key) {
  if (key != e_Key_Escape) {
    TModalScreen::OnKeyDown(input, key);
    return;
  }
  // Escape is consumed even when exit is barred; the base class doesn't see it.
  if (CanExit())
    QuitScreenLoop(ModalResult(mr_Cancel));
}

void MenuScreen::OnButtonClick(TButton& button) {
  const std::wstring& name = button.GetObjectName();
  if (name == c_Xml_MenuScreenTTextWelcome2 || name == c_Xml_MenuScreenTButtonChangePlayer) {
    // The result isn't used: a real switch reaches OnActivePlayerChanged.
    OnSelectPlayer();
  } else if (name == c_Xml_MenuScreenTButtonExit) {
    if (CanExit())
      QuitScreenLoop(ModalResult(mr_Cancel));
  } else if (name == c_Xml_MenuScreenTButtonMoreGames) {
    ShowMoreGames();
  } else {
    HandleUnknownButtonClick(button);
  }
}

} // namespace tsr
