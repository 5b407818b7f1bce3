/*
 * Drives the audio library: sends it named events, passes on volume changes and pauses it while
 * the window is inactive. The first engine starts the library, or takes over the one that
 * StartEarly began on another thread, and the last counted engine shuts it down if still enabled.
 * The SonoEvent overloads all meet in Send, which drops events while the engine is disabled.
 * s_early and c_InstanceCount are shared by all engines and are used without a lock.
 */
#include <Tessera/Sound/SonoSoundEngine.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/LocaleWildcard.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Sound/SonoLibrary.h>
#include <Tessera/Sound/Sound.h>

#include <future>
#include <ios>
#include <system_error>

namespace tsr {

// UpdateVolume indexes this table by e_SoundVolume, so the names must keep the order of that
// enumeration.
const char* const c_VolumeEvents[e_SoundVolume_Count] = {"Sfx Volume", "Environments Volume", "Music Volume"};

int SonoSoundEngine::c_InstanceCount = 0;

namespace {
const int c_SoundEffectStart = e_SonoEventType_SoundEffect | e_SonoEventExecType_Start;
const float c_InaudibleVolume = 0.01f;

// The library started by StartEarly and not yet joined.
struct EarlyStart {
  std::future<void> done;
  std::wstring dataFolder;
  SonoLibrary* library = nullptr;
};
EarlyStart s_early;

// The library leaves out an archive of the data folder that is no regular
// file, as it does a missing one: the log names it with the reason.
void NamePassedOverArchives(const std::wstring& folder) {
  FileSystem& files = FileSystem::Instance();
  // Stops here for a missing folder or a path that is a file, as neither can be enumerated.
  if (!files.IsExist(folder) || !files.IsDirectory(folder))
    return;
  RefCounterPtr<DirectoryEnumerator> entries;
  files.EnumDirectory(folder, entries);
  RefCounterPtr<DirectoryEntry> entry;
  while (entries->Next(entry)) {
    std::wstring extension;
    FilePath::SplitName(entry->GetName(), nullptr, &extension);
    if (extension == L"SNO")
      ResourceLoader::Instance().Data().PassOver(entry->GetPath());
  }
}

// What the library reported while it started (an archive that does not
// open, is damaged or lacks its project) goes to the log.
void LogLibraryReports() {
  for (const std::string& text : SonoLibrary::Current().TakeReports())
    LogStream(e_LogRecord_Error) << L"The audio library: " << CharConv::U8ToW(text);
}
} // namespace

void SonoSoundEngine::StartEarly(const std::wstring& dataFolder) {
  // With an engine counted or an earlier start not yet joined, the call does nothing, so the
  // library is not initialized twice.
  if (dataFolder.empty() || !Sound::Instance().IsSoundEnabled() || c_InstanceCount != 0 ||
      s_early.done.valid())
    return;
  SonoLibrary* library = &SonoLibrary::Current();
  try {
    // The worker works on its own copies of the library pointer and the converted folder name. It
    // does not touch s_early, whose other fields are filled in only once the thread exists.
    s_early.done = std::async(std::launch::async, [library, folder = CharConv::WToU8(dataFolder)] {
      library->Init(folder, nullptr);
    });
  } catch (const std::system_error&) {
    return; // no thread: the engine starts the library itself
  }
  s_early.dataFolder = dataFolder;
  s_early.library = library;
}

bool SonoSoundEngine::JoinEarlyStart(const std::wstring& dataFolder) {
  if (!s_early.done.valid())
    return false;
  // Blocks until Init has finished and rethrows what it threw. It also leaves the future invalid,
  // so a second join returns false at once.
  s_early.done.get();
  if (s_early.dataFolder == dataFolder && s_early.library == &SonoLibrary::Current())
    return true;
  // Started for another folder or another library, so it is of no use here; the caller has to
  // initialize again.
  s_early.library->Shutdown();
  return false;
}

void SonoSoundEngine::DropEarlyStart() {
  // StartEarly refuses an empty folder, so the empty name matches no early start and a pending one
  // is shut down.
  JoinEarlyStart(std::wstring());
}

SonoSoundEngine::SonoSoundEngine(const std::wstring& dataFolder, Window& window)
    : m_dataFolder(dataFolder), m_window(&window) {
  Sound& sound = Sound::Instance();
  if (!m_dataFolder.empty() && sound.IsSoundEnabled()) {
    // Must be set before the volumes go out below, because Send drops events while it is false.
    m_enabled = true;
    m_counted = true;
    if (c_InstanceCount++ == 0) {
      NamePassedOverArchives(m_dataFolder);
      // The early start could not send volumes, so they follow here; InitializeSono sends them
      // itself.
      if (JoinEarlyStart(m_dataFolder))
        UpdateVolumes();
      else
        InitializeSono();
      LogLibraryReports();
      SoundLogStream(e_LogRecord_Info) << L"Sound hardware is available and SonoSoundEngine is initialized.";
    } else {
      SoundLogStream(e_LogRecord_Error) << L"Multiple instances of SonoSoundEngine are used.";
    }
  }
  // Registered even when disabled, so that enabling the sound later can still start the library.
  sound.AddSink(*this);
  m_window->AddSink(*this);
}

SonoSoundEngine::~SonoSoundEngine() {
  Sound::Instance().RemoveSink(*this);
  m_window->RemoveSink(*this);
  // An engine disabled on the way still gives back its count, so that the
  // next engine starts the library again.
  if (m_counted && --c_InstanceCount == 0 && m_enabled) {
    SoundLogStream(e_LogRecord_Info) << L"SonoSoundEngine before shutdown.";
    SonoLibrary::Current().Shutdown();
    SoundLogStream(e_LogRecord_Info) << L"SonoSoundEngine shutdown.";
  }
}

void SonoSoundEngine::InitializeSono() {
  // A start still running in the background has to end before Init is called again. After a join
  // there is nothing left to drop.
  DropEarlyStart();
  SonoLibrary::Current().Init(CharConv::WToU8(m_dataFolder), m_window->GetHandle());
  UpdateVolumes();
}

void SonoSoundEngine::UpdateVolumes() {
  for (int kind = 0; kind < e_SoundVolume_Count; ++kind)
    UpdateVolume(static_cast<e_SoundVolume>(kind));
}

void SonoSoundEngine::UpdateVolume(e_SoundVolume kind) {
  if (kind < 0 || kind >= e_SoundVolume_Count)
    return;
  SonoEvent(std::string(c_VolumeEvents[kind]), e_SonoEventType_Volume,
            static_cast<double>(Sound::Instance().GetVolume(kind)));
}

bool SonoSoundEngine::IsEventBlocked(int flags) const {
  // Only the start of a sound effect is held back, at a volume of 0.01 or less. Stops still pass,
  // so an effect begun while audible can be ended after the volume went down.
  return flags == c_SoundEffectStart &&
         Sound::Instance().GetVolume(e_SoundVolume_SoundEffects) <= c_InaudibleVolume;
}

std::string SonoSoundEngine::ParseEvent(const std::string& name) const {
  return LocaleWildcard::Replace(name, "");
}

void SonoSoundEngine::SonoEvent(const std::string& name, int flags) {
  Send(name, flags, nullptr);
}

void SonoSoundEngine::SonoEvent(const std::wstring& name, int flags) {
  Send(CharConv::WToA(name), flags, nullptr);
}

void SonoSoundEngine::SonoEvent(const std::string& name, int flags, double value) {
  Send(name, flags, &value);
}

void SonoSoundEngine::SonoEvent(const std::wstring& name, int flags, double value) {
  Send(CharConv::WToA(name), flags, &value);
}

void SonoSoundEngine::Send(const std::string& name, int flags, const double* value) {
  if (name.empty() || !m_enabled || IsEventBlocked(flags))
    return;
  const std::string parsed = ParseEvent(name);
  // A null value means an event without arguments; otherwise the library gets an array of one.
  SonoLibrary::Current().Event(parsed, value ? 1u : 0u, value);
  DebugLogStream& log = SoundLogStream(e_LogRecord_Info);
  log << CharConv::AToW(parsed);
  // Clears any fixed or scientific format the stream may still carry from earlier output.
  if (value)
    log << L"( " << std::defaultfloat << *value << L" )";
}

void SonoSoundEngine::SetPaused(bool paused) {
  SonoEvent(std::string(paused ? "Pause" : "Unpause"), 0);
}

// Moves the engine to another folder and window. While disabled it only stores them, and
// OnSoundEnabledStateChanged uses them when the sound comes back.
void SonoSoundEngine::Reload(const std::wstring& dataFolder, Window& window) {
  m_window->RemoveSink(*this);
  m_dataFolder = dataFolder;
  m_window = &window;
  m_window->AddSink(*this);
  if (m_enabled) {
    // The library has to be down before InitializeSono starts it with the new folder and window
    // handle.
    SonoLibrary::Current().Shutdown();
    InitializeSono();
    LogLibraryReports();
  }
}

void SonoSoundEngine::OnSoundEnabledStateChanged(Sound& sound) {
  const bool enabled = sound.IsSoundEnabled() && !m_dataFolder.empty();
  // Without a change there is nothing to do; going on would start or shut down the library a
  // second time.
  if (enabled == m_enabled)
    return;
  // Set before InitializeSono, whose volume events would otherwise be dropped by Send.
  m_enabled = enabled;
  if (m_enabled)
    InitializeSono();
  else
    SonoLibrary::Current().Shutdown();
}

void SonoSoundEngine::OnSoundVolumeChanged(Sound&, e_SoundVolume kind) {
  UpdateVolume(kind);
}

void SonoSoundEngine::OnWindowActivityChanged(Window& window) {
  SetPaused(!window.IsActive());
}

} // namespace tsr
