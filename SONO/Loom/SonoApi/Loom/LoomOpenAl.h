#pragma once
#include "AudioRenderer.h"
#include "AutoPtr.h"
#include "CallbackTimer.h"
#include "Update.h"
#include "UpdateList.h"
#include "WaveFormat.h"

#include <AL/alc.h>

namespace Loom {

// Owns the OpenAL device and context and the mixing thread (one tick every 20 ms).
class cLoomOpenAl : public cIUpdate, public cIAudioRenderer {
public:
  static int Init();
  static void Shutdown();

  int StartCallbacks() override;
  int StopCallbacks() override;
  // One tick: under the global lock, one pass of the output streams.
  int Update() override;

  cUpdateList& UpdateList() { return mUpdateList; }
  ALCcontext* Context() const { return mpContext; }
  bool HasDevice() const { return mpContext != nullptr; }
  bool IsThreadRunning() const { return mTimer && mTimer->IsRunning(); }

  static cLoomOpenAl* mpInstance;
  static tWaveFormat mWaveFormat;

private:
  cLoomOpenAl();
  ~cLoomOpenAl() override;
  cLoomOpenAl(const cLoomOpenAl&) = delete;
  cLoomOpenAl& operator=(const cLoomOpenAl&) = delete;

  ALCdevice* mpDevice = nullptr;
  ALCcontext* mpContext = nullptr;
  cAutoPtr<cCallbackTimer> mTimer;
  cUpdateList mUpdateList;
};

// Makes the library's context current on this thread for a scope, leaving other contexts alone.
class cAlContextScope {
public:
  explicit cAlContextScope(ALCcontext* context);
  ~cAlContextScope();
  cAlContextScope(const cAlContextScope&) = delete;
  cAlContextScope& operator=(const cAlContextScope&) = delete;

private:
  ALCcontext* mpPrevious;
  bool mChanged;
};

} // namespace Loom
