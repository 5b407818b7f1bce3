/*
 * Places a text panel at the pointer and keeps it within the screen's left, right and bottom
 * edges. ShowTooltip and HideTooltip set the text and the enabled flag, CalcScene repositions the
 * panel, and Render draws it while it is enabled. The panel is optional, so the methods check for
 * it before they touch the text.
 */
#include <DelveCore/LocationScreen/LocationTooltip.h>

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Window/Window.h>

namespace DelveCore {

LocationTooltip::LocationTooltip(tsr::TScreen& screen) : m_screen(screen) {
  tsr::RefCounterPtr<tsr::SettingsNode> node;
  // m_panel stays null here, which turns the later calls into no-ops.
  if (!screen.GetObjectNode().GetChild(L"Tooltip", true, node))
    return;
  m_panel = new tsr::TPanel(screen, *node, tsr::ProgressInfo::NoProgress());
  m_panel->GetObjectList().GetExistingObject<tsr::TText>(L"Text", m_text);
  m_panel->Placement().SetPositionOrigin(tsr::RelPosOrigin(tsr::e_RelPos_Absolute, tsr::e_RelPos_Absolute));
  HideTooltip();
}

LocationTooltip::~LocationTooltip() = default;

void LocationTooltip::ShowTooltip(const std::wstring& text) {
  if (!m_panel)
    return;
  if (text.empty()) {
    HideTooltip();
    return;
  }
  m_text->SetDetachedFromXml(true);
  m_text->GetText().SetText(text);
  m_panel->SetEnabled(true);
}

void LocationTooltip::HideTooltip() {
  if (!m_panel)
    return;
  m_text->SetDetachedFromXml(true);
  m_text->GetText().SetText(std::wstring());
  m_panel->SetEnabled(false);
}

bool LocationTooltip::IsTooltipShown() const {
  return m_panel && m_panel->IsEnabled();
}

void LocationTooltip::CalcScene() {
  if (!m_panel)
    return;
  m_panel->CalcScene();
  // The panel's own text decides as well: if it is empty after the panel was calculated, the panel
  // is disabled.
  if (m_text->GetText().GetText().empty()) {
    m_panel->SetEnabled(false);
    return;
  }
  tsr::RectT<float> screen;
  m_screen.GetScreenRect(screen);
  tsr::RectT<float> rect = m_panel->GetPlacementRect(false);
  const tsr::PointT<float> pointer =
      m_screen.GetCoordConv().WindowToWorld(m_screen.GetWindow().GetMouseInput().GetMousePosition());
  // Only the size of the placement rectangle is used; its top left corner goes to the pointer.
  rect = tsr::RectT<float>(pointer.x, pointer.y, pointer.x + rect.GetWidth(), pointer.y + rect.GetHeight());
  const auto shift = [&rect](float dx, float dy) {
    rect = tsr::RectT<float>(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
  };
  if (rect.left < screen.left)
    shift(screen.left - rect.left, 0.0f);
  // A panel 200 wide at x = 900 on a screen from 0 to 1024 spans 900 to 1100 and shifts by -76 to
  // 824. This check follows the left one, so a panel wider than the screen ends flush right.
  if (rect.right > screen.right)
    shift(screen.right - rect.right, 0.0f);
  if (rect.bottom > screen.bottom)
    shift(0.0f, screen.bottom - rect.bottom);
  m_panel->Placement().SetPosition(tsr::PointT<float>(rect.left, rect.top));
}

void LocationTooltip::Render() {
  if (!IsTooltipShown())
    return;
  tsr::Renderer& renderer = m_screen.GetRenderer();
  // The previous projection is put back after drawing, so whatever is rendered next is not
  // affected.
  const tsr::RefCounterPtr<tsr::WorldProjection> previous =
      renderer.SetWorldProjection(&m_screen.GetWorldProjection());
  m_panel->Render();
  renderer.SetWorldProjection(previous.Get());
}

} // namespace DelveCore
