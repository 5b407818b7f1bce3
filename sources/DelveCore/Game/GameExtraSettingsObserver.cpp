/*
 * Holds two player options in memory and carries them between the player's document and the
 * settings screen. The constructor loads them from the active player, so a player must be active
 * by then. Opening the attached screen copies the options to its check boxes, and closing it
 * copies them back and saves unless it was cancelled. Player events save or reload the same two
 * members.
 */
#include <DelveCore/Game/GameExtraSettingsObserver.h>

#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Game/TObjectList.h>

namespace DelveCore {

namespace {

const wchar_t* const c_Document = L"framework";
const wchar_t* const c_ExpertMode = L"ExpertMode";
const wchar_t* const c_ParallaxEnabled = L"ParallaxEnabled";
// Object names on the settings screen, separate from the document keys above even where the text
// is the same.
const wchar_t* const c_ExpertBox = L"ExpertMode";
const wchar_t* const c_ParallaxBox = L"ParallaxScroll";

} // namespace

// Used when the player's document holds no parallax value yet.
bool GetDefaultParallaxEnabled() {
  return false;
}

TSR_DEFINE_SINGLETON_INSTANCE(GameExtraSettingsObserver)

GameExtraSettingsObserver::GameExtraSettingsObserver() {
  tsr::PlayerManager& players = tsr::PlayerManager::Instance();
  LoadModeSettings(*players.GetActivePlayer());
  players.AddSink(*this);
}

GameExtraSettingsObserver::~GameExtraSettingsObserver() {
  tsr::PlayerManager::Instance().RemoveSink(*this);
  DetachFromSettingsScreen();
}

void GameExtraSettingsObserver::SetExpertMode(bool expert) {
  m_expertMode = expert;
  SaveToActivePlayer();
}

void GameExtraSettingsObserver::SetParallaxEnabled(bool enabled) {
  m_parallaxEnabled = enabled;
  SaveToActivePlayer();
}

void GameExtraSettingsObserver::LoadModeSettings(tsr::Player& player) {
  const tsr::PlayerDataReader reader(player.DataStorage(), c_Document);
  m_expertMode = reader.Xml().Get<bool>(c_ExpertMode, false);
  m_parallaxEnabled = reader.Xml().Get<bool>(c_ParallaxEnabled, GetDefaultParallaxEnabled());
}

// A failed write is told to the player; the options stay in effect in memory.
void GameExtraSettingsObserver::SaveModeSettings(tsr::Player& player) const {
  tsr::PlayerNotices::Instance().Attempt(L"Errors/SettingsSave", [&] {
    tsr::PlayerDataWriter writer(player.DataStorage(), c_Document);
    writer.Xml().Set(c_ExpertMode, m_expertMode);
    writer.Xml().Set(c_ParallaxEnabled, m_parallaxEnabled);
    writer.Save();
  });
}

void GameExtraSettingsObserver::SaveToActivePlayer() const {
  SaveModeSettings(*tsr::PlayerManager::Instance().GetActivePlayer());
}

void GameExtraSettingsObserver::AttachToSettingsScreen(
    const tsr::ScreenRefCounterPtr<tsr::TModalScreen>& screen) {
  // Detaching first ensures that one screen at most is observed; a null screen therefore just
  // detaches.
  DetachFromSettingsScreen();
  m_screen = screen;
  if (m_screen)
    m_screen->GetEvents().AddSink(*this);
}

void GameExtraSettingsObserver::DetachFromSettingsScreen() {
  if (m_screen)
    m_screen->GetEvents().RemoveSink(*this);
  m_screen = nullptr;
  m_expertBox = nullptr;
  m_parallaxBox = nullptr;
}

void GameExtraSettingsObserver::OnInitScreenLoop(tsr::Screen& /*screen*/, bool /*continued*/) {
  if (!m_screen)
    return;
  const tsr::TObjectList& objects = m_screen->GetObjects();
  // A screen may lack either box. Its pointer is then null, and the option keeps its value when
  // the screen closes.
  if (!objects.GetObject(c_ExpertBox, m_expertBox))
    m_expertBox = nullptr;
  if (!objects.GetObject(c_ParallaxBox, m_parallaxBox))
    m_parallaxBox = nullptr;
  if (m_expertBox)
    m_expertBox->SetChecked(m_expertMode);
  if (m_parallaxBox)
    m_parallaxBox->SetChecked(m_parallaxEnabled);
}

void GameExtraSettingsObserver::OnQuitScreenLoop(tsr::Screen& /*screen*/) {
  if (!m_screen)
    return;
  if (m_screen->GetModalResult() != tsr::mr_Cancel) {
    if (m_expertBox)
      m_expertMode = m_expertBox->IsChecked();
    if (m_parallaxBox)
      m_parallaxEnabled = m_parallaxBox->IsChecked();
  }
  // The result is read before detaching, because that clears m_screen.
  const bool confirmed = m_screen->GetModalResult() != tsr::mr_Cancel;
  DetachFromSettingsScreen();
  if (confirmed)
    SaveToActivePlayer();
}

void GameExtraSettingsObserver::OnPlayerManagerReloaded(tsr::PlayerManager& manager) {
  LoadModeSettings(*manager.GetActivePlayer());
}

void GameExtraSettingsObserver::OnActivePlayerChanged(tsr::PlayerManager& manager,
                                                      tsr::RefCounterPtr<tsr::Player> previous) {
  // The members still hold the previous player's options here, so they must be saved before the
  // load below overwrites them.
  if (previous)
    SaveModeSettings(*previous);
  LoadModeSettings(*manager.GetActivePlayer());
}

void GameExtraSettingsObserver::OnPlayerCreated(tsr::PlayerManager& manager,
                                                tsr::RefCounterPtr<tsr::Player> created) {
  // A real player created while the default one is active inherits the options now in memory, so
  // they are not lost when that player's document is loaded.
  if (created && !created->IsDefault() && manager.GetActivePlayer()->IsDefault())
    SaveModeSettings(*created);
}

} // namespace DelveCore
