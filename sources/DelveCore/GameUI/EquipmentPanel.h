#pragma once

#include <DelveCore/Game/EquipmentEventSink.h>
#include <DelveCore/Location/PositionBinding.h>
#include <DelveCore/Location/RectBinding.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tsr {
class Screen;
}

namespace DelveCore {

class Equipment;
class GameState;

// The equipment cells: each held tool shows its thumbnail while off and its
// "_active" picture while on; a click toggles it. The panel shows only its
// upper part while two or more cells are free and slides away during a
// story or a puzzle. New equipment flies toward the next free cell.
class EquipmentPanel : public PositionBinding,
                       public tsr::MouseInputEventSink,
                       public tsr::TouchInputEventSink,
                       public EquipmentEventSink {
public:
  using ImagePair = std::pair<tsr::RefCounterPtr<tsr::TImage>, tsr::RefCounterPtr<tsr::TImage>>;

  // "project/Screens/GameUI/Equipment/TPanel/EquipmentUIPanel".
  EquipmentPanel(GameState& state, tsr::Screen& screen, tsr::ProgressInfo progress);
  ~EquipmentPanel() override;
  EquipmentPanel(const EquipmentPanel&) = delete;
  EquipmentPanel& operator=(const EquipmentPanel&) = delete;

  // Window pixels: the centre of the next free cell; (0, 0) without one.
  tsr::PointT<float> GetPositionBinding() const override;
  tsr::TPanel& GetTPanel() const { return *m_panel; }
  // Away: the panel slides out of view (a story runs or a puzzle shows).
  void CalcScene(float seconds, bool away);
  // Null when the item has no cell.
  tsr::RefCounterPtr<RectBinding> GetSlotBinding(const std::wstring& name) const;

  // Thumbnail and active picture by item name.
  const std::map<std::wstring, ImagePair>& GetCells() const { return m_cells; }
  const std::vector<tsr::RefCounterPtr<tsr::SettingsNode>>& GetFreeCells() const { return m_freeCells; }
  float GetSlideSpeed() const { return m_slideSpeed; }

  void OnEquipmentReset(Equipment& equipment) override;
  void OnEquipmentItemAdded(Equipment& equipment, const InventoryItem& item) override;
  void OnEquipmentItemRemoved(Equipment& equipment, const std::wstring& name) override;
  void OnEquipmentItemActiveChanged(Equipment& equipment, const std::wstring& name) override;
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  void PrepareCells();
  void CreateThumbnails();
  bool AddThumbnail(const std::wstring& name, ImagePair* out);
  void Highlight(const std::wstring& name, bool active);
  void OnClick(const tsr::PointT<int>& point);
  float Target(bool away) const;

  tsr::Screen& m_screen;
  tsr::RefCounterPtr<Equipment> m_equipment;
  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  float m_imageWidth;
  float m_imageHeight;
  float m_bottomHalf;
  float m_slideSpeed;
  float m_fadeRate;
  std::map<std::wstring, ImagePair> m_cells;
  std::vector<tsr::RefCounterPtr<tsr::SettingsNode>> m_freeCells;
  std::vector<tsr::RefCounterPtr<tsr::TImage>> m_fadingIn;
};

} // namespace DelveCore
