/*
 * Shows remark bubbles and tutorial arrows over the interface screen. ShowRemark and CloseRemark
 * only record what is wanted, in the pending text and the close flag; CalcScene then carries it
 * out in a fixed order: open, keep the bubble clear, close, place the arrows. Arrows are added and
 * released at once, and CalcScene moves them to their targets. KeepClear gathers the rectangles to
 * avoid and remembers its last search, so that an unchanged scene causes no new one.
 */
#include <Mirewood/MWRemarkUI.h>

#include <Mirewood/RemarkPlacement.h>

#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocObjectGameState.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocObjectSettings.h>
#include <DelveCore/Location/LocObjectType.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Game/TransitionInfo.h>
#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Window/Window.h>

namespace Mirewood {

namespace {

const wchar_t* const c_RemarkUIPath = L"project/Screens/GameUI/RemarkUI";
// Window pixels the bubble keeps from what it must not cover.
const float c_ClearMargin = 4.0f;

// Where an arrow stands on its target: on the side opposite to the way it points.
tsr::PointT<float> ArrowAnchor(DelveCore::e_HintArrowDir dir, const tsr::RectT<float>& r) {
  // Window y grows downwards. For a target from (100, 50) to (200, 90) a North arrow stands at
  // (150, 90), the middle of the lower edge, and a NorthEast arrow at the lower left corner (100,
  // 90).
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
  // Reached only by a value outside the eight directions, which is treated like North.
  return {midX, r.bottom};
}

// Calls fn(TObject&) for each enabled button and panel of the list, and of
// the panels in it.
template <class Fn> void ForEachControl(const tsr::TObjectList& list, Fn fn) {
  for (const tsr::RefCounterPtr<tsr::TObject>& object : list.GetObjectVector()) {
    auto* panel = dynamic_cast<tsr::TPanel*>(object.Get());
    // A panel that is disabled or has no graphic is skipped together with everything in it.
    if (!object->IsEnabled() || !object->GetGraphic() ||
        (!panel && !dynamic_cast<tsr::TButton*>(object.Get())))
      continue;
    fn(*object);
    if (panel)
      ForEachControl(panel->GetObjectList(), fn);
  }
}

// What the player acts on: a thing still searched for, picked up, dragged
// or dropped on, a door, a portal, a place that takes a click.
bool IsReachable(const DelveCore::LocObject& object) {
  switch (object.GetType()) {
  case DelveCore::e_LocObjectType_Search:
    return !object.State().IsObjectFound();
  case DelveCore::e_LocObjectType_Inventory:
  case DelveCore::e_LocObjectType_Drag:
  case DelveCore::e_LocObjectType_Drop:
  case DelveCore::e_LocObjectType_Passage:
  case DelveCore::e_LocObjectType_Portal:
    return true;
  default:
    return object.Settings().IsClickSite();
  }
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
    // The samples are masters: ShowTutorArrow clones one for each arrow and adds the clone to the
    // screen.
    m_samples[dir] = new tsr::TImage(screen, *child, std::wstring());
  }
}

// The arrows left the screen at Dispose; the screen may be gone by now.
MWRemarkUI::~MWRemarkUI() = default;

void MWRemarkUI::Dispose() {
  // CloseRemark only flags the bubble, so the pending close is carried out right here instead of
  // waiting for another CalcScene.
  CloseRemark();
  PendingCloseRemark();
}

void MWRemarkUI::CalcScene(float /*seconds*/) {
  PendingShowRemark();
  // Things come and go, and the room scrolls, while a bubble shows.
  if (m_shown && !GetPuzzle())
    KeepClear(*m_shown);
  PendingCloseRemark();
  // Arrows are placed last, after a close has released its arrows and reset m_hidden, which
  // decides their alpha.
  PlaceArrows();
}

void MWRemarkUI::ShowRemark(const std::wstring& text, const std::wstring& /*caption*/) {
  m_pendingText = text;
  // A remark requested after a close but before the next CalcScene cancels that close;
  // PendingShowRemark then replaces the old bubble.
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
  // The answer follows the requests, not just the popup: a waiting text counts as shown before its
  // bubble exists, and without one a waiting close counts as gone while the popup is still up.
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
  // When a close is waiting the text is left alone here; PendingCloseRemark drops it later in the
  // same CalcScene.
  if (m_pendingText.empty() || m_closePending)
    return;
  // Remembered before the id is freed below, because the new bubble needs it as well: one that
  // replaces another opens without a transition, just as the old one closes without one.
  const bool wasUp = !m_popupId.IsFree();
  if (wasUp && m_shown) {
    // The old bubble goes at once.
    m_shown->SetTransition(tsr::e_Transition_Close, tsr::TransitionInfo(tsr::e_TransitionEffect_None, 0.0f));
    m_shown = nullptr;
    m_manager->ClosePopup(m_popupId);
    m_popupId.SetFree();
  }
  const tsr::RefCounterPtr<MWRemarkMessageScreen> bubble = m_template->CreateInstance(m_pendingText, true);
  // HideRemark may have been called between the request and now, when there was no new bubble to
  // hide yet.
  bubble->SetHidden(m_hidden);
  // The last search belonged to another bubble. Forgetting it makes KeepClear search for this one
  // even if it opens exactly where the old one stood.
  m_searched.reset();
  if (const DelveCore::MinigameEffectsScreen* puzzle = GetPuzzle())
    puzzle->LoadRemarkPlace(bubble->Placement());
  else
    KeepClear(*bubble);
  if (wasUp)
    bubble->SetTransition(tsr::e_Transition_Open, tsr::TransitionInfo(tsr::e_TransitionEffect_None, 0.0f));
  m_shown = bubble.Get();
  m_manager->ShowPopup(*bubble, m_popupId);
  // An empty text marks the request as done; left in place, it would open the bubble anew at each
  // CalcScene.
  m_pendingText.clear();
  m_closePending = false;
}

// While a puzzle shows, the bubble stands at its layout's place, off the board.
const DelveCore::MinigameEffectsScreen* MWRemarkUI::GetPuzzle() const {
  const DelveCore::LocationScreen* location = GetLocationScreen();
  return location ? dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"))
                  : nullptr;
}

const DelveCore::LocationScreen* MWRemarkUI::GetLocationScreen() const {
  // On an interface screen of another class this gives null, so GetPuzzle finds no puzzle and
  // GetKeptClear returns the controls alone.
  const auto* ui = dynamic_cast<const DelveCore::GameUIScreen*>(&m_screen);
  return ui ? ui->GetLocationScreen() : nullptr;
}

std::vector<KeptRect> MWRemarkUI::GetKeptClear() const {
  const tsr::VideoMode& mode = m_screen.GetWindow().GetVideoMode();
  const float width = static_cast<float>(mode.GetWidth());
  const float height = static_cast<float>(mode.GetHeight());
  std::vector<KeptRect> kept;
  // Whole panels are backdrops: the bubble may lie on them.
  ForEachControl(m_screen.GetObjects(), [&](tsr::TObject& control) {
    const tsr::RectT<float> r =
        m_screen.GetCoordConv().WorldToWindowFloat(control.GetGraphic()->GetPlacementRect(true));
    // A control must be under half the window in both directions to count: in a 1024 x 768 window
    // one of 600 x 50 is left out. The contents of a panel left out this way are still visited one
    // by one. Controls always carry true, the value IsReachable gives for things the player acts
    // on.
    if (r.GetWidth() < width * 0.5f && r.GetHeight() < height * 0.5f)
      kept.push_back({r, true});
  });
  const DelveCore::LocationScreen* screen = GetLocationScreen();
  if (!screen)
    return kept;
  DelveCore::Location& location = screen->GetLocation();
  DelveCore::ForEachLocObject(location, [&](DelveCore::LocObject& object) {
    // Things that cannot be acted on are kept too, marked false. Left out are those without a
    // visible image, not existing, hidden or without a rectangle; the last test also fills drawn,
    // so it has to come before the push.
    const DelveCore::LocGraphic* image = object.GetImage();
    tsr::RectT<float> drawn;
    if (image && image->IsVisible() && object.State().IsExisting() && !object.State().IsHidden() &&
        DelveCore::RectBindingLocObject(location, object).GetRectBinding(drawn))
      kept.push_back({drawn, IsReachable(object)});
  });
  return kept;
}

// A bubble over a thing of the room or a control moves; it is looked at
// again only when it opens, the view moves or a thing or control changes.
void MWRemarkUI::KeepClear(MWRemarkMessageScreen& bubble) {
  tsr::RectT<float> world;
  // Without a rectangle nothing is recorded in m_searched, so the next call tries again.
  if (!bubble.GetScreenRect(world))
    return;
  const tsr::CoordConv& conv = bubble.GetCoordConv();
  const tsr::RectT<float> shown = conv.WorldToWindowFloat(world);
  const tsr::VideoMode& mode = m_screen.GetWindow().GetVideoMode();
  const tsr::RectT<float> window(0, 0, static_cast<float>(mode.GetWidth()),
                                 static_cast<float>(mode.GetHeight()));
  std::vector<KeptRect> kept = GetKeptClear();
  // Compares the bubble with where the last search left it. The kept rectangles are compared in
  // order, so a changed order alone also starts a new search.
  if (m_searched && m_searched->Saw(shown, window, kept))
    return;
  ++m_searches;
  tsr::RectT<float> placed;
  // PlaceRemark has to stand left of the &&, because it also fills placed. With the log flag
  // tested first, no bubble would be placed any more once the warning had been logged.
  if (PlaceRemark(shown, window, kept, c_ClearMargin, placed) != 0 && !m_noClearPlaceLogged) {
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"No place for the remark bubble clear of what the player acts on: it covers as little as it can.";
    m_noClearPlaceLogged = true;
  }
  if (placed != shown) {
    // The translation is in world units, so both corners are converted and their difference is
    // added to it. If one world unit covered two window pixels, a move of 40 pixels to the right
    // would add 20.
    const tsr::PointT<float> from = conv.WindowFloatToWorld(tsr::PointT<float>(shown.left, shown.top));
    const tsr::PointT<float> to = conv.WindowFloatToWorld(tsr::PointT<float>(placed.left, placed.top));
    const tsr::PointT<float> moved = bubble.Placement().GetTranslation();
    bubble.Placement().SetTranslation(moved.x + to.x - from.x, moved.y + to.y - from.y);
    // The rectangle is read back because the bubble may end up slightly off the requested place,
    // for instance by rounding. Recording the requested one would make Saw fail and repeat the
    // search at each CalcScene.
    if (bubble.GetScreenRect(world))
      placed = conv.WorldToWindowFloat(world);
  }
  m_searched = Searched{placed, window, std::move(kept)};
}

void MWRemarkUI::PendingCloseRemark() {
  if (!m_closePending)
    return;
  m_hidden = false;
  m_closePending = false;
  // A text still waiting is dropped with the close, otherwise it would open at the next CalcScene.
  m_pendingText.clear();
  if (!m_popupId.IsFree()) {
    m_manager->ClosePopup(m_popupId);
    m_popupId.SetFree();
    m_shown = nullptr;
  }
  // Releases arrows added since CloseRemark as well. This runs even when no popup was up, since
  // arrows can show without a bubble.
  ReleaseArrows();
}

void MWRemarkUI::PlaceArrows() {
  for (const ArrowImage& arrow : m_arrows) {
    tsr::RectT<float> target;
    // A target without a rectangle disables its arrow until it has one again; meanwhile the arrow
    // keeps its old position.
    const bool visible = arrow.binding->GetRectBinding(target);
    arrow.image->SetEnabled(visible);
    const tsr::RefCounterPtr<tsr::Sprite> graphic = arrow.image->GetSprite();
    if (visible) {
      const tsr::PointT<float> anchor = ArrowAnchor(arrow.dir, target);
      graphic->Placement().SetPosition(arrow.image->GetScreen().GetCoordConv().WindowFloatToWorld(anchor));
    }
    // HideRemark works through the alpha and the target through the enabled state, so neither
    // undoes the other.
    graphic->SetAlpha(m_hidden ? 0.0f : 1.0f);
  }
}

void MWRemarkUI::ReleaseArrows() {
  for (const ArrowImage& arrow : m_arrows)
    m_screen.GetObjects().ReleaseObject(arrow.image.Get());
  m_arrows.clear();
}

} // namespace Mirewood
