#pragma once

#include <DelveCore/Game/InventoryEventSink.h>
#include <DelveCore/GameUI/InventoryCombineController.h>
#include <DelveCore/Location/PositionBinding.h>
#include <DelveCore/Location/RectBinding.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tsr {
class TScreen;
}

namespace DelveCore {

class GameState;
class Inventory;
class LocationTooltip;

// The inventory strip on the inventory board: item thumbnails between a left
// and a right scroll button that slide, fade in and out, and can be dragged
// onto the location or onto each other. Found objects fly toward the slot
// after the last visible thumbnail.
class InventoryPanel : public PositionBinding,
                       public tsr::MouseInputEventSink,
                       public tsr::TouchInputEventSink,
                       public tsr::KeyboardInputEventSink,
                       public InventoryEventSink {
public:
  enum e_EventsTrap {
    e_EventsTrap_None = 0,
    // The panel is the only receiver of its screen's mouse and touch events.
    e_EventsTrap_Panel = 1,
    // The screen is the only receiver of the window's mouse and touch events.
    e_EventsTrap_Screen = 2,
  };

  struct EmitterRecord {
    tsr::RefCounterPtr<tsr::TParticleEmitter> emitter;
    // The board switch held while the effect plays; -1 for none.
    int token = -1;
    // Keeps the thumbnail the emitter hangs on.
    tsr::RefCounterPtr<tsr::TImage> thumbnail;
  };

  // "project/Screens/GameUI/Inventory/TPanel/InventoryUIPanel", disabled;
  // throws without its "Left" and "Right" buttons.
  InventoryPanel(GameState& state, tsr::TScreen& screen, tsr::ProgressInfo progress);
  ~InventoryPanel() override;
  InventoryPanel(const InventoryPanel&) = delete;
  InventoryPanel& operator=(const InventoryPanel&) = delete;

  // Window pixels: the slot after the last visible thumbnail.
  tsr::PointT<float> GetPositionBinding() const override;
  tsr::TPanel& GetTPanel() const { return *m_panel; }

  // Null restores the panel's own controller, which allows every combination.
  void SetCombineController(InventoryCombineController* controller);
  InventoryCombineController& GetCombineController() const { return *m_controller; }
  // Combines two held items as a drop does: 0 refused by the controller,
  // 1 combined (with its sound), 2 the pair does not combine (reported).
  int CombineItems(const std::wstring& dragged, const std::wstring& target);

  void CalcScene(float seconds);
  void RenderScene();
  void EnsureVisible(int index);
  void EnsureVisibleGroup(const std::wstring& group);
  bool IsItemsAnimationOver() const;
  // Null when no strip entry has the name.
  tsr::RefCounterPtr<RectBinding> GetSlotBinding(const std::wstring& name) const;

  // The layout, in world units.
  int GetSlotCount() const { return m_slots; }
  float GetGap() const { return m_gap; }
  float GetMargin() const { return m_margin; }
  float GetAreaWidth() const { return m_areaWidth; }
  tsr::RectT<float> GetScrollArea() const;
  const std::vector<std::wstring>& GetNames() const { return m_names; }
  // Null past the strip.
  tsr::TImage* GetThumbnail(int index) const;
  int GetFirst() const { return m_first; }
  tsr::TButton& GetLeftButton() const { return *m_left; }
  tsr::TButton& GetRightButton() const { return *m_right; }
  tsr::TImage* GetDragImage() const { return m_dragImage.Get(); }
  int GetDraggedIndex() const { return m_dragged; }
  bool IsSticky() const { return m_sticky; }
  e_EventsTrap GetEventsTrap() const { return m_trap; }
  const std::map<tsr::TImage*, EmitterRecord>& GetItemEffects() const { return m_effects; }

  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnMouseLeave(tsr::MouseInput& input) override;
  void OnMouseHitTest(tsr::MouseInput& input, tsr::MouseHitTestInfo* info) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesMoved(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesCancelled(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchHitTest(tsr::TouchInput& input, tsr::MouseHitTestInfo* info) override;
  void OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) override;
  void OnInventoryReset(Inventory& inventory) override;
  void OnInventoryItemAdded(Inventory& inventory, const InventoryItem& item) override;
  void OnInventoryItemRemoved(Inventory& inventory, const std::wstring& name) override;

private:
  class DefaultController : public InventoryCombineController {};
  using Images = std::vector<tsr::RefCounterPtr<tsr::TImage>>;

  void InitImageList();
  void Reset();
  tsr::RefCounterPtr<tsr::TImage> MakeThumbnail(const std::wstring& name) const;
  void InventoryItemInsert(const std::wstring& name, int index, bool ensureVisible);
  int IndexOf(const std::wstring& name) const;
  int IndexOf(const tsr::TImage& thumbnail) const;
  std::wstring GroupOf(const std::wstring& name) const;
  bool IsFullyVisible(const tsr::TImage& thumbnail) const;
  float Translation(const tsr::TImage& thumbnail) const;
  void SetTranslation(tsr::TImage& thumbnail, float x);
  bool AnimateSlide(float seconds, float& left);
  void AnimateFade(float seconds);
  void FadeIn(tsr::TImage& thumbnail);
  void FadeOut(tsr::TImage& thumbnail);
  void CalcButtons(bool sliding, float left);
  void CalcEffects();
  void StopEffect(const tsr::TImage& thumbnail);
  bool StopSlide();

  void Press(const tsr::MouseHitTestInfo& info);
  void Move(const tsr::PointT<int>& point);
  void ReleasePointer();
  void DragAccept();
  int DragAcceptInventory();
  int DragAcceptWorld();
  void DragCancel();
  int TryCombine(const std::wstring& dragged, const std::wstring& target, std::wstring& failTextId);
  void SetEventsTrap(e_EventsTrap trap);
  void ShowTooltip(const tsr::PointT<int>& point);
  void PlaySound(const std::wstring& name) const;
  tsr::PointT<float> ToWorld(const tsr::PointT<int>& point) const;
  void SwitchBoard(EmitterRecord& record) const;
  void RestoreBoard(const EmitterRecord& record) const;

  tsr::TScreen& m_screen;
  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<Inventory> m_inventory;
  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  tsr::RefCounterPtr<tsr::TButton> m_left;
  tsr::RefCounterPtr<tsr::TButton> m_right;
  tsr::RefCounterPtr<tsr::SettingsNode> m_sampleImage;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_effectPrototype;
  std::unique_ptr<LocationTooltip> m_tooltip;
  DefaultController m_defaultController;
  InventoryCombineController* m_controller = &m_defaultController;

  float m_slideSpeed;
  float m_fadeRate;
  float m_size;
  tsr::PointT<float> m_dragOffset;
  float m_dragAlpha;
  float m_minIndent;
  float m_gestureTime;
  int m_slots = 1;
  float m_gap = 0.0f;
  float m_margin = 0.0f;
  float m_areaWidth = 0.0f;
  float m_slotOffset = 0.0f;
  std::wstring m_assembleSound;
  std::wstring m_falseSound;
  std::wstring m_addSound;

  std::vector<std::wstring> m_names;
  Images m_thumbnails;
  int m_first = 0;
  Images m_fadingIn;
  Images m_fadingOut;
  Images m_pendingRemoval;
  std::map<tsr::TImage*, EmitterRecord> m_effects;

  tsr::RefCounterPtr<tsr::TImage> m_dragImage;
  int m_dragged = -1;
  float m_pressTime = -1.0f;
  tsr::PointT<float> m_pressPoint;
  tsr::PointT<int> m_lastPointer;
  tsr::PointT<float> m_dragBase;
  bool m_sticky = false;
  bool m_accepting = false;
  e_EventsTrap m_trap = e_EventsTrap_None;
};

} // namespace DelveCore
