/*
 * Declares a mixer that is itself a wave source, so mixers can be nested into a tree of buses. The
 * full source list changes only through AddWaveSource and RemoveWaveSource, while the static and
 * audio lists are derived from it for each block. Because sources and notifiers are kept as plain
 * pointers, they have to be removed before they are destroyed.
 */
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "EffectsChain.h"
#include "MixNotify.h"
#include "UpdateList.h"
#include "WaveFormat.h"
#include "WaveSource.h"

namespace LoomMix {

// Mixes its sources into blocks of its format. Sources and notifiers are not owned.
class cWaveMixer : public cIWaveSource, public Loom::cWaveFormatHolder {
public:
  cWaveMixer();
  explicit cWaveMixer(const Loom::tWaveFormat& format);
  ~cWaveMixer() override = default;
  cWaveMixer(const cWaveMixer&) = delete;
  cWaveMixer& operator=(const cWaveMixer&) = delete;

  int CalculateProcessingLevel() override;
  int GetProcessingLevel(tProcessingLevel& level) override;
  int Mix(void* buffer, uint32_t length, uint32_t& written, float gain, bool flag) override;
  int GetStaticValue(float& value, uint32_t frames) override;
  int GetSilence(uint32_t frames) override;

  virtual Loom::cUpdateList& PreCalculateUpdateList() { return mUpdateList; }
  virtual int GetLastPeakValue(float& value);
  virtual int SetStaticValue(const float& value);
  // 9 when present already.
  virtual int AddWaveSource(cIWaveSource& source);
  // 2 when absent.
  virtual int RemoveWaveSource(cIWaveSource& source);
  virtual bool HasWaveSource(cIWaveSource& source);
  virtual int AddPositionChangeNotification(Loom::cIMixNotify& notify);
  virtual int RemovePositionChangeNotification(Loom::cIMixNotify& notify);
  virtual int AddMixNotification(Loom::cIMixNotify& notify);
  virtual int RemoveMixNotification(Loom::cIMixNotify& notify);

  bool IsMaster() const { return mMaster; }
  size_t SourceCount() const { return mSources.size(); }
  cEffectsChain& EffectsChain() { return mEffectsChain; }

protected:
  // Falls back to 1 for a format without block alignment, so that dividing a length by it cannot
  // divide by zero.
  uint32_t BlockAlign() const { return WaveFormat().mBlockAlign ? WaveFormat().mBlockAlign : 1; }

  // Nothing in this class sets it; a derived class turns it on to get the graph update and the
  // advancing mix time.
  bool mMaster = false;
  Loom::cUpdateList mUpdateList;
  // Result of the last CalculateProcessingLevel.
  tProcessingLevel mLevel = kLevelNone;
  float mStaticValue = 1.0f;
  std::vector<cIWaveSource*> mSources; // each once, in the order added
  cEffectsChain mEffectsChain;
  std::set<Loom::cIMixNotify*> mMixNotifiers;
  std::set<Loom::cIMixNotify*> mPositionNotifiers;
  // Like mAudioSources, a subset of mSources: cleared and refilled by CalculateProcessingLevel,
  // with each source in at most one of the two.
  std::vector<cIWaveSource*> mStaticSources;
  std::vector<cIWaveSource*> mAudioSources;
  std::vector<cIWaveSource*> mMixing; // the audio sources of the block in hand, kept between blocks
};

} // namespace LoomMix
