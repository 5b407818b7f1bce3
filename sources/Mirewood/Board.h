#pragma once

#include <DelveCore/GameUI/GameBoard.h>

#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {
class TPanel;
class TSonoSound;
} // namespace tsr

namespace Mirewood {

// A panel of the interface that slides up into view and back down; a hidden
// board stands its full height below its home position.
class Board : public tsr::RefCounter {
public:
  explicit Board(tsr::TPanel& panel);
  ~Board() override;
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  virtual DelveCore::e_GameBoard GetDisplayType() const = 0;
  virtual bool IsWithContents() const { return true; }
  virtual void CalcScene(float seconds);
  // How much of the panel shows when the board is up.
  virtual float GetContainerPanelVisibleHeight() const;

  // Heads for shown or hidden; reverses from where it stands mid-slide.
  void Appear(bool show);
  bool IsVisible() const;
  bool IsAnimating() const { return m_remaining > 0.0f; }
  bool IsShown() const { return m_shown; }
  float GetAppearTime() const { return m_appearTime; }
  tsr::TPanel& GetTPanel() const { return *m_panel; }

private:
  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  float m_remaining = 0.0f;
  float m_appearTime = 2.0f;
  bool m_shown = false;
  tsr::RefCounterPtr<tsr::TSonoSound> m_onSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_offSound;
};

} // namespace Mirewood
