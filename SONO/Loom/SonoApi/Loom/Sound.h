#pragma once
#include <cstdint>
#include <list>
#include <map>

#include "ISound.h"
#include "PatchHolder.h"
#include "PropertySet.h"
#include "Update.h"

namespace Loom {

// What a sound asks of the automation clips it starts and moves (the clip kind implements it).
class cIAutomationClip {
public:
  virtual ~cIAutomationClip() = default;
  virtual int SetArgumentList(cPropertySet* arguments) = 0;
  virtual int SetCurrentPosition(uint32_t position) = 0;
};

// Base of every player that can sound: children, controllers, output bus, parameters and automation.
class cSound : public cISound, public cIUpdate, public cPatchHolder {
public:
  static constexpr uint32_t kAlive = 0xFACEF00Du;
  static constexpr uint32_t kDead = 0xDEADBEEFu;
  using tClipMap = std::map<uint32_t, cIPatchHolder*>;
  using tAutomation = std::map<uint32_t, tClipMap>;

  cSound() = default;
  ~cSound() override;
  cSound(const cSound&) = delete;
  cSound& operator=(const cSound&) = delete;

  int SetPendingPlayPosition(uint32_t position) override;
  int GetPendingPlayPosition(uint32_t& position) const override;
  int Play(int64_t mixTime) override;
  int Pause() override;
  int Stop(int64_t mixTime) override;
  int Cancel() override;
  int Kill() override;
  bool IsPlaying() const override;
  int GetPeak(uint32_t channel, float& peak, bool reset) override;
  int SetControllerValue(const uint32_t& controller, const float& value, bool propagate) override;
  int Reset() override;
  int ResetControllerValues() override;

  virtual int Fade(float milliseconds, bool killAtEnd, bool fadeOut, int64_t mixTime);
  int Update() override;
  virtual int GetParameterList(const cPropertySet** out) const;
  virtual int GetArgumentList(cPropertySet** out);
  virtual int SetCurrentPosition(uint32_t position);
  virtual int GetCurrentPosition(uint32_t& position) const;
  int OnEndSetPatch() override;
  virtual int ResetControllerValue(const uint32_t& controller, bool propagate);
  virtual int AccumulateControllerChange(uint32_t controller);
  virtual int HandleControllerChange(uint32_t controller);
  using cPatchHolder::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;
  virtual int HandleOutputBusChange();
  virtual int DoHandleInsertEffectsListChange(const cPropertySet& effects);
  virtual int SetUpAutomation();
  virtual int SetUpParameterList();
  virtual int UpdateAutomation(uint32_t position);

  int SetParentSound(cSound* parent);
  // The first enabled sound down the chain of designated children, else the chain's last; null without a
  // child.
  cSound* NextEnabledChild() const;
  int SetOutputBus(uint32_t bus, bool notify);
  int SetParentOutputBus(uint32_t bus);
  // 2 when no bus results.
  int GetOutputBus(uint32_t& bus) const;
  int AddToUpdateList();
  int RemoveFromUpdateList();
  int StartAutomationClips(int64_t mixTime);
  int GetExternalControllerValue(const uint32_t& controller, float& value) const;
  int GetAccumulatedControllerValue(const uint32_t& controller, float& value) const;
  int GetPatchProperty(const uint32_t& key, float& value) const;
  int ResetChildControllerValues(cSound& child);
  int HandleChildnameChange();
  int HandleInsertEffectsListChange();
  static const cPropertySet* NextChildPatch(const cPropertySet& patch);
  static const cPropertySet* FinalChildPatch(const cPropertySet& patch);
  // Drops the links of the children to this sound (before it goes while they stay).
  void DetachChildren();
  // Drops every link this sound holds to gone (a sound about to be destroyed).
  virtual void ForgetSound(const cIPatchHolder* gone);

  const std::list<cSound*>& Children() const { return mChildren; }
  cSound* Child() const { return mpChild; }
  cSound* Parent() const { return mpParent; }
  bool IsEnabled() const { return mEnabled; }
  uint32_t Magic() const { return mMagic; }
  const cPropertySet* Exemplar() const { return mpExemplar; }
  bool IsOnUpdateList() const { return mOnUpdateList; }
  const tAutomation& Automation() const { return mAutomation; }

protected:
  // The accumulated value, else the controller's default; false when neither exists.
  bool ControllerValue(uint32_t controller, float& value) const;
  static const cPropertySet* DefaultsTable();
  // value, or the default of key when value is undefined and a default exists.
  static tVariant ValueOrDefault(uint32_t key, const tVariant& value);

  std::list<cSound*> mChildren;
  bool mPlaying = false;
  uint32_t mMagic = kAlive;
  bool mEnabled = false;
  const cPropertySet* mpExemplar = nullptr;
  cSound* mpChild = nullptr;
  cSound* mpParent = nullptr;
  bool mOnUpdateList = false;
  int64_t mStartTime = -1;
  cPropertySet mExternalControllerValues;
  cPropertySet mAccumulatedControllerValues;
  uint32_t mParentOutputBus = 0;
  uint32_t mOutputBus = 0;
  tAutomation mAutomation;
  cPropertySet mParameterList;
  cPropertySet* mpArgumentList = nullptr;
};

} // namespace Loom
