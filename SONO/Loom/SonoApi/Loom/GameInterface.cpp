/*
 * Starts the sound library, plays sounds by name and shuts everything down again. Init builds the
 * chain from the master bus through the wave source reader to the output stream, then starts the
 * mixing callbacks. Event looks a sound up under the global lock, decodes its preloads with the
 * lock free, then looks it up again, fills in its arguments and plays it. Shutdown stops the
 * callbacks and takes the chain apart from the output end.
 */
#include "GameInterface.h"

#include <cstring>
#include <memory>
#include <string>

#include "BusMixer.h"
#include "CriticalSection.h"
#include "DeferredDecoding.h"
#include "Hash.h"
#include "LoomDir.h"
#include "LoomOpenAl.h"
#include "LoomOpenAlSound.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "MixSoundSystem.h"
#include "Persist.h"
#include "SnoFile.h"
#include "Sound.h"
#include "Unhasher.h"
#include "Utility.h"
#include "Variant.h"
#include "WaveSourceReader.h"

namespace GameInterfaceGlobals {
// Atomic because Event tests it before taking the global lock.
std::atomic<bool> gbSonoIsInitted{false};
LoomMix::cWaveSourceReader* mpWaveSourceReader = nullptr;
Loom::cISoundReaderRenderer* mpMainSoundRenderer = nullptr;
} // namespace GameInterfaceGlobals

namespace Loom {
namespace GameInterface {

using namespace GameInterfaceGlobals;

namespace {
class cCountedArguments : public cEventArguments {
public:
  // A null array counts as empty, so Next then yields 0 whatever the count says.
  cCountedArguments(uint32_t count, const double* values) : mCount(values ? count : 0), mpValues(values) {}
  double Next() override { return mNext < mCount ? mpValues[mNext++] : 0.0; }

private:
  uint32_t mCount;
  const double* mpValues;
  uint32_t mNext = 0;
};

class cVaArguments : public cEventArguments {
public:
  // Works on its own copy, which the destructor must end; the caller still ends the original list.
  explicit cVaArguments(va_list arguments) { va_copy(mArguments, arguments); }
  ~cVaArguments() override { va_end(mArguments); }
  // Nothing counts the numbers here: the caller must have passed a double for each declared
  // parameter, as reading past the last one is undefined.
  double Next() override { return va_arg(mArguments, double); }

private:
  va_list mArguments;
};

// Adds the project document of every archive of the folder, in the order listed. An archive
// that does not open (no regular file) or lacks its document is reported and left out; a
// damaged one is reported and gives what is whole.
void AddProjects(cLoomSoundSystem& system, const std::string& folder) {
  cLoomDir dir;
  cString file;
  for (int status = dir.GetFirstFile(file, (folder + "*.SNO").c_str()); status == kOk;
       status = dir.GetNextFile(file)) {
    const std::string path = folder + file.str();
    cSnoFile archive((cString(path)));
    const std::string& name = file.str();
    const size_t dot = name.rfind('.');
    // "Music.SNO" is expected to hold "Music.xml".
    const cString document(name.substr(0, dot) + ".xml");
    if (!archive.IsOpen()) {
      ReportFailure(kNotFound, "the archive %s does not open; its sounds are not played", path.c_str());
      continue;
    }
    if (archive.IsDamaged())
      ReportFailure(kParseError, "the archive %s is damaged; only its whole members are read", path.c_str());
    cIReader* raw = nullptr;
    if (archive.CreateReader(Hash(document), &raw) != kOk) {
      ReportFailure(kNotFound, "the archive %s holds no project document %s; its sounds are not played",
                    path.c_str(), document.c_str());
      continue;
    }
    // Declared after the archive, so it is deleted before the archive at the end of each turn.
    std::unique_ptr<cIReader> reader(raw);
    reader->OpenReader();
    system.AddProject(document, *reader);
  }
}
} // namespace

int Init(const char* dataFolder) {
  if (gbSonoIsInitted)
    return kAlreadyPresent;
  // Comes first because mpInstance is dereferenced below. Likewise cPersist::Init precedes the use
  // of DataFolder, and cLoomOpenAl::Init that of mWaveFormat.
  cLoomSoundSystem::Init();
  cPersist::Init(dataFolder);
  // Without a device everything else still runs; the status tells the caller.
  const int outputStatus = cLoomOpenAl::Init();
  cLoomOpenAlSound* stream = new cLoomOpenAlSound;
  mpMainSoundRenderer = stream;
  cLoomSoundSystem& system = *cLoomSoundSystem::mpInstance;
  system.RemoveAllProjects();
  if (dataFolder)
    AddProjects(system, cPersist::DataFolder().str());
  system.LoadProjects();
  LoomMix::cBusMixer& master = *LoomMix::cMixSoundSystem::MasterBus();
  mpWaveSourceReader = new LoomMix::cWaveSourceReader(master, master, cLoomOpenAl::mWaveFormat);
  stream->SetReader(*mpWaveSourceReader, master);
  stream->Play();
  const int callbackStatus = system.StartCallbacks();
  // Set even if the callbacks failed to start, so that Shutdown still releases what was built
  // here.
  gbSonoIsInitted = true;
  if (callbackStatus != kOk)
    return ReportFailure(callbackStatus, "the mixing thread does not start");
  return outputStatus;
}

int Event(const char* name, cEventArguments& arguments) {
  if (!gbSonoIsInitted || !name)
    return kNotFound;
  // These two names are taken before the lookup, so a sound called "Pause" or "Unpause" cannot be
  // played through Event.
  if (strcmp(name, "Pause") == 0)
    return SetPaused(true);
  if (strcmp(name, "Unpause") == 0)
    return SetPaused(false);
  // Preloaded samples of the sound are decoded between two turns of the lock, so that the
  // mixing thread goes on meanwhile.
  cDeferredDecoding decoding;
  int status = kNotFound;
  {
    cAutoCriticalSection lock(&GlobalCriticalSection());
    cSound* sound = nullptr;
    if (cLoomSoundSystem* system = cLoomSoundSystem::mpInstance)
      status = system->GetSound(tVariant(name), &sound);
    if (status == kOk && !sound)
      status = kNotFound;
  }
  // The result can be dropped here: the object keeps its first failure, and the second Finish
  // returns it.
  decoding.Finish();
  if (status != kOk)
    return status;
  {
    cAutoCriticalSection lock(&GlobalCriticalSection());
    // Found again: the sound may have gone while the lock was free.
    cLoomSoundSystem* system = cLoomSoundSystem::mpInstance;
    cSound* sound = nullptr;
    if (!system)
      return kNotFound;
    status = system->GetSound(tVariant(name), &sound);
    if (status != kOk)
      return status;
    if (!sound)
      return kNotFound;
    const cPropertySet* parameters = nullptr;
    cPropertySet* argumentList = nullptr;
    sound->GetParameterList(&parameters);
    sound->GetArgumentList(&argumentList);
    if (argumentList && parameters) {
      uint32_t k = 0;
      // One number is drawn per declared parameter and stored under its running index. With two
      // parameters and the single value 0.5, the counted form stores 0.5 under 0 and 0 under 1.
      for (auto it = parameters->begin(); it != parameters->end(); ++it, ++k)
        (*argumentList)[k] = tVariant(static_cast<float>(arguments.Next()));
    }
    status = sound->Play(-1);
  }
  // A preload without memory was reported; the sound reads its stream instead.
  const int decodeStatus = decoding.Finish();
  // A failure to play takes precedence over a failed decoding.
  return status != kOk ? status : decodeStatus;
}

int Event(const char* name, uint32_t count, const double* values) {
  cCountedArguments arguments(count, values);
  return Event(name, arguments);
}

int EventVa(const char* name, va_list arguments) {
  cVaArguments source(arguments);
  return Event(name, source);
}

int SetPaused(bool paused) {
  if (!mpMainSoundRenderer)
    return kNotFound;
  return paused ? mpMainSoundRenderer->Pause() : mpMainSoundRenderer->Play();
}

int Shutdown() {
  int status = kNotFound;
  if (gbSonoIsInitted) {
    // Done before taking the lock: the mixing thread needs that lock, so waiting for the thread
    // while holding it could block forever.
    if (cLoomSoundSystem::mpInstance)
      cLoomSoundSystem::mpInstance->StopCallbacks_DoesNotLock();
    cAutoCriticalSection lock(&GlobalCriticalSection());
    if (mpMainSoundRenderer) {
      // The renderer goes before the wave source reader, because it was given a reference to that
      // reader in Init.
      mpMainSoundRenderer->Stop();
      delete mpMainSoundRenderer;
      mpMainSoundRenderer = nullptr;
    }
    delete mpWaveSourceReader;
    mpWaveSourceReader = nullptr;
    cLoomOpenAl::Shutdown();
    cLoomSoundSystem::Shutdown();
    gbSonoIsInitted = false;
    status = kOk;
  }
  cPersist::Shutdown();
  cUnhasher::Clear();
  return status;
}

} // namespace GameInterface
} // namespace Loom
