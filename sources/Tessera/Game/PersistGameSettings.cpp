/*
 * Carries window mode, cursor mode, sound volumes and handedness between the running game and the
 * stored data of one player. Save takes the current state from the context, the sound system and
 * the player and writes it to the XML of m_writer; Apply goes the other way, through getters that
 * supply a default where a value is absent. The window mode is the part that can fail, so
 * ApplyWindowMode falls back in steps and may leave full screen held back, a state that Save
 * checks for.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlValue.h>
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/PersistGameSettings.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Sound/Sound.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/WindowModeController.h>

#include <climits>
#include <cwchar>
#include <vector>

namespace tsr {

// Keys in the player's XML, shared by the writing and the reading side. Data saved earlier is
// found only under these exact names, so a renamed key makes its old value read as absent.
const wchar_t* const c_PD_MonitorId = L"MonitorId";
const wchar_t* const c_PD_Fullscreen = L"Fullscreen";
const wchar_t* const c_PD_SystemCursor = L"SystemCursor";
const wchar_t* const c_PD_VideoMode = L"VideoMode";
const wchar_t* const c_PD_SoundVolume = L"SoundVolume";
const wchar_t* const c_PD_SoundVolumeEffects = L"Effects";
const wchar_t* const c_PD_SoundVolumeBackground = L"Background";
const wchar_t* const c_PD_SoundVolumeMusic = L"Music";
const wchar_t* const c_PD_LeftHanded = L"LeftHanded";
const wchar_t* const c_PD_UserLanguage = L"Language";

namespace impl {

namespace {

const wchar_t* const c_FullScreenHeldBackText = L"Errors/FullScreenHeldBack";

// Save uses these values as indices into an array of three, so each has to lie in 0 to 2 and
// differ from the others.
const e_SoundVolume c_Volumes[] = {e_SoundVolume_SoundEffects, e_SoundVolume_Environments,
                                   e_SoundVolume_Music};

// Reads one unsigned decimal number; false when none is there.
bool ReadNumber(const std::wstring& text, size_t& at, unsigned& value) {
  const size_t start = at;
  unsigned long long number = 0;
  // The limit is tested before each digit, so the 64-bit number cannot overflow: after a step it
  // is at most 4294967295 * 10 + 9. For 4294967296 the loop ends above the limit and the number is
  // refused, with the position already moved.
  while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && number <= 0xFFFFFFFFull) {
    number = number * 10 + static_cast<unsigned>(text[at] - L'0');
    ++at;
  }
  if (at == start || number > 0xFFFFFFFFull)
    return false;
  value = static_cast<unsigned>(number);
  return true;
}

// Falls back to the primary monitor when the window yields none. Save writes an empty id for a
// null result, and GetMonitor takes an empty id as no stored choice.
RefCounterPtr<Monitor> MonitorOfWindow(GameContext& context) {
  RefCounterPtr<Monitor> monitor;
  Desktop::Instance().GetWindowParentMonitor(context.GetWindow(), monitor);
  if (!monitor)
    Desktop::Instance().GetPrimaryMonitor(monitor);
  return monitor;
}

} // namespace

PersistGameSettings::PersistGameSettings()
    : m_player(PlayerManager::Instance().GetActivePlayer()),
      m_writer(ActivePlayerDataStorage(), c_PD_Framework) {}

PersistGameSettings::PersistGameSettings(Player& player)
    : m_player(&player), m_writer(player.DataStorage(), c_PD_Framework) {}

std::wstring PersistGameSettings::ConvertSoundVolume(e_SoundVolume kind) {
  switch (kind) {
  case e_SoundVolume_SoundEffects:
    return c_PD_SoundVolumeEffects;
  case e_SoundVolume_Environments:
    return c_PD_SoundVolumeBackground;
  default:
    return c_PD_SoundVolumeMusic;
  }
}

std::wstring PersistGameSettings::VolumePath(e_SoundVolume kind) {
  return std::wstring(c_PD_SoundVolume) + L"/" + ConvertSoundVolume(kind);
}

// newPlayer matters only together with the active player. If that is the default player, a
// non-default m_player inherits its stored data and the current state; if it is another,
// non-default player, the new one gets defaults for volumes, cursor and full screen. Without
// newPlayer the current state is saved.
void PersistGameSettings::Save(GameContext& context, bool newPlayer) {
  PlayerManager& players = PlayerManager::Instance();
  const RefCounterPtr<Player> active = players.GetActivePlayer();
  XmlNode& xml = m_writer.Xml();
  if (newPlayer && !m_player->IsDefault() && active && active->IsDefault()) {
    const PlayerDataReader source(active->DataStorage(), c_PD_Framework);
    // The copy comes first, so that the values written below replace the copied ones; the old
    // children go before it so that none are left over beside them.
    xml.RemoveAllChildren();
    source.Xml().DuplicateTo(xml);
  }
  const RefCounterPtr<Monitor> monitor = MonitorOfWindow(context);
  xml.SetString(c_PD_MonitorId, monitor ? monitor->GetPersistId() : std::wstring(), false);

  const bool fresh = newPlayer && active && !(active->GetId() == m_player->GetId()) && !active->IsDefault();
  Sound& sound = Sound::Instance();
  float volumes[3];
  for (const e_SoundVolume kind : c_Volumes)
    volumes[kind] = fresh ? Sound::c_DefaultVolume : sound.GetVolume(kind);
  // A fresh player starts as the game does without a stored choice, not in a
  // mode the display may not have. A choice of full screen that this display
  // cannot give stays stored, with its mode, for a display that can; so does
  // a mode where the display offers none of the game's.
  const WindowModeController& controller = context.GetWindowModeController();
  const bool heldBack = !fresh && controller.IsFullScreenHeldBack();
  xml.Set(c_PD_Fullscreen,
          fresh ? IsGameFullScreen(*FrameworkSettings()) : heldBack || context.GetWindow().IsFullScreen());
  xml.Set(c_PD_SystemCursor, fresh ? false : context.GetCursorManager().IsSystemCursorMode());
  const VideoMode preferred = controller.GetPreferredVideoMode();
  if (!heldBack && !preferred.IsEmpty())
    xml.SetString(c_PD_VideoMode, preferred.CreateDisplayString(), false);
  for (const e_SoundVolume kind : c_Volumes)
    xml.Set(VolumePath(kind), volumes[kind]);
  xml.Set(c_PD_LeftHanded, m_player->IsLeftHanded());
  xml.SetString(c_PD_PlayerName, m_player->GetName(), false);
  m_writer.Save();
}

void PersistGameSettings::Apply(GameContext& context) {
  ApplyWindowMode(context);
  context.GetCursorManager().SetSystemCursorMode(IsSystemCursorMode(false));
  for (const e_SoundVolume kind : c_Volumes)
    Sound::Instance().SetVolume(kind, GetSoundVolume(kind));
  // The default is the current value, so a player without a stored entry keeps their handedness.
  m_player->SetLeftHanded(IsPlayerLeftHanded(m_player->IsLeftHanded()));
}

void PersistGameSettings::ApplyWindowMode(GameContext& context) {
  WindowModeController& controller = context.GetWindowModeController();
  // Without a stored choice, the window as it is: a choice held back for
  // another player is not this one's.
  const bool fullScreen = IsFullScreen(context.GetWindow().IsFullScreen());
  // A windowed choice ends any held-back state, whatever becomes of the mode change below.
  if (!fullScreen)
    controller.DropHeldBackFullScreen();
  VideoMode mode;
  bool applied = false;
  // Without a stored mode only full screen is switched; a stored mode is tried as it is, and if
  // refused, the best mode for the window's monitor is tried. An exception leaves applied false,
  // so it ends in the same handling as a plain refusal.
  try {
    if (!GetVideoMode(mode)) {
      applied = controller.SetFullScreen(fullScreen);
    } else if (!(applied = controller.SetPreferredVideoMode(mode, fullScreen))) {
      LogStream(e_LogRecord_Warning) << L"The stored video mode " << mode.CreateDisplayString()
                                     << L" cannot be used; the best mode is used instead.";
      applied = controller.SetPreferredVideoMode(
          controller.GetBestVideoMode(*MonitorOfWindow(context), fullScreen), fullScreen);
    }
  } catch (const Exception& error) {
    LogStream(e_LogRecord_Warning) << L"The stored window mode was refused: " << error.GetText();
  }
  if (applied)
    return;
  if (!fullScreen) {
    LogStream(e_LogRecord_Warning) << L"The window keeps its mode: the stored windowed mode cannot be set.";
    return;
  }
  // Only a failed full-screen choice gets here. Marking it as held back lets a later Save keep the
  // full-screen choice and leave the stored mode alone, though the window is not full screen.
  controller.HoldBackFullScreen();
  PlayerNotices::Instance().Tell(L"full screen held back", c_FullScreenHeldBackText,
                                 L"Full screen cannot be had on this display.");
}

// Looks for the stored monitor among those now present; with no id stored or no match, such as a
// monitor since unplugged, gives the primary one.
void PersistGameSettings::GetMonitor(RefCounterPtr<Monitor>& monitor) const {
  const std::wstring id = m_writer.Xml().GetString(c_PD_MonitorId, std::wstring());
  if (!id.empty()) {
    std::vector<RefCounterPtr<Monitor>> monitors;
    Desktop::Instance().GetAllMonitors(monitors);
    for (const auto& candidate : monitors) {
      if (candidate && candidate->GetPersistId() == id) {
        monitor = candidate;
        return;
      }
    }
  }
  Desktop::Instance().GetPrimaryMonitor(monitor);
}

// Reads three non-zero numbers with one character between each, so 1920x1080x32 gives 1920, 1080
// and 32. Text after the third number is ignored. On false the caller's mode is unchanged.
bool PersistGameSettings::GetVideoMode(VideoMode& mode) const {
  const std::wstring text = m_writer.Xml().GetString(c_PD_VideoMode, std::wstring());
  unsigned values[3] = {0, 0, 0};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at >= text.size())
        return false;
      ++at; // any one separator character
    }
    if (!ReadNumber(text, at, values[i]) || values[i] == 0)
      return false;
  }
  // Sides an int cannot hold are no mode.
  if (values[0] > static_cast<unsigned>(INT_MAX) || values[1] > static_cast<unsigned>(INT_MAX))
    return false;
  mode = VideoMode(static_cast<int>(values[0]), static_cast<int>(values[1]), values[2]);
  return true;
}

bool PersistGameSettings::IsGameFullScreen(const SettingsNode& settings) {
  return settings.Get(L"Window/Fullscreen", true);
}

bool PersistGameSettings::IsFullScreen(bool defaultValue) const {
  return m_writer.Xml().Get(c_PD_Fullscreen, defaultValue);
}

bool PersistGameSettings::IsSystemCursorMode(bool defaultValue) const {
  return m_writer.Xml().Get(c_PD_SystemCursor, defaultValue);
}

bool PersistGameSettings::IsPlayerLeftHanded(bool defaultValue) const {
  return m_writer.Xml().Get(c_PD_LeftHanded, defaultValue);
}

float PersistGameSettings::GetSoundVolume(e_SoundVolume kind) const {
  return m_writer.Xml().Get(VolumePath(kind), Sound::c_DefaultVolume);
}

} // namespace impl
} // namespace tsr
