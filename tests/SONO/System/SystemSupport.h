/*
 * Brings the global sound system up around one project and lets a test add patches, look up the
 * resulting sounds by hashed name and step the mix time by hand. Probe is registered as a player
 * type before the system starts, and counts the calls that reach it. The system instance, the mix
 * time and the report lines are global or static, so two fixtures or two logs must not overlap.
 */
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
#include "Utility.h"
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
  // Leaves mPlaying alone; of these overrides, Kill is the one that clears it.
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
    // The lookup's result is not checked, so -1 comes back when it writes nothing.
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
    // Undoes what Advance added, so that the next fixture starts from 2 again.
    LoomMix::cGlobalMixTime::mllGlobalMixTime = 2;
  }
  Loom::cLoomSoundSystem& system() { return *Loom::cLoomSoundSystem::mpInstance; }
  void Add(Loom::cPropertySet* patch) { ASSERT_EQ(project->AddPatch(*patch), 0); }
  template <class T = Loom::cSound> T* Sound(const char* name) {
    Loom::cSound* sound = nullptr;
    // A sound that is not a T gives null, just as one that was not found.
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

// Collects what the library reports while it lives.
class ReportLog {
public:
  ReportLog() {
    Lines().clear();
    // The lines are static, so they outlast this object until the next log clears them.
    Loom::SetLogSink([](const char* text) { Lines().push_back(text); });
  }
  ~ReportLog() { Loom::SetLogSink(nullptr); }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  // Looks within single reports: a text spread over two of them is not found.
  bool Mentions(const std::string& text) const {
    for (const std::string& line : Lines())
      if (line.find(text) != std::string::npos)
        return true;
    return false;
  }
};

using mixtest::WaveOutput;

WaveOutput& Output();

} // namespace systest
