#pragma once

#include <Mirewood/MWRemarkMessageScreen.h>
#include <Mirewood/RemarkPlacement.h>

#include <DelveCore/GameUI/RemarkUI.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenId.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <map>
#include <optional>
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
  // How often a place for a bubble was looked for.
  int GetSearchCount() const { return m_searches; }

private:
  void PendingShowRemark();
  // Null while no puzzle shows.
  const DelveCore::MinigameEffectsScreen* GetPuzzle() const;
  const DelveCore::LocationScreen* GetLocationScreen() const;
  // What the bubble keeps clear of: the interface's controls and the shown
  // things of the room, in window pixels.
  std::vector<KeptRect> GetKeptClear() const;
  void KeepClear(MWRemarkMessageScreen& bubble);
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
  bool m_noClearPlaceLogged = false;
  // What the last search saw: the bubble where it left it, the window and
  // what it kept clear of. Empty until a bubble is placed, and when one opens.
  struct Searched {
    tsr::RectT<float> bubble;
    tsr::RectT<float> window;
    std::vector<KeptRect> kept;
    bool Saw(const tsr::RectT<float>& b, const tsr::RectT<float>& w, const std::vector<KeptRect>& k) const {
      return b == bubble && w == window && k == kept;
    }
  };
  std::optional<Searched> m_searched;
  int m_searches = 0;
  std::vector<ArrowImage> m_arrows;
  std::map<DelveCore::e_HintArrowDir, tsr::RefCounterPtr<tsr::TImage>> m_samples;
};

} // namespace Mirewood
