#pragma once

#include <DelveCore/Game/TrophyInfo.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TModalScreen.h>

namespace DelveCore {

// The modal announcement of a newly won trophy ("project/Popups/Trophy"):
// its title, text and icon, whether the achievement service has it or will
// get it later, and a "Facebook" button whose name is the modal result.
class TrophyPopup : public tsr::TModalScreen {
public:
  // Throws without "TrophyTitle", "TrophyText", "PostedGameCenter",
  // "WillBePostedGameCenter" (texts) and "Facebook" (button).
  TrophyPopup(tsr::GameContext& context, tsr::ProgressInfo progress);

  void Recreate(tsr::ProgressInfo progress) override;
  // A new popup on the same context showing the trophy.
  tsr::ScreenRefCounterPtr<TrophyPopup> CreateTrophyPopup(TrophyInfo& trophy);
  void SetTrophy(TrophyInfo& trophy);

  TrophyInfo* GetTrophy() const { return m_trophy.Get(); }
  tsr::TText& GetTitle() const { return *m_title; }
  tsr::TText& GetText() const { return *m_text; }
  tsr::TText& GetPosted() const { return *m_posted; }
  tsr::TText& GetWillBePosted() const { return *m_willBePosted; }
  tsr::TButton& GetFacebook() const { return *m_facebook; }
  // Null without the "Placeholder/Icon" node or before a trophy is set.
  tsr::TImage* GetIcon() const { return m_icon.Get(); }

private:
  tsr::RefCounterPtr<TrophyInfo> m_trophy;
  tsr::RefCounterPtr<tsr::TText> m_title;
  tsr::RefCounterPtr<tsr::TText> m_text;
  tsr::RefCounterPtr<tsr::TText> m_posted;
  tsr::RefCounterPtr<tsr::TText> m_willBePosted;
  tsr::RefCounterPtr<tsr::TButton> m_facebook;
  tsr::RefCounterPtr<tsr::TImage> m_icon;
};

} // namespace DelveCore
