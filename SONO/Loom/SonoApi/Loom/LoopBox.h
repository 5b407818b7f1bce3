/*
 * Declares a sound node that drives a sample player of its own together with a set of automation
 * clips. Property changes fill the fields below, which outlive any one player and are copied into
 * each new one. The transport overrides go to the clips as well as to the player, while the
 * position and loop accessors reach the player alone and return kNotFound when there is none.
 */
#pragma once
#include <cstdint>
#include <set>

#include "AutoPtr.h"
#include "LoomStatus.h"
#include "MixSound.h"
#include "Sound.h"

namespace Loom {

// A resource position for a position counted from the region start (loops unrolled).
uint32_t UnrolledPosition(uint32_t position, uint32_t start, uint32_t loopStart, uint32_t loopEnd,
                          bool looped);

// The node that plays a sample resource through its own sample player.
class cLoopBox : public cSound {
public:
  // Applied after the rest of the patch, in this order; ended by 0.
  static const uint32_t malOrderedPatchList[4];

  cLoopBox();
  ~cLoopBox() override;
  void ForgetSound(const cIPatchHolder* gone) override;

  int SetPendingPlayPosition(uint32_t position) override;
  int Play(int64_t mixTime) override;
  int Pause() override;
  int Stop(int64_t mixTime) override;
  int Cancel() override;
  int Kill() override;
  bool IsPlaying() const override;
  int GetPeak(uint32_t channel, float& peak, bool reset) override;
  int Reset() override;
  int SetCurrentPosition(uint32_t position) override;
  int GetCurrentPosition(uint32_t& position) const override;
  int OnEndSetPatch() override;
  int HandleControllerChange(uint32_t controller) override;
  using cSound::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;
  int HandleOutputBusChange() override;
  int SetUpAutomation() override;
  bool IgnorePropertyWhileSettingPatch(uint32_t key) override;
  int OnStartSetPatch(const cPropertySet& patch) override;

  virtual int SetStartPosition(uint32_t position);
  virtual int SetEndPosition(uint32_t position);
  virtual int SetLoopStart(uint32_t position);
  virtual int SetLoopEnd(uint32_t position);
  virtual int SetLoopEnabled(bool enabled);
  virtual int GetStartPosition(uint32_t& position) const;
  virtual int GetEndPosition(uint32_t& position) const;
  virtual int GetLoopStart(uint32_t& position) const;
  virtual int GetLoopEnd(uint32_t& position) const;
  virtual int GetLoopEnabled(bool& enabled) const;

  // Null until a resource property has been applied.
  LoomMix::cSound* Player() const { return mPlayer.get(); }
  bool IsOpened() const { return mOpened; }
  const std::set<cIPatchHolder*>& AttachedClips() const { return mClips; }

private:
  // Must be called while mPlayer is still the player the clips were attached to.
  void DetachClips();
  // Requires a player; the pointer is not checked.
  void SetUpPlayer();

  cAutoPtr<LoomMix::cSound> mPlayer;
  // True while this node holds the player open; it pairs each Open with one Close.
  bool mOpened = false;
  bool mStream = false;
  // True while this node holds its preload lock on the player.
  bool mPreload = false;
  bool mLoopEnabled = false;
  uint32_t mResourceName = 0;
  // Added to mStartPosition to give the position where a play begins.
  uint32_t mOffset = 0;
  uint32_t mStartPosition = 0;
  // kNoPosition means that the region runs to the end of the resource.
  uint32_t mEndPosition = kNoPosition;
  uint32_t mLoopStart = 0;
  uint32_t mLoopEnd = kNoPosition;
  // Clips attached to the current player; not owned, so ForgetSound must remove a clip that goes
  // away.
  std::set<cIPatchHolder*> mClips;
};

} // namespace Loom
