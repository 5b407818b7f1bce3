#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

// An advertising provider; none is installed in this build.
class AdsController : public RefCounter {
public:
  virtual void StartAds() = 0;
  virtual void StopAds() = 0;
  virtual void PauseAds() = 0;
  virtual void ResumeAds() = 0;
  virtual void SkipAds() = 0;
};

// Advertising: enabled when "framework/Ads" lists this platform in its
// "EnabledPlatforms" text; forwards to the controller, if any.
class AdsCenter : public FrameworkSingleton {
public:
  static AdsCenter& Instance();
  AdsCenter();
  ~AdsCenter() override;

  bool IsEnabled() const { return m_enabled; }
  bool IsStarted() const { return m_started; }
  bool IsPaused() const { return m_paused; }

  void StartAds();
  void StopAds();
  void PauseAds();
  void ResumeAds();
  void SkipAds();
  // Ignored while ads are not enabled; a new controller catches up with the
  // started and paused state.
  void SetController(const RefCounterPtr<AdsController>& controller);

private:
  friend class AdsPauseSentry;

  RefCounterPtr<AdsController> m_controller;
  bool m_enabled = false;
  bool m_started = false;
  bool m_paused = false;
};

// Keeps ads stopped for its lifetime (for screens that must not be covered).
class AdsPauseSentry {
public:
  AdsPauseSentry();
  ~AdsPauseSentry();
  AdsPauseSentry(const AdsPauseSentry&) = delete;
  AdsPauseSentry& operator=(const AdsPauseSentry&) = delete;

private:
  bool m_wasStarted;
};

} // namespace tsr
