#include <DelveCore/GameUI/EquipmentPanel.h>

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/GameUI/GameUIPanels.h>
#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/CoordParser.h>

#include <algorithm>

namespace DelveCore {

EquipmentPanel::EquipmentPanel(GameState& state, tsr::Screen& screen, tsr::ProgressInfo /*progress*/)
    : m_screen(screen), m_state(&state),
      m_panel(CreateGameUIPanel(screen, L"Equipment/TPanel/EquipmentUIPanel")) {
  if (Inventory* inventory = state.GetInventory())
    m_equipment = &inventory->GetEquipment();
  const tsr::SettingsNode& node = m_panel->GetObjectNode();
  m_imageWidth = node.Get(L"Properties/ImageWidth", 64.0f);
  m_imageHeight = node.Get(L"Properties/ImageHeight", 64.0f);
  m_bottomHalf = node.Get(L"Properties/BottomHalf", 0.0f);
  m_slideSpeed = m_bottomHalf / ReadPositiveProperty(node, L"SlideTime", 0.5f, L"EquipmentPanel");
  m_fadeRate = 1.0f / ReadPositiveProperty(node, L"FadeInTime", 0.5f, L"EquipmentPanel");
  PrepareCells();
  CreateThumbnails();
  screen.GetMouseInput().AddSink(*this);
  screen.GetTouchInput().AddSink(*this);
  if (m_equipment)
    m_equipment->AddSink(*this);
}

EquipmentPanel::~EquipmentPanel() {
  if (m_equipment)
    m_equipment->RemoveSink(*this);
  m_screen.GetMouseInput().RemoveSink(*this);
  m_screen.GetTouchInput().RemoveSink(*this);
}

void EquipmentPanel::PrepareCells() {
  m_freeCells.clear();
  tsr::RefCounterPtr<tsr::SettingsNode> placeholders;
  if (!m_panel->GetObjectNode().GetChild(L"Placeholders", false, placeholders))
    return;
  ForEachChild(*placeholders, [&](tsr::SettingsNode& child) { m_freeCells.emplace_back(&child); });
}

bool EquipmentPanel::AddThumbnail(const std::wstring& name, ImagePair* out) {
  if (m_freeCells.empty() || !m_equipment)
    return false;
  const tsr::RefCounterPtr<InventoryItem> item = m_equipment->FindItem(name);
  if (!item || !item->IsEquipment())
    return false;
  tsr::SettingsNode& cell = *m_freeCells.front();
  const std::wstring source = item->GetThumbnailImageSource(true);
  ImagePair pair(new tsr::TImage(m_screen, cell, source),
                 new tsr::TImage(m_screen, cell, source + L"_active"));
  pair.first->SetEnabled(true);
  pair.second->SetEnabled(false);
  m_freeCells.erase(m_freeCells.begin());
  m_cells[name] = pair;
  if (out)
    *out = pair;
  m_panel->GetObjectList().AddObjects(std::vector<tsr::RefCounterPtr<tsr::TImage>>{pair.first, pair.second},
                                      nullptr);
  return true;
}

float EquipmentPanel::Target(bool away) const {
  if (away)
    return m_panel->GetHeight();
  return m_freeCells.size() >= 2 ? m_bottomHalf : 0.0f;
}

void EquipmentPanel::CreateThumbnails() {
  if (m_equipment) {
    for (const std::wstring& name : m_equipment->GetItems())
      AddThumbnail(name, nullptr);
    for (const std::wstring& name : m_equipment->GetActiveItems())
      Highlight(name, true);
  }
  m_panel->Placement().SetTranslationY(Target(false));
}

void EquipmentPanel::Highlight(const std::wstring& name, bool active) {
  const auto found = m_cells.find(name);
  if (found == m_cells.end())
    return;
  found->second.first->SetEnabled(!active);
  found->second.second->SetEnabled(active);
}

void EquipmentPanel::OnEquipmentReset(Equipment& /*equipment*/) {
  tsr::TObjectList& objects = m_panel->GetObjectList();
  for (const auto& cell : m_cells) {
    objects.ReleaseObject(cell.second.first.Get());
    objects.ReleaseObject(cell.second.second.Get());
  }
  m_cells.clear();
  m_fadingIn.clear();
  PrepareCells();
  CreateThumbnails();
}

void EquipmentPanel::OnEquipmentItemAdded(Equipment& equipment, const InventoryItem& item) {
  ImagePair pair;
  if (!AddThumbnail(item.GetName(), &pair))
    return;
  Highlight(item.GetName(), equipment.IsItemActive(item.GetName()));
  for (const tsr::RefCounterPtr<tsr::TImage>& image : {pair.first, pair.second}) {
    image->GetSprite()->SetAlpha(0.0f);
    m_fadingIn.push_back(image);
  }
}

void EquipmentPanel::OnEquipmentItemRemoved(Equipment& /*equipment*/, const std::wstring& name) {
  const auto found = m_cells.find(name);
  if (found == m_cells.end())
    return;
  const ImagePair pair = found->second;
  m_freeCells.push_back(&pair.first->GetObjectNode());
  m_panel->GetObjectList().ReleaseObject(pair.first.Get());
  m_panel->GetObjectList().ReleaseObject(pair.second.Get());
  m_fadingIn.erase(std::remove_if(m_fadingIn.begin(), m_fadingIn.end(),
                                  [&](const tsr::RefCounterPtr<tsr::TImage>& image) {
                                    return image == pair.first || image == pair.second;
                                  }),
                   m_fadingIn.end());
  m_cells.erase(found);
}

void EquipmentPanel::OnEquipmentItemActiveChanged(Equipment& equipment, const std::wstring& name) {
  Highlight(name, equipment.IsItemActive(name));
}

void EquipmentPanel::OnMouseButtonDown(tsr::MouseInput& /*input*/, const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() == tsr::e_MouseButton_Left)
    OnClick(event.GetHitTestInfo().GetMousePosition());
}

void EquipmentPanel::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* began = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Began))
    OnClick(began->GetHitTestInfo().GetMousePosition());
}

void EquipmentPanel::OnClick(const tsr::PointT<int>& point) {
  if (m_state->IsGamePlayBlocked() || !m_equipment)
    return;
  const tsr::PointT<float> world = m_screen.GetCoordConv().WindowToWorld(point);
  for (const auto& cell : m_cells) {
    const tsr::RectT<float> rect = cell.second.first->GetSprite()->GetScaledRect(true);
    if (world.x >= rect.left && world.y >= rect.top && world.x < rect.right && world.y < rect.bottom) {
      m_equipment->SetItemActive(cell.first, !m_equipment->IsItemActive(cell.first));
      return;
    }
  }
}

tsr::PointT<float> EquipmentPanel::GetPositionBinding() const {
  if (m_freeCells.empty())
    return tsr::PointT<float>(0, 0);
  tsr::PointT<float> position(0, 0);
  tsr::impl::CoordParser::ParseXYString(m_freeCells.front()->GetString(L"Position", std::wstring()), nullptr,
                                        &position);
  const tsr::RectT<float> panel = m_panel->GetPlacementRect(true);
  return m_screen.GetCoordConv().WorldToWindowFloat(tsr::PointT<float>(
      position.x + m_imageWidth / 2 + panel.left, position.y + m_imageHeight / 2 + panel.top));
}

tsr::RefCounterPtr<RectBinding> EquipmentPanel::GetSlotBinding(const std::wstring& name) const {
  const auto found = m_cells.find(name);
  if (found == m_cells.end())
    return nullptr;
  return new RectBindingTObject(*found->second.first);
}

void EquipmentPanel::CalcScene(float seconds, bool away) {
  for (auto it = m_fadingIn.begin(); it != m_fadingIn.end();) {
    tsr::Sprite& sprite = *(*it)->GetSprite();
    sprite.SetAlpha(std::min(1.0f, sprite.GetAlpha() + m_fadeRate * seconds));
    it = sprite.GetAlpha() < 1.0f ? it + 1 : m_fadingIn.erase(it);
  }
  const float current = m_panel->Placement().GetTranslation().y;
  const float target = Target(away);
  if (current == target)
    return;
  const float step = m_slideSpeed * seconds;
  m_panel->Placement().SetTranslationY(current < target ? std::min(target, current + step)
                                                        : std::max(target, current - step));
}

} // namespace DelveCore
