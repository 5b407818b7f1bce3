#pragma once

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenList.h>

#include <vector>

namespace tsr {

// A screen made of the screens of its list: activity, transparency,
// recreation, calculation, drawing and custom messages go to the members.
// Members' events are heard through the list.
class CompositeScreen : public Screen {
public:
  explicit CompositeScreen(GameContext& context);
  CompositeScreen(GameContext& context, const std::vector<ScreenRefCounterPtr<Screen>>& screens);
  ~CompositeScreen() override;

  ScreenList& GetScreens() const { return *m_screens; }

  void SetActive(bool active) override;
  bool IsTransparent() const override;
  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderOffscreen() override;
  void RenderScene() override;
  void OnCustomMessage(const std::wstring& message) override;

private:
  RefCounterPtr<ScreenList> m_screens;
};

} // namespace tsr
