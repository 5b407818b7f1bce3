#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/SoundEventSink.h>
#include <Tessera/Window/Window.h>

#include <string>

namespace tsr {

// What an event is for; combined with an execution type into an event's flags.
enum e_SonoEventType {
  e_SonoEventType_None = 0,
  e_SonoEventType_SoundEffect = 4,
  e_SonoEventType_Music = 8,
  e_SonoEventType_Loop = 16,
  e_SonoEventType_Volume = 32,
};

enum e_SonoEventExecType {
  e_SonoEventExecType_Start = 1,
  e_SonoEventExecType_Stop = 2,
};

// The names of the volume events by e_SoundVolume.
extern const char* const c_VolumeEvents[e_SoundVolume_Count];

// The one way to the audio library: starts it with the data folder, keeps its
// volume events in step with tsr::Sound, shuts it down while sound is
// disabled and pauses it while the window is inactive.
class SonoSoundEngine : public RefCounter, public SoundEventSink, public WindowEventSink {
public:
  // Engines that started counted and have not been destroyed yet.
  static int c_InstanceCount;

  SonoSoundEngine(const std::wstring& dataFolder, Window& window);
  ~SonoSoundEngine() override;

  // Starts the library with the data folder on a thread of its own while no
  // engine is counted and sound is enabled, so that it comes up while the
  // caller goes on (making the window). The next engine that starts the
  // library takes it over when it is for the same folder; any other start or
  // shutdown of the library, and DropEarlyStart, wait for it first and shut
  // the library down again.
  static void StartEarly(const std::wstring& dataFolder);
  static void DropEarlyStart();

  SonoSoundEngine(const SonoSoundEngine&) = delete;
  SonoSoundEngine& operator=(const SonoSoundEngine&) = delete;

  void SonoEvent(const std::string& name, int flags);
  void SonoEvent(const std::wstring& name, int flags);
  void SonoEvent(const std::string& name, int flags, double value);
  void SonoEvent(const std::wstring& name, int flags, double value);
  void SetPaused(bool paused);
  void Reload(const std::wstring& dataFolder, Window& window);

  bool IsEnabled() const { return m_enabled; }
  // A sound-effect start while the sound-effects volume is practically zero.
  bool IsEventBlocked(int flags) const;
  // Every "{lng}" becomes the current language id.
  std::string ParseEvent(const std::string& name) const;
  void UpdateVolume(e_SoundVolume kind);
  void InitializeSono();
  void PrepareSonoEvent(const std::string& /*name*/) {}

  void OnSoundEnabledStateChanged(Sound& sound) override;
  void OnSoundVolumeChanged(Sound& sound, e_SoundVolume kind) override;
  void OnWindowActivityChanged(Window& window) override;

private:
  // Waits for an early start: true when it started the library for the folder.
  static bool JoinEarlyStart(const std::wstring& dataFolder);
  void UpdateVolumes();
  void Send(const std::string& name, int flags, const double* value);

  std::wstring m_dataFolder;
  RefCounterPtr<Window> m_window;
  bool m_enabled = false;
  bool m_counted = false;
};

} // namespace tsr
