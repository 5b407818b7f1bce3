#pragma once

#include <Tessera/Game/ScreenList.h>
#include <Tessera/Game/TScreen.h>

#include <vector>

namespace tsr {

// A data-driven screen that also owns child screens, calculated and drawn
// below its own objects.
class TCompositeScreen : public TScreen {
public:
  TCompositeScreen(GameContext& context, ProgressInfo progress, const TScreenSettings& settings);
  TCompositeScreen(GameContext& context, ProgressInfo progress, const TScreenSettings& settings,
                   const std::vector<ScreenRefCounterPtr<Screen>>& screens);
  ~TCompositeScreen() override;

  ScreenList& GetScreens() const { return *m_screens; }

  void SetActive(bool active) override;
  // The children are not taken over.
  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderOffscreen() override;
  void RenderScene() override;
  void OnCustomMessage(const std::wstring& message) override;

private:
  RefCounterPtr<ScreenList> m_screens;
};

} // namespace tsr
