#pragma once

#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/TScreen.h>

#include <string>

namespace DelveCore {

// A text panel that follows the pointer, built from the "Tooltip" child of
// the screen's node; without that child it never shows.
class LocationTooltip {
public:
  explicit LocationTooltip(tsr::TScreen& screen);
  ~LocationTooltip();
  LocationTooltip(const LocationTooltip&) = delete;
  LocationTooltip& operator=(const LocationTooltip&) = delete;

  // An empty text hides it.
  void ShowTooltip(const std::wstring& text);
  void HideTooltip();
  bool IsTooltipShown() const;
  void CalcScene();
  void Render();

  tsr::TPanel* GetPanel() const { return m_panel.Get(); }

private:
  tsr::TScreen& m_screen;
  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  tsr::RefCounterPtr<tsr::TText> m_text;
};

} // namespace DelveCore
