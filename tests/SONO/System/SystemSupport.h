#pragma once
// Helpers of the sound-system tests: the graph fixture, probe sounds and the wave-file output.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AutomationClip.h"
#include "Hash.h"
#include "LoomProject.h"
#include "LoomSoundSystem.h"
#include "Mixer.h"
#include "PropertySet.h"
#include "SONO/Mixing/MixingSupport.h"
#include "Sound.h"
#include "Support/TestSupport.h"
#include "WaveSource.h"

namespace systest {

using mixtest::List;
using mixtest::MakePatch;

// A sound that records what reaches it and plays while it is told to.
class Probe : public Loom::cSound {
public:
  int Play(int64_t mixTime) override {
    ++plays;
    mPlaying = true;
    return Loom::cSound::Play(mixTime);
  }
  int Stop(int64_t mixTime) override {
    ++stops;
    return Loom::cSound::Stop(mixTime);
  }
  int Kill() override {
    ++kills;
    mPlaying = false;
    return Loom::cSound::Kill();
  }
  float External(const char* controller) const {
    float value = -1.0f;
    GetExternalControllerValue(Loom::Hash(controller), value);
    return value;
  }
  int plays = 0, stops = 0, kills = 0;
};

inline void RegisterTestKinds() {
  Loom::cLoomSoundSystem::RegisterPlayerType(Loom::Hash("Probe"),
                                             [] { return (Loom::cIPatchHolder*)new Probe; });
}

// The sound system with one empty project, for as long as the object lives.
class GraphFixture {
public:
  GraphFixture() {
    RegisterTestKinds();
    Loom::cLoomSoundSystem::Init();
    project = new Loom::cLoomProject;
    system().AddProject(Loom::cString("test"), project);
  }
  ~GraphFixture() {
    Loom::cLoomSoundSystem::Shutdown();
    LoomMix::cGlobalMixTime::mllGlobalMixTime = 2;
  }
  Loom::cLoomSoundSystem& system() { return *Loom::cLoomSoundSystem::mpInstance; }
  void Add(Loom::cPropertySet* patch) { ASSERT_EQ(project->AddPatch(*patch), 0); }
  template <class T = Loom::cSound> T* Sound(const char* name) {
    Loom::cSound* sound = nullptr;
    system().GetSound(Loom::Hash(name), &sound);
    return dynamic_cast<T*>(sound);
  }
  template <class T> T* Holder(const char* name) {
    Loom::cIPatchHolder* holder = nullptr;
    system().GetPatchHolder(Loom::Hash(name), &holder);
    return dynamic_cast<T*>(holder);
  }
  static void Advance(int64_t frames) { LoomMix::cGlobalMixTime::mllGlobalMixTime += frames; }
  Loom::cLoomProject* project;
};

// openal-soft reads its configuration once per process: every device of the program writes this file.
struct WaveOutput {
  WaveOutput() {
    wave = folder.File("out.wav");
    const std::string conf = folder.File("alsoft.conf");
    mwtest::WriteFile(conf, "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                            "frequency = 44100\n[wave]\nfile = " + wave + "\n");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  // The left channel of the 16-bit stereo data chunk.
  std::vector<int16_t> Left() const {
    const std::string bytes = mwtest::ReadFile(wave);
    std::vector<int16_t> left;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
      uint32_t size = 0;
      memcpy(&size, &bytes[pos + 4], 4);
      if (bytes.compare(pos, 4, "data") == 0) {
        // The writer may not have finished the chunk's size: take what is there.
        const size_t end = size ? std::min<size_t>(bytes.size(), pos + 8 + size) : bytes.size();
        for (size_t i = pos + 8; i + 4 <= end; i += 4) {
          int16_t v;
          memcpy(&v, &bytes[i], 2);
          left.push_back(v);
        }
        break;
      }
      pos += 8 + size + (size & 1);
    }
    return left;
  }
  mwtest::TempDir folder;
  std::string wave;
};

WaveOutput& Output();

} // namespace systest
