#pragma once

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Sound/SoundEventSink.h>
#include <Tessera/Window/Monitor.h>
#include <Tessera/Window/VideoMode.h>

#include <string>

namespace tsr {

class GameContext;
class SettingsNode;

extern const wchar_t* const c_PD_MonitorId;
extern const wchar_t* const c_PD_Fullscreen;
extern const wchar_t* const c_PD_SystemCursor;
extern const wchar_t* const c_PD_VideoMode;
extern const wchar_t* const c_PD_SoundVolume;
extern const wchar_t* const c_PD_SoundVolumeEffects;
extern const wchar_t* const c_PD_SoundVolumeBackground;
extern const wchar_t* const c_PD_SoundVolumeMusic;
extern const wchar_t* const c_PD_LeftHanded;
extern const wchar_t* const c_PD_UserLanguage;

namespace impl {

// A player's framework settings in the "framework" document: monitor, full
// screen, cursor mode, video mode, volumes, handedness and the name.
class PersistGameSettings {
public:
  // The active player.
  PersistGameSettings();
  explicit PersistGameSettings(Player& player);
  PersistGameSettings(const PersistGameSettings&) = delete;
  PersistGameSettings& operator=(const PersistGameSettings&) = delete;

  void Save(GameContext& context, bool newPlayer);
  void Apply(GameContext& context);

  void GetMonitor(RefCounterPtr<Monitor>& monitor) const;
  bool GetVideoMode(VideoMode& mode) const;
  bool IsFullScreen(bool defaultValue) const;
  bool IsSystemCursorMode(bool defaultValue) const;
  bool IsPlayerLeftHanded(bool defaultValue) const;
  float GetSoundVolume(e_SoundVolume kind) const;
  static std::wstring ConvertSoundVolume(e_SoundVolume kind);
  // The game's own full-screen choice ("Window/Fullscreen"): the window of
  // a start without a stored choice, and a new player's.
  static bool IsGameFullScreen(const SettingsNode& settings);

private:
  static std::wstring VolumePath(e_SoundVolume kind);
  // Never throws: full screen that cannot be had gives the best window, the
  // player is told once, and the stored choice is kept.
  void ApplyWindowMode(GameContext& context);

  RefCounterPtr<Player> m_player;
  mutable PlayerDataWriter m_writer;
};

} // namespace impl
} // namespace tsr
