/*
 * Declares a social network interface with its listener, and an implementation that reports the
 * network as unavailable and does nothing. Callers can use the interface without a platform check,
 * since each request is answered by a refusal or an empty body.
 */
#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>

namespace tsr {

class Facebook;
class Window;

class FacebookEventSink {
public:
  virtual void OnFacebookConnect(Facebook&) {}
  virtual void OnFacebookDisconnect(Facebook&) {}
  virtual void OnFacebookPublishedAchievement(Facebook&) {}

protected:
  // Protected and not virtual, so a listener can't be deleted through this type; its owner must do
  // that.
  ~FacebookEventSink() = default;
};

// The social network; not available on this platform.
class Facebook : public EventSourceT<FacebookEventSink> {
public:
  static Facebook& Instance();

  virtual bool IsAvailable() const = 0;
  virtual bool IsConnectionPossible() const = 0;
  virtual bool IsConnected() const = 0;
  virtual bool Connect(Window& window) = 0;
  virtual void Disconnect() = 0;
  virtual void PublishAchievement(Window& window, const std::wstring& title, const std::wstring& caption,
                                  const std::wstring& description) = 0;

protected:
  ~Facebook() = default;
};

class FacebookDummyImpl : public Facebook, public FrameworkSingleton {
public:
  // Hides Facebook::Instance and returns the concrete type.
  static FacebookDummyImpl& Instance();

  bool IsAvailable() const override { return false; }
  bool IsConnectionPossible() const override { return false; }
  bool IsConnected() const override { return false; }
  // Refuses at once, without using the window or signalling OnFacebookConnect.
  bool Connect(Window&) override { return false; }
  void Disconnect() override {}
  // Drops the achievement and signals nothing, so a caller must not wait for
  // OnFacebookPublishedAchievement.
  void PublishAchievement(Window&, const std::wstring&, const std::wstring&, const std::wstring&) override {}
};

} // namespace tsr
