#pragma once
// Helpers of the music tests: a clip sound that records the times it is given, and the graph fixture.
#include <gtest/gtest.h>

#include <vector>

#include "Arrangement.h"
#include "ClipPlayer.h"
#include "SONO/System/SystemSupport.h"
#include "SyncSystem.h"
#include "TrackPlayer.h"

namespace musictest {

using Loom::tVariant;
using mixtest::tProps;
using systest::List;
using systest::MakePatch;

// Takes the place of the loop box on tracks: records starts (with their positions), stops and cancels.
class Recorder : public Loom::cSound {
public:
  int SetPendingPlayPosition(uint32_t position) override {
    pending = position;
    return 0;
  }
  int Play(int64_t mixTime) override {
    plays.push_back(mixTime);
    offsets.push_back(pending);
    mPlaying = true;
    return 0;
  }
  int Stop(int64_t mixTime) override {
    stops.push_back(mixTime);
    return 0;
  }
  int Cancel() override {
    ++cancels;
    return 0;
  }
  int Kill() override {
    ++kills;
    mPlaying = false;
    return 0;
  }
  std::vector<int64_t> plays, stops;
  std::vector<uint32_t> offsets;
  uint32_t pending = 0;
  int cancels = 0, kills = 0;
};

class MusicFixture : public systest::GraphFixture {
public:
  MusicFixture() {
    Loom::cLoomSoundSystem::RegisterPlayerType(Loom::Hash("LoopBox"),
                                               [] { return (Loom::cIPatchHolder*)new Recorder; });
  }
  ~MusicFixture() { Loom::cLoomSoundSystem::UnregisterPlayerType(Loom::Hash("LoopBox")); }

  static int64_t Now() { return Loom::cLoomSoundSystem::GlobalMixTime(); }
  // Runs the sound system's update block by block until the mix clock has moved on by frames.
  void RunMix(int64_t frames, int64_t block = 2048) {
    const int64_t until = Now() + frames;
    for (int i = 0; i < 100000 && Now() < until; ++i) {
      system().Update();
      Advance(std::min(block, until - Now()));
    }
    system().Update();
  }
  // A clip on the timeline from start to end.
  void Clip(const char* name, uint32_t start, uint32_t end) {
    Add(MakePatch(name, "LoopBox",
                  {{"TimeLineStartPosition", tVariant(start)}, {"TimeLineEndPosition", tVariant(end)}}));
  }
  // A track holding clips, with its own timeline properties.
  void Track(const char* name, std::initializer_list<const char*> clips, tProps props = {}) {
    props.push_back({"SoundList", List(clips)});
    Add(MakePatch(name, "TrackPlayer", props));
  }
  // An arrangement of one track, with one long clip, and an arrangement clip that plays it.
  void Music(const char* clip, tProps clipProps, tProps arrangementProps = {}) {
    const std::string base(clip);
    Clip((base + " Sample").c_str(), 0, 40000000);
    Track((base + " Track").c_str(), {(base + " Sample").c_str()});
    arrangementProps.push_back({"SoundList", List({(base + " Track").c_str()})});
    Add(MakePatch((base + " Arrangement").c_str(), "Arrangement", arrangementProps));
    clipProps.push_back({"ResourceName", tVariant((base + " Arrangement").c_str())});
    Add(MakePatch(clip, "ArrangementClip", clipProps));
  }
  Recorder* Rec(const char* name) { return Sound<Recorder>(name); }
};

} // namespace musictest
