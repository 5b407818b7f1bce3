#pragma once

#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Graphics/WorldProjection.h>

namespace tsr {

// A panel whose contents roll vertically through its rectangle at a steady
// speed, drawn clipped to it, and start over once they have passed; each
// activation or deactivation of the screen restarts the roll.
class TScrollPanel : public TPanel, protected ScreenEventSink {
public:
  TScrollPanel(Screen& screen, SettingsNode& node);
  ~TScrollPanel() override;

  TObject* Clone() const override;
  void CalcScene() override;
  void Render() override;
  // The panel's rectangle moved down by the scroll offset.
  RectT<float> GetPlacementRect(bool censored) const override;

  void StartScroll();
  void Scroll(float seconds);
  bool IsScrollLoopFinished() const;
  // Maps the unshifted panel rectangle one to one onto its place on the
  // window.
  RefCounterPtr<WorldProjection> GetProjection();

  float GetScrollOffset() const { return m_scrollOffset; }
  float GetStartOffset() const { return m_startOffset; }
  float GetContentsHeight() const { return m_contentsHeight; }
  float GetScrollSpeed() const { return m_scrollSpeed; }

  void CalcScrollParams();
  // The vertical extent of the panel's objects, nested panels' objects
  // included; found tells whether any was there.
  static void CalcScrollBounds(const TPanel& panel, float& top, float& bottom, bool& found);

protected:
  void OnScreenActivate(Screen& screen) override;
  void OnScreenDeactivate(Screen& screen) override;

private:
  float m_contentsHeight = 0.0f;
  float m_startOffset = 0.0f;
  float m_scrollOffset = 0.0f;
  float m_scrollSpeed = 0.0f;
  RefCounterPtr<WorldProjection> m_projection;
};

} // namespace tsr
