/*
 * Opens the default OpenAL device with one context and runs a timer whose ticks update the output
 * streams. Init creates the single instance, which registers itself as renderer if the sound
 * system already exists, so that one has to be initialised first. Streams reach the context
 * through the instance and make it current for the length of a scope.
 */
#include "LoomOpenAl.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "CriticalSection.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "Utility.h"

namespace Loom {

cLoomOpenAl* cLoomOpenAl::mpInstance = nullptr;
tWaveFormat cLoomOpenAl::mWaveFormat(2, 44100, 16, 1);

cAlContextScope::cAlContextScope(ALCcontext* context) : mpPrevious(nullptr), mChanged(false) {
  if (!context)
    return;
  mpPrevious = alcGetThreadContext();
  if (mpPrevious != context)
    mChanged = alcSetThreadContext(context) == ALC_TRUE;
}

// Restores the context only if the constructor switched it, so scopes can nest on one thread.
cAlContextScope::~cAlContextScope() {
  if (mChanged)
    alcSetThreadContext(mpPrevious);
}

int cLoomOpenAl::Init() {
  if (!mpInstance)
    mpInstance = new cLoomOpenAl;
  if (!mpInstance->HasDevice())
    return ReportFailure(kNoDevice, "no audio output device: the game goes on without sound");
  return kOk;
}

void cLoomOpenAl::Shutdown() {
  cLoomOpenAl* instance = mpInstance;
  // The pointer is cleared before the delete, so streams that ask for the context during the
  // teardown get null and make no OpenAL calls.
  mpInstance = nullptr;
  delete instance;
}

cLoomOpenAl::cLoomOpenAl() {
  alGetError();
  mpDevice = alcOpenDevice(nullptr);
  if (!mpDevice)
    return; // no sound: nothing registered, nothing reported
  mpContext = alcCreateContext(mpDevice, nullptr);
  if (!mpContext) {
    alcCloseDevice(mpDevice);
    // HasDevice() then reports false and Init turns that into kNoDevice; the instance itself
    // stays.
    mpDevice = nullptr;
    return;
  }
  {
    cAlContextScope scope(mpContext);
    alListenerf(AL_GAIN, 1.0f);
  }
  if (cLoomSoundSystem::mpInstance)
    cLoomSoundSystem::mpInstance->SetRenderer(this);
}

cLoomOpenAl::~cLoomOpenAl() {
  if (cLoomSoundSystem::mpInstance && cLoomSoundSystem::mpInstance->Renderer() == this)
    cLoomSoundSystem::mpInstance->SetRenderer(nullptr);
  // The thread ends before the context it uses goes.
  StopCallbacks();
  mUpdateList.Clear();
  if (mpContext) {
    if (alcGetThreadContext() == mpContext)
      alcSetThreadContext(nullptr);
    if (alcGetCurrentContext() == mpContext)
      alcMakeContextCurrent(nullptr);
    alcDestroyContext(mpContext);
    mpContext = nullptr;
  }
  if (mpDevice) {
    alcCloseDevice(mpDevice);
    mpDevice = nullptr;
  }
}

int cLoomOpenAl::StartCallbacks() {
  if (!mTimer)
    mTimer = new cCallbackTimer;
  mTimer->SetCallbackFunction(this, 20, 10);
  return mTimer->Start();
}

// Must not be called with the global lock held: a tick waiting for that lock in Update could never
// finish, and the join would wait forever.
int cLoomOpenAl::StopCallbacks() {
  mTimer.SafeRelease(); // joins the thread
  return 0;
}

int cLoomOpenAl::Update() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  cAlContextScope scope(mpContext);
  mUpdateList.Update();
  return 0;
}

} // namespace Loom
