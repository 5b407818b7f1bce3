/*
 * Declares the achievements service as an abstract interface that is also an event source for
 * connection changes, plus an implementation whose actions do nothing. Callers can go through the
 * interface without a platform check: the dummy answers false to both queries and drops whatever
 * is posted.
 */
#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>

namespace tsr {

class GameSocialCenter;
class RendererClock;
class Window;

class GameSocialCenterEventSink {
public:
  virtual void OnGameSocialCenterConnectChanged(GameSocialCenter&, bool /*connected*/) {}

protected:
  ~GameSocialCenterEventSink() = default;
};

// Achievements; not available on this platform.
class GameSocialCenter : public EventSourceT<GameSocialCenterEventSink> {
public:
  static GameSocialCenter& Instance();

  virtual bool IsAvailable() const = 0;
  virtual bool IsConnected() const = 0;
  virtual void Connect(Window& window, RendererClock& clock) = 0;
  virtual void ClearAchievements() = 0;
  virtual void PostAchievement(const std::wstring& achievementId, float percent) = 0;
  virtual void ShowAchievements(Window& window) = 0;

protected:
  // Protected and non-virtual, so code holding a GameSocialCenter pointer cannot delete the
  // service through it.
  ~GameSocialCenter() = default;
};

class GameSocialCenterDummyImpl : public GameSocialCenter, public FrameworkSingleton {
public:
  static GameSocialCenterDummyImpl& Instance();

  bool IsAvailable() const override { return false; }
  bool IsConnected() const override { return false; }
  // Signals nothing, so a caller must not wait for OnGameSocialCenterConnectChanged after this
  // call.
  void Connect(Window&, RendererClock&) override {}
  void ClearAchievements() override {}
  void PostAchievement(const std::wstring&, float) override {}
  void ShowAchievements(Window&) override {}
};

} // namespace tsr
