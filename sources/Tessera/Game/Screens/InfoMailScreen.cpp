/*
 * Runs a modal screen with two pages, one before and one after an information mail is sent. The
 * constructor sorts the objects into the pages, and the mail button subscribes the screen to the
 * mail center and starts the sending. The center's callback then turns the page on success and
 * ends the subscription. m_subscribed mirrors that subscription, so it must change together with
 * AddSink and RemoveSink.
 */
#include <Tessera/Game/Screens/InfoMailScreen.h>

#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/WaitProgressIndicator.h>
#include <Tessera/Tools/Reachability.h>

namespace tsr {

InfoMailScreen::InfoMailScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path)
    : TModalScreen(manager.GetContext(), progress, TScreenSettings(path, e_TScreenType_Screen, nullptr)),
      m_manager(&manager) {
  for (const RefCounterPtr<TObject>& object : GetObjects().GetObjectVector()) {
    // Objects without a Page value get -1 and join neither list, so page changes leave them as
    // they are.
    const int page = object->GetObjectNode().Get(XmlPath(L"Page"), -1);
    if (page == 1)
      m_firstPage.push_back(object);
    else if (page == 2)
      m_secondPage.push_back(object);
  }
}

InfoMailScreen::~InfoMailScreen() {
  if (m_subscribed)
    InfoMailCenter::Instance().RemoveSink(*this);
}

void InfoMailScreen::Recreate(ProgressInfo progress) {
  HandleRecreate(new InfoMailScreen(*m_manager, progress, XmlPath(GetObjectNode().GetPath())));
}

void InfoMailScreen::ShowPage(bool first) {
  for (const RefCounterPtr<TObject>& object : m_firstPage)
    object->SetEnabled(first);
  for (const RefCounterPtr<TObject>& object : m_secondPage)
    object->SetEnabled(!first);
}

void InfoMailScreen::OnInitScreenLoop(bool /*continued*/) {
  // A continued loop goes back to the first page too.
  ShowPage(true);
}

void InfoMailScreen::OnButtonClick(TButton& button) {
  const std::wstring& name = button.GetObjectName();
  if (name == L"Close") {
    QuitScreenLoop(ModalResult(mr_Cancel));
  } else if (name == L"Play") {
    QuitScreenLoop(ModalResult(mr_OK));
  } else if (name == L"SendMail") {
    InfoMailCenter& center = InfoMailCenter::Instance();
    // A second click while a mail is pending must not add the sink twice. Subscribing comes before
    // sending, so a report made during the call still arrives.
    if (!m_subscribed) {
      center.AddSink(*this);
      m_subscribed = true;
    }
    center.SendInfoMail(XmlPath(GetObjectNode().GetPath()).BackSubPath(1).String());
  }
}

void InfoMailScreen::HandleOutsideMouseClick(const MouseInputButtonEvent& /*event*/) {}

void InfoMailScreen::OnInfoMailSent(InfoMailCenter& center, bool sent) {
  // On failure the first page stays and the subscription still ends, so the next click subscribes
  // anew.
  if (sent) {
    ShowPage(false);
    if (!Reachability::Instance().IsConnectedToInternet())
      m_manager->ShowErrorMessage(
          TextResourceLoader::Current().Framework().GetText(L"Errors/MailWhenNoConnection"));
  }
  center.RemoveSink(*this);
  m_subscribed = false;
}

void ShowInfoMailScreen(ScreenManager& manager, const std::wstring& name, bool run) {
  const XmlPath path(L"framework/Screens/" + name);
  ScreenRefCounterPtr<Screen> screen;
  {
    WaitProgressIndicator wait(manager.GetContext());
    screen = new InfoMailScreen(manager, ProgressInfo::NoProgress(), path);
  }
  manager.ShowMainScreen(*screen, run, 0.0);
}

} // namespace tsr
