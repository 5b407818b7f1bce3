/*
 * Fills a modal popup with one trophy. The constructor looks up the screen's objects, and
 * SetTrophy then writes the texts, switches the status texts and the button, and puts the icon in
 * place. Recreate builds a second popup from the remembered trophy and hands it to HandleRecreate.
 */
#include <DelveCore/GameUI/TrophyPopup.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Tools/Facebook.h>
#include <Tessera/Tools/GameSocialCenter.h>

namespace DelveCore {

namespace {

void ShowText(tsr::TText& text, const std::wstring& value) {
  text.GetText().SetText(value);
  text.SetDetachedFromXml(true);
}

} // namespace

TrophyPopup::TrophyPopup(tsr::GameContext& context, tsr::ProgressInfo progress)
    : tsr::TModalScreen(context, progress,
                        tsr::TScreenSettings(L"project/Popups/Trophy", tsr::e_TScreenType_Popup, nullptr)) {
  const tsr::TObjectList& objects = GetObjects();
  objects.GetExistingObject(L"TrophyTitle", m_title);
  objects.GetExistingObject(L"TrophyText", m_text);
  objects.GetExistingObject(L"PostedGameCenter", m_posted);
  objects.GetExistingObject(L"WillBePostedGameCenter", m_willBePosted);
  objects.GetExistingObject(L"Facebook", m_facebook);
}

tsr::ScreenRefCounterPtr<TrophyPopup> TrophyPopup::CreateTrophyPopup(TrophyInfo& trophy) {
  tsr::ScreenRefCounterPtr<TrophyPopup> popup =
      new TrophyPopup(GetContext(), tsr::ProgressInfo::NoProgress());
  popup->SetTrophy(trophy);
  return popup;
}

void TrophyPopup::SetTrophy(TrophyInfo& trophy) {
  m_trophy = &trophy;
  ShowText(*m_title, trophy.GetTitle());
  ShowText(*m_text, trophy.GetText());
  const bool posted = tsr::GameSocialCenter::Instance().IsAvailable();
  // One of the two status texts is enabled and the other disabled, by whether the social center is
  // available at the moment of this call.
  m_posted->SetEnabled(posted);
  m_willBePosted->SetEnabled(!posted);
  m_facebook->SetEnabled(trophy.IsForFacebook() && tsr::Facebook::Instance().IsConnectionPossible());
  tsr::RefCounterPtr<tsr::SettingsNode> placeholder;
  if (!GetObjectNode().GetChild(L"Placeholder/Icon", false, placeholder) || trophy.GetIcon().empty())
    return;
  // The earlier image leaves the object list before m_icon is overwritten, because afterwards
  // nothing here would refer to it.
  if (m_icon)
    GetObjects().ReleaseObject(m_icon.Get());
  m_icon = new tsr::TImage(*this, *placeholder, trophy.GetIcon());
  GetObjects().AddObjects(std::vector<tsr::RefCounterPtr<tsr::TImage>>{m_icon}, nullptr);
}

void TrophyPopup::Recreate(tsr::ProgressInfo progress) {
  tsr::ScreenRefCounterPtr<TrophyPopup> replacement;
  // CreateTrophyPopup needs a trophy, so a popup that never received one is replaced by a bare
  // one.
  if (m_trophy)
    replacement = CreateTrophyPopup(*m_trophy);
  else
    replacement = new TrophyPopup(GetContext(), progress);
  HandleRecreate(replacement.Get());
}

} // namespace DelveCore
