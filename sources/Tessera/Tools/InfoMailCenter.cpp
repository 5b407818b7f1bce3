/*
 * Tells listeners whether an info mail was sent, and opens the support page in the browser. The
 * page's address comes from the framework texts, and so does the message shown when opening it
 * fails.
 */
#include <Tessera/Tools/InfoMailCenter.h>

#include "Tools/EnabledPlatforms.h"

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Tools/ApplicationStatistics.h>
#include <Tessera/Tools/FileOpen.h>

namespace tsr {

const wchar_t* const c_Xml_SupportURL = L"URLs/SupportURL";
const wchar_t* const c_TextId_ErrorInternetConnection = L"Errors/InternetConnection";

TSR_DEFINE_SINGLETON_INSTANCE(InfoMailCenter)

InfoMailCenter::InfoMailCenter() : m_infoMailEnabled(impl::IsEnabledOnThisPlatform(L"framework/InfoMail")) {}

InfoMailCenter::~InfoMailCenter() = default;

void InfoMailCenter::FireMailSent(bool, bool sent) {
  Signal(&InfoMailCenterEventSink::OnInfoMailSent, *this, sent);
}

void InfoMailCenter::ShowSupport(ScreenManager& screens) {
  try {
    const std::wstring address = TextResourceLoader::Current().Framework().GetText(c_Xml_SupportURL);
    // Without an address nothing is opened, logged or reported.
    if (address.empty())
      return;
    // Logged before the browser is called, so the event counts the request and not its success.
    ApplicationStatistics::LogEvent(L"Menu navigate", std::vector<std::wstring>{L"Support"}, false);
    FileOpen::Instance().BrowseURL(address, &screens.GetContext().GetWindow());
  } catch (const Exception&) {
    // Any framework exception from the block above ends here, whatever its cause, and is shown as
    // a connection error.
    screens.ShowErrorMessage(
        TextResourceLoader::Current().Framework().GetText(c_TextId_ErrorInternetConnection));
  }
}

} // namespace tsr
