#pragma once

#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Graphics/RectPlacement.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Window/VideoMode.h>

#include <vector>

namespace tsr {

class ScreenManager;

namespace impl {

// The list of the window's design modes under the settings screen's
// "Resolution" button, one row each with the preferred mode checked.
// Ends with OK and the chosen row, or with Cancel; never switches itself.
class ResolutionDropdown : public TModalScreen, public PositionCensor {
public:
  ResolutionDropdown(ScreenManager& manager, ProgressInfo progress, const XmlPath& path);
  ~ResolutionDropdown() override;

  void Recreate(ProgressInfo progress) override;
  void RenderScene() override;
  // The empty mode when no listed row is selected.
  VideoMode GetSelectedVideoMode() const;
  int GetSelection() const { return m_selection; }
  const std::vector<RefCounterPtr<TObject>>& GetRowBoxes() const { return m_rowBoxes; }
  const std::vector<RefCounterPtr<TObject>>& GetRowTexts() const { return m_rowTexts; }
  const std::vector<RefCounterPtr<TObject>>& GetRowRatioTexts() const { return m_rowRatioTexts; }
  const std::vector<RefCounterPtr<Sprite>>& GetRowPictures() const { return m_rowPictures; }
  TPanel& GetPanel() const { return *m_panel; }

  void AdjustPosition(e_RelPos horizontal, e_RelPos vertical, PointT<float>& position) const override;

protected:
  void OnInitScreenLoop(bool continued) override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;
  void OnCheckBoxChange(TCheckBox& box) override;
  void HandleOutsideMouseClick(const MouseInputButtonEvent& event) override;

private:
  void BuildRows();
  void RemoveRows();
  void RefreshRows();
  void Select(int selection);
  // A release at the window point: nothing over a row, else Cancel.
  void ReleaseAt(const PointT<int>& windowPoint);
  void RenderRow(std::size_t row);

  ScreenManager& m_manager;
  bool m_updating = false;
  RefCounterPtr<TPanel> m_panel;
  RefCounterPtr<TText> m_textTemplate;
  RefCounterPtr<TText> m_ratioTemplate;
  RefCounterPtr<TCheckBox> m_boxTemplate;
  std::vector<RefCounterPtr<TObject>> m_rowBoxes;
  std::vector<RefCounterPtr<TObject>> m_rowTexts;
  std::vector<RefCounterPtr<TObject>> m_rowRatioTexts;
  RefCounterPtr<Texture> m_lightTexture;
  RefCounterPtr<Texture> m_darkTexture;
  RefCounterPtr<Texture> m_bottomTexture;
  RectPlacement m_rowPlacement;
  std::vector<RefCounterPtr<Sprite>> m_rowPictures;
  std::vector<VideoMode> m_modes;
  int m_selection = -1;
};

} // namespace impl
} // namespace tsr
