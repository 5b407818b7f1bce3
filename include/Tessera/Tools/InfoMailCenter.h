#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>

namespace tsr {

class InfoMailCenter;
class ScreenManager;

extern const wchar_t* const c_Xml_SupportURL;
extern const wchar_t* const c_TextId_ErrorInternetConnection;

class InfoMailCenterEventSink {
public:
  virtual void OnInfoMailSent(InfoMailCenter&, bool sent) = 0;

protected:
  ~InfoMailCenterEventSink() = default;
};

// Newsletter and rating; on this platform it only opens the support page.
class InfoMailCenter : public FrameworkSingleton, public EventSourceT<InfoMailCenterEventSink> {
public:
  static InfoMailCenter& Instance();
  InfoMailCenter();
  ~InfoMailCenter() override;

  bool CanSendInfoMail() const { return m_infoMailEnabled; }
  void SendInfoMail(const std::wstring& /*address*/) {}
  bool IsInfoMailSent(const std::wstring& /*address*/) const { return false; }
  bool IsAlreadyRated() const { return true; }
  void RateEvent(bool /*positive*/) {}
  bool RateAlert() { return false; }
  bool RateNow() { return false; }
  void FireMailSent(bool unused, bool sent);
  // Opens the framework text "URLs/SupportURL"; a failure is shown as the
  // framework text "Errors/InternetConnection".
  void ShowSupport(ScreenManager& screens);

private:
  bool m_infoMailEnabled = false;
};

} // namespace tsr
