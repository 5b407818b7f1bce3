#include <Mirewood/MWRemarkUI.h>

#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Game/TransitionInfo.h>

namespace Mirewood {

namespace {

const wchar_t* const c_RemarkUIPath = L"project/Screens/GameUI/RemarkUI";

// Where an arrow stands on its target: on the side opposite to the way it points.
tsr::PointT<float> ArrowAnchor(DelveCore::e_HintArrowDir dir, const tsr::RectT<float>& r) {
  const float midX = r.left + (r.right - r.left) * 0.5f;
  const float midY = r.top + (r.bottom - r.top) * 0.5f;
  switch (dir) {
  case DelveCore::e_HintArrowDir_North:
    return {midX, r.bottom};
  case DelveCore::e_HintArrowDir_South:
    return {midX, r.top};
  case DelveCore::e_HintArrowDir_East:
    return {r.left, midY};
  case DelveCore::e_HintArrowDir_West:
    return {r.right, midY};
  case DelveCore::e_HintArrowDir_NorthEast:
    return {r.left, r.bottom};
  case DelveCore::e_HintArrowDir_SouthEast:
    return {r.left, r.top};
  case DelveCore::e_HintArrowDir_NorthWest:
    return {r.right, r.bottom};
  case DelveCore::e_HintArrowDir_SouthWest:
    return {r.right, r.top};
  }
  return {midX, r.bottom};
}

} // namespace

MWRemarkUI::MWRemarkUI(tsr::ScreenManager& manager, tsr::TScreen& screen, tsr::ProgressInfo progress)
    : m_manager(&manager), m_screen(screen),
      m_template(new MWRemarkMessageScreen(screen.GetContext(), progress, c_RemarkUIPath)) {
  tsr::RefCounterPtr<tsr::SettingsNode> samples;
  tsr::ResourceLoader::Instance().Settings().GetSettingsNode(std::wstring(c_RemarkUIPath) + L"/ArrowSamples",
                                                             samples);
  for (int i = 0; i < DelveCore::c_HintArrowDirCount; ++i) {
    const auto dir = static_cast<DelveCore::e_HintArrowDir>(i);
    tsr::RefCounterPtr<tsr::SettingsNode> child;
    samples->GetExistingChild(DelveCore::HintArrowDirToString(dir), true, child);
    m_samples[dir] = new tsr::TImage(screen, *child, std::wstring());
  }
}

// The arrows left the screen at Dispose; the screen may be gone by now.
MWRemarkUI::~MWRemarkUI() = default;

void MWRemarkUI::Dispose() {
  CloseRemark();
  PendingCloseRemark();
}

void MWRemarkUI::CalcScene(float /*seconds*/) {
  PendingShowRemark();
  PendingCloseRemark();
  PlaceArrows();
}

void MWRemarkUI::ShowRemark(const std::wstring& text, const std::wstring& /*caption*/) {
  m_pendingText = text;
  m_closePending = false;
  m_hidden = false;
}

void MWRemarkUI::ShowTutorArrow(DelveCore::e_HintArrowDir dir, DelveCore::RectBinding& binding) {
  const auto sample = m_samples.find(dir);
  if (sample == m_samples.end())
    return;
  ArrowImage arrow{&binding, static_cast<tsr::TImage*>(sample->second->Clone()), dir};
  arrow.image->GetGraphic()->Placement().SetPositionOrigin(tsr::RelPosOrigin());
  m_screen.GetObjects().AddObjects(std::vector<tsr::RefCounterPtr<tsr::TImage>>{arrow.image}, nullptr);
  m_arrows.push_back(arrow);
  // A new arrow makes the whole remark visible again, the bubble too.
  m_hidden = false;
  if (m_shown)
    m_shown->SetHidden(false);
}

void MWRemarkUI::HideTutorArrows() {
  ReleaseArrows();
}

void MWRemarkUI::CloseRemark() {
  m_closePending = true;
  HideTutorArrows();
}

void MWRemarkUI::HideRemark(bool hide) {
  m_hidden = hide;
  if (m_shown)
    m_shown->SetHidden(hide);
}

bool MWRemarkUI::IsShown() const {
  if (!m_pendingText.empty())
    return true;
  if (m_closePending)
    return false;
  return m_manager->IsPopupShown(m_popupId);
}

tsr::RectT<float> MWRemarkUI::GetRemarkTextRect() const {
  return m_shown ? m_shown->GetRemarkTextRect() : tsr::RectT<float>();
}

void MWRemarkUI::PendingShowRemark() {
  if (m_pendingText.empty() || m_closePending)
    return;
  const bool wasUp = !m_popupId.IsFree();
  if (wasUp && m_shown) {
    // The old bubble goes at once.
    m_shown->SetTransition(tsr::e_Transition_Close, tsr::TransitionInfo(tsr::e_TransitionEffect_None, 0.0f));
    m_shown = nullptr;
    m_manager->ClosePopup(m_popupId);
    m_popupId.SetFree();
  }
  const tsr::RefCounterPtr<MWRemarkMessageScreen> bubble = m_template->CreateInstance(m_pendingText, true);
  bubble->SetHidden(m_hidden);
  PlaceForPuzzle(*bubble);
  if (wasUp)
    bubble->SetTransition(tsr::e_Transition_Open, tsr::TransitionInfo(tsr::e_TransitionEffect_None, 0.0f));
  m_shown = bubble.Get();
  m_manager->ShowPopup(*bubble, m_popupId);
  m_pendingText.clear();
  m_closePending = false;
}

// While a puzzle shows, the bubble stands where the puzzle's layout keeps it off the board.
void MWRemarkUI::PlaceForPuzzle(MWRemarkMessageScreen& bubble) const {
  const auto* ui = dynamic_cast<const DelveCore::GameUIScreen*>(&m_screen);
  const DelveCore::LocationScreen* location = ui ? ui->GetLocationScreen() : nullptr;
  const auto* puzzle =
      location ? dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"))
               : nullptr;
  if (puzzle)
    puzzle->LoadRemarkPlace(bubble.Placement());
}

void MWRemarkUI::PendingCloseRemark() {
  if (!m_closePending)
    return;
  m_hidden = false;
  m_closePending = false;
  m_pendingText.clear();
  if (!m_popupId.IsFree()) {
    m_manager->ClosePopup(m_popupId);
    m_popupId.SetFree();
    m_shown = nullptr;
  }
  ReleaseArrows();
}

void MWRemarkUI::PlaceArrows() {
  for (const ArrowImage& arrow : m_arrows) {
    tsr::RectT<float> target;
    const bool visible = arrow.binding->GetRectBinding(target);
    arrow.image->SetEnabled(visible);
    const tsr::RefCounterPtr<tsr::Sprite> graphic = arrow.image->GetSprite();
    if (visible) {
      const tsr::PointT<float> anchor = ArrowAnchor(arrow.dir, target);
      graphic->Placement().SetPosition(arrow.image->GetScreen().GetCoordConv().WindowFloatToWorld(anchor));
    }
    graphic->SetAlpha(m_hidden ? 0.0f : 1.0f);
  }
}

void MWRemarkUI::ReleaseArrows() {
  for (const ArrowImage& arrow : m_arrows)
    m_screen.GetObjects().ReleaseObject(arrow.image.Get());
  m_arrows.clear();
}

} // namespace Mirewood
