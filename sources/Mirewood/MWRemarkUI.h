#pragma once

#include <Mirewood/MWRemarkMessageScreen.h>

#include <DelveCore/GameUI/RemarkUI.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenId.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <map>
#include <string>
#include <vector>

namespace tsr {
class ScreenManager;
class TScreen;
} // namespace tsr

namespace DelveCore {
class LocationScreen;
class MinigameEffectsScreen;
} // namespace DelveCore

namespace Mirewood {

// The title's remarks: each remark a speech bubble popup copied from
// "project/Screens/GameUI/RemarkUI", each tutorial arrow an image on the
// interface screen that follows its target. Bubbles open and close at the
// next CalcScene; arrows come and go at once. A bubble stands at a puzzle's
// place while one shows, else clear of the room's things and the controls.
class MWRemarkUI : public DelveCore::RemarkUI {
public:
  struct ArrowImage {
    tsr::RefCounterPtr<DelveCore::RectBinding> binding;
    tsr::RefCounterPtr<tsr::TImage> image;
    DelveCore::e_HintArrowDir dir;
  };

  // Throws when "ArrowSamples" lacks one of the eight directions.
  MWRemarkUI(tsr::ScreenManager& manager, tsr::TScreen& screen, tsr::ProgressInfo progress);
  ~MWRemarkUI() override;
  MWRemarkUI(const MWRemarkUI&) = delete;
  MWRemarkUI& operator=(const MWRemarkUI&) = delete;

  void Dispose() override;
  void CalcScene(float seconds) override;
  void ShowRemark(const std::wstring& text, const std::wstring& caption) override;
  void ShowTutorArrow(DelveCore::e_HintArrowDir dir, DelveCore::RectBinding& binding) override;
  void HideTutorArrows() override;
  void CloseRemark() override;
  void HideRemark(bool hide) override;
  bool IsShown() const override;
  tsr::RectT<float> GetRemarkTextRect() const override;

  // Null while no bubble is up.
  MWRemarkMessageScreen* GetShownBubble() const { return m_shown.Get(); }
  // Free while no bubble is up.
  tsr::ScreenId GetPopupId() const { return m_popupId; }
  const std::vector<ArrowImage>& GetArrows() const { return m_arrows; }

private:
  void PendingShowRemark();
  // Null while no puzzle shows.
  const DelveCore::MinigameEffectsScreen* GetPuzzle() const;
  const DelveCore::LocationScreen* GetLocationScreen() const;
  // Window rectangles of the interface's controls and the shown things of
  // the room, its furniture too when asked.
  std::vector<tsr::RectT<float>> GetKeptClear(bool furniture) const;
  void KeepClear(MWRemarkMessageScreen& bubble) const;
  void PendingCloseRemark();
  void PlaceArrows();
  void ReleaseArrows();

  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  // The interface screen, which owns this renderer through its remark.
  tsr::TScreen& m_screen;
  tsr::ScreenRefCounterPtr<MWRemarkMessageScreen> m_template;
  tsr::ScreenId m_popupId;
  tsr::ScreenRefCounterPtr<MWRemarkMessageScreen> m_shown;
  std::wstring m_pendingText;
  bool m_closePending = false;
  bool m_hidden = false;
  mutable bool m_noClearPlaceLogged = false;
  std::vector<ArrowImage> m_arrows;
  std::map<DelveCore::e_HintArrowDir, tsr::RefCounterPtr<tsr::TImage>> m_samples;
};

} // namespace Mirewood
